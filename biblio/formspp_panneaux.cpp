// formspp_panneaux.cpp — simulator input and output panels.
#include "formspp_panneaux.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

#include "formspp_affichage.h"
#include "formspp_dialogues.h"

// Builds the two panels of a simulator and moves signal values between them and the caller. On the
// input side, buttons arrive through FLTK's forms queue, and check loops over that queue until one
// of them ends the wait. On the output side, the names and colours of all outputs are kept in
// memory, and the browser and lamps show just one page of them, refilled whenever the page
// changes. Both panels share the window helpers, where a flag tells a panel's own window from a
// host's. The page functions work on plain numbers and keep no state.
static const char* const titre_entrees = "Inputs Pannel";
static const char* const libelle_signal = "Signal";
static const char* const libelle_sticky = "Sticky";
static const char* const libelle_go = "GO";
static const char* const libelle_init = "INIT";
static const char* const libelle_quit = "QUIT";
static const char* const libelle_plus = "+";
static const char* const libelle_moins = "-";

static const int largeur_entrees = 400;
static const int largeur_sorties = 240;
// Rows of the output list and lamps follow each other at this distance.
static const int hauteur_rangee = 16;

// ---- Page arithmetic ----------------------------------------------------------------

int rangees_par_page(int hauteur)
{
    // The subtraction is done in long long so that a very negative height cannot overflow. A
    // height of 260 gives 175 / 16 = 10 rows. Heights of 69 or less give a negative count, which
    // the row loops and page functions treat like 0.
    const long long rangees = (static_cast<long long>(hauteur) - 85) / hauteur_rangee;
    return rangees > nombre_max_rangees ? nombre_max_rangees : static_cast<int>(rangees);
}

int page_de_sortie(int numero, int taille_page)
{
    // The test avoids a division by zero for a page without rows. With 10 rows, output 9 is on
    // page 0 and output 10 on page 1.
    return taille_page > 0 ? numero / taille_page : 0;
}

int derniere_page(int nb_vars, int taille_page)
{
    // Uses the index of the last output, not the count: 20 outputs on pages of 10 end on page 19 /
    // 10 = 1, where 20 / 10 would add an empty page 2.
    return taille_page > 0 && nb_vars > 0 ? (nb_vars - 1) / taille_page : 0;
}

int page_apres_ajout(int num_page, int nb_vars_avant, int taille_page)
{
    // The count before the addition is also the index of the new output. With pages of 10, adding
    // to 10 outputs moves page 0 to page 1; adding to 25 while page 0 is shown also moves just to
    // page 1, though the output is on page 2.
    return num_page < page_de_sortie(nb_vars_avant, taille_page) ? num_page + 1 : num_page;
}

int page_suivante(int num_page, int nb_vars, int taille_page)
{
    return num_page < derniere_page(nb_vars, taille_page) ? num_page + 1 : num_page;
}

int page_precedente(int num_page)
{
    return num_page > 0 ? num_page - 1 : num_page;
}

Fl_Color couleur_lampe(int valeur)
{
    if (valeur == 1)
        return FL_BLUE;
    if (valeur == 0)
        return FL_YELLOW;
    return FL_RED;
}

// ---- Shared window handling -----------------------------------------------------------

// A panel's own window stays above the caller's windows without taking all input, so that
// both panels of a simulator can be used at once: shown as a transient form it would be
// modal, and the panel shown last would take every event. Without a display it is never
// shown.
static void montrer_fenetre_propre(Fl_Window* fenetre, const char* titre)
{
    if (!affichage_disponible()) {
        fenetre->copy_label(titre);
        return;
    }
    fenetre->set_non_modal();
    fl_show_form(fenetre, FL_PLACE_MOUSE, FL_FULLBORDER, titre);
    // fl_show_form keeps the caller's pointer: the window keeps its own copy.
    fenetre->copy_label(titre);
}

