// fenetres.h — the entry points of the windowed module (message boxes and the launcher
// window), which the program loads at run time only when there is a display: a run without
// one never loads the window toolkit. The entry points speak C, so that the module and the
// program need not share their C++ runtime.
#ifndef MODELE_FENETRES_H
#define MODELE_FENETRES_H

#include <cstddef>

// Raised whenever the entry points change; the program refuses a module of another version.
#define TARVIK_FENETRES_INTERFACE 1
// The module's file name, and the symbol the program looks up in it.
#define TARVIK_FENETRES_FICHIER "tarvik_fenetres.so"
#define TARVIK_FENETRES_SYMBOLE "tarvik_fenetres"

extern "C" {

struct tarvik_fenetres_entrees {
    int version_interface;
    // 1 when the X display can be opened (the first call opens it), else 0.
    int (*affichage)(void);
    // Shows the taille bytes of texte literally in a modal box titled "tarvik" and returns
    // once the user has closed it; does nothing without a display.
    void (*message)(const char* texte, size_t taille);
    // Runs the launcher window (a display is required) until the user assembles: the file
    // name chosen, as chosen (empty when none was), in a malloc'd string the caller frees.
    // "Quitter" and the close control end the process with status 0.
    char* (*choisir_source)(int argc, char** argv);
};

// The module's entry points; called once by the program after loading it.
__attribute__((visibility("default"))) const tarvik_fenetres_entrees* tarvik_fenetres(void);
}

#endif
