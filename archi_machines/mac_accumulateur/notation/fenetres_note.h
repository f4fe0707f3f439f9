// fenetres_note.h — the entry points of the grader's windowed module (the class report in
// the library's viewer, for -f), which tarvik-note loads at run time only for -f and only
// with a display: no other run loads the window toolkit. The entry points speak C, so that
// the module and the program need not share their C++ runtime.
#ifndef NOTATION_FENETRES_NOTE_H
#define NOTATION_FENETRES_NOTE_H

#include <stddef.h>

// Raised whenever the entry points change; the program refuses a module of another version.
#define TARVIK_NOTE_FENETRES_INTERFACE 1
// The module's file name, and the symbol the program looks up in it.
#define TARVIK_NOTE_FENETRES_FICHIER "tarvik_note_fenetres.so"
#define TARVIK_NOTE_FENETRES_SYMBOLE "tarvik_note_fenetres"

extern "C" {

struct tarvik_note_fenetres_entrees {
    // First, as in every module's table.
    int version_interface;
    // 1 when the X display can be opened (the first call opens it), else 0.
    int (*affichage)(void);
    // Shows the report's lines (the library's report format, ISO 8859-1) in the library's
    // viewer, titled, until the person closes it; 0. A display is required (affichage first).
    int (*rapport)(const char* programme, const char* const* lignes, size_t nombre, const char* titre);
};

// The module's entry points; called once by the program after loading it.
__attribute__((visibility("default"))) const tarvik_note_fenetres_entrees* tarvik_note_fenetres(void);
}

#endif