// Hides the window in both cases but deletes it only when the panel created it. Deleting it also
// deletes the widgets inside, so they need no separate cleanup.
static void fermer_fenetre(Fl_Window* fenetre, bool fenetre_propre)
{
    if (fenetre == nullptr)
        return;
    fenetre->hide();
    if (fenetre_propre)
        delete fenetre;
}

// The output list keeps its rows 16 pixels apart whatever the height of its font, so that
// each lamp stays beside its own name down the page.
class liste_sorties : public Fl_Browser {
public:
    liste_sorties(int x, int y, int w, int h) : Fl_Browser(x, y, w, h) {}

protected:
    // Ignores the item, so the list's row pitch is the same constant that spaces the lamps.
    int item_height(void*) const override { return hauteur_rangee; }
};

// ---- Input panel ----------------------------------------------------------------------

OFD_simulator_input::OFD_simulator_input(int hauteur)
    : simulator_input_form(nullptr), quit_button(nullptr), tick_button(nullptr),
      reset_button(nullptr), value(nullptr), sticky(nullptr), vdata(nullptr), ldata(0),
      nb_vars(0), internal_fenetre_propre(true)
{
    // The new window becomes the current group, so the widgets created from here until end() are
    // placed in it.
    simulator_input_form = fl_bgn_form(FL_NO_BOX, largeur_entrees, hauteur);
    new Fl_Box(FL_FLAT_BOX, 0, 0, largeur_entrees, hauteur, "");
    construire(0, hauteur);
    // Positions count from the top left: the forms layer's end would turn them upside down.
    simulator_input_form->end();
    montrer_fenetre_propre(simulator_input_form, titre_entrees);
}

OFD_simulator_input::OFD_simulator_input(Fl_Window* hote, int x, int hauteur)
    : simulator_input_form(hote), quit_button(nullptr), tick_button(nullptr),
      reset_button(nullptr), value(nullptr), sticky(nullptr), vdata(nullptr), ldata(0),
      nb_vars(0), internal_fenetre_propre(false)
{
    construire(x, hauteur);
}

void OFD_simulator_input::construire(int x, int hauteur)
{
    new Fl_FormsText(FL_NO_BOX, x + 80, 10, 40, 20, libelle_signal);
    new Fl_FormsText(FL_NO_BOX, x + 280, 10, 40, 20, libelle_sticky);
    // The lists end 10 pixels above the buttons: for a height of 200 they run from y = 30 to 160
    // and the buttons from 170 to 190.
    value = new Fl_Check_Browser(x + 10, 30, 180, hauteur - 70);
    value->type(FL_MULTI_BROWSER);
    sticky = new Fl_Check_Browser(x + 210, 30, 180, hauteur - 70);
    sticky->type(FL_MULTI_BROWSER);
    tick_button = fl_add_bouton(x + 180, hauteur - 30, 60, 20, libelle_go);
    reset_button = fl_add_bouton(x + 10, hauteur - 30, 60, 20, libelle_init);
    quit_button = fl_add_bouton(x + 330, hauteur - 30, 60, 20, libelle_quit);
}

OFD_simulator_input::~OFD_simulator_input()
{
    fermer_fenetre(simulator_input_form, internal_fenetre_propre);
    var_list.clear();
}

void OFD_simulator_input::add(const String& nom)
{
    // The name list, the counter and both browsers grow together. check relies on this when it
    // uses one index for a signal in both browsers.
    var_list.push_back(nom);
    nb_vars++;
    value->add(nom.c_str(), 0);
    sticky->add(nom.c_str(), 0);
}

