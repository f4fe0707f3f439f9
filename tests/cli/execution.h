// execution.h — runs the real assembler in a folder of its own and reads back what it left.
#ifndef TESTS_EXECUTION_H
#define TESTS_EXECUTION_H

#include <vector>

#include "Stringpp.h"

struct resultat_execution {
    int statut;
    String sortie;
    String erreur;
};

// The program a test runs: the path that the environment variable names when it is set (so
// that the same tests run the web build's programs under node, build-web/tarvik and
// build-web/tarvik-simu), else the program built beside the tests.
String programme_teste(const char* variable, const String& construit);

// Runs the assembler (TARVIK_PROGRAMME) with these arguments in the folder, without a display
// and with no standard input.
resultat_execution executer_tarvik(const std::vector<String>& arguments, const String& dossier);

// The same with another copy of the program, and these "NAME=value" settings added to its
// environment (DISPLAY among them, to give it one).
resultat_execution executer_programme(const String& programme, const std::vector<String>& arguments,
                                      const String& dossier, const std::vector<String>& environnement);

// The libraries the dynamic loader opened, from its report on the standard error of a run
// with LD_DEBUG=files (one "file=NAME" per library).
std::vector<String> bibliotheques_chargees(const String& rapport);

// A new empty folder, removed at the end of the test program.
String dossier_temporaire();

String lire_fichier(const String& nom);
void ecrire_fichier(const String& nom, const String& contenu);
bool fichier_existe(const String& nom);

#endif
