// formspp_feuille.cpp — drawing sheet and wait form.
#include "formspp_feuille.h"

#include <cmath>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/forms.H>

#include "entiers_bornes.h"
#include "formspp_affichage.h"

// Computes the points of broken lines and arrowheads, draws figures and text clipped to a sheet,
// and shows a notice while a long computation runs. The geometry functions take only coordinates
// and return plain structs, which the drawing methods then turn into FLTK calls. A drawing method
// holds a local clip object until it returns, so the clip covers its own calls and no later ones.
// The wait form works by scope too: with a display, its window stays up from construction to
// destruction.
static const char* const titre_attente = "travail en cours ...";

// ---- Geometry -------------------------------------------------------------------------

coins_ligne_brisee calculer_ligne_brisee(int x1, int y1, int x2, int y2)
{
    // Widened before any arithmetic, because sums such as 3 * a + c can exceed the range of int
    // even when every coordinate fits.
    const long long a = x1, b = y1, c = x2, d = y2;
    coins_ligne_brisee coins;
    // The sideways push is the segment turned by a right angle and halved. From (0, 0) to (8, 0)
    // this gives p = 8 / 4 = 2 and q = 16 / 4 = 4, then r = 24 / 4 = 6 and s = -16 / 4 = -4, so
    // the line bends at (2, 4) and (6, -4).
    coins.p = entier_borne((3 * a + c + 2 * (b - d)) / 4);
    coins.q = entier_borne((3 * b + d + 2 * (c - a)) / 4);
    coins.r = entier_borne((3 * c + a + 2 * (d - b)) / 4);
    coins.s = entier_borne((3 * d + b + 2 * (a - c)) / 4);
    return coins;
}

// l times a sine or cosine, truncated toward zero (0 for the NaN of an infinite or NaN angle).
static long long produit(int l, double trigo)
{
    return entier_tronque(l * trigo);
}

pointe_fleche calculer_pointe_fleche(int x1, int y1, int x2, int y2, int l, double a)
{
    pointe_fleche f;
    // A vertical line is handled apart because the slope in the last branch would divide by zero.
    // Two equal points also land here and get the head of an upward line, since y1 < y2 is false.
    if (x1 == x2) {
        const long long s = produit(l, std::sin(a));
        // The strokes run back from the tip. For (0, 0) to (0, 10) with l = 5 and a = pi / 6, s is
        // 2 and c is -4, giving the points (-2, 6) and (2, 6).
        const long long c = y1 < y2 ? -produit(l, std::cos(a)) : produit(l, std::cos(a));
        f.xa = entier_borne(x1 - s);
        f.xb = entier_borne(x1 + s);
        f.ya = f.yb = entier_borne(y2 + c);
    } else if (y1 == y2) {
        const long long c = x1 < x2 ? -produit(l, std::cos(a)) : produit(l, std::cos(a));
        const long long s = produit(l, std::sin(a));
        f.xa = f.xb = entier_borne(x2 + c);
        f.ya = entier_borne(y1 - s);
        f.yb = entier_borne(y1 + s);
    } else {
        const double b = std::atan((static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1));
        // The arctangent of the slope is the same for a line and its reverse, so the sign puts
        // back the direction: the strokes go left from a tip on the right, and right otherwise.
        // For (0, 0) to (10, 10) with l = 5 and a = pi / 4, b - a is 0 and A is (5, 10), while B
        // is (10, 5).
        const long long sens = x1 < x2 ? -1 : 1;
        f.xa = entier_borne(x2 + sens * produit(l, std::cos(b - a)));
        f.ya = entier_borne(y2 + sens * produit(l, std::sin(b - a)));
        f.xb = entier_borne(x2 + sens * produit(l, std::cos(b + a)));
        f.yb = entier_borne(y2 + sens * produit(l, std::sin(b + a)));
    }
    return f;
}

