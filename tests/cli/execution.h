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

// Where the program's standard output goes.
enum class sortie_programme {
    dans_un_fichier,  // a file, read back as the result's sortie
    pleine,           // /dev/full: every write fails, "No space left on device"
    tube_ferme,       // a pipe whose read end is closed before the program starts: a write
                      // fails with "Broken pipe", or SIGPIPE ends the program when it does not
                      // ignore it
};

struct reglages_execution {
    sortie_programme sortie = sortie_programme::dans_un_fichier;
    // The program starts with SIGPIPE ignored, as under a shell's "trap '' PIPE" (otherwise
    // with its default action).
    bool sigpipe_ignore = false;
    // A program still running after that many seconds ends by SIGALRM (status 128 + 14), so
    // that a run that would wait forever fails instead; 0: no limit.
    unsigned secondes_max = 0;
};

// The program a test runs: the path that the environment variable names when it is set (so
// that the same tests run the web build's programs under node, build-web/tarvik and
// build-web/tarvik-simu), else the program built beside the tests.
String programme_teste(const char* variable, const String& construit);

// Runs the assembler (TARVIK_PROGRAMME) with these arguments in the folder, without a display
// and with no standard input.
resultat_execution executer_tarvik(const std::vector<String>& arguments, const String& dossier,
                                   const reglages_execution& reglages = reglages_execution());

// The same with another copy of the program, and these "NAME=value" settings added to its
// environment (DISPLAY among them, to give it one).
resultat_execution executer_programme(const String& programme, const std::vector<String>& arguments,
                                      const String& dossier, const std::vector<String>& environnement,
                                      const reglages_execution& reglages = reglages_execution());

// The libraries the dynamic loader opened, from its report on the standard error of a run
// with LD_DEBUG=files (one "file=NAME" per library).
std::vector<String> bibliotheques_chargees(const String& rapport);

// A new empty folder, removed at the end of the test program.
String dossier_temporaire();

String lire_fichier(const String& nom);
void ecrire_fichier(const String& nom, const String& contenu);
bool fichier_existe(const String& nom);

#endif
