// chargement_fenetres.h — finding and loading the windowed module, only when a display is
// named: without DISPLAY the window toolkit and X libraries are never loaded.
#ifndef MODELE_CHARGEMENT_FENETRES_H
#define MODELE_CHARGEMENT_FENETRES_H

#include "Stringpp.h"
#include "fenetres.h"

// True when DISPLAY names a display (whether or not it can be opened).
bool affichage_nomme();

// The module's entry points, loaded at the first call when DISPLAY names a display; null
// without DISPLAY, or when the module cannot be loaded, which is then said once in one line
// on the standard error. The module is looked for beside the program's executable, then in
// the installed layout's private folder (../lib/tarvik from it, or ../lib/<multiarch>/tarvik).
const tarvik_fenetres_entrees* fenetres();

// Shows the text in a box when a display is there (the displayer installed for the run's
// messages): nothing at all without one.
void boite_message(const String& texte);

#endif
