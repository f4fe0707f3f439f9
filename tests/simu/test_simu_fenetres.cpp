// Without a window the simulator never loads the window toolkit nor any X library, whether
// DISPLAY names a display or not: its command line is the batch and grading path.
#include <gtest/gtest.h>

#include "execution.h"

TEST(SimuFenetres, NiBoiteAOutilsNiX11)
{
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/prog.acc", "LOADI 5\nfin:\nB fin:\nEND");
    ASSERT_EQ(0, executer_tarvik({"prog.acc"}, dossier).statut);
    const std::vector<std::vector<String>> appels = {
        {"prog.bin"}, {"-t", "-m", "0:4", "prog.bin"}, {"-d", "prog.bin"}, {"-l", "prog.bin"},
        {"absent.bin"}, {"-x"}, {"-h"}};
    for (const char* affichage : {"", ":0", ":4095"}) {
        for (const std::vector<String>& arguments : appels) {
            const String cas = String("DISPLAY=") + affichage + " " + arguments[0];
            const resultat_execution r = executer_programme(TARVIK_SIMU, arguments, dossier,
                                                            {"LD_DEBUG=files", String("DISPLAY=") + affichage});
            const std::vector<String> chargees = bibliotheques_chargees(r.erreur);
            ASSERT_FALSE(chargees.empty()) << cas << ": the loader's report is read: " << r.erreur;
            for (const String& nom : chargees) {
                EXPECT_EQ(String::npos, nom.find("fltk")) << cas << ": " << nom;
                EXPECT_EQ(String::npos, nom.find("libX")) << cas << ": " << nom;
                EXPECT_EQ(String::npos, nom.find("xcb")) << cas << ": " << nom;
                EXPECT_EQ(String::npos, nom.find("fenetres")) << cas << ": " << nom;
            }
        }
    }
}
