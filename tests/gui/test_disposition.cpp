// test_disposition.cpp — the launcher window's widgets as built: class, place, label, fonts, colours, order.
#include <gtest/gtest.h>

#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>

#include "win_tarvik_interface.h"

namespace {

Fl_Widget* widget(const win_tarvik_interface& fenetre, int rang)
{
    switch (rang) {
    case 0: return fenetre.bouton_charger;
    case 1: return fenetre.bouton_go;
    case 2: return fenetre.aff_fichier;
    case 3: return fenetre.tarvik_version;
    default: return fenetre.bouton_quitter;
    }
}

struct attendu {
    const char* nom;
    bool est_bouton;
    int x, y, w, h;
    const char* libelle;
    Fl_Font police_libelle;
    Fl_Align alignement;
    Fl_Color couleur;
    Fl_Boxtype boite;
};

// In creation order; what the layout leaves unset keeps FLTK's default.
const attendu widgets_attendus[] = {
    {"bouton_charger", true, 15, 40, 145, 35, "Chargement", FL_HELVETICA_BOLD, FL_ALIGN_WRAP, FL_BACKGROUND_COLOR, FL_UP_BOX},
    {"bouton_go", true, 40, 100, 170, 35, "Assemble && Quitter", FL_HELVETICA_BOLD, FL_ALIGN_CENTER, FL_BACKGROUND_COLOR, FL_UP_BOX},
    {"aff_fichier", false, 170, 40, 305, 35, nullptr, FL_HELVETICA, FL_ALIGN_LEFT, FL_LIGHT1, FL_DOWN_BOX},
    {"tarvik_version", false, 255, 10, 160, 25, "tarvik version", FL_HELVETICA_BOLD, FL_ALIGN_LEFT, FL_LIGHT1, FL_NO_BOX},
    {"bouton_quitter", true, 315, 100, 130, 35, "Quitter", FL_HELVETICA_BOLD, FL_ALIGN_CENTER, FL_BACKGROUND_COLOR, FL_UP_BOX},
};

std::string texte(const char* chaine)
{
    return chaine == nullptr ? std::string("(aucun)") : std::string(chaine);
}

TEST(disposition_fenetre, la_fenetre)
{
    win_tarvik_interface interface_tarvik;
    Fl_Double_Window* fenetre = interface_tarvik.win_tarvik_interface_window;
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->w(), 490);
    EXPECT_EQ(fenetre->h(), 150);
    EXPECT_EQ(texte(fenetre->label()), "win_tarvik");
    EXPECT_EQ(fenetre->user_data(), &interface_tarvik);
    EXPECT_FALSE(fenetre->shown());
    // Closed after the last widget: nothing made later lands in it.
    EXPECT_NE(Fl_Group::current(), fenetre);
    EXPECT_EQ(fenetre->children(), 5);
    delete fenetre;
}

TEST(disposition_fenetre, les_widgets_dans_l_ordre)
{
    win_tarvik_interface interface_tarvik;
    Fl_Double_Window* fenetre = interface_tarvik.win_tarvik_interface_window;
    for (int rang = 0; rang < 5; ++rang) {
        const attendu& a = widgets_attendus[rang];
        SCOPED_TRACE(a.nom);
        Fl_Widget* w = widget(interface_tarvik, rang);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(fenetre->child(rang), w);
        EXPECT_EQ(w->parent(), fenetre);
        if (a.est_bouton) {
            ASSERT_NE(dynamic_cast<Fl_Button*>(w), nullptr);
            EXPECT_EQ(w->type(), FL_NORMAL_BUTTON);
        } else {
            ASSERT_NE(dynamic_cast<Fl_Output*>(w), nullptr);
        }
        EXPECT_EQ(w->x(), a.x);
        EXPECT_EQ(w->y(), a.y);
        EXPECT_EQ(w->w(), a.w);
        EXPECT_EQ(w->h(), a.h);
        EXPECT_EQ(texte(w->label()), texte(a.libelle));
        EXPECT_EQ(w->labelfont(), a.police_libelle);
        EXPECT_EQ(w->align(), a.alignement);
        EXPECT_EQ(w->color(), a.couleur);
        EXPECT_EQ(w->box(), a.boite);
        // No callback of its own: a press is put on FLTK's widget queue.
        EXPECT_EQ(w->callback(), Fl_Widget::default_callback);
    }
    EXPECT_EQ(interface_tarvik.tarvik_version->textfont(), FL_HELVETICA_BOLD);
    EXPECT_EQ(interface_tarvik.aff_fichier->textfont(), FL_HELVETICA);
    EXPECT_STREQ(interface_tarvik.aff_fichier->value(), "");
    delete fenetre;
}

// The queue is what the loop reads: a button's default reaction puts it there.
TEST(disposition_fenetre, un_bouton_presse_arrive_dans_la_file)
{
    win_tarvik_interface interface_tarvik;
    while (Fl::readqueue() != nullptr) {
    }
    interface_tarvik.bouton_go->do_callback();
    EXPECT_EQ(Fl::readqueue(), interface_tarvik.bouton_go);
    EXPECT_EQ(Fl::readqueue(), nullptr);
    delete interface_tarvik.win_tarvik_interface_window;
}

} // namespace

// Without a display the launcher shows nothing and says so to its caller, which gives the
// exit status: the process goes on.
TEST(Lanceur, SansAffichageLeRunContinue)
{
    String nomf = "ancien";
    char programme[] = "tarvik";
    char* arguments[] = {programme, nullptr};
    EXPECT_EQ(tarvik_lanceur_sans_affichage, choisir_source_fenetre(1, arguments, nomf));
    EXPECT_EQ("ancien", nomf);
}
