// figures.cpp — every figure of the drawing sheet, on a white sheet inside a grey window.
// Some figures cross the sheet's edges and are cut there; the caption under the sheet is
// drawn through a sheet never defined, which cuts nothing. Closing the window ends it.
//
// Window 640 x 480, "Figures"; the sheet is the rectangle 20, 20, 600, 380.
#include <iostream>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Widget.H>

#include "formspp.h"

class planche : public Fl_Widget {
public:
    planche(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}

protected:
    void draw() override
    {
        OFL_vision_sheet feuille;
        feuille.define(20, 20, 600, 380, FL_WHITE);
        // The sheet stores its background; painting it is the caller's part.
        feuille.ofl_rectf(feuille.xbeg, feuille.ybeg, feuille.xend - feuille.xbeg,
                          feuille.yend - feuille.ybeg, static_cast<Fl_Color>(feuille.back_color));

        // Lines.
        feuille.ofl_line(40, 40, 140, 120, FL_BLACK);
        feuille.ofl_dash_line(160, 40, 260, 120, FL_BLUE);
        feuille.ofl_break_line(280, 80, 380, 80, FL_DARK_GREEN);
        // Rectangles.
        feuille.ofl_rect(400, 40, 100, 80, FL_RED);
        feuille.ofl_rectf(520, 40, 80, 80, FL_BLUE);
        feuille.ofl_rectbound(40, 150, 100, 80, FL_YELLOW);
        // Circles, each inscribed in an 80-pixel square.
        feuille.ofl_circ(160, 150, 80, FL_RED);
        feuille.ofl_circf(260, 150, 80, FL_GREEN);
        feuille.ofl_circbound(360, 150, 80, FL_CYAN);
        // Arrows.
        feuille.ofl_arrowbound(480, 240, 580, 160, FL_MAGENTA);
        feuille.ofl_drw_arrow_line(40, 340, 240, 340, 12, 0.5, FL_BLACK);
        feuille.ofl_drw_arrow_line(300, 390, 380, 310, 12, 0.5, FL_DARK_RED);
        // Texts.
        feuille.ofl_drw_text(static_cast<Fl_Align>(FL_ALIGN_LEFT | FL_ALIGN_INSIDE), 40, 260, 200, 30,
                             FL_BLACK, 18, FL_HELVETICA, "ofl_drw_text @->");
        feuille.ofl_drw_String(FL_ALIGN_CENTER, 260, 260, 200, 30, FL_DARK_BLUE, FL_TIMES_BOLD, 20,
                               "ofl_drw_String");

        // Cut at the sheet's edges: a disc over its bottom right corner and a diagonal of
        // the whole window.
        feuille.ofl_circf(560, 330, 120, FL_RED);
        feuille.ofl_line(0, 0, 639, 479, FL_RED);

        // A sheet never defined cuts nothing: the caption lies outside the sheet above.
        OFL_vision_sheet sans_bords;
        sans_bords.ofl_line(20, 440, 620, 440, FL_BLUE);
        sans_bords.ofl_drw_text(FL_ALIGN_CENTER, 20, 445, 600, 30, FL_BLACK, 14, FL_HELVETICA,
                                "feuille 20, 20, 600 x 380 : les figures sont coupees a ses bords");
    }
};

int main(int argc, char** argv)
{
    if (!affichage_disponible()) {
        std::cerr << "figures : aucun affichage X disponible (DISPLAY)" << std::endl;
        return 1;
    }
    Fl_Double_Window fenetre(640, 480, "Figures");
    new planche(0, 0, 640, 480);
    fenetre.end();
    fenetre.show(argc, argv);
    return Fl::run();
}
