// Simulator panels without a display: page arithmetic, lamp colours, and the input panel
// placed into a host window that is never shown (buttons pressed through their callbacks).
// The output panel's list needs a display to measure its names: tests/gui has its cases.
#include <gtest/gtest.h>

#include <memory>

#include <FL/Fl.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>

#include "formspp.h"

TEST(rangees_par_page, HauteurMoins85Par16)
{
    const struct { const char* nom; int hauteur, lignes; } cas[] = {
        {"fenetre_400", 400, 19},
        {"plus_petite_hauteur_utile", 101, 1},
        {"juste_sous_deux_lignes", 116, 1},
        {"deux_lignes", 117, 2},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.lignes, rangees_par_page(c.hauteur)) << c.nom;
}

TEST(pages, ArithmetiqueDesPages)
{
    EXPECT_EQ(0, page_de_sortie(18, 19));
    EXPECT_EQ(1, page_de_sortie(19, 19));
    EXPECT_EQ(0, derniere_page(0, 19));
    EXPECT_EQ(0, derniere_page(19, 19));
    EXPECT_EQ(1, derniere_page(20, 19));
    // The 20th output opens page 1; further ones stay there until page 2 is needed.
    EXPECT_EQ(0, page_apres_ajout(0, 18, 19));
    EXPECT_EQ(1, page_apres_ajout(0, 19, 19));
    EXPECT_EQ(1, page_apres_ajout(1, 37, 19));
    EXPECT_EQ(2, page_apres_ajout(1, 38, 19));
    // One page forward at most, even when the panel was paged back.
    EXPECT_EQ(1, page_apres_ajout(0, 38, 19));
    EXPECT_EQ(1, page_suivante(0, 20, 19));
    EXPECT_EQ(1, page_suivante(1, 20, 19));
    EXPECT_EQ(0, page_suivante(0, 19, 19));
    EXPECT_EQ(0, page_suivante(0, 0, 19));
    EXPECT_EQ(0, page_precedente(1));
    EXPECT_EQ(0, page_precedente(0));
}

TEST(couleur_lampe, BleuJauneRouge)
{
    EXPECT_EQ(216u, couleur_lampe(1));
    EXPECT_EQ(95u, couleur_lampe(0));
    EXPECT_EQ(88u, couleur_lampe(7));
    EXPECT_EQ(88u, couleur_lampe(-1));
    EXPECT_EQ(FL_BACKGROUND_COLOR, couleur_lampe_eteinte);
}

// An input panel with signals "a" and "b", placed at x = 0 in a host that is never shown.
class PanneauEntrees : public ::testing::Test {
protected:
    PanneauEntrees() : hote(800, 300)
    {
        entrees.reset(new OFD_simulator_input(&hote, 0, 300));
        hote.end();
        entrees->add("a");
        entrees->add("b");
    }
    ~PanneauEntrees() override { entrees.reset(); }

    // Presses the button (its callback queues it) and runs check.
    void appuyer(Fl_Widget* bouton)
    {
        bouton->do_callback();
        entrees->check(&reset, &quit, valeurs);
    }

    Fl_Window hote;
    std::unique_ptr<OFD_simulator_input> entrees;
    int reset = 5;
    int quit = 5;
    int valeurs[2] = {9, 9};
};

TEST_F(PanneauEntrees, Layout)
{
    EXPECT_EQ(&hote, entrees->simulator_input_form);
    EXPECT_EQ(2, entrees->nb_vars);
    EXPECT_EQ(2, entrees->value->nitems());
    EXPECT_EQ(2, entrees->sticky->nitems());
    EXPECT_EQ(0, entrees->value->nchecked());
    EXPECT_EQ(FL_MULTI_BROWSER, entrees->value->type());
    EXPECT_EQ(230, entrees->value->h());
    EXPECT_EQ(180, entrees->tick_button->x());
    EXPECT_EQ(270, entrees->tick_button->y());
    EXPECT_EQ(10, entrees->reset_button->x());
    EXPECT_EQ(330, entrees->quit_button->x());
    EXPECT_STREQ("GO", entrees->tick_button->label());
    EXPECT_EQ(FL_TIMES, entrees->quit_button->labelfont());
}

TEST_F(PanneauEntrees, GoCollantEtNonCollant)
{
    entrees->value->checked(1, 1);
    entrees->value->checked(2, 1);
    entrees->sticky->checked(2, 1);
    appuyer(entrees->tick_button);
    EXPECT_EQ(1, valeurs[0]);
    EXPECT_EQ(1, valeurs[1]);
    EXPECT_EQ(0, reset);
    EXPECT_EQ(0, quit);
    EXPECT_EQ(0, entrees->value->checked(1));
    EXPECT_EQ(1, entrees->value->checked(2));
    EXPECT_EQ(1, entrees->sticky->checked(2));
    appuyer(entrees->tick_button);
    EXPECT_EQ(0, valeurs[0]);
    EXPECT_EQ(1, valeurs[1]);
}

TEST_F(PanneauEntrees, InitDecocheToutGardeLesMarquesCollantes)
{
    entrees->value->checked(1, 1);
    entrees->value->checked(2, 1);
    entrees->sticky->checked(2, 1);
    appuyer(entrees->reset_button);
    EXPECT_EQ(1, reset);
    EXPECT_EQ(0, quit);
    EXPECT_EQ(0, entrees->value->nchecked());
    EXPECT_EQ(1, entrees->sticky->checked(2));
    EXPECT_EQ(9, valeurs[0]);
}

TEST_F(PanneauEntrees, QuitLaisseLeDrapeauInit)
{
    appuyer(entrees->quit_button);
    EXPECT_EQ(1, quit);
    EXPECT_EQ(5, reset);
    appuyer(entrees->reset_button);
    appuyer(entrees->quit_button);
    EXPECT_EQ(1, quit);
    EXPECT_EQ(1, reset);
}

// Other widgets in the queue are passed over; with the queue empty and the window not
// shown nothing could ever be pressed: "QUIT" at once instead of waiting.
TEST_F(PanneauEntrees, FenetreCacheeVautQuit)
{
    entrees->value->do_callback();
    entrees->check(&reset, &quit, valeurs);
    EXPECT_EQ(1, quit);
    EXPECT_EQ(5, reset);
    EXPECT_EQ(9, valeurs[0]);
}

// Without a display the own windows are built, never shown, and check answers "QUIT".
TEST(PanneauxSansAffichage, FenetresPropres)
{
    ASSERT_FALSE(affichage_disponible());
    OFD_simulator_input entrees(300);
    std::unique_ptr<OFD_simulator_output> sorties(new OFD_simulator_output(400, "Outputs"));
    EXPECT_FALSE(entrees.simulator_input_form->shown());
    EXPECT_STREQ("Inputs Pannel", entrees.simulator_input_form->label());
    EXPECT_EQ(400, entrees.simulator_input_form->w());
    EXPECT_EQ(240, sorties->simulator_output_form->w());
    EXPECT_EQ(70, sorties->my_plus_button()->x());
    EXPECT_EQ(30, sorties->my_moins_button()->x());
    EXPECT_EQ(FL_WHITE, sorties->table_outputs[0]->selection_color());
    entrees.add("a");
    int reset = 5, quit = 5, valeurs[1] = {9};
    entrees.check(&reset, &quit, valeurs);
    EXPECT_EQ(1, quit);
    EXPECT_EQ(5, reset);
}
