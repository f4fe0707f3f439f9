// What the grader writes: notes.csv's fields and rows, a student's feedback (a hidden
// case's values never shown), the class report's lines, and the files put whole.
#include <gtest/gtest.h>

#include "outils_machine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sys/stat.h>

#include "execution.h"
#include "rapport.h"
#include "resultats.h"

namespace {

// Checks the texts produced from an exercice and a list of resultat_etudiant. The quoting of one
// CSV field is checked from a table; the other exercise-based tests read their exercise with
// lire_exercice, fill the corrections by hand without running a program, and compare the output
// with exact text. Several tests share the classe fixture, and each builds its own, so one can
// alter it without touching the others. The last test has the results written to a folder and
// compares the files with what notes_csv and texte_retour return.
struct cas_csv {
    const char* nom;
    String texte;
    String champ;
};

// A comma, a quote, a line feed or a blank at either end puts the field in quotes, and inner
// quotes are doubled. Accents, inner blanks, $ and the empty text stay bare.
const cas_csv champs[] = {
    {"simple", "Aline Moreau", "Aline Moreau"},
    {"accents", "Zo\xC3\xA9", "Zo\xC3\xA9"},
    {"virgule", "Moreau, Aline", "\"Moreau, Aline\""},
    {"guillemets", "dit \"Lili\"", "\"dit \"\"Lili\"\"\""},
    {"fin de ligne", "a\nb", "\"a\nb\""},
    {"blanc au debut", " a", "\" a\""},
    {"blanc a la fin", "a ", "\"a \""},
    {"vide", "", ""},
    {"dollar", "tous a $FF", "tous a $FF"},
};

class csv_champ : public ::testing::TestWithParam<cas_csv> {};

TEST_P(csv_champ, champ)
{
    EXPECT_EQ(GetParam().champ, champ_csv(GetParam().texte));
}

INSTANTIATE_TEST_SUITE_P(table, csv_champ, ::testing::ValuesIn(champs), outils_machine::nom_du_cas<cas_csv>);

// Two cases, the second hidden; a student who passes the first and fails the second.
struct classe {
    exercice e;
    std::vector<resultat_etudiant> resultats;
    classe()
    {
        String erreur;
        // The cases are worth 3 and 2 points, hence the totals out of 5 below. The first name
        // holds a comma so that the CSV header needs quotes too.
        EXPECT_TRUE(lire_exercice("titre Somme, version 2\ncas \"petits, nombres\" 3\nfin arret\nretour Voir le cours.\n"
                                  "cas \"grands\" 2\nattendu $0110 : $96\ncache\nretour Pensez aux grands nombres.\n",
                                  e, erreur))
            << erreur;
        resultat_etudiant r;
        // The name has an accent, a comma and quotes, and the participant is left empty: each
        // output must cope with them in its own way.
        r.rendu = {"rendus/Zoe_1_x", "Zo\xC3\xA9, \"Z\"", ""};
        r.correction.fichier = "somme.acc";
        // One entry for each case of the exercise, in the same order.
        r.correction.cas.resize(2);
        r.correction.cas[0].corrige = r.correction.cas[0].reussi = true;
        // Graded but not passed, so the case gives 0 of its 2 points.
        r.correction.cas[1].corrige = true;
        // The first text holds no expected or obtained value, the second holds both. The teacher's
        // report prints the second; the feedback on this hidden case prints neither.
        r.correction.cas[1].raisons = {{"octet faux a $0110", "octet a $0110 : attendu $96, obtenu $8C"}};
        resultats.push_back(r);
        resultat_etudiant s;
        s.rendu = {"rendus/Bob_2_x", "Bob", "2"};
        s.correction.cas.resize(2);
        s.correction.probleme = {"ne s'assemble pas", "ne s'assemble pas : ERREUR ligne 3 : x"};
        completer_correction(s.correction);
        resultats.push_back(s);
    }
};

TEST(resultats, notes_csv)
{
    const classe c;
    // Zoé's total is 3 + 0 = 3, and her missing participant leaves an empty field between two
    // commas. Each row ends with CR LF.
    EXPECT_EQ("nom,participant,total,\"petits, nombres\",grands\r\n"
              "\"Zo\xC3\xA9, \"\"Z\"\"\",,3,3,0\r\n"
              "Bob,2,0,0,0\r\n",
              notes_csv(c.e, c.resultats));
}

TEST(resultats, retour_sans_les_valeurs_d_un_cas_cache)
{
    const classe c;
    // A passed case gets no advice, a failed one gets its retour text. The hidden case loses its
    // name as well as its reason. The student's name is not quoted here as it is in the CSV.
    EXPECT_EQ("Somme, version 2\r\n"
              "Resultat de Zo\xC3\xA9, \"Z\" : 3 / 5 points\r\n"
              "Fichier corrige : somme.acc\r\n"
              "\r\n"
              "Cas 1 \"petits, nombres\" : reussi, 3 / 3\r\n"
              "Cas 2 (cache) : echoue, 0 / 2\r\n"
              "  Pensez aux grands nombres.\r\n",
              texte_retour(c.e, c.resultats[0]));
    // No file was set for Bob, so the "Fichier corrige" line gives way to the full text of his
    // problem.
    EXPECT_EQ("Somme, version 2\r\n"
              "Resultat de Bob : 0 / 5 points\r\n"
              "Rendu : ne s'assemble pas : ERREUR ligne 3 : x\r\n"
              "\r\n"
              "Cas 1 \"petits, nombres\" : echoue, 0 / 3\r\n"
              "  Voir le cours.\r\n"
              "Cas 2 (cache) : echoue, 0 / 2\r\n"
              "  Pensez aux grands nombres.\r\n",
              texte_retour(c.e, c.resultats[1]));
}

// The teacher's report has every value, the hidden case's included, and the spread.
TEST(resultats, rapport_de_la_classe)
{
    const classe c;
    const std::vector<String> lignes = rapport_classe(c.e, c.resultats);
    // Looks for a whole line, equal to the last character; the order of the lines is not checked.
    auto contient = [&](const String& ligne) { return std::find(lignes.begin(), lignes.end(), ligne) != lignes.end(); };
    EXPECT_TRUE(contient("Somme, version 2 : correction de 2 rendus"));
    EXPECT_TRUE(contient("Etudiant# Total# C1# C2"));
    EXPECT_TRUE(contient("Zo\xC3\xA9, \"Z\"# 3# 3# 0"));
    // Of two students one passed the first case, 1 / 2 = 50 %, and none the second.
    EXPECT_TRUE(contient("Reussite# # 50 %# 0 %"));
    EXPECT_TRUE(contient("C2# grands# 2 points# cache# reussi par 0 / 2 : 0 %"));
    // The totals are 3 and 0: the mean is 3 / 2 = 1.5, and so is the median, halfway between the
    // two.
    EXPECT_TRUE(contient("Totaux sur 5 : minimum 0, maximum 3, moyenne 1.5, mediane 1.5"));
    // One student has a total of 0 and gets a bar of 60 stars; nobody has 1, so the bar on the
    // next line checked is empty.
    EXPECT_TRUE(contient("0# " + String(60, '*') + "# 1"));
    EXPECT_TRUE(contient("1# # 0"));
    EXPECT_TRUE(contient("1# 2# ne s'assemble pas"));
    EXPECT_TRUE(contient("   C2 grands : octet a $0110 : attendu $96, obtenu $8C"));
    EXPECT_TRUE(contient("   ne s'assemble pas : ERREUR ligne 3 : x"));
    // Every line is of the library's format: no column line declares more than 15 columns.
    for (const String& ligne : lignes) {
        if (type_ligne_rapport(ligne) == ligne_colonnes_C) {
            // Blanks are counted in place of the columns they separate.
            EXPECT_LE(std::count(ligne.begin(), ligne.end(), ' '), 15) << ligne;
        }
    }
}

// A name that a spreadsheet would take for a formula is written as text.
TEST(resultats, nom_sans_formule_dans_notes_csv)
{
    // Only the first character counts: =, +, - or @ there brings an apostrophe in front, while the
    // same signs further on change nothing.
    const struct {
        const char* nom;
        const char* champ;
    } table[] = {
        {"=SOMME(A1:A9)", "'=SOMME(A1:A9)"}, {"+33 6", "'+33 6"},     {"-2+3", "'-2+3"},
        {"@moi", "'@moi"},                   {"Jean-Luc", "Jean-Luc"}, {"Zo\xC3\xA9 = 2", "Zo\xC3\xA9 = 2"},
    };
    exercice e;
    String erreur;
    ASSERT_TRUE(lire_exercice("titre T\ncas \"a\" 1\nfin arret\n", e, erreur)) << erreur;
    for (const auto& c : table) {
        resultat_etudiant r;
        r.rendu = {"x.acc", c.nom, "9"};
        // The case is left ungraded, which gives the 0 for the total and the 0 for the case.
        r.correction.cas.resize(1);
        EXPECT_EQ(String("nom,participant,total,a\r\n") + c.champ + ",9,0,0\r\n", notes_csv(e, {r})) << c.nom;
    }
}

// One case of one point: the singular, in the feedback and the report; two: the plural.
TEST(resultats, un_point_au_singulier)
{
    // Zero takes the singular, as in French. The sum decides, not each case: two cases of 1 point
    // give "2 points".
    const struct {
        const char* exercice;
        const char* retour;
        const char* rapport;
    } table[] = {
        {"titre T\ncas \"a\" 1\nfin arret\n", "Resultat de Lea : 1 / 1 point\r\n", "1 cas, 1 point"},
        {"titre T\ncas \"a\" 0\nfin arret\n", "Resultat de Lea : 0 / 0 point\r\n", "1 cas, 0 point"},
        {"titre T\ncas \"a\" 1\nfin arret\ncas \"b\" 1\nfin arret\n", "Resultat de Lea : 2 / 2 points\r\n",
         "2 cas, 2 points"},
    };
    for (const auto& c : table) {
        exercice e;
        String erreur;
        ASSERT_TRUE(lire_exercice(c.exercice, e, erreur)) << erreur;
        resultat_etudiant r;
        r.rendu = {"Lea.acc", "Lea", ""};
        r.correction.cas.resize(e.cas.size());
        for (resultat_cas& resultat : r.correction.cas)
            resultat.corrige = resultat.reussi = true;
        // The text sought runs to the CR LF, so "1 / 1 points" would not match.
        EXPECT_NE(String::npos, texte_retour(e, r).find(c.retour)) << c.exercice;
        const std::vector<String> lignes = rapport_classe(e, {r});
        EXPECT_NE(lignes.end(), std::find(lignes.begin(), lignes.end(), c.rapport)) << c.exercice;
    }
}

// What was changed in the source before assembling, one line under the file graded.
TEST(resultats, remarque_dans_le_retour)
{
    classe c;
    c.resultats[0].correction.remarque = "blancs et fins de ligne apres END retires";
    // The blank line is part of the text sought, which fixes the remark between the file's line
    // and the cases.
    EXPECT_NE(String::npos, texte_retour(c.e, c.resultats[0])
                                .find("Fichier corrige : somme.acc\r\nRemarque : blancs et fins de ligne apres END retires\r\n\r\n"));
}

TEST(resultats, latin1_pour_le_pdf)
{
    // Two UTF-8 bytes become one: C3 A9 gives E9, and C3 BF gives FF, the last Latin-1 character.
    EXPECT_EQ("Zo\xE9 L\xE9ger \xFF", en_latin1("Zo\xC3\xA9 L\xC3\xA9ger \xC3\xBF"));
    // The euro sign is outside Latin-1, and its three bytes give a single "?". The literal is cut
    // before "b" because b is a hexadecimal digit and would be read as part of the \xAC escape.
    EXPECT_EQ("a?b", en_latin1("a\xE2\x82\xAC" "b"));
    // Parentheses become square brackets, on top of the Latin-1 conversion.
    EXPECT_EQ("[et 1 autre] Zo\xE9", pour_impression("(et 1 autre) Zo\xC3\xA9"));
}

// The files under their names, retours/ made; a name in the way that cannot be replaced
// (a folder) is reported and the others are written.
TEST(resultats, fichiers_ecrits)
{
    const classe c;
    const String dossier = dossier_temporaire() + "/notes";
    std::vector<String> echecs;
    ASSERT_TRUE(ecrire_resultats(dossier, c.e, c.resultats, echecs));
    EXPECT_EQ(notes_csv(c.e, c.resultats), lire_fichier(dossier + "/notes.csv"));
    EXPECT_EQ(texte_retour(c.e, c.resultats[1]), lire_fichier(dossier + "/retours/Bob.txt"));
    EXPECT_EQ(0u, lire_fichier(dossier + "/rapport.pdf").find("%PDF-1.4\r\n"));
    EXPECT_EQ(0u, lire_fichier(dossier + "/rapport.txt").find("-------"));

    // The file from the first run has to go first, as mkdir fails on a name already taken.
    std::remove((dossier + "/notes.csv").c_str());
    ASSERT_EQ(0, ::mkdir((dossier + "/notes.csv").c_str(), 0777));
    // Emptied so that the list compared below holds the second run's failures alone.
    echecs.clear();
    EXPECT_FALSE(ecrire_resultats(dossier, c.e, c.resultats, echecs));
    EXPECT_EQ((std::vector<String>{dossier + "/notes.csv"}), echecs);
    // The file name keeps the accent, the comma and the quotes of the student's name.
    EXPECT_EQ(texte_retour(c.e, c.resultats[0]), lire_fichier(dossier + "/retours/Zo\xC3\xA9, \"Z\".txt"));
}

}  // namespace
