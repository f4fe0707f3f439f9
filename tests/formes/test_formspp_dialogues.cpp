// Dialog helpers without a display, the long message's lines and file, the segment hit
// test, labels, the outside programs and the viewer's exports as files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include "../biblio/octets_fichier.h"
#include "formspp.h"

namespace {

bool existe(const std::string& nom)
{
    struct stat etat;
    return lstat(nom.c_str(), &etat) == 0;
}

// The call made under a file size limit of 100 bytes, its signal ignored; both lifted after.
void sous_limite_de_taille(const std::function<void()>& appel)
{
    struct rlimit limite;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &limite));
    const struct rlimit petite = {100, limite.rlim_max};
    const auto signal_avant = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &petite));
    appel();
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limite));
    std::signal(SIGXFSZ, signal_avant);
}

// A scratch folder made current for the test, and left afterwards.
class DossierCourant : public ::testing::Test {
protected:
    void SetUp() override
    {
        char modele[] = "/tmp/formsppXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(modele));
        dossier_ = modele;
        ASSERT_NE(nullptr, getcwd(ancien_, sizeof ancien_));
        ASSERT_EQ(0, chdir(dossier_.c_str()));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, chdir(ancien_));
        EXPECT_EQ(0, std::system(("rm -rf '" + dossier_ + "'").c_str()));
    }

    std::string dossier_;
    char ancien_[4096];
};

} // namespace

