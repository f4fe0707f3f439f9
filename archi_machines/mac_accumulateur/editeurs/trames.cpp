/*
 * Reads and writes messages framed by a Content-Length header. Each call of lire_trame gathers one
 * header block line by line, notes its first fault without stopping, and decides only at the empty
 * line: the body is returned, or the block is refused and its body skipped when its length is
 * known. No state is kept between calls but the stream's own position, so every path that does not
 * meet the end of the input must leave the stream where a next block can start. ecrire_trame is
 * the matching writer.
 */
#include "trames.h"

#include <cstdint>
#include <limits>

namespace trames {
namespace {

// The CR counts: 8191 characters and their CR fit, 8192 and a CR are too long.
constexpr std::size_t ligne_max = 8 * 1024;

enum class lecture_ligne { ligne, trop_longue, fin };

// One header line without its CR LF (a lone LF is taken as well). A line too long is read to
// its end and reported, never kept.
lecture_ligne lire_ligne(std::istream& entree, std::string& ligne)
{
    ligne.clear();
    bool trop_longue = false;
    for (;;) {
        const int c = entree.get();
        // The bytes already read stay in ligne, which lets lire_trame tell a cut header from a
        // clean end.
        if (c == std::char_traits<char>::eof())
            return lecture_ligne::fin;
        if (c == '\n')
            break;
        if (ligne.size() < ligne_max) {
            ligne.push_back(static_cast<char>(c));
        } else {
            trop_longue = true;
        }
    }
    if (!ligne.empty() && ligne.back() == '\r')
        ligne.pop_back();
    return trop_longue ? lecture_ligne::trop_longue : lecture_ligne::ligne;
}

bool egal_sans_casse(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded, so the result does not depend on the locale.
        const auto minuscule = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (minuscule(a[i]) != minuscule(b[i]))
            return false;
    }
    return true;
}

// The result is a view into the caller's text: in lire_trame it is valid only until the next
// lire_ligne rewrites ligne.
std::string_view sans_blancs(std::string_view texte)
{
    while (!texte.empty() && (texte.front() == ' ' || texte.front() == '\t'))
        texte.remove_prefix(1);
    while (!texte.empty() && (texte.back() == ' ' || texte.back() == '\t'))
        texte.remove_suffix(1);
    return texte;
}

// A decimal length, digits only; false on anything else or on an overflow.
bool lire_longueur(std::string_view texte, std::uint64_t& longueur)
{
    if (texte.empty())
        return false;
    // On a failure part way, the digits read so far stay here ("12x" leaves 12), so the value
    // counts only when true is returned.
    longueur = 0;
    for (const char c : texte) {
        if (c < '0' || c > '9')
            return false;
        const auto chiffre = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently: after
        // 1844674407370955161 a 5 still fits, a 6 is refused.
        if (longueur > (std::numeric_limits<std::uint64_t>::max() - chiffre) / 10)
            return false;
        longueur = longueur * 10 + chiffre;
    }
    return true;
}

// Reads and drops `longueur` bytes; false when the input ended first.
bool sauter(std::istream& entree, std::uint64_t longueur)
{
    char tampon[64 * 1024];
    while (longueur > 0) {
        // 150000 bytes go in slices of 65536, 65536 and 18928.
        const auto part = static_cast<std::streamsize>(longueur < sizeof tampon ? longueur : sizeof tampon);
        entree.read(tampon, part);
        if (entree.gcount() != part)
            return false;
        longueur -= static_cast<std::uint64_t>(part);
    }
    return true;
}

trame fin(std::string raison = {})
{
    return {trame::nature::fin, {}, std::move(raison)};
}
trame refus(std::string raison)
{
    return {trame::nature::refusee, {}, std::move(raison)};
}

}  // namespace

trame lire_trame(std::istream& entree, std::size_t maximum)
{
    std::string ligne;
    bool longueur_lue = false;
    bool longueur_valide = false;
    std::uint64_t longueur = 0;
    std::string faute;  // the first fault of this block: the block is refused at its end
    bool lignes_lues = false;
    for (;;) {
        const lecture_ligne lu = lire_ligne(entree, ligne);
        if (lu == lecture_ligne::fin) {
            // An input that ends after nothing but blank lines is a clean end, with an empty
            // reason.
            return fin(lignes_lues || !ligne.empty() ? "entree finie au milieu des en-tetes d'un message" : "");
        }
        if (lu == lecture_ligne::trop_longue) {
            if (faute.empty())
                faute = "ligne d'en-tete de plus de 8 Kio";
            // An unusable line still opens the block, otherwise the empty line after it would pass
            // for a blank between messages.
            lignes_lues = true;
            continue;
        }
        if (ligne.empty()) {
            // Blank lines between messages are tolerated.
            if (!lignes_lues)
                continue;
            break;
        }
        lignes_lues = true;
        const auto deux_points = ligne.find(':');
        if (deux_points == std::string::npos) {
            if (faute.empty())
                faute = "ligne d'en-tete sans deux-points";
            // Reading goes on to the empty line, because a later Content-Length is still needed to
            // skip the body.
            continue;
        }
        const std::string_view nom = sans_blancs(std::string_view(ligne).substr(0, deux_points));
        if (!egal_sans_casse(nom, "Content-Length"))
            continue;
        longueur_lue = true;
        longueur_valide = lire_longueur(sans_blancs(std::string_view(ligne).substr(deux_points + 1)), longueur);
        if (!longueur_valide && faute.empty())
            faute = "Content-Length n'est pas un nombre decimal";
    }
    if (!longueur_lue && faute.empty())
        faute = "en-tetes sans Content-Length";
    if (!faute.empty()) {
        // With a valid length, the body is dropped so that the next block is read in step.
        if (longueur_valide && !sauter(entree, longueur))
            return fin("entree finie au milieu d'un message refuse");
        // Without a valid length nothing is skipped, and the next call starts just after the empty
        // line.
        return refus(faute);
    }
    // This must come before the body's string is allocated, as the length is the peer's; it also
    // keeps the cast to size_t below exact.
    if (longueur > maximum) {
        if (!sauter(entree, longueur))
            return fin("entree finie au milieu d'un message refuse");
        return refus("message de " + std::to_string(longueur) + " octets, au-dela de " + std::to_string(maximum));
    }
    trame lue {trame::nature::message, std::string(static_cast<std::size_t>(longueur), '\0'), {}};
    entree.read(lue.corps.data(), static_cast<std::streamsize>(longueur));
    // A length of 0 passes with an empty body.
    if (static_cast<std::uint64_t>(entree.gcount()) != longueur) {
        return fin("entree finie au milieu d'un message (" + std::to_string(entree.gcount()) + " octets sur "
            + std::to_string(longueur) + ")");
    }
    return lue;
}

bool ecrire_trame(std::ostream& sortie, std::string_view corps)
{
    sortie << "Content-Length: " << corps.size() << "\r\n\r\n";
    sortie.write(corps.data(), static_cast<std::streamsize>(corps.size()));
    sortie.flush();
    // Stream errors persist, so this one test covers the header, the body and the flush.
    return static_cast<bool>(sortie);
}

}  // namespace trames
