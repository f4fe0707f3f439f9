// The windowed module: never loaded without a display, and a run that cannot load it still
// says everything on its streams, with the same exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "execution.h"

namespace fs = std::filesystem;

namespace {

const String ligne_module = "tarvik : fenetres indisponibles, module non charge : ";

}  // namespace

TEST(Fenetres, SansAffichageNiBoiteAOutilsNiX11)
{
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/prog.acc", "LOAD 5\nNOP\nEND");
    ecrire_fichier(dossier + "/faute.acc", "LOAD 5\nNOP\n?");
    for (const String source : {"prog.acc", "faute.acc"}) {
        const resultat_execution r = executer_programme(TARVIK_PROGRAMME, {source}, dossier, {"LD_DEBUG=files"});
        const std::vector<String> chargees = bibliotheques_chargees(r.erreur);
        ASSERT_FALSE(chargees.empty()) << "the loader's report is read: " << r.erreur;
        for (const String& nom : chargees) {
            EXPECT_EQ(String::npos, nom.find("fltk")) << source << ": " << nom;
            EXPECT_EQ(String::npos, nom.find("libX")) << source << ": " << nom;
            EXPECT_EQ(String::npos, nom.find("xcb")) << source << ": " << nom;
            EXPECT_EQ(String::npos, nom.find("tarvik_fenetres")) << source << ": " << nom;
        }
    }
}

TEST(Fenetres, ModuleIntrouvableOuAffichageInjoignable)
{
    // A copy of the program with no module beside it nor in ../lib/tarvik.
    const String seul = dossier_temporaire() + "/bin";
    fs::create_directory(seul);
    fs::copy_file(TARVIK_PROGRAMME, seul + "/tarvik");
    const struct {
        const char* nom;
        bool module_present;
        std::vector<String> arguments;
        int statut;
        String sortie;
        String erreur;
    } cas[] = {
        {"assemblage sans module", false, {"prog.acc"}, 0, "generation de prog.bin\n", ""},
        {"erreur de source sans module", false, {"faute.acc"}, 1, "",
         "ERREUR ligne 3 : instruction non reconnue : ?\n\n        Est-ce une etiquette ?\n"},
        {"source absente sans module", false, {"absent.acc"}, 0, "", "FICHIER non trouve !\n"},
        {"lanceur sans module", false, {}, 1, "", ""},
        {"assemblage, affichage injoignable", true, {"prog.acc"}, 0, "generation de prog.bin\n", ""},
        {"erreur de source, affichage injoignable", true, {"faute.acc"}, 1, "",
         "ERREUR ligne 3 : instruction non reconnue : ?\n\n        Est-ce une etiquette ?\n"},
    };
    for (const auto& c : cas) {
        const String dossier = dossier_temporaire();
        ecrire_fichier(dossier + "/prog.acc", "LOAD 5\nNOP\nEND");
        ecrire_fichier(dossier + "/faute.acc", "LOAD 5\nNOP\n?");
        // A display that cannot be opened: the module is looked for, no box can be shown.
        const resultat_execution r = executer_programme(c.module_present ? String(TARVIK_PROGRAMME) : seul + "/tarvik",
                                                        c.arguments, dossier, {"DISPLAY=:4095"});
        EXPECT_EQ(c.statut, r.statut) << c.nom;
        EXPECT_EQ(c.sortie, r.sortie) << c.nom;
        if (c.module_present) {
            EXPECT_EQ(c.erreur, r.erreur) << c.nom;
        } else {
            // The texts, and one line saying why no box was shown, at the first box wanted.
            ASSERT_EQ(c.erreur, r.erreur.substr(0, c.erreur.size())) << c.nom;
            const String reste = r.erreur.substr(c.erreur.size());
            EXPECT_EQ(0u, reste.find(ligne_module)) << c.nom << ": " << reste;
            EXPECT_EQ(reste.size() - 1, reste.find('\n')) << c.nom << ": one line: " << reste;
            EXPECT_NE(String::npos, reste.find("tarvik_fenetres.so")) << c.nom << ": " << reste;
        }
    }
}
