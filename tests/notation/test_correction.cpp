// A source graded against cases: each kind of failure with its exact reason, the machine put
// back to its start between cases, and the results' records read back, whole or cut.
#include <gtest/gtest.h>

#include "outils_machine.h"

#include <cctype>

#include "correction.h"

namespace {

exercice lire(const String& texte)
{
    exercice e;
    String erreur;
    EXPECT_TRUE(lire_exercice(texte, e, erreur)) << erreur;
    return e;
}

// Adds the bytes at $0100 and $0101 into $0110, writes it on the output port, stops.
const String somme =
    "        LOAD $0100\n        ADD $0101\n        STORE $0110\n        STORE $FF00\nfin:\n        B fin:\nEND";

// Writes the byte at $0100 on the output port without end.
const String ecrit_sans_fin = "        LOAD $0100\nboucle:\n        STORE $FF00\n        B boucle:\nEND";

// "sortie" and the value $05 nombre times, the last one valeur_finale.
String sortie_de_cinq(std::size_t nombre, const char* valeur_finale)
{
    String texte = "sortie ";
    for (std::size_t k = 1; k < nombre; ++k)
        texte += "5,";
    return texte + valeur_finale;
}

std::vector<String> textes(const resultat_cas& r)
{
    std::vector<String> t;
    for (const raison_echec& raison : r.raisons)
        t.push_back(raison.texte);
    return t;
}

struct cas_correction {
    const char* nom;
    String source;
    String cas;  // the statements of the one case
    bool reussi;
    std::vector<String> raisons;
};

const cas_correction corrections[] = {
    {"reussi", somme, "memoire $0100 : 2, 3\nattendu $0110 : 5\nsortie 5\nfin arret\nregistres A=5 X=0 Z=0 C=0\npas_max 5",
     true, {}},
    {"octet faux", somme, "memoire $0100 : $80, $16\nattendu $0110 : $97", false,
     {"octet a $0110 : attendu $97, obtenu $96"}},
    {"plusieurs octets faux", somme, "attendu $0110 : 1, 2, 3", false,
     {"octet a $0110 : attendu $01, obtenu $00 (et 2 autres octets faux)"}},
    {"deux octets faux", somme, "attendu $0110 : 1, 2", false,
     {"octet a $0110 : attendu $01, obtenu $00 (et 1 autre octet faux)"}},
    {"nombre de sorties", somme, "sortie 1, 2", false, {"port de sortie : attendu 2 valeurs, obtenu 1"}},
    {"aucune sortie attendue", somme, "sortie aucune", false, {"port de sortie : attendu 0 valeur, obtenu 1"}},
    {"sortie fausse", somme, "memoire $0100 : 1, 1\nsortie 3", false, {"port de sortie : valeur 1 attendue $03, obtenue $02"}},
    // One value past the bound of those kept without an expectation: all are compared.
    {"sortie attendue plus longue que la borne", ecrit_sans_fin,
     "memoire $0100 : 5\npas 200003\nfin limite\n" + sortie_de_cinq(sorties_gardees_max + 1, "5"), true, {}},
    {"derniere valeur fausse apres la borne", ecrit_sans_fin,
     "memoire $0100 : 5\npas 200003\nfin limite\n" + sortie_de_cinq(sorties_gardees_max + 1, "6"), false,
     {"port de sortie : valeur 100001 attendue $06, obtenue $05"}},
    // The source as editors save it: the grader assembles what it holds up to its END.
    {"fin de ligne apres END", somme + "\n", "memoire $0100 : 2, 3\nattendu $0110 : 5", true, {}},
    {"blancs et lignes apres END", somme + "  \n\n\t\n", "memoire $0100 : 2, 3\nattendu $0110 : 5", true, {}},
    {"marque d'ordre des octets", "\xEF\xBB\xBF" + somme, "memoire $0100 : 2, 3\nattendu $0110 : 5", true, {}},
    {"fins de ligne CR seules", "fin:\r        B fin:\rEND", "fin arret", false,
     {"fins de ligne CR seules (ligne 1) : enregistrez le source avec des fins de ligne LF ou CR LF"}},
    {"ligne de blancs trop longue", "fin:\n" + String(20000, ' ') + "\n        B fin:\nEND", "fin arret", false,
     {"ligne 2 trop longue : 20000 octets (4096 au plus)"}},
    {"limite de pas", somme, "pas 3\nfin arret", false, {"limite de pas atteinte (3 pas)"}},
    // A check the case forbids fails it; the same remark without the statement does not.
    {"lecture interdite", somme, "memoire $0100 : 2\nattendu $0110 : 2\ninterdit lecture_non_ecrite", false,
     {"interdit : lecture_non_ecrite : pas 2, $0003 (ligne 2) : lecture de l'octet $0101, que rien n'a ecrit avant (il "
      "vaut 0 seulement parce que la memoire part de 0)"}},
    {"lecture permise", somme, "memoire $0100 : 2\nattendu $0110 : 2", true, {}},
    {"verification interdite sans remarque", somme, "memoire $0100 : 2, 3\nattendu $0110 : 5\ninterdit lecture_non_ecrite",
     true, {}},
    {"limite attendue", somme, "fin limite", false, {"fin attendue : limite de pas, obtenue : arret"}},
    {"instruction invalide", "        NOP\nEND", "memoire $0001 : $FF\nfin arret", false,
     {"fin attendue : arret, obtenue : instruction invalide"}},
    {"plus de pas", somme, "pas_max 4", false, {"plus de 4 pas : 5"}},
    {"registres", somme, "memoire $0100 : $7F, 1\nregistres A=$7F X=$0001 N=0 V=0", false,
     {"registre A : attendu $7F, obtenu $80", "registre X : attendu $0001, obtenu $0000", "drapeau N : attendu 0, obtenu 1",
      "drapeau V : attendu 0, obtenu 1"}},
    {"entree lue", "        LOAD $FF01\n        ADD $FF01\n        STORE $0110\nfin:\n        B fin:\nEND",
     "entree 4, 5\nattendu $0110 : 9", true, {}},
    {"ne s'assemble pas", "        LOAD $0100\nfin\n        B fin:\nEND", "fin arret", false,
     {"ne s'assemble pas : ERREUR de syntaxe en ligne 2 : tentative de decodage de la chaine debutant par \"f\" "
      "peut-etre est-ce une etiquette ne finissant pas par \":\" ?"}},
    {"sans END", "        LOAD $0100\nfin:\n        B fin:", "fin arret", false,
     {"ne s'assemble pas : ERREUR de syntaxe en ligne 3 : La fin de programme \"END\" est peut-etre manquante ?"}},
};

// The grading in slices of pas steps (the web page's), gathered as corriger_source gathers
// it; appels counts the slices.
correction_rendu corriger_en_tranches(const exercice& e, const String& source, uint64_t pas, std::size_t& appels)
{
    struct recueil : puits_correction {
        correction_rendu c;
        void remarque(const String& remarque) override { c.remarque = remarque; }
        void probleme(const raison_echec& probleme) override { c.probleme = probleme; }
        void cas(std::size_t numero, const resultat_cas& resultat) override { c.cas.at(numero) = resultat; }
    } puits;
    puits.c.cas.resize(e.cas.size());
    correction_progressive progressive(e, source, puits);
    appels = 1;
    while (!progressive.avancer(pas))
        ++appels;
    completer_correction(puits.c);
    return puits.c;
}

std::vector<String> remarques(const resultat_cas& r)
{
    std::vector<String> t;
    for (const remarque_cas& remarque : r.remarques)
        t.push_back(remarque.identifiant + " " + remarque.texte);
    return t;
}

class correction_source : public ::testing::TestWithParam<cas_correction> {};

TEST_P(correction_source, raisons)
{
    const exercice e = lire("titre T\ncas \"c\" 3\n" + GetParam().cas + "\n");
    const correction_rendu c = corriger_source(e, GetParam().source);
    ASSERT_EQ(1u, c.cas.size());
    EXPECT_TRUE(c.cas[0].corrige);
    EXPECT_EQ(GetParam().reussi, c.cas[0].reussi);
    EXPECT_EQ(GetParam().raisons, textes(c.cas[0]));
    EXPECT_EQ(GetParam().reussi ? 3u : 0u, points_obtenus(e, c));
    // In slices of any size, the same grading.
    for (const uint64_t pas : {uint64_t(1), uint64_t(7), uint64_t(65536)}) {
        std::size_t appels = 0;
        const correction_rendu t = corriger_en_tranches(e, GetParam().source, pas, appels);
        EXPECT_EQ(c.remarque, t.remarque) << pas;
        EXPECT_EQ(c.probleme.texte, t.probleme.texte) << pas;
        EXPECT_EQ(c.cas[0].reussi, t.cas[0].reussi) << pas;
        EXPECT_EQ(textes(c.cas[0]), textes(t.cas[0])) << pas;
        EXPECT_EQ(remarques(c.cas[0]), remarques(t.cas[0])) << pas;
    }
}

INSTANTIATE_TEST_SUITE_P(table, correction_source, ::testing::ValuesIn(corrections), outils_machine::nom_du_cas<cas_correction>);

// A case that runs to a large limit is cut into slices that each end: the page stays live and
// can stop between two; the cases after it start from the program's start as in one run.
TEST(correction, tranches_d_une_course_longue)
{
    const exercice e = lire("titre T\ncas \"long\" 1\nmemoire $0100 : 5\npas 300000\nfin limite\n"
                            "cas \"court\" 2\nmemoire $0100 : 7\npas 5\nsortie 7, 7\nfin limite\n");
    std::size_t appels = 0;
    const correction_rendu en_tranches = corriger_en_tranches(e, ecrit_sans_fin, 100000, appels);
    // The first case's 300,000 steps in three slices, the second case in the fourth.
    EXPECT_EQ(4u, appels);
    const correction_rendu une_fois = corriger_source(e, ecrit_sans_fin);
    EXPECT_TRUE(en_tranches.cas[0].reussi);
    EXPECT_TRUE(en_tranches.cas[1].reussi);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(une_fois.cas[k].reussi, en_tranches.cas[k].reussi) << k;
        EXPECT_EQ(textes(une_fois.cas[k]), textes(en_tranches.cas[k])) << k;
    }
}

