// formspp_panneaux.h — the input and output panels of step-by-step simulators, and their page arithmetic.
//
// A simulator adds every input and output signal by name, then repeats: `check` on the
// input panel waits for "GO", "INIT" or "QUIT" and on "GO" gives the input values; the
// simulator computes a step and hands the output values to `eval` on the output panel.
//
// Each panel opens a window of its own or is placed into a window the caller provides.
// Own windows stay above the caller's windows but do not take all input: with both panels
// open, "GO" and the outputs' "+" and "-" can all be pressed. Without a display an own
// window is built but never shown, and `check` then answers "QUIT" at once; adding an
// output still needs the display (FLTK measures each name, and without a display ends the
// process).
#ifndef BIBLIO_FORMSPP_PANNEAUX_H
#define BIBLIO_FORMSPP_PANNEAUX_H

#include <vector>

#include <FL/Enumerations.H>

#include "Stringpp.h"
#include "list.h"

class Fl_Browser;
class Fl_Check_Browser;
class Fl_Widget;
class Fl_Window;

// ---- Page arithmetic and lamp colours (no display needed) ---------------------------

// Rows of outputs per page in a panel h pixels high: (h - 85) / 16, truncated toward
// zero, and nombre_max_rangees at most (the lamps' table). Below h = 101 a page holds no
// row: the panel shows no output and stays on page 0.
int rangees_par_page(int hauteur);
// Page holding output k (from 0), and the last page of n outputs (0 when there are none).
// Both 0 for pages of no row (a size of 0 or less).
int page_de_sortie(int numero, int taille_page);
int derniere_page(int nb_vars, int taille_page);
// The page shown after adding an output to n existing ones: the panel follows the new
// output's page, one page forward at most.
int page_apres_ajout(int num_page, int nb_vars_avant, int taille_page);
// "+" stops on the last page, "-" on the first.
int page_suivante(int num_page, int nb_vars, int taille_page);
int page_precedente(int num_page);
// Lamp colour for an output value: 1 blue, 0 yellow, any other value red.
Fl_Color couleur_lampe(int valeur);
// Rows of a page at most: the size of the lamps' table.
const int nombre_max_rangees = 32768;
// Colour of a lamp never evaluated: the widgets' default grey.
const Fl_Color couleur_lampe_eteinte = FL_BACKGROUND_COLOR;

// ---- Input panel --------------------------------------------------------------------

// Signal i (from 1, in the order of `add`) is entry i of both check browsers: `value`
// checked means present, `sticky` checked means it keeps its value after a step.
class OFD_simulator_input {
public:
    Fl_Window* simulator_input_form;
    Fl_Widget* quit_button;
    Fl_Widget* tick_button;
    Fl_Widget* reset_button;
    Fl_Check_Browser* value;
    Fl_Check_Browser* sticky;
    void* vdata;
    long ldata;
    list_String var_list;
    int nb_vars;

    // A window of its own, 400 x h, titled "Inputs Pannel", shown at once under the pointer.
    explicit OFD_simulator_input(int hauteur);
    // The widgets placed into the host window (the current group), shifted right by x;
    // nothing is shown.
    OFD_simulator_input(Fl_Window* hote, int x, int hauteur);
    // Hides the panel's window (the host's too when embedded); an own window is deleted,
    // a host window never.
    ~OFD_simulator_input();
    OFD_simulator_input(const OFD_simulator_input&) = delete;
    OFD_simulator_input& operator=(const OFD_simulator_input&) = delete;

    // Appends the signal, unchecked in both lists.
    void add(const String& nom);
    // Waits, sleeping between events, for one of the three buttons, and reports it:
    // - "QUIT": quit = 1, reset left as it was;
    // - "INIT": every signal unchecked (sticky marks kept), reset = 1, quit = 0;
    // - "GO": values[i-1] = 1 when signal i is checked, else 0, for i = 1..nb_vars; then
    //   every signal that is not sticky is unchecked; reset = 0, quit = 0.
    // Other widgets read from the forms queue are passed over. When the panel's window is
    // not shown (closed by the user, hidden, or no display) nothing can be pressed: this
    // is reported as "QUIT". `values` has room for nb_vars ints.
    void check(int* reset, int* quit, int* values);

private:
    void construire(int x, int hauteur);
    bool internal_fenetre_propre;
};

// ---- Output panel -------------------------------------------------------------------

// Output k (from 0, in the order of `add`) is on page k / internal_taille_page, row
// k % internal_taille_page, beside lamp `table_outputs[row]`. Each output keeps the colour
// of its last `eval`, whatever page is shown; never evaluated, it is grey.
class OFD_simulator_output {
public:
    Fl_Window* simulator_output_form;
    int internal_posix;
    String* table_noms_outputs;
    int nb_vars;
    int num_page;
    int internal_taille_page;
    list_String var_list;
    Fl_Widget* table_outputs[nombre_max_rangees];
    Fl_Browser* browser_outputs;
    Fl_Widget* plus_button;
    Fl_Widget* moins_button;
    void* vdata;
    long ldata;

    // A window of its own, 240 x h, with the title, shown at once under the pointer.
    OFD_simulator_output(int hauteur, const char* titre);
    // The widgets placed into the host window (the current group), shifted right by x,
    // under a column title; nothing is shown. The title is not copied.
    OFD_simulator_output(Fl_Window* hote, int x, int hauteur, const char* titre);
    // Hides the panel's window (the host's too when embedded); an own window is deleted,
    // a host window never.
    ~OFD_simulator_output();
    OFD_simulator_output(const OFD_simulator_output&) = delete;
    OFD_simulator_output& operator=(const OFD_simulator_output&) = delete;

    // Appends the output (grey) and shows the page that holds it.
    void add(const String& nom);
    void next_page();
    void previous_page();
    // Records the colour of every output from values[0..nb_vars-1] and colours the lamps
    // of the page shown.
    void eval(int* values);
    // Nothing to do: the buttons act through their callbacks during any event processing.
    void check();
    Fl_Widget* my_plus_button();
    Fl_Widget* my_moins_button();

private:
    void construire(int x, int hauteur, bool fenetre_propre, const char* titre);
    void montrer_page();
    bool internal_fenetre_propre;
    std::vector<Fl_Color> internal_couleurs;
};

// Button callbacks; the panel is the user data.
void OFD_simulator_output_callback_plus(Fl_Widget*, void* panneau);
void OFD_simulator_output_callback_moins(Fl_Widget*, void* panneau);

#endif
