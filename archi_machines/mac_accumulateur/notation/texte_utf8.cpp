// texte_utf8.cpp — the UTF-8 check and the turn into ISO 8859-1, one character at a time.
#include "texte_utf8.h"

#include <cstdint>

// Walks the bytes one sequence at a time, in two independent ways: utf8_valide decodes each
// character strictly and stops at the first fault, while en_latin1 only groups a lead byte with
// its continuation bytes and always goes on.
bool utf8_valide(const String& texte)
{
    std::size_t k = 0;
    while (k < texte.size()) {
        const auto octet = static_cast<unsigned char>(texte[k]);
        std::size_t suite;
        uint32_t point;
        if (octet < 0x80) {
            ++k;
            continue;
        } else if (octet >= 0xC2 && octet <= 0xDF) {
            suite = 1;
            point = octet & 0x1Fu;
        } else if (octet >= 0xE0 && octet <= 0xEF) {
            suite = 2;
            point = octet & 0x0Fu;
        } else if (octet >= 0xF0 && octet <= 0xF4) {
            suite = 3;
            point = octet & 0x07u;
        } else {
            return false;
        }
        // Checked before the loop, so that texte[k + j] stays inside the text.
        if (k + suite >= texte.size())
            return false;
        for (std::size_t j = 1; j <= suite; ++j) {
            const auto s = static_cast<unsigned char>(texte[k + j]);
            if ((s & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82, then to
            // 0x20AC.
            point = (point << 6) | (s & 0x3Fu);
        }
        // Two-byte overlong forms need no test here, since the leads C0 and C1 were refused above.
        const bool trop_long = (suite == 2 && point < 0x800) || (suite == 3 && point < 0x10000);
        if (trop_long || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
            return false;
        k += suite + 1;
    }
    return true;
}

String en_latin1(const String& texte)
{
    String resultat;
    for (std::size_t k = 0; k < texte.size();) {
        const auto octet = static_cast<unsigned char>(texte[k]);
        if (octet < 0x80) {
            resultat += static_cast<char>(octet);
            ++k;
            continue;
        }
        std::size_t longueur = 1;
        // Takes the whole run of continuation bytes, however long, so a malformed run gives a
        // single "?".
        while (k + longueur < texte.size() && (static_cast<unsigned char>(texte[k + longueur]) & 0xC0) == 0x80)
            ++longueur;
        // C3 A9 gives (3 << 6) | 0x29, the byte E9.
        if (longueur == 2 && (octet == 0xC2 || octet == 0xC3))
            resultat += static_cast<char>(((octet & 0x03u) << 6) | (static_cast<unsigned char>(texte[k + 1]) & 0x3Fu));
        else
            resultat += '?';
        k += longueur;
    }
    return resultat;
}