void OFD_simulator_input::check(int* reset, int* quit, int* values)
{
    // Handles events already pending, so that an earlier click is in the queue before the first
    // read.
    Fl::check();
    for (;;) {
        Fl_Widget* lu = Fl::readqueue();
        // The close control hides the window and queues it.
        if (lu == quit_button || (lu != nullptr && lu == simulator_input_form)) {
            *quit = 1;
            return;
        }
        // The values array is left untouched here, so the caller must look at reset before using
        // it.
        if (lu == reset_button) {
            *quit = 0;
            value->check_none();
            *reset = 1;
            return;
        }
        if (lu == tick_button) {
            *quit = 0;
            *reset = 0;
            // Browser entries count from 1 and the array from 0. Each value is read before its
            // mark is cleared. With signals 1 and 2 checked and only 1 sticky, this "GO" gives 1,
            // 1 and the next one, with no click in between, gives 1, 0.
            for (int i = 1; i <= nb_vars; i++) {
                values[i - 1] = value->checked(i) ? 1 : 0;
                if (!sticky->checked(i))
                    value->checked(i, 0);
            }
            return;
        }
        if (lu == nullptr) {
            // Nothing queued: sleep until the next event, unless nobody can press a button.
            if (!simulator_input_form->shown()) {
                *quit = 1;
                return;
            }
            Fl::wait();
        }
    }
}

// ---- Output panel ---------------------------------------------------------------------

OFD_simulator_output::OFD_simulator_output(int hauteur, const char* titre)
    : simulator_output_form(nullptr), internal_posix(0), table_noms_outputs(nullptr),
      nb_vars(0), num_page(0), internal_taille_page(rangees_par_page(hauteur)),
      browser_outputs(nullptr), plus_button(nullptr), moins_button(nullptr), vdata(nullptr),
      ldata(0), internal_fenetre_propre(true)
{
    simulator_output_form = fl_bgn_form(FL_NO_BOX, largeur_sorties, hauteur);
    new Fl_Box(FL_FLAT_BOX, 0, 0, largeur_sorties, hauteur, "");
    // Needs internal_taille_page, already set in the initializer list, to know how many lamps to
    // create.
    construire(0, hauteur, true, titre);
    simulator_output_form->end();
    montrer_fenetre_propre(simulator_output_form, titre);
}

OFD_simulator_output::OFD_simulator_output(Fl_Window* hote, int x, int hauteur, const char* titre)
    : simulator_output_form(hote), internal_posix(x), table_noms_outputs(nullptr), nb_vars(0),
      num_page(0), internal_taille_page(rangees_par_page(hauteur)), browser_outputs(nullptr),
      plus_button(nullptr), moins_button(nullptr), vdata(nullptr), ldata(0),
      internal_fenetre_propre(false)
{
    construire(x, hauteur, false, titre);
}

void OFD_simulator_output::construire(int x, int hauteur, bool fenetre_propre, const char* titre)
{
    // A window of its own shows the title in its title bar, so the heading is made only inside a
    // host window. The label is copied, so the string need not outlive this call.
    if (!fenetre_propre) {
        Fl_Widget* colonne = new Fl_FormsText(FL_NO_BOX, x + 80, 10, 40, 20);
        colonne->copy_label(titre);
    }
    plus_button = fl_add_bouton(fenetre_propre ? 70 : x + 150, hauteur - 30, 20, 20, libelle_plus);
    // The panel itself is passed as user data, so a click changes the page during any event
    // processing, including the wait inside the input panel's check.
    plus_button->callback(OFD_simulator_output_callback_plus, this);
    moins_button = fl_add_bouton(fenetre_propre ? 30 : x + 70, hauteur - 30, 20, 20, libelle_moins);
    moins_button->callback(OFD_simulator_output_callback_moins, this);
    browser_outputs = new liste_sorties(x + 20, 30, 198, hauteur - 68);
    // Every slot starts null and only those of a page receive a lamp, so a loop over the table
    // must stop at internal_taille_page.
    for (int r = 0; r < nombre_max_rangees; r++)
        table_outputs[r] = nullptr;
    for (int r = 0; r < internal_taille_page && r < nombre_max_rangees; r++) {
        // Lamps follow the list's rows: lamp 0 is at y = 34, lamp 1 at 50. They stay hidden until
        // montrer_page gives them an output.
        Fl_Widget* lampe = new Fl_Box(FL_FLAT_BOX, x + 7, 34 + hauteur_rangee * r, 10, 12, "");
        lampe->hide();
        lampe->selection_color(fenetre_propre ? FL_WHITE : FL_RED);
        table_outputs[r] = lampe;
    }
}

