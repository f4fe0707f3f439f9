// The class report of the example class (examples/classe), every line against a golden text:
// the class graded as tarvik-note grades it (each submission found, sorted, one per
// participant, graded in children), then rapport_classe's lines, each ended by '\n', compared
// byte for byte with rapport_classe.txt beside this file: the title, the table, the cases,
// the totals' spread, the reasons and the detail, the column lines of the report's format
// included (which rapport.txt draws as plain rules).
//
// After a change of the report that is meant, the golden text is written anew by the test
// itself, then read over and committed with the change:
//   TARVIK_REECRIRE_RAPPORT=1 build/tests/test_notation --gtest_filter='rapport_classe.*'
// The test then says it wrote the file and is skipped; without the variable it compares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "execution.h"
#include "note.h"

namespace fs = std::filesystem;

namespace {

const String golden = String(TARVIK_SOURCES_TESTS) + "/notation/rapport_classe.txt";

// The current folder for a scope: the submissions' paths, as the report shows them, are
// those the teacher gives, relative to the class's folder.
class dans_le_dossier {
public:
    explicit dans_le_dossier(const String& dossier) : internal_avant(fs::current_path()) { fs::current_path(dossier); }
    ~dans_le_dossier() { fs::current_path(internal_avant); }

private:
    fs::path internal_avant;
};

TEST(rapport_classe, classe_d_exemple)
{
    String texte;
    {
        const dans_le_dossier classe(String(TARVIK_EXEMPLES) + "/classe");
        exercice e;
        String erreur;
        ASSERT_TRUE(lire_fichier_exercice("exercice.txt", e, erreur)) << erreur;
        std::vector<String> chemins;
        for (const auto& entree : fs::directory_iterator("rendus"))
            chemins.push_back("rendus/" + entree.path().filename().string());
        std::sort(chemins.begin(), chemins.end());
        std::vector<rendu> rendus;
        for (const String& chemin : chemins) {
            rendu r;
            ASSERT_TRUE(trouver_rendu(chemin, r, erreur)) << erreur;
            rendus.push_back(r);
        }
        trier_rendus(rendus);
        un_rendu_par_participant(rendus);
        std::vector<resultat_etudiant> resultats;
        // Far above what any build needs (a build with the sanitizers takes seconds for the
        // submission that runs to the step limit), so that the report is the same in all.
        limites_enfant limites;
        limites.secondes_cpu = 600;
        ASSERT_TRUE(corriger_rendus(e, rendus, 2, limites, resultats, [](std::size_t) {}));
        for (const String& ligne : rapport_classe(e, resultats))
            texte += ligne + "\n";
    }
    if (std::getenv("TARVIK_REECRIRE_RAPPORT") != nullptr) {
        ecrire_fichier(golden, texte);
        GTEST_SKIP() << golden << " ecrit";
    }
    EXPECT_EQ(lire_fichier(golden), texte);
}

}  // namespace
