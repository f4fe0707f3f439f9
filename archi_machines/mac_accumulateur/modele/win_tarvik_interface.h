// win_tarvik_interface.h — the launcher window in which the user chooses the source to assemble.
#ifndef MODELE_WIN_TARVIK_INTERFACE_H
#define MODELE_WIN_TARVIK_INTERFACE_H

#include "Stringpp.h"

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

// Runs the launcher window until the user assembles (the chosen file name, or empty when no
// file was chosen) or quits, with "Quitter" or the window's close control (the process ends
// with status 0). The caller makes sure a display is there; without one the process ends
// with status 1.
String choisir_source_fenetre(int argc, char** argv);

#endif