TEST(PointDansSegment, Cas)
{
    const struct { const char* nom; double x, y, x1, y1, x2, y2, t; bool dedans; } cas[] = {
        {"oblique_pres_de_la_ligne", 5, 5.5, 0, 0, 10, 10, 1, true},
        {"oblique_trop_loin", 5, 7, 0, 0, 10, 10, 1, false},
        {"prolongement_au_dela_du_bout", 10.5, 10.5, 0, 0, 10, 10, 1, false},
        {"oblique_extremite_incluse", 10, 10, 0, 0, 10, 10, 0.1, true},
        {"oblique_sens_inverse", 5, 5.5, 10, 10, 0, 0, 1, true},
        {"verticale_distance_egale_a_t", 1, 5, 0, 0, 0, 10, 1, false},
        {"verticale_juste_dedans", 0.999, 5, 0, 0, 0, 10, 1, true},
        {"verticale_hors_de_la_longueur", 0, 10.5, 0, 0, 0, 10, 1, false},
        {"verticale_bout_inclus", 0, 10, 0, 10, 0, 0, 1, true},
        {"horizontale_dedans", 5, 0.5, 0, 0, 10, 0, 1, true},
        {"horizontale_distance_egale_a_t", 5, 1, 10, 0, 0, 0, 1, false},
        {"horizontale_hors_de_la_longueur", -0.5, 0, 0, 0, 10, 0, 1, false},
        {"point_reduit_sur_le_point", 3, 3, 3, 3, 3, 3, 1, true},
        {"point_reduit_a_cote", 3, 3.5, 3, 3, 3, 3, 1, false},
        {"tolerance_sans_elargir_la_boite", 11, 11, 0, 0, 10, 10, 5, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.dedans, point_dans_segment(c.x, c.y, c.x1, c.y1, c.x2, c.y2, c.t)) << c.nom;
}

TEST(MessageLong, LignesDeLaListe)
{
    const struct { const char* nom; String texte; std::vector<String> lignes; } cas[] = {
        {"texte_vide_une_ligne_vide", "", {""}},
        {"fin_de_ligne_finale_sans_ligne_vide", "a\n\nb\n", {"a", "", "b"}},
        {"sans_fin_de_ligne", "un", {"un"}},
        {"seulement_une_fin_de_ligne", "\n", {""}},
        {"deux_fins_de_ligne", "\n\n", {"", ""}},
    };
    for (const auto& c : cas) {
        const list_String lignes = lignes_message(c.texte);
        EXPECT_EQ(c.lignes, std::vector<String>(lignes.begin(), lignes.end())) << c.nom;
    }
}

TEST_F(DossierCourant, MessageLongEnregistreEnCrLf)
{
    ASSERT_TRUE(enregistrer_message("message.txt", "a\n\nb\n"));
    EXPECT_EQ("a\r\n\r\nb\r\n", octets("message.txt"));
    ASSERT_TRUE(enregistrer_message("message.txt", "x"));
    EXPECT_EQ("x", octets("message.txt"));
    ASSERT_EQ(0, mkdir("dossier", 0777));
    EXPECT_FALSE(enregistrer_message("dossier", "a"));
    // A link is replaced by the message, never written through (its target was a full disk).
    ASSERT_EQ(0, symlink("/dev/full", "plein.txt"));
    EXPECT_TRUE(enregistrer_message("plein.txt", "a\n"));
    EXPECT_EQ("a\r\n", octets("plein.txt"));
    struct stat etat;
    ASSERT_EQ(0, lstat("plein.txt", &etat));
    EXPECT_TRUE(S_ISREG(etat.st_mode));
    // Past a file size limit nothing is written: the old message stays whole.
    bool ecrit = true;
    sous_limite_de_taille([&] { ecrit = enregistrer_message("message.txt", String(4096, 'z')); });
    EXPECT_FALSE(ecrit);
    EXPECT_EQ("x", octets("message.txt"));
}

// Without a display each dialog gives the answer of a cancelled one and nothing blocks.
TEST(DialoguesSansAffichage, ReponsesDAnnulation)
{
    ASSERT_FALSE(affichage_disponible());
    EXPECT_EQ(0, fl_show_Squestion("Continuer ?", 0));
    EXPECT_EQ("", fl_show_Sinput("Nom :", "initial"));
    EXPECT_EQ(7, fl_show_int("Nombre %d :", 7));
    EXPECT_EQ(2.5, fl_show_double("Valeur :", 2.5));
    EXPECT_EQ(-1e300, fl_show_double(String("Valeur :"), -1e300));
    fl_show_Sbigmessages("a\nb", 40);
    Fl_Window appelant(10, 10);
    OFD_afficheur afficheur(&appelant, 0);
    String lignes[] = {"ligne"};
    afficheur.activation(lignes, 1, "titre", "");
    EXPECT_EQ(nullptr, afficheur.filtre_aff);
    EXPECT_TRUE(appelant.active());
}

TEST(Etiquettes, PremiersCaracteres)
{
    const struct { const char* nom; int n; const char* attendu; } cas[] = {
        {"trois", 3, "abc"}, {"negatif", -1, "abcdef"}, {"six", 6, "abcdef"}, {"plus", 99, "abcdef"}, {"zero", 0, ""},
    };
    for (const auto& c : cas) {
        Fl_Box boite(0, 0, 10, 10);
        fl_set_object_Slabel(&boite, "abcdef", c.n);
        EXPECT_STREQ(c.attendu, boite.label()) << c.nom;
    }
    Fl_Group groupe(0, 0, 100, 100);
    Fl_Widget* texte = fl_add_Stext(FL_NO_BOX, 1, 2, 30, 40, "libre");
    groupe.end();
    EXPECT_EQ(&groupe, texte->parent());
    EXPECT_STREQ("libre", texte->label());
    EXPECT_EQ(FL_ALIGN_LEFT, texte->align());
    EXPECT_EQ(30, texte->w());
}

// The buttons of the library's windows: forms buttons of the current group, labelled in Times 12.
TEST(Boutons, TimesDouzeDansLeGroupe)
{
    Fl_Group groupe(0, 0, 100, 100);
    Fl_Widget* bouton = fl_add_bouton(5, 6, 70, 20, "GO");
    groupe.end();
    EXPECT_EQ(&groupe, bouton->parent());
    EXPECT_NE(nullptr, dynamic_cast<Fl_Button*>(bouton));
    EXPECT_STREQ("GO", bouton->label());
    EXPECT_EQ(FL_TIMES, bouton->labelfont());
    EXPECT_EQ(12, bouton->labelsize());
    EXPECT_EQ(5, bouton->x());
    EXPECT_EQ(70, bouton->w());
}

// A program named with spaces, quotes and a command substitution runs as itself, with the
// one argument, and nothing else runs.
TEST_F(DossierCourant, ProgrammeLanceSansInterprete)
{
    const std::vector<std::string> noms = {"visionneuse simple", "vis\"guillemets'", "v$(touch pirate)", "v;touch pirate"};
    const std::string chemin = dossier_ + "/bin";
    ASSERT_EQ(0, mkdir(chemin.c_str(), 0777));
    for (const auto& nom : noms) {
        std::ofstream script(chemin + "/" + nom);
        script << "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > \"" << dossier_ << "/appel\"\n";
        script.close();
        ASSERT_EQ(0, chmod((chemin + "/" + nom).c_str(), 0755));
    }
    const char* ancien = std::getenv("PATH");
    const std::string chemin_precedent = ancien == nullptr ? "" : ancien;
    setenv("PATH", (chemin + ":" + chemin_precedent).c_str(), 1);
    for (const auto& nom : noms) {
        EXPECT_TRUE(lancer_et_attendre(nom, "tmp.pdf")) << nom;
        EXPECT_EQ(chemin + "/" + nom + "|tmp.pdf|", octets("appel")) << nom;
        std::remove("appel");
    }
    EXPECT_FALSE(lancer_et_attendre("programme-absent-de-tout-chemin", "tmp.pdf"));
    EXPECT_FALSE(lancer_et_attendre("", "tmp.pdf"));
    setenv("PATH", chemin_precedent.c_str(), 1);
    EXPECT_FALSE(existe("pirate"));
}

// The exports driven as the viewer's buttons drive them (no display: no box is shown).
class ExportsAfficheur : public DossierCourant {
protected:
    void SetUp() override
    {
        DossierCourant::SetUp();
        afficheur_ = new OFD_afficheur(&appelant_, 0);
        afficheur_->filtre_imp = new OFD_afficheur_filtre_impression(lignes_, 3);
        afficheur_->filtre_text = new OFD_afficheur_filtre_texte(lignes_, 3);
    }
    void TearDown() override
    {
        delete afficheur_;
        DossierCourant::TearDown();
    }

    Fl_Window appelant_{10, 10};
    String lignes_[3] = {"#C 10 ", "a#b", "#T"};
    OFD_afficheur* afficheur_ = nullptr;
};

TEST_F(ExportsAfficheur, FichiersEcrits)
{
    afficheur_->fichier_texte();
    EXPECT_EQ(std::string(55, '-') + "\r\na#b\r\n" + std::string(55, '-') + "\r\n", octets("tmp.txt"));
    afficheur_->fichier_pdf();
    const std::string pdf = octets("tmp.pdf");
    EXPECT_EQ(0u, pdf.find("%PDF-1.4\r\n"));
    EXPECT_EQ(pdf.size() - 7, pdf.rfind("%%EOF\r\n"));
}

TEST_F(ExportsAfficheur, EchecsDEcriture)
{
    // A folder in the way: nothing can be created under the name.
    ASSERT_EQ(0, mkdir("tmp.txt", 0777));
    afficheur_->fichier_texte();
    EXPECT_TRUE(existe("tmp.txt"));

    // A write that fails past a file size limit: the file under the name is left as it was,
    // and the viewer program is not started.
    std::ofstream script("visionneuse");
    script << "#!/bin/sh\ntouch lancee\n";
    script.close();
    ASSERT_EQ(0, chmod("visionneuse", 0755));
    afficheur_->commande_pdf = dossier_ + "/visionneuse";
    std::ofstream("tmp.pdf") << "ancien";
    sous_limite_de_taille([&] { afficheur_->fichier_pdf(); });
    EXPECT_EQ("ancien", octets("tmp.pdf"));
    EXPECT_FALSE(existe("lancee"));
    // Written this time: the same viewer runs.
    afficheur_->fichier_pdf();
    EXPECT_TRUE(existe("lancee"));
}

TEST_F(ExportsAfficheur, UnLienEstRemplacePasSuivi)
{
    // Links named tmp.txt and tmp.pdf, to a victim and to a full disk: each export replaces
    // its link, the victim keeps its bytes. The PDF is written (no viewer program: a message).
    std::ofstream("victime") << "ancien";
    ASSERT_EQ(0, symlink("victime", "tmp.txt"));
    ASSERT_EQ(0, symlink("/dev/full", "tmp.pdf"));
    afficheur_->fichier_texte();
    afficheur_->fichier_pdf();
    EXPECT_EQ("ancien", octets("victime"));
    struct stat etat;
    for (const char* nom : {"tmp.txt", "tmp.pdf"}) {
        ASSERT_EQ(0, lstat(nom, &etat)) << nom;
        EXPECT_TRUE(S_ISREG(etat.st_mode)) << nom;
    }
    EXPECT_EQ(std::string(55, '-') + "\r\na#b\r\n" + std::string(55, '-') + "\r\n", octets("tmp.txt"));
    EXPECT_EQ(0u, octets("tmp.pdf").find("%PDF-1.4\r\n"));
}

TEST_F(ExportsAfficheur, VisionneuseLanceePuisFichierSupprime)
{
    std::ofstream script("visionneuse");
    script << "#!/bin/sh\ncp \"$1\" \"$1.lu\"\n";
    script.close();
    ASSERT_EQ(0, chmod("visionneuse", 0755));
    afficheur_->commande_pdf = dossier_ + "/visionneuse";
    afficheur_->fichier_pdf();
    EXPECT_FALSE(existe("tmp.pdf"));
    EXPECT_EQ(0u, octets("tmp.pdf.lu").find("%PDF-1.4\r\n"));

    std::ofstream postscript("tmp.ps");
    postscript << "%!\n";
    postscript.close();
    afficheur_->imprime_tmp_ps();
    EXPECT_FALSE(existe("tmp.ps"));
}
