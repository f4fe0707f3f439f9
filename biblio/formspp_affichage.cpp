// formspp_affichage.cpp — display detection, message boxes and the forms read queue.
#include "formspp_affichage.h"

#include <cstdlib>

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

bool affichage_disponible()
{
    static const bool disponible = [] {
        // Windows shown before this call already talk to FLTK's own connection: a second one
        // handed over would leave them without events.
        if (fl_display != nullptr)
            return true;
        const char* nom = std::getenv("DISPLAY");
        if (nom == nullptr || *nom == '\0')
            return false;
        // FLTK ends the process when it cannot open its display: try first, then hand it over.
        Display* affichage = XOpenDisplay(nullptr);
        if (affichage == nullptr)
            return false;
        fl_open_display(affichage);
        return true;
    }();
    return disponible;
}

void fl_show_Smessages(const String& texte)
{
    if (!affichage_disponible())
        return;
    fl_message("%s", texte.c_str());
}

Fl_Widget* widget_suivant(Fl_Widget* precedent)
{
    if (precedent == nullptr)
        Fl::wait();
    else
        Fl::check();
    return Fl::readqueue();
}
