// tarvik.h — the assembler's run: command line, file names, and source to machine file.
#ifndef MODELE_TARVIK_H
#define MODELE_TARVIK_H

#include "acc.h"

extern const char* const tarvik_version;

// The base name of a source: the name cut before its first ".acc" ("prog.acc" and "prog"
// give "prog", "a.acc.old" gives "a"); a name without ".acc" is its own base name.
String nom_de_base(const String& nomf);

// Parses base + ".acc", writing the analysis trace to base + ".log" (created even when the
// source is missing). The new program, owned by the caller, or null when the source cannot
// be opened. Source errors end the process.
acc_tpen_fichier* parse(const String& fname);

// The whole program behind main: options, launcher window, assembly run; the exit status.
int tarvik_main(int argc, char** argv);

#endif
