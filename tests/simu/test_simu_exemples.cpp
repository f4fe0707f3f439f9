// The examples run as their README says: every command of its section "Running them", run
// in a copy of the examples' folder, prints exactly the lines written under it and stops
// (status 0), with the run's checks (-c) too, which remark nothing; and every example has
// its command there.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "execution.h"
#include "verifications.h"

namespace fs = std::filesystem;

namespace {

struct commande_readme {
    std::vector<String> arguments;  // after "tarvik-simu"
    String sortie;
};

// Splits a shell command line into its words: blanks separate them, single quotes keep
// what they hold.
std::vector<String> mots(const String& ligne)
{
    std::vector<String> resultat;
    String mot;
    bool dans_un_mot = false, entre_apostrophes = false;
    for (char c : ligne) {
        if (c == '\'') {
            entre_apostrophes = !entre_apostrophes;
            dans_un_mot = true;
        } else if (c == ' ' && !entre_apostrophes) {
            if (dans_un_mot)
                resultat.push_back(mot);
            mot.clear();
            dans_un_mot = false;
        } else {
            mot += c;
            dans_un_mot = true;
        }
    }
    if (dans_un_mot)
        resultat.push_back(mot);
    return resultat;
}

// The commands of a section of the README ("Running them"), with the lines each prints.
std::vector<commande_readme> commandes_du_readme(const String& titre = "Running them")
{
    const String readme = lire_fichier(String(TARVIK_SOURCES) + "/examples/README.md");
    const std::size_t debut = readme.find("\n## " + titre + "\n");
    EXPECT_NE(String::npos, debut);
    const String section = readme.substr(debut, readme.find("\n## ", debut + 1) - debut);
    std::vector<commande_readme> commandes;
    bool dans_un_bloc = false;
    std::size_t ligne_debut = 0;
    while (ligne_debut < section.size()) {
        const std::size_t fin = std::min(section.find('\n', ligne_debut), section.size());
        const String ligne = section.substr(ligne_debut, fin - ligne_debut);
        ligne_debut = fin + 1;
        if (ligne.rfind("```", 0) == 0) {
            dans_un_bloc = !dans_un_bloc;
        } else if (dans_un_bloc && ligne.rfind("$ tarvik-simu ", 0) == 0) {
            const std::vector<String> tous = mots(ligne.substr(2));
            commandes.push_back({std::vector<String>(tous.begin() + 1, tous.end()), ""});
        } else if (dans_un_bloc && !commandes.empty()) {
            commandes.back().sortie += ligne + "\n";
        }
    }
    return commandes;
}

}  // namespace

TEST(Exemples, CommandesDuReadme)
{
    const std::vector<commande_readme> commandes = commandes_du_readme();
    ASSERT_FALSE(commandes.empty());
    // In a copy of the examples' folder.
    const String dossier = dossier_temporaire();
    fs::copy(String(TARVIK_SOURCES) + "/examples", dossier);
    for (const commande_readme& commande : commandes) {
        String texte;
        for (const String& mot : commande.arguments)
            texte += " " + mot;
        const resultat_execution r = executer_programme(programme_teste("TARVIK_SIMU", TARVIK_SIMU), commande.arguments, dossier, {});
        EXPECT_EQ(0, r.statut) << texte;
        EXPECT_EQ(commande.sortie, r.sortie) << texte;
        EXPECT_EQ("", r.erreur) << texte;
        // The right programs: the checks change nothing and remark nothing.
        std::vector<String> verifiee = {"-c"};
        verifiee.insert(verifiee.end(), commande.arguments.begin(), commande.arguments.end());
        const resultat_execution c = executer_programme(programme_teste("TARVIK_SIMU", TARVIK_SIMU), verifiee, dossier, {});
        EXPECT_EQ(0, c.statut) << "-c" << texte;
        EXPECT_EQ(commande.sortie, c.sortie) << "-c" << texte;
        EXPECT_EQ("", c.erreur) << "-c" << texte;
    }
    // Each example has its command.
    for (const auto& entree : fs::directory_iterator(String(TARVIK_SOURCES) + "/examples")) {
        if (entree.path().extension() != ".acc")
            continue;
        const String bin = entree.path().stem().string() + ".bin";
        bool trouve = false;
        for (const commande_readme& commande : commandes)
            trouve = trouve || (!commande.arguments.empty() && commande.arguments.back() == bin);
        EXPECT_TRUE(trouve) << bin << " has no command in the README";
    }
}

// The faulty programs, one per check, as the README's section runs them with -c: the run's
// lines, then its messages and its remark on the standard error, the status the run's;
// every one of them has its command there.
TEST(Exemples, ProgrammesFautifs)
{
    const std::vector<commande_readme> commandes = commandes_du_readme("Faulty programs");
    ASSERT_EQ(static_cast<std::size_t>(nombre_verifications), commandes.size());
    const String dossier = dossier_temporaire();
    fs::copy(String(TARVIK_SOURCES) + "/examples", dossier, fs::copy_options::recursive);
    std::set<String> identifiants;
    for (const commande_readme& commande : commandes) {
        String texte;
        for (const String& mot : commande.arguments)
            texte += " " + mot;
        const resultat_execution r = executer_programme(programme_teste("TARVIK_SIMU", TARVIK_SIMU), commande.arguments, dossier, {});
        const int statut = r.erreur.rfind("instruction invalide", 0) == 0 ? 1 : r.erreur.rfind("limite de", 0) == 0 ? 3 : 0;
        EXPECT_EQ(statut, r.statut) << texte;
        EXPECT_EQ(commande.sortie, r.sortie + r.erreur) << texte;
        // The remark is the last line, its identifier first.
        const std::size_t derniere = r.erreur.rfind('\n', r.erreur.size() - 2);
        const String ligne = r.erreur.substr(derniere == String::npos ? 0 : derniere + 1);
        identifiants.insert(ligne.substr(0, ligne.find(' ')));
    }
    // One program per check.
    for (int k = 0; k < nombre_verifications; ++k)
        EXPECT_EQ(1u, identifiants.count(identifiant_verification(static_cast<verification>(k))))
            << identifiant_verification(static_cast<verification>(k));
    for (const auto& entree : fs::directory_iterator(String(TARVIK_SOURCES) + "/examples/fautes")) {
        if (entree.path().extension() != ".acc")
            continue;
        const String bin = "fautes/" + entree.path().stem().string() + ".bin";
        bool trouve = false;
        for (const commande_readme& commande : commandes)
            trouve = trouve || (!commande.arguments.empty() && commande.arguments.back() == bin);
        EXPECT_TRUE(trouve) << bin << " has no command in the README";
    }
}
