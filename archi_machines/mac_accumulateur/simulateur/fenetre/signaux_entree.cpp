// signaux_entree.cpp — the input port's byte from the window's signals.
#include "signaux_entree.h"

uint8_t signaux_entree::lire()
{
    uint8_t octet;
    if (!internal_rendus.empty()) {
        octet = internal_rendus.back();
        internal_rendus.pop_back();
    } else {
        octet = internal_niveau;
        internal_niveau &= internal_maintenus;
    }
    internal_lus.push_back(octet);
    if (internal_lus.size() > internal_lectures_gardees)
        internal_lus.pop_front();
    return octet;
}

void signaux_entree::annuler_lecture()
{
    // A read older than those kept gives back what the signals show.
    uint8_t octet = internal_niveau;
    if (!internal_lus.empty()) {
        octet = internal_lus.back();
        internal_lus.pop_back();
    }
    internal_rendus.push_back(octet);
}

void signaux_entree::recommencer()
{
    internal_lus.clear();
    internal_rendus.clear();
}

void signaux_entree::signaux(uint8_t niveau, uint8_t maintenus)
{
    if (niveau != internal_niveau)
        internal_rendus.clear();
    internal_niveau = niveau;
    internal_maintenus = maintenus;
}