OFD_simulator_output::~OFD_simulator_output()
{
    fermer_fenetre(simulator_output_form, internal_fenetre_propre);
    var_list.clear();
    delete[] table_noms_outputs;
}

// Sets the lamp's colour when it changes.
static void colorer_lampe(Fl_Widget* lampe, Fl_Color couleur)
{
    // Skips the redraw when nothing changes, which spares the display when the same values come
    // back at each step.
    if (lampe->color() == couleur)
        return;
    lampe->color(couleur);
    lampe->selection_color(FL_BLACK);
    lampe->redraw();
}

// Rebuilds the page from the stored names and colours. All lamps are hidden first, so that a last
// page that is only partly filled shows none beside its empty rows.
void OFD_simulator_output::montrer_page()
{
    for (int r = 0; r < internal_taille_page; r++)
        table_outputs[r]->hide();
    browser_outputs->clear();
    for (int r = 0; r < internal_taille_page; r++) {
        // Row 2 of page 1, with 10 rows per page, is output 1 * 10 + 2 = 12.
        const int k = num_page * internal_taille_page + r;
        if (k >= nb_vars)
            break;
        browser_outputs->add(table_noms_outputs[k].c_str());
        colorer_lampe(table_outputs[r], internal_couleurs[static_cast<std::size_t>(k)]);
        table_outputs[r]->show();
    }
}

void OFD_simulator_output::add(const String& nom)
{
    var_list.push_back(nom);
    // The array is replaced by one a single element longer, so a pointer taken from
    // table_noms_outputs earlier is no longer valid after an add.
    String* noms = new String[nb_vars + 1];
    for (int k = 0; k < nb_vars; k++)
        noms[k] = table_noms_outputs[k];
    noms[nb_vars] = nom;
    delete[] table_noms_outputs;
    table_noms_outputs = noms;
    // Must come before montrer_page, which reads a colour for each output it shows.
    internal_couleurs.push_back(couleur_lampe_eteinte);
    // Called before nb_vars grows, because page_apres_ajout expects the count without the new
    // output.
    num_page = page_apres_ajout(num_page, nb_vars, internal_taille_page);
    nb_vars++;
    montrer_page();
}

void OFD_simulator_output::next_page()
{
    num_page = page_suivante(num_page, nb_vars, internal_taille_page);
    montrer_page();
}

void OFD_simulator_output::previous_page()
{
    num_page = page_precedente(num_page);
    montrer_page();
}

void OFD_simulator_output::eval(int* values)
{
    // Colours are recorded for the outputs of all pages, so turning the page later shows the
    // latest step without another eval.
    for (int k = 0; k < nb_vars; k++)
        internal_couleurs[static_cast<std::size_t>(k)] = couleur_lampe(values[k]);
    for (int r = 0; r < internal_taille_page; r++) {
        // A lamp is visible only when montrer_page gave it an output, which keeps the index below
        // nb_vars on a partly filled last page.
        if (table_outputs[r]->visible())
            colorer_lampe(table_outputs[r],
                          internal_couleurs[static_cast<std::size_t>(num_page * internal_taille_page + r)]);
    }
}

void OFD_simulator_output::check()
{
}

Fl_Widget* OFD_simulator_output::my_plus_button()
{
    return plus_button;
}

Fl_Widget* OFD_simulator_output::my_moins_button()
{
    return moins_button;
}

// FLTK hands back the pointer given to callback() as a void*. The cast is right only if that
// pointer was an OFD_simulator_output*, as in construire.
void OFD_simulator_output_callback_plus(Fl_Widget*, void* panneau)
{
    static_cast<OFD_simulator_output*>(panneau)->next_page();
}

void OFD_simulator_output_callback_moins(Fl_Widget*, void* panneau)
{
    static_cast<OFD_simulator_output*>(panneau)->previous_page();
}
