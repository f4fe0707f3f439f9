// signaux_entree.cpp — the input port's byte from the window's signals.
#include "signaux_entree.h"

#include <utility>

uint8_t signaux_entree::lire()
{
    uint8_t octet;
    if (!internal_rendus.empty()) {
        octet = internal_rendus.back();
        internal_rendus.pop_back();
    } else if (internal_liste_lue) {
        octet = internal_rang < internal_liste.size() ? internal_liste[internal_rang] : 0;
        ++internal_rang;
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
    internal_rang = 0;
}

bool signaux_entree::epuisee() const
{
    // The bytes given back are the last reads: the next read is the one at their first.
    return internal_liste_lue && internal_rendus.size() <= internal_rang
           && internal_rang - internal_rendus.size() > internal_liste.size();
}

void signaux_entree::signaux(uint8_t niveau, uint8_t maintenus)
{
    if (niveau != internal_niveau && !internal_liste_lue)
        internal_rendus.clear();
    internal_niveau = niveau;
    internal_maintenus = maintenus;
}

void signaux_entree::valeurs(std::vector<uint8_t> liste)
{
    internal_liste_lue = !liste.empty();
    internal_liste = std::move(liste);
    internal_rang = 0;
    internal_rendus.clear();
}
