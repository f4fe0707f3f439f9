// page_exercice.h — an exercise put into the web page (tarvik-note -w): the page built by
// outils/web, with the exercise inside as a data block that the page reads at its start.
//
// What goes in is the exercise rewritten from what the reader made of it, its hidden cases
// left out: no comment of the teacher's file, no name, value or sentence of a hidden case is
// ever written into the page, in any form; only how many hidden cases there are and their
// points, in a sentence ("2 cas caches, 3 points, verifies a la correction").
//
// The data block, before </head>:
//   <script type="application/json" id="exercice-donnees">{"texte":"...","caches":"...","numeros":[1,2,4]}</script>
// numeros: each visible case's number in the teacher's file, which its feedback lines give.
// its JSON strings with "<", ">" and "&" escaped (\u003c...), so that no text of the
// exercise can end the block.
#ifndef NOTATION_PAGE_EXERCICE_H
#define NOTATION_PAGE_EXERCICE_H

#include "exercice.h"

// The exercise as the reader takes it, without its hidden cases: titre, enonce, fichier,
// depart, then each visible case with all it holds (numbers in hexadecimal, the step limit
// when not the default). Read again, it grades a source the same on those cases.
String texte_exercice_visible(const exercice& exercice);

// One case as texte_exercice_visible writes it: its "cas" line, then a line a statement.
String texte_cas(const cas_exercice& cas);

// The case's inputs as the simulator's options, for the page to run it: "-s $0100:$01,$02
// -e $03,$04 -p 500", those it has (-p when not the default).
String options_du_cas(const cas_exercice& cas);

// "2 cas caches, 3 points, verifies a la correction" ("1 cas cache, 1 point, verifie ...");
// empty when there is none.
String texte_cas_caches(const exercice& exercice);

// The page's text with the exercise's data block before its "</head>". False with why when
// the page has none (not the built page).
bool page_avec_exercice(const String& page, const exercice& exercice, String& resultat, String& erreur);

// The page's default name: the exercise file's last element, ".txt" replaced by ".html"
// (".html" added otherwise), in the current folder.
String nom_page_exercice(const String& chemin_exercice);

// The built page is read up to this size (8 MiB; outils/web keeps it under 1.5 MB).
const uint64_t taille_page_max = 8u << 20;

// The built page where it is looked for, in order: TARVIK_PAGE_WEB when it is set (the
// tests name theirs), beside the build's programs (build-web/tarvik.html next to the build
// folder), then where the package installs it (share/tarvik/web/tarvik.html from the
// program's folder). The first that exists; empty when none.
String chercher_page_web();

#endif
