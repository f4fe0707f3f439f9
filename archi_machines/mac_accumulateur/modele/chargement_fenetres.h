// chargement_fenetres.h — the assembler's windowed module (message boxes and the launcher),
// loaded only when a display is named (chargement_module.h).
#ifndef MODELE_CHARGEMENT_FENETRES_H
#define MODELE_CHARGEMENT_FENETRES_H

#include "chargement_module.h"
#include "fenetres.h"

// The module's entry points, loaded at the first call when DISPLAY names a display; null
// without DISPLAY, or when the module cannot be loaded, which is then said once.
const tarvik_fenetres_entrees* fenetres();

// Shows the text in a box when a display is there (the displayer installed for the run's
// messages): nothing at all without one.
void boite_message(const String& texte);

#endif
