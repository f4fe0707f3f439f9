// module_note.cpp — the grader's windowed module: the class report in the library's viewer.
#include "fenetres_note.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include "formspp.h"

static const char* const titre_messages = "tarvik-note";

static int affichage()
{
    return affichage_disponible() ? 1 : 0;
}

static int rapport(const char* programme, const char* const* lignes, size_t nombre, const char* titre)
{
    // FLTK would end the process itself on a display it cannot open: the caller checks first.
    if (!affichage_disponible())
        return 2;
    list_String rapport_lignes(lignes, lignes + nombre);
    // The calling window, shown first: it stays disabled while the viewer runs. Not titled
    // as the message boxes are.
    Fl_Window principale(360, 60);
    principale.copy_label((String(programme) + " : rapport").c_str());
    Fl_Box legende(10, 10, 340, 40);
    legende.copy_label(titre);
    principale.end();
    principale.show();
    OFD_afficheur afficheur(&principale, 0);
    afficheur.activation(rapport_lignes, titre, "");
    principale.hide();
    return 0;
}

extern "C" const tarvik_note_fenetres_entrees* tarvik_note_fenetres(void)
{
    static const tarvik_note_fenetres_entrees entrees = {TARVIK_NOTE_FENETRES_INTERFACE, affichage, rapport};
    fl_message_title_default(titre_messages);
    return &entrees;
}
