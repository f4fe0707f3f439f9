// chargement_module.h — finding and loading a program's windowed module (a shared object,
// dlopen'ed), only when a display is named: a run without DISPLAY never loads the window
// toolkit nor any X library. It serves each program of the project that has windows: its
// module's entry table begins with an int, the version of that table's interface.
#ifndef MODELE_CHARGEMENT_MODULE_H
#define MODELE_CHARGEMENT_MODULE_H

#include "Stringpp.h"

// True when DISPLAY names a display (whether or not it can be opened).
bool affichage_nomme();

// A program's module: its file name, the symbol of its entry point (a C function without
// arguments returning the entry table), the interface version the table must carry, and
// the program's name, for the message.
struct module_fenetres {
    const char* programme;
    const char* fichier;
    const char* symbole;
    int version_interface;
};

// The module's entry table, or null: without DISPLAY, or when the module cannot be loaded,
// which is then said in one line on the standard error ("PROGRAMME : fenetres
// indisponibles, module non charge : " and the reason). The module is looked for beside the
// program's executable, then in the installed layout's private folder (../lib/tarvik from
// it, or ../lib/<multiarch>/tarvik). Each call loads: a program calls it once and keeps it.
const void* charger_module_fenetres(const module_fenetres& module);

#endif
