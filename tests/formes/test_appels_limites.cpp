// Library calls at the edges of their arguments, each with its defined result: pages of no
// row, panels taller than the lamps' table, coordinates at the ends of int, angles that are
// not numbers, the PDF writer's steps out of order, names of one character. Run in the sanitizer build too, where an overflow, a
// division by zero or a read outside a table stops the test program.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

#include <FL/Fl_Window.H>

#include "formspp.h"

namespace {

const double pas_un_nombre = std::numeric_limits<double>::quiet_NaN();
const double infini = std::numeric_limits<double>::infinity();

bool egaux(const pointe_fleche& f, int xa, int ya, int xb, int yb)
{
    return f.xa == xa && f.ya == ya && f.xb == xb && f.yb == yb;
}

bool egaux(const coins_ligne_brisee& c, int p, int q, int r, int s)
{
    return c.p == p && c.q == q && c.r == r && c.s == s;
}

// The panel placed at x = 0 in a host window that is never shown, h pixels high.
struct panneau_integre {
    explicit panneau_integre(int hauteur) : hote(240, 400)
    {
        panneau.reset(new OFD_simulator_output(&hote, 0, hauteur, "Outputs"));
        hote.end();
    }
    ~panneau_integre() { panneau.reset(); }
    Fl_Window hote;
    std::unique_ptr<OFD_simulator_output> panneau;
};

}  // namespace

