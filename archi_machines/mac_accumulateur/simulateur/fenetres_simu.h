// fenetres_simu.h — the entry points of the simulator's windowed module (the window of
// -f), which tarvik-simu loads at run time only for -f: no other run loads the window
// toolkit. The entry points speak C, so that the module and the program need not share
// their C++ runtime.
#ifndef SIMULATEUR_FENETRES_SIMU_H
#define SIMULATEUR_FENETRES_SIMU_H

#include <stddef.h>
#include <stdint.h>

// Raised whenever the entry points change; the program refuses a module of another version.
#define TARVIK_SIMU_FENETRES_INTERFACE 1
// The module's file name, and the symbol the program looks up in it.
#define TARVIK_SIMU_FENETRES_FICHIER "tarvik_simu_fenetres.so"
#define TARVIK_SIMU_FENETRES_SYMBOLE "tarvik_simu_fenetres"

extern "C" {

// Bytes put into memory before the run (-s).
struct tarvik_simu_pose {
    uint16_t adresse;
    const uint8_t* valeurs;
    size_t nombre;
};

// What the window runs: the machine file, the source beside it, the step limit (-p), the
// bytes to put.
struct tarvik_simu_demande {
    const char* fichier;
    const char* source;
    uint64_t limite;
    const tarvik_simu_pose* poses;
    size_t nombre_poses;
};

struct tarvik_simu_fenetres_entrees {
    // First, as in every module's table.
    int version_interface;
    // 1 when the X display can be opened (the first call opens it), else 0.
    int (*affichage)(void);
    // Loads the file and runs the window until the person quits; the exit status: 0, or 2
    // when the file is refused (said in one line on the standard error and in a message
    // box, as "tarvik-simu : prog.bin : fichier introuvable"; no window is shown). Each end of a run is written as the command line writes it (the final state
    // line on the standard output, after the message of an invalid instruction or of the
    // step limit on the standard error). A display is required (affichage first).
    int (*fenetre)(const char* programme, const tarvik_simu_demande* demande);
};

// The module's entry points; called once by the program after loading it.
__attribute__((visibility("default"))) const tarvik_simu_fenetres_entrees* tarvik_simu_fenetres(void);
}

#endif
