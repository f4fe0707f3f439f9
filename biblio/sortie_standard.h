// sortie_standard.h — the standard output checked: written straight to the system through a
// buffer of its own, which keeps the system's reason for the first write that fails and
// writes nothing after it, so that a program whose output is lost (a full disk, a pipe
// whose reader is gone) stops writing it, says so and ends with a status that is not 0.
// No window toolkit.
#ifndef BIBLIO_SORTIE_STANDARD_H
#define BIBLIO_SORTIE_STANDARD_H

#include <ostream>
#include <streambuf>

#include "Stringpp.h"

// Writes to a descriptor (not owned, not closed) through a buffer of its own, handed to the
// system (write) when it is full, on a flush, and, when the descriptor is a terminal, as soon
// as a write holds a line end (line by line, as the C library writes its standard output
// there). The first
// write that fails is kept with the system's reason (errno); from then on nothing is handed
// to the system any more and every write fails at once, so that the stream writing through
// it goes bad.
class tampon_descripteur : public std::streambuf {
public:
    explicit tampon_descripteur(int descripteur);
    tampon_descripteur(const tampon_descripteur&) = delete;
    tampon_descripteur& operator=(const tampon_descripteur&) = delete;
    // Writes what is pending.
    ~tampon_descripteur() override;

    // The errno of the first write that failed; 0 while none has.
    int erreur() const { return internal_erreur; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* texte, std::streamsize n) override;
    int sync() override;

private:
    static const int taille_tampon = 8192;

    // Hands the buffer to the system and empties it; false when a write failed (now or before).
    bool vider();

    int internal_descripteur;
    bool internal_par_ligne;
    int internal_erreur = 0;
    int internal_rempli = 0;
    // No put area: every character passes through overflow and xsputn, where the line ends
    // are seen.
    char internal_tampon[taille_tampon];
};

// While it lives, std::cout writes to descriptor 1 through a tampon_descripteur (what it
// held is flushed first); when it ends, std::cout is flushed and given back the buffer it
// had. A program makes one at the start of its main function, writes, then asks perdue().
class sortie_standard_verifiee {
public:
    sortie_standard_verifiee();
    sortie_standard_verifiee(const sortie_standard_verifiee&) = delete;
    sortie_standard_verifiee& operator=(const sortie_standard_verifiee&) = delete;
    ~sortie_standard_verifiee();

private:
    tampon_descripteur internal_tampon;
    std::streambuf* internal_precedent;
};

// Flushes the stream; true when something written to it was lost (now or before), as its
// state says.
bool sortie_perdue(std::ostream& flux);

// "erreur d'ecriture sur la sortie standard : " and the system's reason for that errno (the
// words alone for 0): how every program of the project says its output was lost.
String message_ecriture_sortie(int erreur);
// "erreur d'ecriture sur la sortie standard : " and the system's reason for the stream's
// first failed write ("No space left on device", "Broken pipe"), when the stream writes
// through a tampon_descripteur that kept one; the words alone otherwise.
String message_sortie_perdue(const std::ostream& flux);

#endif