TEST(AppelsAuxLimites, UnResultatDefiniPourChaque)
{
    const struct { const char* cas; std::function<bool()> appel; } cas[] = {
        // Page arithmetic: a page of no row keeps every output on page 0.
        {"page_de_sortie, page of 0 rows", [] { return page_de_sortie(5, 0) == 0; }},
        {"page_de_sortie, page of -1 row", [] { return page_de_sortie(INT_MIN, -1) == 0; }},
        {"derniere_page, page of 0 rows", [] { return derniere_page(5, 0) == 0; }},
        {"derniere_page of INT_MIN outputs", [] { return derniere_page(INT_MIN, 19) == 0; }},
        {"page_apres_ajout, page of 0 rows", [] { return page_apres_ajout(0, 5, 0) == 0; }},
        {"page_suivante, page of -3 rows", [] { return page_suivante(0, 5, -3) == 0; }},
        {"rangees_par_page(INT_MIN)", [] { return rangees_par_page(INT_MIN) == -134217733; }},
        {"rangees_par_page(100): no row", [] { return rangees_par_page(100) == 0; }},
        {"rangees_par_page(INT_MAX): the lamps' table", [] { return rangees_par_page(INT_MAX) == nombre_max_rangees; }},
        // Output panels: paging through a panel of no row, and one taller than the lamps' table.
        {"own panel 100 high, next page",
         [] {
             OFD_simulator_output panneau(100, "Outputs");
             panneau.next_page();
             panneau.previous_page();
             return panneau.internal_taille_page == 0 && panneau.num_page == 0;
         }},
        {"panel 100 high, placed, next page",
         [] {
             panneau_integre p(100);
             p.panneau->next_page();
             return p.panneau->num_page == 0;
         }},
        {"panel INT_MAX high, placed, next and previous page",
         [] {
             panneau_integre p(INT_MAX);
             p.panneau->next_page();
             p.panneau->previous_page();
             return p.panneau->internal_taille_page == nombre_max_rangees
                    && p.panneau->table_outputs[nombre_max_rangees - 1] != nullptr
                    && !p.panneau->table_outputs[nombre_max_rangees - 1]->visible();
         }},
        // Geometry of the figures: the nearest int past the range of int.
        {"calculer_ligne_brisee, a corner past the end of int",
         [] {
             return egaux(calculer_ligne_brisee(INT_MIN, INT_MAX, INT_MAX, INT_MIN), 1073741823, INT_MAX, -1073741824,
                          INT_MIN);
         }},
        {"calculer_ligne_brisee across the whole range",
         [] { return egaux(calculer_ligne_brisee(INT_MIN, 0, INT_MAX, 0), -1073741824, INT_MAX, 1073741823, -INT_MAX); }},
        {"calculer_pointe_fleche, angle NaN: strokes of no length",
         [] { return egaux(calculer_pointe_fleche(0, 0, 10, 20, 5, pas_un_nombre), 10, 20, 10, 20); }},
        {"calculer_pointe_fleche, infinite angle, vertical line",
         [] { return egaux(calculer_pointe_fleche(3, 0, 3, 20, 5, infini), 3, 20, 3, 20); }},
        {"calculer_pointe_fleche, stroke INT_MIN at the end of int",
         [] { return egaux(calculer_pointe_fleche(0, INT_MIN, 0, INT_MAX, INT_MIN, 0.0), 0, INT_MAX, 0, INT_MAX); }},
        {"calculer_pointe_fleche, horizontal line at the end of int",
         [] { return egaux(calculer_pointe_fleche(INT_MAX, 0, INT_MIN, 0, INT_MIN, 0.0), INT_MIN, 0, INT_MIN, 0); }},
        {"calculer_pointe_fleche, sloped line across the whole range",
         [] {
             // Strokes along the diagonal, back from the tip.
             const pointe_fleche f = calculer_pointe_fleche(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0.0);
             return f.xa > 0 && f.xa < INT_MAX && f.ya == f.xa && f.xb == f.xa && f.yb == f.xa;
         }},
        {"calculer_fleche_pleine across the whole range",
         [] {
             const coin_fleche_pleine c = calculer_fleche_pleine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
             return c.diametre == INT_MAX && c.x == INT_MAX - INT_MAX / 2 && c.y == c.x
                    && std::fabs(c.fin - c.debut - 40.0) < 1e-9;
         }},
        {"OFL_vision_sheet::define past the end of int",
         [] {
             OFL_vision_sheet feuille;
             feuille.define(INT_MAX, INT_MIN, INT_MAX, INT_MIN, FL_WHITE);
             return feuille.xend == INT_MAX && feuille.yend == INT_MIN && !feuille.definie();
         }},
        {"OFL_vision_sheet::define over the whole range",
         [] {
             OFL_vision_sheet feuille;
             feuille.define(1000, 1000, INT_MAX, INT_MAX, FL_WHITE);
             return feuille.xend == INT_MAX && feuille.yend == INT_MAX && feuille.definie();
         }},
        // The long message's window.
        {"largeur_messages(INT_MAX)", [] { return largeur_messages(INT_MAX) == 6 * ((INT_MAX - 10) / 6) + 10; }},
        {"largeur_messages(INT_MIN)", [] { return largeur_messages(INT_MIN) == 10; }},
        {"largeur_messages(80)", [] { return largeur_messages(80) == 490; }},
        // The PDF writer's steps before begin_pdf: their part written, with a table of offsets 0.
        {"next_page_pdf then end_pdf before begin_pdf",
         [] {
             String ligne = "a";
             std::unique_ptr<OFD_afficheur_filtre_impression> filtre(new OFD_afficheur_filtre_impression(&ligne, 1));
             std::ostringstream flux;
             filtre->next_page_pdf(flux, 1);
             filtre->end_pdf(flux);
             const String pdf = flux.str();
             return pdf.find("\r\n0 6\r\n0000000000 65535 f\r\n0000000000 00000 n\r\n") != String::npos
                    && pdf.size() > 7 && pdf.compare(pdf.size() - 7, 7, "%%EOF\r\n") == 0;
         }},
        {"end_pdf alone",
         [] {
             String ligne = "a";
             std::unique_ptr<OFD_afficheur_filtre_impression> filtre(new OFD_afficheur_filtre_impression(&ligne, 1));
             std::ostringstream flux;
             filtre->end_pdf(flux);
             return flux.str().find("\r\n10 2\r\n0000000000 00000 n\r\n") != String::npos;
         }},
        // Names of one character.
        {"checkvarname of one letter", [] { return checkvarname("a"); }},
        {"checkvarname of one digit", [] { return !checkvarname("9"); }},
        {"checkvarname_with_pre_underscore of one '_'", [] { return !checkvarname_with_pre_underscore("_"); }},
    };
    for (const auto& c : cas)
        EXPECT_TRUE(c.appel()) << c.cas;
}