// Each case starts from the program's memory: the bytes and inputs of one do not reach the
// next, nor what its run wrote.
TEST(correction, machine_remise_au_depart_entre_les_cas)
{
    const String source = "        LOAD $0110\n        ADD $0100\n        ADD $FF01\n        STORE $0110\nfin:\n"
                          "        B fin:\nEND";
    const exercice e = lire("titre T\ncas \"a\" 1\nmemoire $0100 : 7\nentree 1\nattendu $0110 : 8\n"
                            "cas \"b\" 2\nattendu $0110 : 0\ncas \"c\" 4\nentree 2\nattendu $0110 : 2\n");
    const correction_rendu c = corriger_source(e, source);
    for (const resultat_cas& r : c.cas)
        EXPECT_TRUE(r.reussi) << (r.raisons.empty() ? "" : r.raisons[0].texte);
    EXPECT_EQ(7u, points_obtenus(e, c));
}

// A program writing the output port without end: its values are kept up to the bound, all
// counted.
TEST(correction, sorties_sans_fin_bornees)
{
    const String source = "boucle:\n        STORE $FF00\n        B boucle:\nEND";
    const exercice e = lire("titre T\ncas \"a\" 1\npas 1000000\nsortie 0\n");
    const correction_rendu c = corriger_source(e, source);
    EXPECT_EQ((std::vector<String>{"limite de pas atteinte (1000000 pas)", "port de sortie : attendu 1 valeur, obtenu 500000"}),
              textes(c.cas[0]));
}

