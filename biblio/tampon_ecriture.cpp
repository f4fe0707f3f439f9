// tampon_ecriture.cpp — the output streams' write buffer.
#include "tampon_ecriture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ecriture_fichiers.h"

// Inlined into its callers, sync above all: a log flushed line by line calls it for every
// line, and each call left between the system's write and the trace writer costs more than
// its instructions (bench/lancer), most likely a return mispredicted after the system call.
__attribute__((always_inline)) inline bool tampon_ecriture::vider()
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

tampon_ecriture::~tampon_ecriture()
{
    vider();
}

void tampon_ecriture::attacher(int descripteur, bool par_ligne)
{
    internal_descripteur = descripteur;
    internal_par_ligne = par_ligne;
    internal_erreur = 0;
    internal_rempli = 0;
}

void tampon_ecriture::garder_erreur(int erreur)
{
    if (internal_erreur == 0)
        internal_erreur = erreur != 0 ? erreur : EIO;
}

tampon_ecriture::int_type tampon_ecriture::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return internal_erreur == 0 ? traits_type::not_eof(c) : traits_type::eof();
    const char caractere = traits_type::to_char_type(c);
    return xsputn(&caractere, 1) == 1 ? c : traits_type::eof();
}

std::streamsize tampon_ecriture::xsputn(const char* texte, std::streamsize n)
{
    if (internal_erreur != 0)
        return 0;
    // Converting, room is kept at the buffer's end for a CR LF pair.
    const int reserve = internal_crlf ? 1 : 0;
    std::streamsize pris = 0;
    while (pris < n) {
        if (taille_tampon - internal_rempli <= reserve && !vider())
            return pris;
        const std::streamsize place = taille_tampon - internal_rempli - reserve;
        const auto morceau = static_cast<std::size_t>(std::min(n - pris, place));
        const char* debut = texte + pris;
        const char* fin_ligne = internal_crlf ? static_cast<const char*>(std::memchr(debut, '\n', morceau)) : nullptr;
        const std::size_t longueur = fin_ligne != nullptr ? static_cast<std::size_t>(fin_ligne - debut) : morceau;
        std::memcpy(internal_tampon + internal_rempli, debut, longueur);
        internal_rempli += static_cast<int>(longueur);
        pris += static_cast<std::streamsize>(longueur);
        if (fin_ligne != nullptr) {
            internal_tampon[internal_rempli++] = '\r';
            internal_tampon[internal_rempli++] = '\n';
            ++pris;
        }
    }
    // Line by line, each line is written as it ends; a line that could not be is lost.
    if (internal_par_ligne && std::memchr(texte, '\n', static_cast<std::size_t>(n)) != nullptr && !vider())
        return 0;
    return pris;
}

bool tampon_ecriture::ecrire_ligne(const char* texte, std::size_t n)
{
    return xsputn(texte, static_cast<std::streamsize>(n)) == static_cast<std::streamsize>(n) && xsputn("\n", 1) == 1
           && vider();
}

int tampon_ecriture::sync()
{
    return vider() ? 0 : -1;
}
