// tarvik.h — the assembler's run: command line, file names, and source to machine file.
#ifndef MODELE_TARVIK_H
#define MODELE_TARVIK_H

#include "acc.h"
#include "noms_fichiers.h"

extern const char* const tarvik_version;

// Parses base + ".acc", writing the analysis trace to base + ".log" (created even when the
// source is missing). The new program, owned by the caller, or null when the source cannot
// be opened. Source errors end the process.
acc_tpen_fichier* parse(const String& fname);

// The exit status of a run whose standard output was lost (a write to it failed), in place
// of its own: "tarvik : erreur d'ecriture sur la sortie standard : " and the system's reason
// are then on the standard error. The others: 0 every normal end, 1 an error in the source
// (or the launcher without a display), 2 a failure of the scanner.
const int statut_sortie_perdue = 4;

// The whole program behind main: options, launcher window, assembly run, the standard
// output checked; the exit status.
int tarvik_main(int argc, char** argv);

#endif
