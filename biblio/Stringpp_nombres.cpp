// Stringpp_nombres.cpp — numbers written as text, read from text, and the checks of numeric texts.
#include "Stringpp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

using stringpp_interne::code;

namespace {

bool chiffre(char c)
{
    return c >= '0' && c <= '9';
}

// Accepts both cases, the same digits to which Stouhex gives their own value.
bool chiffre_hexa(char c)
{
    return chiffre(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Decimal text of a non-negative integral double, exact however large.
String entier_decimal(double entier)
{
    // Below 2^32 the cast is exact and unslong2S can write the digits. Larger values go through
    // snprintf, whose buffer has room for the 309 digits of the largest finite double.
    if (entier < 4294967296.0)
        return unslong2S(static_cast<uint32_t>(entier));
    char tampon[400];
    std::snprintf(tampon, sizeof tampon, "%.0f", entier);
    return tampon;
}

} // namespace

// ---- Writing -------------------------------------------------------------------------

String long2S(int32_t valeur)
{
    // The magnitude is computed in unsigned arithmetic because the lowest value, -2147483648, has
    // no positive int32_t counterpart.
    if (valeur < 0)
        return "-" + unslong2S(0u - static_cast<uint32_t>(valeur));
    return unslong2S(static_cast<uint32_t>(valeur));
}

// Takes three bits at a time from the low end and inserts each letter in front, so 8 gives "BA".
// Zero still passes once through the loop and gives "A".
String unslongbyS(uint32_t valeur)
{
    String texte;
    do {
        texte.insert(texte.begin(), static_cast<char>('A' + valeur % 8));
        valeur >>= 3;
    } while (valeur != 0);
    return texte;
}

String dtoS(double valeur, int decimales)
{
    if (std::isnan(valeur))
        return "nan";
    const String signe = valeur < 0 ? "-" : "";
    if (std::isinf(valeur))
        return signe + "inf";
    const double grandeur = std::fabs(valeur);
    double partie_entiere = std::trunc(grandeur);
    const double fraction = grandeur - partie_entiere;

    // The cap of 9 keeps the scaled value near 2000000000 at most, which fits in 32 bits. With no
    // decimals the scale stays 1.
    uint32_t echelle = 1;
    for (int i = 0; i < std::min(decimales, 9); ++i)
        echelle *= 10;
    // The added 1.0 keeps the fraction's leading zeros as digits behind a leading 1.
    const double mise_a_echelle = (fraction + 1.0) * echelle;
    uint32_t arrondi = static_cast<uint32_t>(mise_a_echelle);
    // The strict comparison drops an exact half: 2.25 with one decimal scales to 12.5, stays at 12
    // and is written "2.2".
    if (mise_a_echelle - arrondi > 0.5)
        ++arrondi;
    // Reaching twice the scale means that the fraction rounded up to a whole unit. 0.96 with one
    // decimal scales to 19.6 and rounds to 20, so the integer part becomes 1 and the text is
    // "1.0".
    if (arrondi >= 2 * echelle)
        partie_entiere += 1.0;
    // substr(1) removes the leading 1 that came from the added 1.0. The dot is written even
    // without decimals, so 3.75 with none gives "4.".
    return signe + entier_decimal(partie_entiere) + "." + unslong2S(arrondi).substr(1);
}

String bin8toS(int valeur)
{
    uint32_t bits = static_cast<uint32_t>(valeur);
    String texte;
    for (int i = 0; i < 8; ++i, bits >>= 1)
        texte.insert(texte.begin(), (bits & 1) ? '1' : '0');
    return texte;
}

String hex1toS(int valeur)
{
    return String(1, "0123456789abcdef"[static_cast<uint32_t>(valeur) & 0xF]);
}

String hex2toS(int valeur)
{
    // The shift is done on the unsigned value so that a negative argument brings in no sign bits.
    // The high digit is written first, and hex4toS and hex8toS build on the same halving.
    return hex1toS(static_cast<int>(static_cast<uint32_t>(valeur) >> 4)) + hex1toS(valeur);
}

String hex4toS(int valeur)
{
    return hex2toS(static_cast<int>(static_cast<uint32_t>(valeur) >> 8)) + hex2toS(valeur);
}

String hex8toS(int32_t valeur)
{
    return hex4toS(static_cast<int>(static_cast<uint32_t>(valeur) >> 16)) + hex4toS(valeur);
}

// ---- Reading -------------------------------------------------------------------------

int Stoi(String texte)
{
    return Stol(std::move(texte));
}

// Works like Stol, with the wrap-around at 2^64 instead of 2^32.
int64_t Stoll(String texte)
{
    if (texte.empty())
        return 0;
    const bool negatif = texte[0] == '-';
    uint64_t valeur = negatif ? 0 : static_cast<uint64_t>(code(texte[0])) - '0';
    for (std::size_t i = 1; i < texte.size(); ++i)
        valeur = valeur * 10 + (static_cast<uint64_t>(code(texte[i])) - '0');
    return static_cast<int64_t>(negatif ? 0u - valeur : valeur);
}

double Stod(String texte, char separateur)
{
    const int32_t diviseur_maximal = 1000000000;
    // A text of spaces only gives npos, which min brings back to the text's size, so the loop is
    // skipped and the result is 0.
    std::size_t i = std::min(texte.find_first_not_of(' '), texte.size());
    double signe = 1.0;
    if (i < texte.size() && texte[i] == '-') {
        signe = -1.0;
        ++i;
    }
    double valeur = 0.0;
    int32_t diviseur = 0;   // 0 until the separator, then 10 to the number of decimals
    for (; i < texte.size(); ++i) {
        const char c = texte[i];
        // The separator is tested before the digit check, and each one met restarts the count of
        // decimals.
        if (c == separateur)
            diviseur = 1;
        else if (!chiffre(c))
            break;
        else if (diviseur < diviseur_maximal) {
            // Digits accumulate as one integer while the divisor follows the decimals: "3.25"
            // reaches 325 with divisor 100. Before a separator the divisor is 0, and multiplying
            // it by 10 leaves it there.
            valeur = valeur * 10 + (c - '0');
            diviseur *= 10;
        }
    }
    const double resultat = valeur * signe;
    // A divisor of 0 or 1 means that no decimal was read, as in "3" or "3.", so there is nothing
    // to divide by.
    return diviseur >= 2 ? resultat / diviseur : resultat;
}

int32_t Stoshex(const String& texte)
{
    uint32_t valeur = Stouhex(texte);
    // A first digit above 7 has its sign bit set, so 2^(4 * length) is subtracted: "F0" is 240 -
    // 256 = -16. Eight digits are left out because the final cast already gives the sign and a
    // shift by 32 would be undefined.
    if (!texte.empty() && code(texte[0]) > '7' && texte.size() < 8)
        valeur -= uint32_t{1} << (4 * texte.size());
    return static_cast<int32_t>(valeur);
}

int32_t Stosbin(const String& texte)
{
    if (texte.empty())
        return 0;
    if (texte[0] == '0')
        return static_cast<int32_t>(Stoubin(texte.substr(1)));
    // For a negative number the inverted digits are accumulated and the whole is inverted back,
    // which fills the higher bits with ones. "110" accumulates 01, which is 1, and ~1 is -2.
    uint32_t valeur = 0;
    for (std::size_t i = 1; i < texte.size(); ++i)
        valeur = valeur * 2 + (1u - (static_cast<uint32_t>(code(texte[i])) - '0'));
    return static_cast<int32_t>(~valeur);
}

int32_t Stoloruhex(const String& marqueur, const String& texte)
{
    const int position = find(texte, marqueur);
    if (position < 0)
        return Stol(texte);
    // The text passed on still includes the marker, whose characters are read as digits too. With
    // marker "0x", "0x1F" is read as 001F and gives 31.
    return static_cast<int32_t>(Stouhex(my_after(texte, position)));
}

int32_t Stohex(const String& texte, const String& marqueur)
{
    const int position = find(texte, marqueur);
    // The digits stand before the marker here: "1Fh" with marker "h" reads "1F" and gives 31.
    // Nothing is traced on this path.
    if (position >= 0)
        return static_cast<int32_t>(Stouhex(my_before(texte, position)));
    const int32_t valeur = Stol(texte);
    std::cerr << "Decimal Conversion " << long2S(valeur) << '\n';
    return valeur;
}

// ---- Checking ------------------------------------------------------------------------

bool checkuint(const String& texte)
{
    // The empty test is needed because all_of is true on an empty range. It also makes checkint
    // refuse a lone "-".
    return !texte.empty() && std::all_of(texte.begin(), texte.end(), chiffre);
}

bool checkint(const String& texte)
{
    if (!texte.empty() && texte[0] == '-')
        return checkuint(texte.substr(1));
    return checkuint(texte);
}

bool beginbynumber(const String& texte)
{
    return !texte.empty() && chiffre(texte[0]);
}

bool checkdouble(const String&)
{
    std::cerr << "checkdouble() a ecrire\n";
    return true;
}

bool checkhex(const String& texte)
{
    return std::all_of(texte.begin(), texte.end(), chiffre_hexa);
}

bool checkhexintel(const String& texte)
{
    // The empty test must come first, since back() needs at least one character. The range stops
    // before the final 'h', so "h" alone passes.
    return !texte.empty() && texte.back() == 'h'
        && std::all_of(texte.begin(), texte.end() - 1, chiffre_hexa);
}

bool checkbin(const String& texte)
{
    return texte.find_first_not_of("01") == String::npos;
}
