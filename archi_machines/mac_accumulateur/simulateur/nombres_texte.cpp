// nombres_texte.cpp — numbers written and read as texts.
#include "nombres_texte.h"

// Turns values into fixed-width hexadecimal text, and text back into values by accumulating digits
// under the caller's maximum. The decimal reader only filters the prefix and the lower bound,
// leaving digits and overflow to the general reader.
String hexa(unsigned valeur, int chiffres)
{
    static const char chiffres_hexa[] = "0123456789ABCDEF";
    String texte(static_cast<std::size_t>(chiffres), '0');
    // Fills from the right, so higher nibbles are dropped: hexa(0x1FF, 2) gives "FF".
    for (int k = chiffres - 1; k >= 0; --k, valeur >>= 4)
        texte[static_cast<std::size_t>(k)] = chiffres_hexa[valeur & 0xF];
    return texte;
}

bool lire_nombre(const String& texte, uint64_t maximum, uint64_t& valeur)
{
    const bool hexadecimal = !texte.empty() && texte[0] == '$';
    const std::size_t debut = hexadecimal ? 1 : 0;
    if (texte.size() == debut)
        return false;
    const uint64_t base = hexadecimal ? 16 : 10;
    // Written from here on: a later refusal can leave a partial number in it.
    valeur = 0;
    for (std::size_t k = debut; k < texte.size(); ++k) {
        const char c = texte[k];
        uint64_t chiffre;
        if (c >= '0' && c <= '9')
            chiffre = static_cast<uint64_t>(c - '0');
        else if (hexadecimal && c >= 'a' && c <= 'f')
            chiffre = static_cast<uint64_t>(c - 'a' + 10);
        else if (hexadecimal && c >= 'A' && c <= 'F')
            chiffre = static_cast<uint64_t>(c - 'A' + 10);
        else
            return false;
        // valeur * base + chiffre <= maximum, never computed past maximum: a digit larger than
        // the maximum is refused first, so that maximum - chiffre cannot wrap.
        if (chiffre > maximum || valeur > (maximum - chiffre) / base)
            return false;
        // With maximum 255, "256" stops at its 6: 25 is past (255 - 6) / 10 = 24.
        valeur = valeur * base + chiffre;
    }
    return true;
}

bool lire_decimal(const String& texte, uint64_t minimum, uint64_t maximum, uint64_t& valeur)
{
    return !texte.empty() && texte[0] != '$' && lire_nombre(texte, maximum, valeur) && valeur >= minimum;
}
