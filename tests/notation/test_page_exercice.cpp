// The exercise rewritten for its page: read back, it grades every submission of the example
// class exactly as the teacher's file does on the visible cases, its page-only statements
// kept; the hidden cases' sentence.
#include <gtest/gtest.h>

#include "outils_machine.h"

#include <filesystem>

#include "page_exercice.h"
#include "rendus.h"
#include "retour_cas.h"

namespace fs = std::filesystem;

namespace {

// An exercise is parsed, rewritten by texte_exercice_visible and parsed again by lu, then the two
// are compared. The first test compares them by grading the same submissions with both, the second
// field by field on an exercise written in the test. The remaining tests check the sentence made
// by texte_cas_caches and the file name made by nom_page_exercice.
const String classe = String(TARVIK_EXEMPLES) + "/classe";

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function returning void. A failed parse is
// therefore recorded, with the text that caused it, and the caller goes on with whatever e holds.
exercice lu(const String& texte)
{
    exercice e;
    String erreur;
    EXPECT_TRUE(lire_exercice(texte, e, erreur)) << erreur << "\n" << texte;
    return e;
}

TEST(page_exercice, memes_retours_sur_les_cas_visibles)
{
    exercice original;
    String erreur;
    ASSERT_TRUE(lire_fichier_exercice(classe + "/exercice.txt", original, erreur)) << erreur;
    const exercice visible = lu(texte_exercice_visible(original));
    EXPECT_EQ(original.titre, visible.titre);
    // The example exercise must have exactly one hidden case. The loop below pairs cases by the
    // same index k in both exercises, which holds only while that hidden case comes last.
    ASSERT_EQ(original.cas.size() - 1, visible.cas.size());
    std::size_t rendus = 0;
    for (const auto& entree : fs::directory_iterator(classe + "/rendus")) {
        rendu r;
        ASSERT_TRUE(trouver_rendu(entree.path().string(), r, erreur)) << erreur;
        const source_rendu source = lire_source(r.chemin);
        const correction_rendu a = corriger_source(original, source.texte);
        const correction_rendu b = corriger_source(visible, source.texte);
        for (std::size_t k = 0; k < visible.cas.size(); ++k)
            EXPECT_EQ(lignes_retour_cas(original.cas[k], k, a.cas[k], a.probleme.texte),
                      lignes_retour_cas(visible.cas[k], k, b.cas[k], b.probleme.texte))
                << r.nom << " cas " << k + 1;
        ++rendus;
    }
    // Without this count, an empty folder would let the test pass with nothing compared. Adding or
    // removing an example submission means changing it.
    EXPECT_EQ(12u, rendus);
}

TEST(page_exercice, tout_ce_qu_un_cas_tient)
{
    // The text holds what a rewrite could easily lose: a # inside a title, a statement or a
    // feedback line, angle brackets, blank lines and a tab in the starting source, and two lines
    // each of memoire and interdit. Case c is hidden, so it must vanish from the rewritten text.
    const exercice e = lu("titre T # pas un commentaire\nenonce Ligne 1 # aussi\nenonce Ligne <2>\nfichier s.acc\n"
                          "depart\n; debut\n\n\tLDA #0\nfin_depart\n"
                          "cas \"a\" 3\n memoire 256 : 1,2\n memoire 0:9\n entree 7, 8\n pas 500\n attendu 16 : 255\n"
                          " sortie aucune\n fin limite\n registres A=1 x=2 C=1 z=0\n pas_max 40\n interdit lecture_non_ecrite\n interdit hors_du_code\n"
                          " retour Voir # ici\n"
                          "cas \"b\" 1\n sortie 1\n"
                          "cas \"c\" 5\n fin invalide\n cache\n");
    const String texte = texte_exercice_visible(e);
    EXPECT_EQ(String::npos, texte.find("\"c\""));
    const exercice v = lu(texte);
    EXPECT_EQ(e.titre, v.titre);
    EXPECT_EQ(e.enonce, v.enonce);
    EXPECT_EQ(e.fichier, v.fichier);
    EXPECT_EQ(e.depart, v.depart);
    ASSERT_EQ(2u, v.cas.size());
    const cas_exercice &x = e.cas[0], &y = v.cas[0];
    EXPECT_EQ(x.nom, y.nom);
    EXPECT_EQ(x.points, y.points);
    ASSERT_EQ(2u, y.memoire.size());
    EXPECT_EQ(x.memoire[1].adresse, y.memoire[1].adresse);
    EXPECT_EQ(x.memoire[0].valeurs, y.memoire[0].valeurs);
    EXPECT_EQ(x.entrees, y.entrees);
    EXPECT_EQ(x.limite, y.limite);
    EXPECT_EQ(x.attendus[0].valeurs, y.attendus[0].valeurs);
    // Both halves matter: an empty sortie alone would also be found if the rewrite had dropped the
    // line "sortie aucune".
    EXPECT_TRUE(y.sortie_donnee && y.sortie.empty());
    EXPECT_EQ(fin_attendue::limite, y.fin);
    EXPECT_EQ(x.registres.a, y.registres.a);
    EXPECT_EQ(x.registres.x, y.registres.x);
    EXPECT_EQ(x.registres.c, y.registres.c);
    EXPECT_EQ(x.registres.z, y.registres.z);
    // The registres line does not name N, so it must come back without a value; a 0 here would be
    // an expectation the exercise never stated.
    EXPECT_FALSE(y.registres.n.has_value());
    EXPECT_EQ(x.pas_max, y.pas_max);
    EXPECT_EQ(x.retour, y.retour);
    // Checked on the original first, since two empty lists would also compare equal below.
    ASSERT_EQ(2u, x.interdits.size());
    EXPECT_EQ(x.interdits, y.interdits);
    EXPECT_EQ(e.cas[1].sortie, v.cas[1].sortie);
    // Case b has no pas line, so its limit after the round trip must still be the default, unlike
    // the 500 of case a.
    EXPECT_EQ(uint64_t{machine_acc::limite_par_defaut}, v.cas[1].limite);
}

struct cas_caches {
    const char* nom;
    String cas;
    String texte;
};

// Points are summed over the hidden cases only: in "deux", a gives 0 and c gives 3, and the
// visible b is left out, so 3 and not 6. With no hidden case the sentence is empty, and 0 points
// takes the singular.
const cas_caches caches[] = {
    {"aucun", "cas \"a\" 1\nfin arret\n", ""},
    {"un", "cas \"a\" 1\nfin arret\ncas \"b\" 1\nfin arret\ncache\n", "1 cas cache, 1 point, verifie a la correction"},
    {"deux", "cas \"a\" 0\nfin arret\ncache\ncas \"b\" 3\nfin arret\ncas \"c\" 3\nfin arret\ncache\n",
     "2 cas caches, 3 points, verifies a la correction"},
    {"sans points", "cas \"a\" 0\nfin arret\ncache\n", "1 cas cache, 0 point, verifie a la correction"},
};

class phrase_caches : public ::testing::TestWithParam<cas_caches> {};

TEST_P(phrase_caches, texte)
{
    // The rows hold only cases, so the title line is put in front before parsing.
    EXPECT_EQ(GetParam().texte, texte_cas_caches(lu("titre T\n" + GetParam().cas)));
}

INSTANTIATE_TEST_SUITE_P(table, phrase_caches, ::testing::ValuesIn(caches), outils_machine::nom_du_cas<cas_caches>);

TEST(page_exercice, nom_de_la_page)
{
    // The folders are dropped and .txt is replaced, while another extension is kept and .html
    // added after it.
    EXPECT_EQ("somme.html", nom_page_exercice("td/3/somme.txt"));
    EXPECT_EQ("somme.ex.html", nom_page_exercice("somme.ex"));
}

}  // namespace
