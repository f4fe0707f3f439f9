// win_tarvik_interface.h — the launcher window in which the user chooses the source to assemble.
#ifndef MODELE_WIN_TARVIK_INTERFACE_H
#define MODELE_WIN_TARVIK_INTERFACE_H

#include "Stringpp.h"

// Runs the launcher window until the user assembles (the chosen base name, cut before
// ".acc") or quits (the process ends with status 0).
String choisir_source_fenetre(int argc, char** argv);

#endif
