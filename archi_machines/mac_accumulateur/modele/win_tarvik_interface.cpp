// win_tarvik_interface.cpp — the launcher window and the loop that serves it.
#include "win_tarvik_interface.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <FL/forms.H>

#include "formspp.h"

// Builds a small FLTK window and serves it in a loop that takes one widget at a time and compares
// it with the known buttons. The load button fills nomf through a file selector; the go button,
// the quit button and closing the window end the loop. The widget that ended it then decides the
// returned status and whether nomf keeps its name. The window is a static object, so a later call
// shows the same one again.
static const char* const titre_fenetre = "win_tarvik";
static const char* const libelle_charger = "Chargement";
// FLTK draws "&&" as one ampersand; a single one would underline the next character instead.
static const char* const libelle_go = "Assemble && Quitter";
static const char* const libelle_version = "tarvik version";
static const char* const libelle_quitter = "Quitter";
static const char* const prefixe_version = "tarvik version : ";

static const char* const titre_selection = "acc selection";
static const char* const motif_selection = "*.acc";
static const char* const extension_source = ".acc";

static const char* const message_erreur_chargement = "ERREUR DANS LE CHARGEMENT DU FICHIER :";
static const char* const message_non_trouve = "FICHIER NON TROUVE!";
static const char* const message_non_selectionne = "FICHIER NON SELECTIONNE!";

win_tarvik_interface::win_tarvik_interface()
{
    // The new window becomes FLTK's current group, so the widgets created from here to end()
    // become its children and are deleted with it.
    win_tarvik_interface_window = new Fl_Double_Window(490, 150, titre_fenetre);
    win_tarvik_interface_window->user_data(this);
    bouton_charger = new Fl_Button(15, 40, 145, 35, libelle_charger);
    bouton_charger->labelfont(FL_HELVETICA_BOLD);
    bouton_charger->align(FL_ALIGN_WRAP);
    bouton_go = new Fl_Button(40, 100, 170, 35, libelle_go);
    bouton_go->labelfont(FL_HELVETICA_BOLD);
    aff_fichier = new Fl_Output(170, 40, 305, 35);
    aff_fichier->color(FL_LIGHT1);
    tarvik_version = new Fl_Output(255, 10, 160, 25, libelle_version);
    tarvik_version->box(FL_NO_BOX);
    tarvik_version->color(FL_LIGHT1);
    tarvik_version->labelfont(FL_HELVETICA_BOLD);
    tarvik_version->textfont(FL_HELVETICA_BOLD);
    bouton_quitter = new Fl_Button(315, 100, 130, 35, libelle_quitter);
    bouton_quitter->labelfont(FL_HELVETICA_BOLD);
    win_tarvik_interface_window->end();
}

int choisir_source_fenetre(int argc, char** argv, String& nomf)
{
    // FLTK would end the process itself on a display it cannot open: checked first.
    if (!affichage_disponible())
        return tarvik_lanceur_sans_affichage;

    // The window and its label text stay for the whole run.
    static const String chaine_version = prefixe_version + String(TARVIK_VERSION);
    // Constructed on the first call that gets past the display check, then reused.
    static win_tarvik_interface interface_tarvik;
    interface_tarvik.tarvik_version->label(chaine_version.c_str());
    nomf.clear();

    fl_initialize(&argc, argv, nullptr, nullptr, 0);
    interface_tarvik.win_tarvik_interface_window->show(argc, argv);

    int encore = 1;
    Fl_Widget* obj = nullptr;
    do {
        // Sleeps until the next event: an idle launcher uses no processor.
        obj = widget_suivant(obj);
        if (obj == interface_tarvik.bouton_charger) {
            const char* fname = fl_show_file_selector(titre_selection, "", motif_selection, "");
            if (fname != nullptr) {
                // The run cuts the name to its base name.
                nomf = fname;
                interface_tarvik.aff_fichier->value(fname);
                // A name without ".acc" gets a message but stays in nomf, so the go button still
                // accepts it.
                if (find(nomf, extension_source) < 0)
                    fl_show_message(message_erreur_chargement, fname, "");
            } else {
                fl_show_message("", message_non_trouve, "");
            }
        }
        if (obj == interface_tarvik.bouton_go) {
            // An empty choice is only announced: the loop ends all the same, and the caller
            // receives tarvik_lanceur_assembler with an empty nomf.
            if (nomf.empty())
                fl_show_message("", message_non_selectionne, "");
            encore = 0;
        }
        // The close control hides the window and queues it: taken as "Quitter".
        if (obj == interface_tarvik.bouton_quitter || obj == interface_tarvik.win_tarvik_interface_window)
            encore = 0;
    } while (encore == 1);

    const bool quitter = obj == interface_tarvik.bouton_quitter || obj == interface_tarvik.win_tarvik_interface_window;
    interface_tarvik.win_tarvik_interface_window->hide();
    // Lets FLTK handle what is pending, so that the window leaves the screen before the caller
    // goes on to assemble.
    Fl::check();
    if (quitter) {
        nomf.clear();
        return tarvik_lanceur_quitter;
    }
    return tarvik_lanceur_assembler;
}
