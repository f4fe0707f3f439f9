// The output panel in process, placed into a host window that is never shown: pages, lamps
// and their colours. Run in a private X server, which the list needs to measure its names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <FL/Fl_Browser.H>
#include <FL/Fl_Window.H>

#include "formspp.h"

// An output panel 400 pixels high, placed at x = 30 in a host that is never shown.
class PanneauSorties : public ::testing::Test {
protected:
    PanneauSorties() : hote(600, 400)
    {
        sorties.reset(new OFD_simulator_output(&hote, 30, 400, "Outputs"));
        hote.end();
    }
    ~PanneauSorties() override { sorties.reset(); }

    void ajouter(int nombre)
    {
        for (int k = 0; k < nombre; k++)
            sorties->add("s" + std::to_string(sorties->nb_vars + 1));
    }
    // Visible lamps, counted from row 0; the rows after the first hidden one must all be hidden.
    int lampes_visibles() const
    {
        int n = 0;
        while (n < sorties->internal_taille_page && sorties->table_outputs[n]->visible())
            n++;
        for (int r = n; r < sorties->internal_taille_page; r++)
            EXPECT_FALSE(sorties->table_outputs[r]->visible()) << "lampe " << r;
        return n;
    }
    Fl_Color couleur(int rangee) const { return sorties->table_outputs[rangee]->color(); }

    Fl_Window hote;
    std::unique_ptr<OFD_simulator_output> sorties;
};

TEST_F(PanneauSorties, LayoutEtat0)
{
    EXPECT_EQ(19, sorties->internal_taille_page);
    EXPECT_EQ(30, sorties->internal_posix);
    EXPECT_EQ(0, sorties->num_page);
    EXPECT_EQ(nullptr, sorties->vdata);
    EXPECT_EQ(0, sorties->ldata);
    EXPECT_EQ(nullptr, sorties->table_outputs[19]);
    EXPECT_EQ(30 + 150, sorties->my_plus_button()->x());
    EXPECT_EQ(30 + 70, sorties->my_moins_button()->x());
    EXPECT_EQ(370, sorties->my_plus_button()->y());
    EXPECT_EQ(30 + 20, sorties->browser_outputs->x());
    EXPECT_EQ(332, sorties->browser_outputs->h());
    EXPECT_EQ(30 + 7, sorties->table_outputs[2]->x());
    EXPECT_EQ(34 + 32, sorties->table_outputs[2]->y());
    EXPECT_EQ(FL_RED, sorties->table_outputs[0]->selection_color());
    EXPECT_EQ(0, lampes_visibles());
}

TEST_F(PanneauSorties, Vingtieme_sortie_ouvre_la_page_1)
{
    ajouter(19);
    EXPECT_EQ(0, sorties->num_page);
    EXPECT_EQ(19, sorties->browser_outputs->size());
    EXPECT_EQ(19, lampes_visibles());
    ajouter(1);
    EXPECT_EQ(1, sorties->num_page);
    EXPECT_EQ(1, sorties->browser_outputs->size());
    EXPECT_STREQ("s20", sorties->browser_outputs->text(1));
    EXPECT_EQ(1, lampes_visibles());
    EXPECT_EQ(20, sorties->nb_vars);
    EXPECT_EQ(20u, sorties->var_list.size());
    EXPECT_EQ("s20", sorties->table_noms_outputs[19]);
}

TEST_F(PanneauSorties, PlusEtMoinsAuxDeuxBouts)
{
    ajouter(20);
    sorties->next_page();
    EXPECT_EQ(1, sorties->num_page);
    EXPECT_EQ(1, lampes_visibles());
    sorties->my_moins_button()->do_callback();
    EXPECT_EQ(0, sorties->num_page);
    EXPECT_EQ(19, lampes_visibles());
    EXPECT_STREQ("s1", sorties->browser_outputs->text(1));
    sorties->previous_page();
    EXPECT_EQ(0, sorties->num_page);
    EXPECT_EQ(19, sorties->browser_outputs->size());
    sorties->my_plus_button()->do_callback();
    EXPECT_EQ(1, sorties->num_page);
    EXPECT_STREQ("s20", sorties->browser_outputs->text(1));
}

TEST_F(PanneauSorties, EvalColoreLesLampesDeLaPage)
{
    ajouter(3);
    EXPECT_EQ(FL_BACKGROUND_COLOR, couleur(0));
    int valeurs[] = {1, 0, 7};
    sorties->eval(valeurs);
    EXPECT_EQ(FL_BLUE, couleur(0));
    EXPECT_EQ(FL_YELLOW, couleur(1));
    EXPECT_EQ(FL_RED, couleur(2));
    EXPECT_EQ(FL_BLACK, sorties->table_outputs[0]->selection_color());
    EXPECT_EQ(FL_BACKGROUND_COLOR, couleur(3));
}

// Each lamp shows its own output's last value, on whatever page; never evaluated is grey.
TEST_F(PanneauSorties, CouleursGardeesParSortieAuFilDesPages)
{
    ajouter(20);
    sorties->previous_page();
    int valeurs[20] = {};
    valeurs[0] = 1;
    valeurs[19] = 7;
    sorties->eval(valeurs);
    EXPECT_EQ(FL_BLUE, couleur(0));
    EXPECT_EQ(FL_YELLOW, couleur(1));
    sorties->next_page();
    EXPECT_EQ(FL_RED, couleur(0));
    sorties->previous_page();
    EXPECT_EQ(FL_BLUE, couleur(0));
    ajouter(1);
    EXPECT_EQ(1, sorties->num_page);
    EXPECT_EQ(FL_RED, couleur(0));
    EXPECT_EQ(FL_BACKGROUND_COLOR, couleur(1));
}


// Panels whose height leaves no row (as its own window, and placed): outputs are added and
// evaluated, and none is shown.
static void ajouter_et_feuilleter_sans_rangee(OFD_simulator_output& panneau)
{
    for (const char* nom : {"s1", "s2", "s3"})
        panneau.add(nom);
    panneau.next_page();
    int valeurs[] = {1, 0, 7};
    panneau.eval(valeurs);
    EXPECT_EQ(0, panneau.internal_taille_page);
    EXPECT_EQ(3, panneau.nb_vars);
    EXPECT_EQ(0, panneau.num_page);
    EXPECT_EQ(0, panneau.browser_outputs->size());
}

TEST(PanneauSortiesSansRangee, FenetrePropre)
{
    OFD_simulator_output panneau(100, "Outputs");
    ajouter_et_feuilleter_sans_rangee(panneau);
}

TEST(PanneauSortiesSansRangee, Place)
{
    Fl_Window hote(600, 100);
    std::unique_ptr<OFD_simulator_output> panneau(new OFD_simulator_output(&hote, 0, 100, "Outputs"));
    hote.end();
    ajouter_et_feuilleter_sans_rangee(*panneau);
    panneau.reset();
}
