// win_tarvik_interface.h — the launcher window in which the user chooses the source to assemble.
#ifndef MODELE_WIN_TARVIK_INTERFACE_H
#define MODELE_WIN_TARVIK_INTERFACE_H

#include "Stringpp.h"
#include "fenetres.h"

class Fl_Button;
class Fl_Double_Window;
class Fl_Output;

// The window and its widgets, created hidden by the constructor; the widgets belong to the
// window. The buttons have no callbacks: a press is read from FLTK's widget queue.
class win_tarvik_interface {
public:
    win_tarvik_interface();

    Fl_Double_Window* win_tarvik_interface_window;
    Fl_Button* bouton_charger;
    Fl_Button* bouton_go;
    Fl_Output* aff_fichier;
    Fl_Output* tarvik_version;
    Fl_Button* bouton_quitter;
};

// Runs the launcher window until the user assembles or quits ("Quitter", or the window's
// close control) and returns how it ended, a tarvik_fin_lanceur (fenetres.h): on
// tarvik_lanceur_assembler nomf is the chosen file name (empty when no file was chosen).
// Without a display no window is shown: tarvik_lanceur_sans_affichage. The process goes
// on in every case: the caller gives the exit status.
int choisir_source_fenetre(int argc, char** argv, String& nomf);

#endif
