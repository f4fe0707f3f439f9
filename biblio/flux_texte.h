// flux_texte.h — text file streams with CR LF line ends, the system's text file convention.
//
// ofstream_texte writes every '\n' as the two bytes CR LF; ifstream_texte delivers a CR
// directly followed by LF as one '\n' and every other byte unchanged, so that files with
// either kind of line end read alike. An ifstream_texte on what is not a regular file (a
// folder, a FIFO, a device) starts failed, as on a missing file, without waiting.
#ifndef BIBLIO_FLUX_TEXTE_H
#define BIBLIO_FLUX_TEXTE_H

#include <istream>
#include <ostream>
#include <streambuf>

#include "Stringpp.h"
#include "tampon_ecriture.h"

// Writes a file through a buffer of its own (tampon_ecriture.h), each '\n' as the two bytes
// CR LF. A flush hands everything written so far to the system in one write, so that what
// was flushed is in the file even if the process then stops; ecrire_ligne writes a line and
// flushes it in one call.
class tampon_ecriture_crlf : public tampon_ecriture {
public:
    tampon_ecriture_crlf() : tampon_ecriture(true) {}
    // Writes what is pending and closes the file.
    ~tampon_ecriture_crlf() override;

    // Creates the file, or empties it, as ouvrir_en_ecriture does (ecriture_fichiers.h: only
    // the links that may be followed are, a FIFO is refused at once); false when it cannot be
    // opened for writing.
    bool ouvrir(const String& nom);
    bool est_ouvert() const { return descripteur() >= 0; }
    // Writes what is pending and closes the file; false when a byte could not be written
    // (now or before) or the file could not be closed.
    bool fermer();
};

// Why a file is not opened or read (ouvrir_fichier_ordinaire, lire_fichier_texte).
enum class refus_lecture {
    aucun,           // opened, or read whole
    introuvable,     // no such file (or a folder in its path is none)
    dossier,         // a folder
    pas_un_fichier,  // a FIFO, a device, a socket: not a regular file
    illisible,       // cannot be opened (permissions, a loop of links...) or read
    lien,            // a symbolic link, where links are not followed
};

// Opens a regular file for reading, never waiting: the name is looked at first, so that a
// device is never opened (opening one may act on it), then opened without blocking and
// looked at again through its descriptor, so that a FIFO put under the name meanwhile is
// refused too. aucun with the descriptor in descripteur (the caller closes it), else why.
refus_lecture ouvrir_fichier_ordinaire(const String& nom, int& descripteur);
// The same for a name taken in the folder open as dossier (AT_FDCWD: the current folder).
// Without suivre_liens, a name that is a symbolic link is refused (lien), never followed, also
// when the link is put under the name meanwhile.
refus_lecture ouvrir_fichier_ordinaire(int dossier, const String& nom, bool suivre_liens, int& descripteur);

// Reads a file through a block of its own, straight from the system (no second buffer
// behind it), delivering a CR directly followed by LF as one '\n'. A read error makes the
// stream bad, as with the standard file streams.
class tampon_lecture_crlf : public std::streambuf {
public:
    // The file is read this many bytes at a time.
    static const int taille_bloc = 8192;

    tampon_lecture_crlf() = default;
    tampon_lecture_crlf(const tampon_lecture_crlf&) = delete;
    tampon_lecture_crlf& operator=(const tampon_lecture_crlf&) = delete;
    ~tampon_lecture_crlf() override;

    // Opens the file for reading (ouvrir_fichier_ordinaire); false when it cannot be
    // opened or is not a regular file (a folder, a FIFO, a device).
    bool ouvrir(const String& nom);
    // Reads from a descriptor already open for reading, closed with the buffer.
    void ouvrir(int descripteur);
    bool est_ouvert() const { return internal_fichier >= 0; }
    void fermer();

protected:
    int_type underflow() override;

private:
    int internal_fichier = -1;
    // A CR that ended the last block, held back until the next byte tells whether a LF follows.
    bool internal_cr_retenu = false;
    char internal_bloc[taille_bloc];
};

// The bytes a text file holds for the text: every '\n' as CR LF, every other byte unchanged
// (for a text put under its name whole, as ecrire_fichier_entier does).
String texte_crlf(const String& texte);

// Reads the whole file as text into texte, a CR directly followed by LF read as one '\n' (as
// ifstream_texte reads it), when it is a regular file. Never waits: what is not a regular
// file is refused without being read, and the file is opened without blocking and looked at
// again through its descriptor, so that a FIFO put under the name meanwhile is refused too.
// texte is empty unless the result is aucun.
refus_lecture lire_fichier_texte(const String& nom, String& texte);

class ofstream_texte : public std::ostream {
public:
    explicit ofstream_texte(const String& nom);
    bool is_open() const { return internal_tampon.est_ouvert(); }
    // Flushes and closes the file; the stream's state then tells whether every byte was written.
    void close();

private:
    tampon_ecriture_crlf internal_tampon;
};

class ifstream_texte : public std::istream {
public:
    explicit ifstream_texte(const String& nom);
    bool is_open() const { return internal_tampon.est_ouvert(); }
    void close() { internal_tampon.fermer(); }

private:
    tampon_lecture_crlf internal_tampon;
};

#endif
