// Drawing sheet without a display: its rectangle and the geometry of its figures; the wait
// form built and released without showing anything.
#include <gtest/gtest.h>

#include <FL/Fl_Window.H>

#include "formspp.h"

// define takes a corner and a size and keeps the opposite corner: 10 + 100 = 110 and 10 + 50 = 60.
// A height of 0 leaves the sheet undefined again, even after a valid rectangle.
TEST(OFL_vision_sheet, NeuveEtDefinie)
{
    OFL_vision_sheet feuille;
    EXPECT_EQ(0, feuille.xbeg);
    EXPECT_EQ(0, feuille.yend);
    EXPECT_EQ(56, feuille.back_color);
    EXPECT_FALSE(feuille.definie());
    feuille.define(10, 10, 100, 50, FL_WHITE);
    EXPECT_EQ(10, feuille.xbeg);
    EXPECT_EQ(10, feuille.ybeg);
    EXPECT_EQ(110, feuille.xend);
    EXPECT_EQ(60, feuille.yend);
    EXPECT_EQ(255, feuille.back_color);
    EXPECT_TRUE(feuille.definie());
    feuille.define(10, 10, 100, 0, FL_WHITE);
    EXPECT_FALSE(feuille.definie());
}

// Corners (p, q) and (r, s) lie a quarter and three quarters of the way along the line, moved to
// opposite sides by half its length. From (20, 200) to (180, 200): 20 + 40 = 60, 200 + 80 = 280,
// 20 + 120 = 140, 200 - 80 = 120.
TEST(calculer_ligne_brisee, Coins)
{
    const struct { const char* nom; int x1, y1, x2, y2, p, q, r, s; } cas[] = {
        {"horizontale", 0, 0, 8, 0, 2, 4, 6, -4},
        {"verticale_vers_le_bas", 0, 0, 0, 8, -4, 2, 4, 6},
        {"division_tronquee_vers_zero", 0, 0, 3, 0, 0, 1, 2, -1},
        {"ailleurs_dans_la_fenetre", 20, 200, 180, 200, 60, 280, 140, 120},
    };
    for (const auto& c : cas) {
        const coins_ligne_brisee b = calculer_ligne_brisee(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(c.p, b.p) << c.nom;
        EXPECT_EQ(c.q, b.q) << c.nom;
        EXPECT_EQ(c.r, b.r) << c.nom;
        EXPECT_EQ(c.s, b.s) << c.nom;
    }
}

// The offset from the tip is truncated, not the final coordinate: 100 - 8 = 92, where cutting 100
// - 8.78 would give 91. On the diagonal, 10 cos 0.285 = 9.59 and 10 sin 0.285 = 2.81 give 9 and 2,
// so 91 and 98.
TEST(calculer_pointe_fleche, TraitsTronques)
{
    // 10 cos 0.5 = 8.78 and 10 sin 0.5 = 4.79 give 8 and 4.
    const struct { const char* nom; int x1, y1, x2, y2, xa, ya, xb, yb; } cas[] = {
        {"vers_la_droite", 0, 0, 100, 0, 92, -4, 92, 4},
        {"vers_la_gauche", 100, 0, 0, 0, 8, -4, 8, 4},
        {"vers_le_bas", 0, 0, 0, 100, -4, 92, 4, 92},
        {"vers_le_haut", 0, 100, 0, 0, -4, 8, 4, 8},
        // 45 degrees: b - a = 0.285, b + a = 1.285.
        {"diagonale_descendante", 0, 0, 100, 100, 91, 98, 98, 91},
        {"diagonale_remontante", 100, 100, 0, 0, 9, 2, 2, 9},
    };
    for (const auto& c : cas) {
        const pointe_fleche f = calculer_pointe_fleche(c.x1, c.y1, c.x2, c.y2, 10, 0.5);
        EXPECT_EQ(c.xa, f.xa) << c.nom;
        EXPECT_EQ(c.ya, f.ya) << c.nom;
        EXPECT_EQ(c.xb, f.xb) << c.nom;
        EXPECT_EQ(c.yb, f.yb) << c.nom;
    }
}

// The circle is centred on the second point with the line's length as radius, hence the corner
// (100 - 100, 0 - 100) and diameter 200. The wedge spans 20 degrees on each side of the direction
// back to the first point, 180 here.
TEST(calculer_fleche_pleine, CoinCentreSurLaPointe)
{
    const coin_fleche_pleine c = calculer_fleche_pleine(0, 0, 100, 0);
    EXPECT_EQ(0, c.x);
    EXPECT_EQ(-100, c.y);
    EXPECT_EQ(200, c.diametre);
    EXPECT_DOUBLE_EQ(160.0, c.debut);
    EXPECT_DOUBLE_EQ(200.0, c.fin);
    // 100 cos 160 = -93.97, 100 sin 160 = 34.2: the arc's ends lie back near the first point.
    EXPECT_EQ(100 - 93, c.x_debut);
    EXPECT_EQ(-34, c.y_debut);
    EXPECT_EQ(100 - 93, c.x_fin);
    EXPECT_EQ(34, c.y_fin);
    // Pointing down the screen (t = 90 degrees), the wedge opens upwards.
    const coin_fleche_pleine bas = calculer_fleche_pleine(50, 0, 50, 60);
    EXPECT_DOUBLE_EQ(70.0, bas.debut);
    EXPECT_DOUBLE_EQ(110.0, bas.fin);
    EXPECT_EQ(120, bas.diametre);
    EXPECT_EQ(-10, bas.x);
    EXPECT_EQ(0, bas.y);
    EXPECT_LT(bas.y_debut, 60);
    EXPECT_LT(bas.y_fin, 60);
}

TEST(OFD_wait_form, SansAffichageRienNEstMontre)
{
    // The form must stay hidden only when there is no display, so the test stops here if there is
    // one.
    ASSERT_FALSE(affichage_disponible());
    OFD_wait_form attente("calcul");
    EXPECT_FALSE(attente.wait_form->shown());
    EXPECT_EQ(600, attente.wait_form->w());
    EXPECT_EQ(60, attente.wait_form->h());
    EXPECT_STREQ("calcul", attente.text->label());
    EXPECT_EQ(FL_ALIGN_INSIDE, attente.text->align());
    EXPECT_EQ(nullptr, attente.vdata);
    EXPECT_EQ(0, attente.ldata);
}
