// noms_fichiers.h — the names of a program's files, one rule for the assembler and the
// simulator: the source prog.acc, its machine file prog.bin, and the source beside a
// machine file.
#ifndef MODELE_NOMS_FICHIERS_H
#define MODELE_NOMS_FICHIERS_H

#include "Stringpp.h"

// ".acc", ".bin" and ".log": the source, the machine file and the analysis trace.
extern const char* const extension_source;
extern const char* const extension_machine;
extern const char* const extension_log;

// The base name of a source: the name cut before its first ".acc" ("prog.acc" and "prog"
// give "prog", "a.acc.old" gives "a"); a name without ".acc" is its own base name.
String nom_de_base(const String& nomf);

// The machine file's name: a name ending in ".bin" as it is, otherwise the base name
// followed by ".bin".
String nom_fichier_machine(const String& nom);
// The source beside a machine file: its name without ".bin", then ".acc".
String nom_source_voisine(const String& nom_bin);

#endif