// What the grader removed before assembling is said, and only then.
TEST(correction, remarque_sur_ce_qui_suit_END)
{
    const exercice e = lire("titre T\ncas \"c\" 1\nfin arret\n");
    EXPECT_EQ("blancs et fins de ligne apres END retires", corriger_source(e, somme + "\n ").remarque);
    EXPECT_EQ("", corriger_source(e, somme).remarque);
    EXPECT_EQ("", corriger_source(e, somme + " ; fin").remarque);
    // END as the language takes it, in either case: the page's rule (finir_par_end).
    String minuscule = somme;
    minuscule.replace(minuscule.rfind("END"), 3, "end");
    EXPECT_EQ("blancs et fins de ligne apres END retires", corriger_source(e, minuscule + "\n").remarque);
    EXPECT_TRUE(corriger_source(e, minuscule + "\n").cas[0].reussi);
}

// The grading a child runs, sent as records, read back as the grader reads them: the same
// results as the grading gathered in process, in every outcome (passed and failed cases, a
// remark, a source that does not assemble, one refused before the assembler).
TEST(correction, enregistrements_d_une_correction)
{
    const exercice e = lire("titre T\ncas \"a\" 1\nmemoire $0100 : 2, 3\nattendu $0110 : 5\ncas \"b\" 2\nsortie 1\n");
    const struct {
        const char* nom;
        String source;
        std::size_t records;  // the remark, the problem or each case, one record each
    } sources[] = {
        {"corrige", somme, 2},
        {"avec remarque", somme + "\n ", 3},
        {"ne s'assemble pas", "fin\nEND", 1},
        {"refuse avant l'assembleur", "fin:\r        B fin:\rEND", 1},
    };
    for (const auto& c : sources) {
        String records;
        correction_en_enregistrements envoi([&records](const String& record) { records += record; });
        corriger_source(e, c.source, envoi);
        correction_rendu lue;
        lue.cas.resize(e.cas.size());
        EXPECT_EQ(c.records, decoder_correction(records, lue)) << c.nom;
        completer_correction(lue);
        const correction_rendu attendue = corriger_source(e, c.source);
        EXPECT_EQ(attendue.remarque, lue.remarque) << c.nom;
        EXPECT_EQ(attendue.probleme.texte, lue.probleme.texte) << c.nom;
        EXPECT_EQ(attendue.probleme.genre, lue.probleme.genre) << c.nom;
        ASSERT_EQ(attendue.cas.size(), lue.cas.size()) << c.nom;
        for (std::size_t k = 0; k < lue.cas.size(); ++k) {
            EXPECT_EQ(attendue.cas[k].reussi, lue.cas[k].reussi) << c.nom << " " << k;
            EXPECT_EQ(textes(attendue.cas[k]), textes(lue.cas[k])) << c.nom << " " << k;
        }
    }
}

