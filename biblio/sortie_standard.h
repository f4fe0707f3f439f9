// sortie_standard.h — the standard output checked: written straight to the system through a
// buffer of its own, which keeps the system's reason for the first write that fails and
// writes nothing after it, so that a program whose output is lost (a full disk, a pipe
// whose reader is gone) stops writing it, says so and ends with a status that is not 0.
// No window toolkit.
#ifndef BIBLIO_SORTIE_STANDARD_H
#define BIBLIO_SORTIE_STANDARD_H

#include <ostream>

#include "Stringpp.h"
#include "tampon_ecriture.h"

// Writes to a descriptor (not owned, not closed) through a buffer of its own
// (tampon_ecriture.h), handed to the system when it is full, on a flush, and, when the
// descriptor is a terminal, as soon as a write holds a line end (line by line, as the C
// library writes its standard output there). The first write that fails is kept with the
// system's reason (erreur()); nothing is written after it.
class tampon_descripteur : public tampon_ecriture {
public:
    explicit tampon_descripteur(int descripteur);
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
