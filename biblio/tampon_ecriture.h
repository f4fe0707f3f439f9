// tampon_ecriture.h — the write buffer under the library's output streams: bytes handed to a
// descriptor (write) through a buffer of its own, for a text file (each '\n' written as CR
// LF, tampon_ecriture_crlf in flux_texte.h) and for the standard output (line by line on a
// terminal, tampon_descripteur in sortie_standard.h). The one home of their overflow, xsputn
// and sync.
//
// The buffer is handed to the system when it is full, on a flush, and, line by line, as soon
// as a write holds a line end. The first write that fails is kept with the system's reason
// (errno); from then on nothing is handed to the system any more and every write fails at
// once, so that the stream writing through it goes bad.
#ifndef BIBLIO_TAMPON_ECRITURE_H
#define BIBLIO_TAMPON_ECRITURE_H

#include <cstddef>
#include <streambuf>

class tampon_ecriture : public std::streambuf {
public:
    tampon_ecriture(const tampon_ecriture&) = delete;
    tampon_ecriture& operator=(const tampon_ecriture&) = delete;
    // Writes what is pending (the descriptor is not closed).
    ~tampon_ecriture() override;

    // The errno of the first write that failed; 0 while none has.
    int erreur() const { return internal_erreur; }
    // Adds the text and a line end, then hands everything pending to the system in one
    // write: the same bytes as sputn of the text and "\n" followed by pubsync, in one call,
    // for a log written and flushed line by line. False on a write error.
    bool ecrire_ligne(const char* texte, std::size_t n);

protected:
    // No descriptor yet (attacher gives one): bytes handed over without one fail (EBADF).
    // With crlf, each '\n' is written as the two bytes CR LF.
    explicit tampon_ecriture(bool crlf) : internal_crlf(crlf) {}

    // Writes from now on to that descriptor (-1: none), with no failure kept; par_ligne:
    // the buffer is handed over at each write that holds a line end.
    void attacher(int descripteur, bool par_ligne);
    // No descriptor any more, the failure kept (if any) kept.
    void detacher() { internal_descripteur = -1; }
    int descripteur() const { return internal_descripteur; }
    // Keeps a failure met outside the writes (closing the descriptor), unless one is kept.
    void garder_erreur(int erreur);

    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* texte, std::streamsize n) override;
    // Hands the buffer to the system and empties it: 0, or -1 when a write failed (now or
    // before).
    int sync() override;

private:
    static const int taille_tampon = 8192;

    // sync's work, inlined where the buffer is handed over; false when a write failed.
    bool vider();

    int internal_descripteur = -1;
    const bool internal_crlf;
    bool internal_par_ligne = false;
    int internal_erreur = 0;
    int internal_rempli = 0;
    // No put area: every character passes through overflow and xsputn, where the line ends
    // are seen (and converted).
    char internal_tampon[taille_tampon];
};

#endif
