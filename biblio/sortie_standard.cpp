// sortie_standard.cpp — the standard output checked.
#include "sortie_standard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>

#include "ecriture_fichiers.h"

tampon_descripteur::tampon_descripteur(int descripteur)
    : internal_descripteur(descripteur), internal_par_ligne(isatty(descripteur) == 1)
{
}

tampon_descripteur::~tampon_descripteur()
{
    vider();
}

bool tampon_descripteur::vider()
{
    const std::size_t reste = static_cast<std::size_t>(internal_rempli);
    internal_rempli = 0;
    if (internal_erreur != 0)
        return false;
    // errno as the failed write left it: a write that took nothing (no reason given) is an
    // input/output error.
    errno = 0;
    if (!ecrire_tout(internal_descripteur, internal_tampon, reste)) {
        internal_erreur = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

tampon_descripteur::int_type tampon_descripteur::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return internal_erreur == 0 ? traits_type::not_eof(c) : traits_type::eof();
    const char caractere = traits_type::to_char_type(c);
    return xsputn(&caractere, 1) == 1 ? c : traits_type::eof();
}

std::streamsize tampon_descripteur::xsputn(const char* texte, std::streamsize n)
{
    if (internal_erreur != 0)
        return 0;
    std::streamsize pris = 0;
    while (pris < n) {
        if (internal_rempli == taille_tampon && !vider())
            return pris;
        const auto morceau = std::min<std::streamsize>(n - pris, taille_tampon - internal_rempli);
        std::memcpy(internal_tampon + internal_rempli, texte + pris, static_cast<std::size_t>(morceau));
        internal_rempli += static_cast<int>(morceau);
        pris += morceau;
    }
    // On a terminal each line is written as it ends; a line that could not be is lost.
    if (internal_par_ligne && std::memchr(texte, '\n', static_cast<std::size_t>(n)) != nullptr && !vider())
        return 0;
    return pris;
}

int tampon_descripteur::sync()
{
    return vider() ? 0 : -1;
}

sortie_standard_verifiee::sortie_standard_verifiee() : internal_tampon(STDOUT_FILENO)
{
    std::cout.flush();
    internal_precedent = std::cout.rdbuf(&internal_tampon);
}

sortie_standard_verifiee::~sortie_standard_verifiee()
{
    std::cout.flush();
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