TEST(correction, enregistrements_relus)
{
    correction_rendu c;
    c.cas.resize(3);
    resultat_cas echec;
    echec.reussi = false;
    echec.raisons = {{"octet faux a $0110", "octet a $0110 : attendu $96, obtenu $8C"}, {"g:2\n", "texte\n:9"}};
    resultat_cas succes;
    succes.reussi = true;
    const String octets = coder_fichier("Somme.acc") + coder_remarque("blancs\n retires") + coder_cas(0, succes)
                          + coder_cas(2, echec) + coder_probleme({"temps", "temps de calcul depasse (1 s)"})
                          + coder_cas(7, echec);
    EXPECT_EQ(6u, decoder_correction(octets, c));
    EXPECT_EQ("Somme.acc", c.fichier);
    EXPECT_EQ("blancs\n retires", c.remarque);
    EXPECT_TRUE(c.cas[0].corrige && c.cas[0].reussi);
    EXPECT_FALSE(c.cas[1].corrige);
    EXPECT_TRUE(c.cas[2].corrige);
    EXPECT_FALSE(c.cas[2].reussi);
    ASSERT_EQ(2u, c.cas[2].raisons.size());
    EXPECT_EQ("g:2\n", c.cas[2].raisons[1].genre);
    EXPECT_EQ("texte\n:9", c.cas[2].raisons[1].texte);
    EXPECT_EQ("temps de calcul depasse (1 s)", c.probleme.texte);

    // The cases without result fail with the problem.
    completer_correction(c);
    EXPECT_TRUE(c.cas[1].corrige);
    ASSERT_EQ(1u, c.cas[1].raisons.size());
    EXPECT_EQ("temps de calcul depasse (1 s)", c.cas[1].raisons[0].texte);
}

// The run-time checks' remarks of each case, passed ones included, with the source's lines,
// and read back from their records.
TEST(correction, remarques_des_cas)
{
    const exercice e = lire("titre T\ncas \"a\" 1\nmemoire $0100 : 2\nattendu $0110 : 2\n"
                            "cas \"b\" 1\nmemoire $0100 : 2, 3\nattendu $0110 : 5\n");
    const correction_rendu c = corriger_source(e, somme);
    ASSERT_EQ(2u, c.cas.size());
    EXPECT_TRUE(c.cas[0].reussi);
    ASSERT_EQ(1u, c.cas[0].remarques.size());
    const remarque_cas& r = c.cas[0].remarques[0];
    EXPECT_EQ("lecture_non_ecrite", r.identifiant);
    EXPECT_EQ(0x0003, r.adresse);
    EXPECT_EQ(0x0101, r.octet);
    EXPECT_EQ("pas 2, $0003 (ligne 2) : lecture de l'octet $0101, que rien n'a ecrit avant (il vaut 0 seulement parce "
              "que la memoire part de 0)",
              r.texte);
    EXPECT_TRUE(c.cas[1].remarques.empty());

    correction_rendu lue;
    lue.cas.resize(2);
    EXPECT_EQ(2u, decoder_correction(coder_cas(0, c.cas[0]) + coder_cas(1, c.cas[1]), lue));
    ASSERT_EQ(1u, lue.cas[0].remarques.size());
    EXPECT_EQ(r.identifiant, lue.cas[0].remarques[0].identifiant);
    EXPECT_EQ(r.adresse, lue.cas[0].remarques[0].adresse);
    EXPECT_EQ(r.octet, lue.cas[0].remarques[0].octet);
    EXPECT_EQ(r.texte, lue.cas[0].remarques[0].texte);
    EXPECT_TRUE(lue.cas[1].remarques.empty());
}

// A child stopped mid-write leaves a cut record: the whole ones before it are read.
TEST(correction, enregistrement_coupe)
{
    resultat_cas succes;
    succes.reussi = true;
    const String entier = coder_cas(0, succes);
    const String suivant = coder_cas(1, succes);
    for (std::size_t coupe = 0; coupe < suivant.size(); ++coupe) {
        correction_rendu c;
        c.cas.resize(2);
        EXPECT_EQ(1u, decoder_correction(entier + suivant.substr(0, coupe), c)) << coupe;
        EXPECT_TRUE(c.cas[0].reussi);
        EXPECT_FALSE(c.cas[1].corrige);
    }
}

}  // namespace
