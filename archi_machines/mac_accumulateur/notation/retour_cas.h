// retour_cas.h — one case's lines in a student's feedback, as retours/NAME.txt holds them:
// the one home of those lines for the grader's feedback file (resultats.cpp) and for the
// exercise's page (the web module), so that the page's "Verifier" and the marking cannot
// word a case differently.
//
//   Cas 2 "exemple du cours" : echoue, 0 / 2
//     octet a $0110 : attendu $96, obtenu $8C
//     Relisez la boucle : chacun des cinq octets compte une fois.
//
// Pure: no file, no process; the page compiles it with the exercise's reader and the
// correction (exercice.h, correction.h).
#ifndef NOTATION_RETOUR_CAS_H
#define NOTATION_RETOUR_CAS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "correction.h"

// "1 point", "0 point", "2 points": the number and the word, singular up to 1.
String avec_points(uint64_t valeur);

// The lines of case numero (from 0) without their line ends: its heading (a hidden case by
// its number alone), then, when failed, its reasons (none for a hidden case; the
// submission's problem, said once at the top of the feedback, left out) and the teacher's
// sentence.
std::vector<String> lignes_retour_cas(const cas_exercice& cas, std::size_t numero, const resultat_cas& resultat,
                                      const String& probleme);

#endif
