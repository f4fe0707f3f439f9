// journal_sorties.cpp — the output port's writes kept as the command line's lines.
#include "journal_sorties.h"

#include "textes_machine.h"

void journal_sorties::ecrire(uint8_t valeur)
{
    // The value alone is kept: a run of millions of writes makes no text until it is taken.
    internal_valeurs.push_back(valeur);
    if (internal_valeurs.size() > internal_lignes_gardees) {
        internal_valeurs.pop_front();
        ++internal_perdues;
    }
}

String journal_sorties::prendre()
{
    String lignes;
    for (uint8_t valeur : internal_valeurs)
        lignes += ligne_sortie(valeur) + "\n";
    internal_valeurs.clear();
    internal_perdues = 0;
    return lignes;
}

void journal_sorties::effacer()
{
    internal_valeurs.clear();
    internal_perdues = 0;
}
