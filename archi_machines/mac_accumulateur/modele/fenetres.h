// fenetres.h — the entry points of the windowed module (message boxes and the launcher
// window), which the program loads at run time only when there is a display: a run without
// one never loads the window toolkit. The entry points speak C, so that the module and the
// program need not share their C++ runtime.
#ifndef MODELE_FENETRES_H
#define MODELE_FENETRES_H

#include <cstddef>

// Raised whenever the entry points change; the program refuses a module of another version.
#define TARVIK_FENETRES_INTERFACE 2
// The module's file name, and the symbol the program looks up in it.
#define TARVIK_FENETRES_FICHIER "tarvik_fenetres.so"
#define TARVIK_FENETRES_SYMBOLE "tarvik_fenetres"

extern "C" {

// How the launcher window ended: the module never ends the process itself, the program
// does, so that every exit status is given in one place.
enum tarvik_fin_lanceur {
    // "Assemble && Quitter": a source name is handed back.
    tarvik_lanceur_assembler = 0,
    // "Quitter", the window manager's close control, or Escape.
    tarvik_lanceur_quitter = 1,
    // The display could not be opened: no window was shown.
    tarvik_lanceur_sans_affichage = 2
};

struct tarvik_fenetres_entrees {
    // First, as in every module's table (chargement_module.h).
    int version_interface;
    // 1 when the X display can be opened (the first call opens it), else 0.
    int (*affichage)(void);
    // Shows the taille bytes of texte literally in a modal box titled "tarvik" and returns
    // once the user has closed it; does nothing without a display.
    void (*message)(const char* texte, size_t taille);
    // Runs the launcher window until the user assembles or quits; returns how it ended (a
    // tarvik_fin_lanceur). On tarvik_lanceur_assembler *source is the file name chosen, as
    // chosen (empty when none was), in a malloc'd string the caller frees (null when it
    // could not be allocated); otherwise *source is null.
    int (*choisir_source)(int argc, char** argv, char** source);
};

// The module's entry points; called once by the program after loading it.
__attribute__((visibility("default"))) const tarvik_fenetres_entrees* tarvik_fenetres(void);
}

#endif
