// formspp_feuille.h — the drawing sheet (figures clipped to a rectangle of a window) and the wait form.
#ifndef BIBLIO_FORMSPP_FEUILLE_H
#define BIBLIO_FORMSPP_FEUILLE_H

#include <FL/Enumerations.H>

#include "Stringpp.h"

class Fl_Widget;
class Fl_Window;

// ---- Geometry of the figures (no display needed) ------------------------------------

// The two corners of a zig-zag from (x1, y1) to (x2, y2): (p, q) a quarter of the way
// along, pushed sideways by half the segment's length, (r, s) three quarters of the way,
// pushed as far to the other side. Integer arithmetic, divisions truncated toward zero.
struct coins_ligne_brisee {
    int p, q, r, s;
};
coins_ligne_brisee calculer_ligne_brisee(int x1, int y1, int x2, int y2);

// The outer points A (xa, ya) and B (xb, yb) of an arrowhead at (x2, y2): strokes of
// length l at the angle a (radians) on either side of the line; every product of l with
// a sine or cosine is truncated toward zero.
struct pointe_fleche {
    int xa, ya, xb, yb;
};
pointe_fleche calculer_pointe_fleche(int x1, int y1, int x2, int y2, int l, double a);

// The filled wedge of `ofl_arrowbound`: a 40-degree pie whose centre is the second point
// (the arrow's tip) and whose radius is the length of the line, opening back toward the
// first point. Its bounding square (x, y, diametre), its angles in FLTK's sense (degrees,
// counterclockwise on screen, debut < fin) and the two ends of its arc.
struct coin_fleche_pleine {
    int x, y, diametre;
    double debut, fin;
    int x_debut, y_debut, x_fin, y_fin;
};
coin_fleche_pleine calculer_fleche_pleine(int x1, int y1, int x2, int y2);

// ---- Drawing sheet ------------------------------------------------------------------

// A rectangle of a window to draw in, in window pixels (origin top left, y downwards).
// Used where FLTK allows drawing: in a widget's draw, or after make_current on a window.
// Once defined (xbeg < xend and ybeg < yend) every figure is clipped to the rectangle; a
// sheet not defined clips nothing. Each operation sets its colour (the "bound" ones end
// on FL_BLACK) and leaves it current; the text operations also leave their font current.
class OFL_vision_sheet {
public:
    int xbeg;
    int ybeg;
    int xend;
    int yend;
    // Stored for the caller; the figures do not paint it.
    int back_color;

    // All edges 0, back_color FL_BLACK.
    OFL_vision_sheet();
    // Draws nothing: the rectangle x, y, w, h and the background colour.
    void define(int x, int y, int w, int h, int couleur);
    bool definie() const;

    void ofl_line(int x1, int y1, int x2, int y2, Fl_Color couleur);
    // Dashed (FL_DASH), then back to solid lines.
    void ofl_dash_line(int x1, int y1, int x2, int y2, Fl_Color couleur);
    // Three segments through the corners of calculer_ligne_brisee.
    void ofl_break_line(int x1, int y1, int x2, int y2, Fl_Color couleur);
    void ofl_rect(int x, int y, int w, int h, Fl_Color couleur);
    void ofl_rectf(int x, int y, int w, int h, Fl_Color couleur);
    // Filled in the colour, outlined in black.
    void ofl_rectbound(int x, int y, int w, int h, Fl_Color couleur);
    // Circles inscribed in the square x, y, d, d.
    void ofl_circ(int x, int y, int d, Fl_Color couleur);
    void ofl_circf(int x, int y, int d, Fl_Color couleur);
    void ofl_circbound(int x, int y, int d, Fl_Color couleur);
    // The wedge of calculer_fleche_pleine, filled in the colour and outlined in black.
    void ofl_arrowbound(int x1, int y1, int x2, int y2, Fl_Color couleur);
    // Text in the box x, y, w, h with the alignment; FLTK's '@' symbol sequences are drawn
    // as symbols. Note the order: size then font here, font then size in ofl_drw_String.
    void ofl_drw_text(Fl_Align alignement, int x, int y, int w, int h, Fl_Color couleur,
                      int taille, Fl_Font police, const char* texte);
    void ofl_drw_String(Fl_Align alignement, int x, int y, int w, int h, Fl_Color couleur,
                        Fl_Font police, int taille, const String& texte);
    // The line, with an arrowhead at (x2, y2) from calculer_pointe_fleche.
    void ofl_drw_arrow_line(int x1, int y1, int x2, int y2, int l, double a, int couleur);
};

// ---- Wait form ----------------------------------------------------------------------

// A notice shown around a long computation: the constructor shows a 600 x 60 modal window
// titled "travail en cours ..." under the pointer, with the message centred (a longer one
// is cut by the window's edges), and returns once it is drawn; the destructor hides and
// deletes it. While the caller computes without processing events the window is not
// redrawn. Without a display nothing is shown.
class OFD_wait_form {
public:
    Fl_Window* wait_form;
    Fl_Widget* text;
    void* vdata;
    long ldata;

    explicit OFD_wait_form(const String& message);
    ~OFD_wait_form();
    OFD_wait_form(const OFD_wait_form&) = delete;
    OFD_wait_form& operator=(const OFD_wait_form&) = delete;

private:
    // The label's text, kept as long as the window shows it.
    String internal_message;
};

#endif
