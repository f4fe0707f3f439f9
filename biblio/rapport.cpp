// rapport.cpp — the report line format: kinds of line, column lines, pagination, fields.
#include "rapport.h"

#include <algorithm>

// Turns raw report lines into kinds, column tables, page starts and fields. The kind decides which
// lines count toward a page; the widths read from a column line are later handed to champs_rapport
// to cut the text lines. No state is kept between calls: the caller holds the tables.
int type_ligne_rapport(const String& ligne)
{
    if (ligne.size() < 2 || ligne[0] != '#')
        return ligne_texte;
    switch (ligne[1]) {
    case 'T': return ligne_regle_T;
    case 'C': return ligne_colonnes_C;
    case 'P': return ligne_colonnes_P;
    default: return ligne_texte;
    }
}

bool ligne_comptee(const String& ligne)
{
    const int type = type_ligne_rapport(ligne);
    return type == ligne_texte || type == ligne_regle_T;
}

void lire_colonnes(const String& ligne, int largeurs[colonnes_max], bool traits[colonnes_max])
{
    for (int c = 0; c < colonnes_max; ++c) {
        largeurs[c] = 0;
        traits[c] = false;
    }
    int valeur = 0;
    int colonne = -1;
    for (char caractere : ligne) {
        if (caractere >= '0' && caractere <= '9') {
            // Capped at every digit, so the next multiplication by 10 stays within int however
            // long the number is.
            valeur = valeur * 10 + (caractere - '0');
            if (valeur > largeur_colonne_max)
                valeur = largeur_colonne_max;
        } else if (caractere == 'T') {
            // colonne is the last column stored, so in "#C10 T20 " the mark goes to column 1, the
            // one of width 20.
            if (colonne + 1 < colonnes_max)
                traits[colonne + 1] = true;
        } else if (caractere == ' ' && valeur != 0) {
            ++colonne;
            if (colonne < colonnes_max)
                largeurs[colonne] = valeur;
            valeur = 0;
        }
    }
}

list_int debuts_de_page(const String* lignes, int nombre)
{
    list_int debuts{0};
    int debut = 0;
    int compte = 0;
    for (int j = 0; j < nombre; ++j) {
        if (compte >= debut + lignes_par_page) {
            debut = j;
            compte = j;
            debuts.push_back(j);
        }
        if (ligne_comptee(lignes[j]))
            ++compte;
    }
    return debuts;
}

std::vector<champ_rapport> champs_rapport(const String& ligne, const int largeurs[colonnes_max], std::size_t saut)
{
    std::vector<champ_rapport> champs;
    std::size_t debut = 0;
    int colonne = 0;
    auto ajouter = [&](std::size_t fin, bool ferme) {
        const int largeur = colonne < colonnes_max ? largeurs[colonne] : 0;
        // With a skip of 2, "ab##c" puts debut at 4 while the second "#" is at 3: that field is
        // empty, and substr is not called.
        const std::size_t longueur = debut < fin ? fin - debut : 0;
        champs.push_back({colonne, largeur,
                          longueur == 0 ? String() : ligne.substr(debut, std::min(longueur, static_cast<std::size_t>(largeur))),
                          ferme});
        ++colonne;
        debut = fin + saut;
    };
    for (std::size_t p = ligne.find('#'); p != String::npos; p = ligne.find('#', p + 1))
        ajouter(p, true);
    ajouter(ligne.size(), false);
    return champs;
}
