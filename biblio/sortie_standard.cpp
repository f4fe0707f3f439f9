// sortie_standard.cpp — the standard output checked.
#include "sortie_standard.h"

#include <cstring>
#include <iostream>
#include <unistd.h>

// Redirects std::cout to a checked buffer, then lets the caller flush it, ask whether output was
// lost and build the message from the errno that buffer kept.
tampon_descripteur::tampon_descripteur(int descripteur) : tampon_ecriture(false)
{
    attacher(descripteur, isatty(descripteur) == 1);
}

sortie_standard_verifiee::sortie_standard_verifiee() : internal_tampon(STDOUT_FILENO)
{
    std::cout.flush();
    internal_precedent = std::cout.rdbuf(&internal_tampon);
}

sortie_standard_verifiee::~sortie_standard_verifiee()
{
    std::cout.flush();
    // Must follow the flush and precede the end of internal_tampon. Changing the buffer also
    // clears the stream's error state, so sortie_perdue has to be asked earlier.
    std::cout.rdbuf(internal_precedent);
}

bool sortie_perdue(std::ostream& flux)
{
    flux.flush();
    return !flux;
}

String message_ecriture_sortie(int erreur)
{
    const String message = "erreur d'ecriture sur la sortie standard";
    return erreur == 0 ? message : message + " : " + std::strerror(erreur);
}

String message_sortie_perdue(const std::ostream& flux)
{
    const auto* tampon = dynamic_cast<const tampon_descripteur*>(flux.rdbuf());
    return message_ecriture_sortie(tampon != nullptr ? tampon->erreur() : 0);
}
