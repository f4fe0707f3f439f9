// rapport.h — the report line format, read alike by the viewer's screen and by the exports:
// the kinds of line, the column lines, the pagination, and the cutting of a text line into
// its fields. No window toolkit: the exports build on it alone.
//
// A report is an array of lines. A line beginning with "#C" or "#P" declares column
// widths, one beginning with "#T" is a horizontal rule, every other line (any line shorter
// than 2 characters among them) is text whose fields are separated by "#". A page holds
// 77 counted lines: text and rule lines count, column lines do not.
#ifndef BIBLIO_RAPPORT_H
#define BIBLIO_RAPPORT_H

#include <cstddef>
#include <vector>

#include "Stringpp.h"
#include "list.h"

// The kinds of report line, as type_ligne_rapport (and every filter's typeligne) gives them.
enum {
    ligne_texte = 0,
    // "#C": column widths; in print it also closes the table above and starts one here.
    ligne_colonnes_C = 1,
    // "#P": column widths; in print it starts a table at the top of the page, above its
    // first line, without closing the one above.
    ligne_colonnes_P = 2,
    // "#T": a horizontal rule.
    ligne_regle_T = 3
};

const int lignes_par_page = 77;
const int colonnes_max = 15;
// Widths are read up to this value, larger numbers stand for it (keeps the arithmetic in range).
const int largeur_colonne_max = 100000;

// The kind of a line: ligne_texte for a line shorter than 2 characters or not beginning
// with "#", else by its second character ("C", "P", "T"; any other gives ligne_texte).
int type_ligne_rapport(const String& ligne);
// Text and rule lines count toward the page.
bool ligne_comptee(const String& ligne);
// Reads a column line into the 15 widths and rule marks, all cleared first: each number
// followed by a space is the next column's width (a final number without its space, and a
// 0, declare nothing), a "T" marks the column being read or the next one, other
// characters are ignored. Columns past the 15th are not stored.
void lire_colonnes(const String& ligne, int largeurs[colonnes_max], bool traits[colonnes_max]);
// Index of the first line of each page, in order; an empty report has one page at 0.
// A page starts at line j when the lines before it on the page already count 77.
list_int debuts_de_page(const String* lignes, int nombre);

// ---- Fields of a text line ----------------------------------------------------------

// One field of a text line, already cut to its column's width.
struct champ_rapport {
    // Its column, from 0 (columns past the 15th have no width).
    int colonne;
    // The column's width: 0 for a column without width, or past the 15th.
    int largeur;
    // The field's characters, at most largeur of them.
    String texte;
    // True when a "#" ends the field: every field but the last.
    bool ferme;
};

// Characters skipped after each "#" before the next field begins: on the screen only the
// "#" itself; in print the character right after each "#" is never printed.
const std::size_t saut_ecran = 1;
const std::size_t saut_impression = 2;

// The fields of a text line, cut at each "#" (every "#" ends a field, also one that the
// skip passes over): the field before the first "#" goes to column 0, the next to column 1,
// and so on; each field begins saut characters after the "#" that ends the previous one
// (empty when that is past its end) and is cut to its column's width in largeurs.
std::vector<champ_rapport> champs_rapport(const String& ligne, const int largeurs[colonnes_max], std::size_t saut);

#endif