coin_fleche_pleine calculer_fleche_pleine(int x1, int y1, int x2, int y2)
{
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    const double longueur = std::sqrt(dx * dx + dy * dy);
    // This angle grows clockwise on screen because y points down. It is subtracted below to get
    // FLTK's opposite sense, and atan2 gives 0 when the two points coincide.
    const float t = static_cast<float>(std::atan2(dy, dx) * 180.0 / M_PI);
    coin_fleche_pleine c;
    c.diametre = entier_tronque(2 * longueur);
    c.x = entier_borne(static_cast<long long>(x2) - c.diametre / 2);
    c.y = entier_borne(static_cast<long long>(y2) - c.diametre / 2);
    // The wedge spans 20 degrees on either side of 180 - t, the direction back to the first point.
    // A line from (0, 0) to (10, 0) has t = 0 and opens from 160 to 200, toward the left; one
    // going straight down has t = 90 and opens from 70 to 110, upward.
    c.debut = 160.0 - t;
    c.fin = 200.0 - t;
    // FLTK's angles turn counterclockwise on screen, where y grows downwards.
    const double rayon = c.diametre / 2.0;
    // The radius comes from the truncated diameter, not from the exact length, so that the sides
    // meet the arc as drawn. For (0, 0) to (10, 0) the radius is 10 and the ends are (1, -3) and
    // (1, 3).
    c.x_debut = entier_borne(x2 + static_cast<long long>(entier_tronque(rayon * std::cos(c.debut * M_PI / 180.0))));
    c.y_debut = entier_borne(y2 - static_cast<long long>(entier_tronque(rayon * std::sin(c.debut * M_PI / 180.0))));
    c.x_fin = entier_borne(x2 + static_cast<long long>(entier_tronque(rayon * std::cos(c.fin * M_PI / 180.0))));
    c.y_fin = entier_borne(y2 - static_cast<long long>(entier_tronque(rayon * std::sin(c.fin * M_PI / 180.0))));
    return c;
}

// ---- Drawing sheet ----------------------------------------------------------------------

// Clips to the sheet while it lives, when the sheet is defined.
class decoupe_feuille {
public:
    // Remembers whether a clip was pushed, so the destructor pops exactly when the constructor
    // pushed, even if the sheet's edges change in between.
    explicit decoupe_feuille(const OFL_vision_sheet& feuille) : internal_actif(feuille.definie())
    {
        if (internal_actif)
            fl_push_clip(feuille.xbeg, feuille.ybeg, entier_borne(static_cast<long long>(feuille.xend) - feuille.xbeg),
                         entier_borne(static_cast<long long>(feuille.yend) - feuille.ybeg));
    }
    ~decoupe_feuille()
    {
        if (internal_actif)
            fl_pop_clip();
    }
    // A copy would pop the same clip a second time and unbalance FLTK's clip stack.
    decoupe_feuille(const decoupe_feuille&) = delete;
    decoupe_feuille& operator=(const decoupe_feuille&) = delete;

private:
    bool internal_actif;
};

OFL_vision_sheet::OFL_vision_sheet() : xbeg(0), ybeg(0), xend(0), yend(0), back_color(FL_BLACK)
{
}

void OFL_vision_sheet::define(int x, int y, int w, int h, int couleur)
{
    xbeg = x;
    ybeg = y;
    // The end edges are exclusive: x = 10 and w = 100 give xend = 110, and the clip covers pixels
    // 10 to 109. A width or height of 0 or less leaves the sheet undefined, hence without
    // clipping.
    xend = entier_borne(static_cast<long long>(x) + w);
    yend = entier_borne(static_cast<long long>(y) + h);
    back_color = couleur;
}

bool OFL_vision_sheet::definie() const
{
    return xbeg < xend && ybeg < yend;
}

void OFL_vision_sheet::ofl_line(int x1, int y1, int x2, int y2, Fl_Color couleur)
{
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    fl_line(x1, y1, x2, y2);
}

void OFL_vision_sheet::ofl_dash_line(int x1, int y1, int x2, int y2, Fl_Color couleur)
{
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    // The style is set after the colour, as FLTK requires on Windows, where a colour change can
    // reset it.
    fl_line_style(FL_DASH);
    fl_line(x1, y1, x2, y2);
    // The line style is global to FLTK, so later figures would be dashed too without this.
    fl_line_style(FL_SOLID);
}

void OFL_vision_sheet::ofl_break_line(int x1, int y1, int x2, int y2, Fl_Color couleur)
{
    const coins_ligne_brisee c = calculer_ligne_brisee(x1, y1, x2, y2);
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    fl_line(x1, y1, c.p, c.q);
    fl_line(c.p, c.q, c.r, c.s);
    fl_line(c.r, c.s, x2, y2);
}

void OFL_vision_sheet::ofl_rect(int x, int y, int w, int h, Fl_Color couleur)
{
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    fl_rect(x, y, w, h);
}

void OFL_vision_sheet::ofl_rectf(int x, int y, int w, int h, Fl_Color couleur)
{
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    fl_rectf(x, y, w, h);
}

