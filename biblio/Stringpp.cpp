// Stringpp.cpp — core conversions and cutting of the string library.
#include "Stringpp.h"

#include <algorithm>
#include <cstring>

char* Stoa(const String& texte)
{
    // The extra byte holds the terminating NUL. The caller owns the array.
    char* tableau = new char[texte.size() + 1];
    std::memcpy(tableau, texte.data(), texte.size());
    tableau[texte.size()] = '\0';
    return tableau;
}

String unslong2S(uint32_t valeur)
{
    // The digits from the last, at the end of a buffer that holds the ten of 4294967295.
    char chiffres[10];
    char* debut = chiffres + sizeof chiffres;
    // The body runs before the test, so 0 still gives the digit '0'.
    do {
        *--debut = static_cast<char>('0' + valeur % 10);
        valeur /= 10;
    } while (valeur != 0);
    return String(debut, chiffres + sizeof chiffres);
}

// The digit value of a character, modulo 2^32.
static uint32_t chiffre(char c)
{
    // Going through a signed byte makes code 233 count as -23, worth -71 as a digit, wrapped into
    // the unsigned range.
    return static_cast<uint32_t>(stringpp_interne::code(c) - '0');
}

int32_t Stol(String texte)
{
    if (texte.empty())
        return 0;
    const bool negatif = texte[0] == '-';
    // A leading '-' adds no digit, so the loop can start at 1 in both cases. "-12" accumulates 12
    // and is negated on return.
    uint32_t valeur = negatif ? 0 : chiffre(texte[0]);
    for (std::size_t i = 1; i < texte.size(); ++i)
        valeur = valeur * 10 + chiffre(texte[i]);
    return static_cast<int32_t>(negatif ? 0u - valeur : valeur);
}

uint32_t Stouhex(const String& texte)
{
    uint32_t valeur = 0;
    for (char c : texte) {
        // The shift comes before the tests, so an unrecognised character still takes a digit's
        // place: "0x1F" gives 31, but "1Fh" gives 496. Beyond eight digits the highest ones are
        // shifted out.
        valeur <<= 4;
        if (c >= '0' && c <= '9')
            valeur += static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            valeur += static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            valeur += static_cast<uint32_t>(c - 'A' + 10);
    }
    return valeur;
}

uint32_t Stoubin(const String& texte)
{
    uint32_t valeur = 0;
    for (char c : texte)
        valeur = valeur * 2 + chiffre(c);
    return valeur;
}

String my_before(String texte, int n)
{
    // A negative n must stop here, because cast to size_t it would become huge and select the
    // whole text.
    if (n <= 0)
        return String();
    return texte.substr(0, std::min(static_cast<std::size_t>(n), texte.size()));
}

String my_after(const String& texte, int n)
{
    const std::size_t debut = static_cast<std::size_t>(std::max(n, 0));
    // This test keeps substr from throwing when the start lies past the end.
    return debut >= texte.size() ? String() : texte.substr(debut);
}

int find(String texte, String motif)
{
    const std::size_t position = texte.find(motif);
    return position == String::npos ? -1 : static_cast<int>(position);
}
