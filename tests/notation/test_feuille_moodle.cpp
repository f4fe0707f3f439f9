// The course platform's round trip: the worksheet's CSV read and written back byte for byte,
// its refusals, its columns in both languages, the maximum grade checked, the grades and
// comments filled in (rows without a submission untouched, submissions without a row told
// apart), and the feedback zip opened again with libzip.
#include <gtest/gtest.h>

#include "outils_machine.h"

#include "lecture_zip.h"
#include "retours_moodle.h"

namespace {

// ---- CSV ----

struct cas_csv_lu {
    const char* nom;
    String octets;
    // Rows expected in the whole file. An empty line counts as a row: "a\n\nb\n" gives 3, so b
    // stands at ligne 2. A line end inside quotes does not start a new row, and a final line end
    // adds no empty row after it.
    std::size_t lignes;
    // One field to look at: its row, its column, its text, whether it stood in quotes.
    std::size_t ligne, colonne;
    String texte;
    // Kept apart from the text because a field can be quoted without needing it: "a" in quotes and
    // a bare a read to the same text, and only this flag lets the writer put the quotes back.
    bool guillemets;
};

// Rows and columns count from 0. texte is the field once decoded: outer quotes removed, doubled
// quotes made single, a line end inside quotes left as it was. In the "marque utf8" case the byte
// order mark is not part of the first field, yet the round trip demands it back, so fichier_csv
// has to remember it outside the fields.
const cas_csv_lu lectures[] = {
    {"simple", "a,b\n1,2\n", 2, 1, 1, "2", false},
    {"guillemets doubles", "a,\"dit \"\"Lili\"\"\"\n", 1, 0, 1, "dit \"Lili\"", true},
    {"virgule dans un champ", "\"Moreau, Aline\",x\n", 1, 0, 0, "Moreau, Aline", true},
    {"fin de ligne dans un champ", "a,\"un\r\ndeux\"\r\nb,c\r\n", 2, 0, 1, "un\r\ndeux", true},
    {"marque utf8", "\xEF\xBB\xBFIdentifiant,Note\n", 1, 0, 0, "Identifiant", false},
    {"cr lf", "a,b\r\nc,d\r\n", 2, 1, 0, "c", false},
    {"cr seul", "a,b\rc,d\r", 2, 1, 1, "d", false},
    {"derniere ligne sans fin", "a,b\nc,d", 2, 1, 1, "d", false},
    {"ligne vide gardee", "a\n\nb\n", 3, 2, 0, "b", false},
    {"champ vide a la fin", "a,b,\n", 1, 0, 2, "", false},
    {"guillemets sans besoin", "\"a\",b\n", 1, 0, 0, "a", true},
    {"champ vide entre guillemets", "\"\",b\n", 1, 0, 0, "", true},
    {"accents", "Zo\xC3\xA9,\"L\xC3\xA9ger\"\n", 1, 0, 1, "L\xC3\xA9ger", true},
};

class csv_lu : public ::testing::TestWithParam<cas_csv_lu> {};

// Every file taken is written back to the same bytes.
TEST_P(csv_lu, aller_retour)
{
    const cas_csv_lu& c = GetParam();
    fichier_csv csv;
    String erreur;
    ASSERT_TRUE(lire_csv(c.octets, csv, erreur)) << erreur;
    // This count must be fatal: the lines below index lignes with c.ligne, which is in range only
    // if the file gave the rows the table expects. The check on c.colonne protects the field index
    // in the same way.
    ASSERT_EQ(c.lignes, csv.lignes.size());
    ASSERT_LT(c.colonne, csv.lignes[c.ligne].champs.size());
    EXPECT_EQ(c.texte, csv.lignes[c.ligne].champs[c.colonne].texte);
    EXPECT_EQ(c.guillemets, csv.lignes[c.ligne].champs[c.colonne].guillemets);
    // Compared with the input itself, not with a tidied form: mixed line ends, needless quotes,
    // the mark and a missing last line end must come back as they were read.
    EXPECT_EQ(c.octets, ecrire_csv(csv));
}

// The last argument names each instance for gtest, which accepts only unique, non-empty names of
// ASCII letters, digits and underscores. The nom texts hold spaces, so they could not serve as
// they are.
INSTANTIATE_TEST_SUITE_P(table, csv_lu, ::testing::ValuesIn(lectures), outils_machine::nom_du_cas<cas_csv_lu>);

// numero is the line of the file where a row starts, counted from 1, not the row's index. The
// refusal messages below quote file lines, so the two must not be confused once a quoted field
// spans several lines.
TEST(csv, ligne_de_chaque_rangee)
{
    fichier_csv csv;
    String erreur;
    ASSERT_TRUE(lire_csv("a,\"1\n2\n3\"\nb\r\n\nc", csv, erreur)) << erreur;
    ASSERT_EQ(4u, csv.lignes.size());
    EXPECT_EQ(1u, csv.lignes[0].numero);
    EXPECT_EQ(4u, csv.lignes[1].numero);
    EXPECT_EQ(5u, csv.lignes[2].numero);
    EXPECT_TRUE(csv.lignes[2].champs.empty());
    EXPECT_EQ(6u, csv.lignes[3].numero);
    // The last row has no line end, and an empty fin records it; otherwise writing the file back
    // would add one.
    EXPECT_EQ("", csv.lignes[3].fin);
}

// ---- The worksheet: refusals ----

const String entete_fr = "\xEF\xBB\xBFIdentifiant,\"Nom complet\",Statut,Note,\"Note maximale\",\"Derni\xC3\xA8re modification (note)\","
                         "\"Feedback par commentaires\"\n";

struct cas_refus_feuille {
    const char* nom;
    String octets;
    String erreur;
};

const cas_refus_feuille refus[] = {
    {"guillemets jamais fermes", entete_fr + "Participant1,\"Aline,Remis,,\"10,00\",-,\n", "ligne 2 : texte apres les guillemets fermants d'un champ"},
    {"guillemets ouverts a la fin", entete_fr + "Participant1,\"Aline\n", "ligne 2 : guillemets ouverts jamais fermes"},
    {"guillemet dans un champ", entete_fr + "Participant1,Aline \"Lili\",Remis,,\"10,00\",-,\n",
     "ligne 2 : guillemet dans un champ sans guillemets"},
    {"pas en utf8", entete_fr + "Participant1,Zo\xE9,Remis,,\"10,00\",-,\n",
     "ligne 2 : texte qui n'est pas en UTF-8 (enregistrez la feuille en CSV UTF-8)"},
    {"octet nul", entete_fr + "Participant1,A\0,Remis,,\"10,00\",-,\n" + String(1, '\0'), "ligne 2 : octet nul : pas un fichier CSV"},
    {"feuille vide", "\xEF\xBB\xBF\n\n", "feuille vide : ni en-tete ni ligne"},
    {"sans colonne de note", "Identifier,\"Full name\",\"Maximum Grade\",\"Last modified (grade)\"\n",
     "ligne 1 : colonne \"Grade\" (\"Note\") absente de l'en-tete : est-ce la feuille d'evaluation d'un devoir note en points ?"},
    {"bareme au lieu de note maximale", "Identifier,Grade,Scale,\"Last modified (grade)\"\n",
     "ligne 1 : colonne \"Maximum Grade\" (\"Note maximale\") absente de l'en-tete : est-ce la feuille d'evaluation d'un devoir "
     "note en points ?"},
    {"points virgules", "Identifiant;Nom complet;Note;Note maximale\nParticipant1;Aline;;\"10,00\"\n",
     "ligne 1 : des points-virgules, aucune virgule : enregistrez la feuille en CSV separe par des virgules, comme la "
     "plateforme l'a ecrite"},
    {"colonne en double", "Identifier,Grade,Grade,\"Maximum Grade\",\"Last modified (grade)\"\n",
     "ligne 1 : colonne \"Grade\" en double dans l'en-tete"},
    {"champs en trop", entete_fr + "Participant1,Aline,Remis,,\"10,00\",-,,\n", "ligne 2 : 8 champs, 7 dans l'en-tete"},
    {"champs manquants apres une fin de ligne", entete_fr + "Participant1,\"Aline\nMoreau\",Remis\nParticipant2,Bob,Remis,,\"10,00\",-,\n",
     "ligne 2 : 3 champs, 7 dans l'en-tete"},
    {"identifiant sans numero", entete_fr + "Aline,Aline,Remis,,\"10,00\",-,\n",
     "ligne 2 : identifiant sans numero de participant : \"Aline\""},
    {"identifiant de chiffres seuls", entete_fr + "100231,Aline,Remis,,\"10,00\",-,\n",
     "ligne 2 : identifiant sans numero de participant : \"100231\""},
    {"participant en double", entete_fr + "Participant7,A,R,,\"10,00\",-,\nParticipant7,B,R,,\"10,00\",-,\n",
     "ligne 3 : participant 7 deja a la ligne 2"},
};

class feuille_refusee : public ::testing::TestWithParam<cas_refus_feuille> {};

TEST_P(feuille_refusee, message)
{
    feuille_moodle feuille;
    String erreur;
    EXPECT_FALSE(lire_feuille_moodle(GetParam().octets, feuille, erreur));
    EXPECT_EQ(GetParam().erreur, erreur);
}

INSTANTIATE_TEST_SUITE_P(table, feuille_refusee, ::testing::ValuesIn(refus), outils_machine::nom_du_cas<cas_refus_feuille>);

// ---- The maximum grade ----

struct cas_maximum {
    const char* nom;
    String maximum;
    // Whether the maximum is accepted for an exercise of 10 points.
    bool pris;
    String note;  // 7 written as this maximum is
};

// The value is compared as a number, the grade copies the way it is written. "010,0" is worth 10
// with a comma and one decimal, so 7 becomes "7,0", without the leading zero. "10,50" is refused
// for its decimals, and "10," because no digit follows the separator.
const cas_maximum maximums[] = {
    {"entier", "10", true, "7"},
    {"point", "10.00", true, "7.00"},
    {"virgule", "10,00", true, "7,00"},
    {"zeros devant", "010,0", true, "7,0"},
    {"cent", "100,00", false, ""},
    {"decimales", "10,50", false, ""},
    {"vide", "", false, ""},
    {"texte", "dix", false, ""},
    {"separateur seul", "10,", false, ""},
};

class note_maximale : public ::testing::TestWithParam<cas_maximum> {};

TEST_P(note_maximale, verifiee_et_suivie)
{
    const cas_maximum& c = GetParam();
    feuille_moodle feuille;
    String erreur;
    // Reading must succeed even for an empty maximum or "dix": the value is judged by
    // verifier_note_maximale, not by the reader. The quotes around the maximum keep "10,00" in one
    // field.
    ASSERT_TRUE(lire_feuille_moodle("Identifier,Grade,\"Maximum Grade\",\"Last modified (grade)\"\n\"Participant 5\",,\"" + c.maximum
                                        + "\",-\n",
                                    feuille, erreur))
        << erreur;
    EXPECT_EQ(c.pris, verifier_note_maximale(feuille, 10, erreur)) << erreur;
    if (c.pris) {
        // Looked at only for an accepted maximum; the refused cases leave note empty and say
        // nothing about how a grade would be written.
        EXPECT_EQ(c.note, note_comme_maximum(7, c.maximum));
    }
}

INSTANTIATE_TEST_SUITE_P(table, note_maximale, ::testing::ValuesIn(maximums), outils_machine::nom_du_cas<cas_maximum>);

TEST(feuille, maximum_different_refuse_avec_les_deux_nombres)
{
    feuille_moodle feuille;
    String erreur;
    ASSERT_TRUE(lire_feuille_moodle(entete_fr + "Participant1,A,R,,\"10,00\",-,\nParticipant2,B,R,,\"20,00\",-,\n", feuille, erreur));
    EXPECT_FALSE(verifier_note_maximale(feuille, 10, erreur));
    EXPECT_EQ("ligne 3 : note maximale 20,00 dans la feuille, 10 points dans l'exercice : donnez au devoir la note maximale 10 "
              "(ou a l'exercice ce total) ; aucune note n'est mise a l'echelle",
              erreur);
    EXPECT_FALSE(verifier_note_maximale(feuille, 20, erreur));
    EXPECT_EQ(0u, erreur.find("ligne 2 : note maximale 10,00 dans la feuille, 20 points"));
}

// ---- Filling ----

// Three cases of 2, 1 and 1 points.
struct classe_moodle {
    exercice e;
    // The check here is EXPECT_TRUE because gtest's fatal ASSERT macros return from the function,
    // which a constructor does not allow. If the exercise fails to parse, the test is marked
    // failed but goes on.
    classe_moodle()
    {
        String erreur;
        EXPECT_TRUE(lire_exercice("titre T\ncas \"a\" 2\nfin arret\ncas \"b\" 1\nfin arret\ncas \"c\" 1\nfin arret\n", e, erreur))
            << erreur;
    }
    // Builds a result by hand, without running a correction. reussis holds one value per case, in
    // the exercise's order, and its length is not checked against the three cases of e. An empty
    // participant stands for a submission without a number, an empty probleme for a correction
    // that went through.
    resultat_etudiant resultat(const String& nom, const String& participant, std::vector<bool> reussis,
                               const String& probleme = "") const
    {
        resultat_etudiant r;
        r.rendu = {"rendus/" + nom, nom, participant};
        for (bool reussi : reussis) {
            resultat_cas c;
            c.corrige = true;
            c.reussi = reussi;
            if (!reussi)
                c.raisons = {{"x", "x"}};
            r.correction.cas.push_back(c);
        }
        // Two texts, a short one and a longer one ending in " : detail". The comments expected
        // below show only the short one in brackets, so a mix-up of the two would be noticed.
        if (!probleme.empty())
            r.correction.probleme = {probleme, probleme + " : detail"};
        return r;
    }
};

struct cas_commentaire {
    const char* nom;
    std::vector<bool> reussis;
    String probleme;
    String commentaire;
};

// Points follow the weights 2, 1 and 1: passing cases 1 and 3 gives 2 + 1 = 3 of 4, passing only
// case 2 gives 1. Failed cases are numbered from 1, with the singular for one and the plural for
// several. When none passes, a fixed phrase replaces the list. The problem, if there is one,
// follows in brackets.
const cas_commentaire commentaires[] = {
    {"tout reussi", {true, true, true}, "", "4 / 4 points ; tous les cas reussis"},
    {"un echec", {true, false, true}, "", "3 / 4 points ; cas echoue : 2 ; detail dans le fichier de retour"},
    {"deux echecs", {false, true, false}, "", "1 / 4 points ; cas echoues : 1, 3 ; detail dans le fichier de retour"},
    {"rien", {false, false, false}, "ne s'assemble pas",
     "0 / 4 points ; aucun cas reussi (ne s'assemble pas) ; detail dans le fichier de retour"},
    {"arrete en route", {true, false, false}, "temps de calcul depasse",
     "2 / 4 points ; cas echoues : 2, 3 (temps de calcul depasse) ; detail dans le fichier de retour"},
};

class commentaire : public ::testing::TestWithParam<cas_commentaire> {};

TEST_P(commentaire, court)
{
    const classe_moodle c;
    EXPECT_EQ(GetParam().commentaire, commentaire_moodle(c.e, c.resultat("Lea", "1", GetParam().reussis, GetParam().probleme)));
}

INSTANTIATE_TEST_SUITE_P(table, commentaire, ::testing::ValuesIn(commentaires), outils_machine::nom_du_cas<cas_commentaire>);

// The worksheet in both languages as the platform writes it: the graded participants' grade
// and comment filled in, every other byte as it was; the submissions without a row told.
TEST(feuille, remplie_dans_les_deux_langues)
{
    const classe_moodle c;
    // One result for each situation: Aline has a row and earns 2 + 1 = 3, Bob has no number, Noah
    // has a number found in none of the sheets, Zoe has a row and earns 4. Their order is not that
    // of the sheets' rows, so the match has to be made by number.
    const std::vector<resultat_etudiant> resultats = {
        c.resultat("Aline Moreau", "100231", {true, true, false}),
        c.resultat("Bob", "", {true, true, true}),
        c.resultat("Noah Fontaine", "100342", {false, false, false}),
        c.resultat("Zoe", "100245", {true, true, true}),
    };
    const struct {
        const char* langue;
        String feuille;
        // The grade follows the maximum of its row: 3.00 stays bare, while "3,00" needs quotes, or
        // its comma would split the field. A grade and comment already there are replaced for a
        // participant with a result, as for Zoe in the English sheet. The row of 100358 has no
        // result and keeps its own, including the line end inside the French comment.
        String remplie;
    } langues[] = {
        {"anglais",
         "\xEF\xBB\xBFIdentifier,\"Full name\",\"Email address\",Status,Grade,\"Maximum Grade\",\"Grade can be changed\","
         "\"Last modified (submission)\",\"Last modified (grade)\",\"Feedback comments\"\n"
         "\"Participant 100231\",\"Aline Moreau\",a@x.fr,\"Submitted for grading\",,4.00,Yes,\"Friday, 12 December 2026, 9:00 AM\",-,\n"
         "\"Participant 100358\",\"Lea Bernard\",l@x.fr,\"No submission\",,4.00,Yes,-,-,\n"
         "\"Participant 100245\",Zoe,z@x.fr,\"Submitted for grading - Graded\",1.00,4.00,Yes,-,\"Monday, 15 December 2026, 5:42 PM\","
         "\"A revoir, vu en seance\"\n",
         "\xEF\xBB\xBFIdentifier,\"Full name\",\"Email address\",Status,Grade,\"Maximum Grade\",\"Grade can be changed\","
         "\"Last modified (submission)\",\"Last modified (grade)\",\"Feedback comments\"\n"
         "\"Participant 100231\",\"Aline Moreau\",a@x.fr,\"Submitted for grading\",3.00,4.00,Yes,\"Friday, 12 December 2026, 9:00 AM\",-,"
         "\"3 / 4 points ; cas echoue : 3 ; detail dans le fichier de retour\"\n"
         "\"Participant 100358\",\"Lea Bernard\",l@x.fr,\"No submission\",,4.00,Yes,-,-,\n"
         "\"Participant 100245\",Zoe,z@x.fr,\"Submitted for grading - Graded\",4.00,4.00,Yes,-,\"Monday, 15 December 2026, 5:42 PM\","
         "\"4 / 4 points ; tous les cas reussis\"\n"},
        {"francais",
         "\xEF\xBB\xBFIdentifiant,\"Nom complet\",Statut,Note,\"Note maximale\",\"Derni\xC3\xA8re modification (note)\","
         "\"Feedback par commentaires\"\r\n"
         "Participant100231,\"Aline Moreau\",Remis,,\"4,00\",-,\r\n"
         "Participant100358,\"L\xC3\xA9" "a Bernard\",\"Aucun travail\",\"2,00\",\"4,00\",-,\"Sur papier,\r\nvu en s\xC3\xA9" "ance\"\r\n"
         "Participant100245,Zoe,Remis,,\"4,00\",-,\r\n",
         "\xEF\xBB\xBFIdentifiant,\"Nom complet\",Statut,Note,\"Note maximale\",\"Derni\xC3\xA8re modification (note)\","
         "\"Feedback par commentaires\"\r\n"
         "Participant100231,\"Aline Moreau\",Remis,\"3,00\",\"4,00\",-,\"3 / 4 points ; cas echoue : 3 ; detail dans le fichier de "
         "retour\"\r\n"
         "Participant100358,\"L\xC3\xA9" "a Bernard\",\"Aucun travail\",\"2,00\",\"4,00\",-,\"Sur papier,\r\nvu en s\xC3\xA9" "ance\"\r\n"
         "Participant100245,Zoe,Remis,\"4,00\",\"4,00\",-,\"4 / 4 points ; tous les cas reussis\"\r\n"},
        // Without the comments' column: the grades alone.
        {"sans commentaires",
         "Identifier,Grade,\"Maximum Grade\",\"Last modified (grade)\"\n\"Participant 100245\",,4,-\n\"Participant 100231\",,4,-",
         "Identifier,Grade,\"Maximum Grade\",\"Last modified (grade)\"\n\"Participant 100245\",4,4,-\n\"Participant 100231\",3,4,-"},
    };
    for (const auto& l : langues) {
        feuille_moodle feuille;
        String erreur;
        ASSERT_TRUE(lire_feuille_moodle(l.feuille, feuille, erreur)) << l.langue << " : " << erreur;
        // 4 is the exercise's total, 2 + 1 + 1. The maximum is checked before filling, since the
        // grades are written on the exercise's own scale.
        ASSERT_TRUE(verifier_note_maximale(feuille, 4, erreur)) << l.langue << " : " << erreur;
        // Declared inside the loop so that each sheet starts with an empty list; the count of 2
        // below would not hold if the entries of the previous sheet remained.
        std::vector<const resultat_etudiant*> sans_ligne;
        EXPECT_EQ(l.remplie, remplir_feuille(feuille, c.e, resultats, sans_ligne)) << l.langue;
        ASSERT_EQ(2u, sans_ligne.size()) << l.langue;
        // Addresses are compared, not contents: the list points into resultats, which must
        // therefore outlive it, and keeps the order of the results.
        EXPECT_EQ(&resultats[1], sans_ligne[0]);
        EXPECT_EQ(&resultats[2], sans_ligne[1]);
    }
    // Without a number the message names the submission by its path and its name; with one, as for
    // Noah, it gives the number first. Both carry the points, since someone has to enter them by
    // hand, even a 0.
    EXPECT_EQ("rendus/Bob (Bob) sans numero de participant : 4 / 4 a reporter a la main", message_sans_ligne(c.e, resultats[1]));
    EXPECT_EQ("participant 100342 (Noah Fontaine) absent de la feuille : 0 / 4 a reporter a la main",
              message_sans_ligne(c.e, resultats[2]));
}

// ---- The feedback zip ----

TEST(retours_moodle, zip_relu_par_libzip)
{
    // A name and a content outside ASCII, a content long enough to show compression, and an empty
    // file, which must come back as an entry and not disappear.
    const std::vector<fichier_archive> fichiers = {
        {"Zo\xC3\xA9 L\xC3\xA9ger_100245_assignsubmission_file_/retour.txt", "Resultat de Zo\xC3\xA9\r\n"},
        {"Bob_7_assignsubmission_file_/retour.txt", String(100000, 'x')},
        {"vide/retour.txt", ""},
    };
    String octets, erreur;
    ASSERT_TRUE(faire_zip(fichiers, octets, erreur)) << erreur;
    const std::vector<fichier_archive> relus = relire_zip(octets);
    ASSERT_EQ(fichiers.size(), relus.size());
    // Compared by index: the entries must be read back in the order they were given, not merely
    // all be present.
    for (std::size_t k = 0; k < fichiers.size(); ++k) {
        EXPECT_EQ(fichiers[k].nom, relus[k].nom);
        EXPECT_EQ(fichiers[k].contenu, relus[k].contenu);
    }
    // Deflated, and the same files give the same bytes.
    EXPECT_LT(octets.size(), 10000u);
    String encore;
    ASSERT_TRUE(faire_zip(fichiers, encore, erreur));
    EXPECT_EQ(octets, encore);
}

// Each participant's feedback in the folder the platform names, "_" of a name made blanks;
// a submission without a participant's number is not in the zip.
TEST(retours_moodle, un_dossier_par_participant)
{
    const classe_moodle c;
    const std::vector<resultat_etudiant> resultats = {
        c.resultat("Jean_Luc Picard", "100231", {true, true, false}),
        c.resultat("Bob", "", {true, true, true}),
        c.resultat("Zo\xC3\xA9", "100245", {true, true, true}),
    };
    const std::vector<fichier_archive> fichiers = retours_moodle(c.e, resultats);
    // Bob is left out, so positions shift: fichiers[1] comes from resultats[2]. The count is fatal
    // because both entries are indexed below.
    ASSERT_EQ(2u, fichiers.size());
    // In the folder's name "_" separates the name from the number, so the one in "Jean_Luc"
    // becomes a blank. Accented letters, as in the other entry, stay as they are.
    EXPECT_EQ("Jean Luc Picard_100231_assignsubmission_file_/retour.txt", fichiers[0].nom);
    EXPECT_EQ(texte_retour(c.e, resultats[0]), fichiers[0].contenu);
    EXPECT_EQ("Zo\xC3\xA9_100245_assignsubmission_file_/retour.txt", fichiers[1].nom);
    EXPECT_EQ(texte_retour(c.e, resultats[2]), fichiers[1].contenu);
}

}  // namespace