void OFL_vision_sheet::ofl_rectbound(int x, int y, int w, int h, Fl_Color couleur)
{
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    fl_rectf(x, y, w, h);
    // The outline goes last, over the edge of the fill; in the reverse order the fill would cover
    // it.
    fl_color(FL_BLACK);
    fl_rect(x, y, w, h);
}

void OFL_vision_sheet::ofl_circ(int x, int y, int d, Fl_Color couleur)
{
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    fl_arc(x, y, d, d, 0, 360);
}

void OFL_vision_sheet::ofl_circf(int x, int y, int d, Fl_Color couleur)
{
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    fl_pie(x, y, d, d, 0, 360);
}

void OFL_vision_sheet::ofl_circbound(int x, int y, int d, Fl_Color couleur)
{
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    fl_pie(x, y, d, d, 0, 360);
    fl_color(FL_BLACK);
    fl_arc(x, y, d, d, 0, 360);
}

void OFL_vision_sheet::ofl_arrowbound(int x1, int y1, int x2, int y2, Fl_Color couleur)
{
    const coin_fleche_pleine c = calculer_fleche_pleine(x1, y1, x2, y2);
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    fl_pie(c.x, c.y, c.diametre, c.diametre, c.debut, c.fin);
    fl_color(FL_BLACK);
    fl_arc(c.x, c.y, c.diametre, c.diametre, c.debut, c.fin);
    fl_line(x2, y2, c.x_debut, c.y_debut);
    fl_line(x2, y2, c.x_fin, c.y_fin);
}

void OFL_vision_sheet::ofl_drw_text(Fl_Align alignement, int x, int y, int w, int h,
                                    Fl_Color couleur, int taille, Fl_Font police,
                                    const char* texte)
{
    decoupe_feuille decoupe(*this);
    fl_color(couleur);
    fl_font(police, taille);
    // The null pointer means no image goes with the text, and the final 1 turns on the '@'
    // symbols.
    fl_draw(texte, x, y, w, h, alignement, nullptr, 1);
}

void OFL_vision_sheet::ofl_drw_String(Fl_Align alignement, int x, int y, int w, int h,
                                      Fl_Color couleur, Fl_Font police, int taille,
                                      const String& texte)
{
    // Swaps size and font to match ofl_drw_text. Both are integer types, so the compiler would
    // accept them in the wrong order.
    ofl_drw_text(alignement, x, y, w, h, couleur, taille, police, texte.c_str());
}

void OFL_vision_sheet::ofl_drw_arrow_line(int x1, int y1, int x2, int y2, int l, double a,
                                          int couleur)
{
    const pointe_fleche f = calculer_pointe_fleche(x1, y1, x2, y2, l, a);
    decoupe_feuille decoupe(*this);
    fl_color(static_cast<Fl_Color>(couleur));
    fl_line(f.xa, f.ya, x2, y2);
    fl_line(f.xb, f.yb, x2, y2);
    fl_line(x1, y1, x2, y2);
}

// ---- Wait form ----------------------------------------------------------------------------

OFD_wait_form::OFD_wait_form(const String& message)
    : wait_form(nullptr), text(nullptr), vdata(nullptr), ldata(0), internal_message(message)
{
    wait_form = fl_bgn_form(FL_NO_BOX, 600, 60);
    new Fl_Box(FL_UP_BOX, 0, 0, 600, 60, "");
    // The label points into internal_message rather than the caller's string, which may be gone
    // while the window is still up.
    text = new Fl_FormsText(FL_NO_BOX, 10, 10, 580, 40, internal_message.c_str());
    text->align(FL_ALIGN_INSIDE);
    text->labelsize(FL_NORMAL_SIZE);
    // Positions count from the top left: the forms layer's end would turn them upside down.
    wait_form->end();
    if (!affichage_disponible())
        return;
    wait_form->set_modal();
    fl_show_form(wait_form, FL_PLACE_MOUSE, FL_TRANSIENT, titre_attente);
    // Drawn before the caller starts computing, which processes no events.
    wait_form->wait_for_expose();
    Fl::check();
}

OFD_wait_form::~OFD_wait_form()
{
    wait_form->hide();
    // Deleting the window also deletes the box and the text inside it. internal_message is
    // destroyed after this body, so the label stays valid until then.
    delete wait_form;
    // Gone from the screen now, also when the caller goes on without processing events.
    if (affichage_disponible())
        Fl::flush();
}
