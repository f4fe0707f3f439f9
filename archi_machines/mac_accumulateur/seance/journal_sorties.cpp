// journal_sorties.cpp — the output port's writes kept as the command line's lines.
#include "journal_sorties.h"

#include "textes_machine.h"

void journal_sorties::ecrire(uint8_t valeur)
{
    // The value alone is kept: a run of millions of writes makes no text until it is shown.
    internal_valeurs.push_back(valeur);
    if (internal_valeurs.size() > internal_lignes_gardees) {
        internal_valeurs.pop_front();
        ++internal_cachees;
    }
}

String journal_sorties::prendre()
{
    const uint64_t ecrites = internal_cachees + internal_valeurs.size();
    String lignes;
    for (std::size_t k = internal_pris > internal_cachees ? static_cast<std::size_t>(internal_pris - internal_cachees) : 0;
         k < internal_valeurs.size(); ++k)
        lignes += ligne_sortie(internal_valeurs[k]) + "\n";
    internal_pris = ecrites;
    return lignes;
}

String journal_sorties::lignes() const
{
    String lignes;
    for (uint8_t valeur : internal_valeurs)
        lignes += ligne_sortie(valeur) + "\n";
    return lignes;
}

void journal_sorties::retirer_derniere()
{
    if (!internal_valeurs.empty())
        internal_valeurs.pop_back();
    else if (internal_cachees > 0)
        --internal_cachees;
    const uint64_t ecrites = internal_cachees + internal_valeurs.size();
    if (internal_pris > ecrites)
        internal_pris = ecrites;
}

void journal_sorties::effacer()
{
    internal_valeurs.clear();
    internal_cachees = 0;
    internal_pris = 0;
}
