// dialogues.cpp — the library's dialogs and drawing helpers in one window: a question, a
// text, an integer and a real number asked for, a long message to read and save, and drawn
// segments picked with the mouse. Each answer is written on the standard output.
#include <iostream>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include "formspp.h"

static const char* const nom_programme = "dialogues";

namespace {

// End points are relative to the top left corner of the widget, not of the window: draw adds x()
// and y(), handle subtracts them from the mouse position.
struct segment {
    int x1, y1, x2, y2;
    Fl_Color couleur;
};

// The order matters: handle counts along this table, so a segment's place here is the number
// printed for it.
const segment segments[] = {
    {20, 20, 180, 120, FL_RED},
    {20, 130, 180, 130, FL_BLUE},
    {200, 20, 200, 130, FL_DARK_GREEN},
};

// Picking tolerance, in pixels.
const double tolerance = 4;

// The segments on a framed sheet; a click on one writes its number (from 1).
class zone_segments : public Fl_Widget {
public:
    zone_segments(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}

    void draw() override
    {
        fl_rectbound(x(), y(), w(), h(), FL_WHITE);
        for (const segment& s : segments) {
            fl_line(x() + s.x1, y() + s.y1, x() + s.x2, y() + s.y2, s.couleur);
            // A disc 7 pixels wide placed 3 pixels up and left covers s.x1 - 3 to s.x1 + 3, so it
            // is centred on the end point.
            fl_circf(x() + s.x1 - 3, y() + s.y1 - 3, 7, s.couleur);
            fl_circf(x() + s.x2 - 3, y() + s.y2 - 3, 7, s.couleur);
        }
        fl_drw_String(FL_ALIGN_BOTTOM_LEFT, x() + 5, y(), w() - 10, h() - 2, FL_BLACK, 12, FL_HELVETICA,
                      "cliquer sur un segment");
    }

    int handle(int evenement) override
    {
        if (evenement != FL_PUSH)
            return Fl_Widget::handle(evenement);
        // FLTK gives the mouse position in the window. With the widget at 150, 10, a click at 250,
        // 80 becomes 100, 70, the middle of the first segment.
        const double px = Fl::event_x() - x();
        const double py = Fl::event_y() - y();
        int numero = 0;
        for (const segment& s : segments) {
            ++numero;
            // The first segment within tolerance wins; a later one overlapping it there would not
            // be reported.
            if (point_dans_segment(px, py, s.x1, s.y1, s.x2, s.y2, tolerance)) {
                std::cout << "segment " << numero << std::endl;
                return 1;
            }
        }
        std::cout << "aucun segment" << std::endl;
        // A miss also returns 1: the press is consumed either way.
        return 1;
    }
};

// Builds 43 lines: a title, a blank line, 40 numbered ones whose values run from 0x101 to 0x128,
// and a closing line.
String texte_long()
{
    String texte = "Compte rendu de l'assemblage\n\n";
    for (int i = 1; i <= 40; ++i)
        texte += "ligne " + unslong2S(static_cast<uint32_t>(i)) + " : LOAD $" + hex4toS(0x100 + i) + "\n";
    return texte + "fin du compte rendu\n";
}

} // namespace

int main()
{
    if (!affichage_disponible()) {
        std::cerr << nom_programme << " : aucun affichage X disponible (DISPLAY)" << std::endl;
        return 1;
    }
    fl_message_title_default(nom_programme);
    // Widgets built between this constructor and end() become the window's children. Declared
    // before them, the window is destroyed after them.
    Fl_Window fenetre(480, 260, "essai des dialogues");
    Fl_Button question(10, 10, 120, 25, "Question");
    Fl_Button texte(10, 40, 120, 25, "Texte");
    Fl_Button entier(10, 70, 120, 25, "Entier");
    Fl_Button reel(10, 100, 120, 25, "Reel");
    Fl_Button message(10, 130, 120, 25, "Message long");
    Fl_Button etroit(10, 160, 120, 25, "Message etroit");
    Fl_Button quitter(10, 220, 120, 25, "Quitter");
    zone_segments zone(150, 10, 320, 240);
    fenetre.end();
    fenetre.show();

    // Each answer replaces the value, so the next dialog starts from it.
    int entier_courant = 7;
    double reel_courant = 2.5;
    Fl_Widget* lu = nullptr;
    for (;;) {
        // An idle window sleeps until the next event.
        lu = widget_suivant(lu);
        if (lu == &question)
            std::cout << "question : " << fl_show_Squestion("Assembler le fichier ?", 0) << std::endl;
        else if (lu == &texte)
            std::cout << "texte : [" << fl_show_Sinput("Nom du fichier (100 % libre) :", "prog.acc") << "]" << std::endl;
        else if (lu == &entier) {
            entier_courant = fl_show_int("Adresse de chargement :", entier_courant);
            std::cout << "entier : " << entier_courant << std::endl;
        } else if (lu == &reel) {
            reel_courant = fl_show_double("Frequence (MHz) :", reel_courant);
            std::cout << "reel : " << reel_courant << std::endl;
        } else if (lu == &message || lu == &etroit) {
            // Both buttons show the same text; only the last argument differs.
            fl_show_Sbigmessages(texte_long(), lu == &message ? 60 : 30);
            std::cout << "message ferme" << std::endl;
        }
        // The window itself can come back as the widget read, and ends the loop just as the quit
        // button does.
        if (lu == &quitter || lu == &fenetre)
            break;
    }
    return 0;
}
