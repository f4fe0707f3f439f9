// The exercise file's reader, as a table of texts: those it takes, with what it makes of
// them, and those it refuses, with the line and the message.
#include <gtest/gtest.h>

#include "outils_machine.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "exercice.h"

namespace {

// A minimal exercise around one statement of a case.
String autour(const String& lignes)
{
    return "titre T\ncas \"c\" 2\n" + lignes + "\n";
}

// One text the reader must refuse. gtest wants the names within a suite to be unique, and they are
// made from these rows, so two rows must not share a nom.
struct cas_refus {
    const char* nom;
    String texte;
    // The whole message, with its line counted from 1. The line blamed is not always the one where
    // the fault shows: a case without expectation is blamed on its own cas line, and a depart
    // never closed on the depart line.
    String erreur;
};

// Many rows sit just past a bound. Two values from $FFFF would need $10000; 4294967296 is one more
// than the largest step count; 1001 is one more than the most points. In "octet attendu deux
// fois", the values 1,2 from $0110 already cover $0111, so the next line collides there. In
// "registre deux fois", the lower-case a counts as A.
const cas_refus refus[] = {
    {"mot inconnu", autour("memoir $0100 : 1"),
     "ligne 3 : mot inconnu : memoir (titre, cas, enonce, fichier, depart, memoire, entree, pas, attendu, sortie, fin, registres, pas_max, retour, cache, interdit)"},
    {"nombre invalide", autour("attendu $0110 : 256"), "ligne 3 : attendu : valeur invalide : \"256\" (de 0 a 255, ou de $00 a $FF)"},
    {"adresse invalide", autour("memoire $10000 : 1"),
     "ligne 3 : memoire : ADR:V,V,... attendu, ADR de 0 a 65535 ($0000 a $FFFF) : $10000:1"},
    {"valeurs apres $FFFF", autour("memoire $FFFF : 1,2\nfin arret"), "ligne 3 : memoire : 2 valeurs depuis $FFFF depassent $FFFF"},
    {"fins de ligne CR seules", "titre T\rcas \"a\" 1\rfin arret\r",
     "ligne 1 : fin de ligne CR seule (enregistrez le fichier avec des fins de ligne LF ou CR LF)"},
    {"blanc dans une adresse", autour("attendu $01 10 : 1 5, 0"), "ligne 3 : attendu : blanc dans un nombre : $01 10"},
    {"blanc dans une valeur", autour("sortie 0, 1 5"), "ligne 3 : sortie : blanc dans un nombre : 1 5"},
    {"blanc dans une entree", autour("entree 1, 2 3\nfin arret"), "ligne 3 : entree : blanc dans un nombre : 2 3"},
    {"blanc dans une valeur posee", autour("memoire $0100 :1 0\nfin arret"),
     "ligne 3 : memoire : blanc dans un nombre : 1 0"},
    {"valeur vide", autour("entree 1,,2\nfin arret"), "ligne 3 : entree : valeur invalide : \"\" (de 0 a 255, ou de $00 a $FF)"},
    {"pas en hexadecimal", autour("pas $10\nfin arret"),
     "ligne 3 : pas : limite de pas invalide : $10 (en decimal, de 1 a 4294967295)"},
    {"pas nul", autour("pas 0\nfin arret"), "ligne 3 : pas : limite de pas invalide : 0 (en decimal, de 1 a 4294967295)"},
    {"pas_max trop grand", autour("pas_max 4294967296"),
     "ligne 3 : pas_max : nombre de pas invalide : 4294967296 (en decimal, de 1 a 4294967295)"},
    {"fin inconnue", autour("fin stop"), "ligne 3 : fin : fin inconnue : stop (arret, invalide ou limite)"},
    {"registre inconnu", autour("registres Y=1"), "ligne 3 : registres : registre inconnu : Y=1 (A=, X=, N=, Z=, V= ou C=)"},
    {"registre trop grand", autour("registres A=$100"), "ligne 3 : registres : valeur invalide pour A : \"$100\" (de 0 a 255)"},
    {"drapeau pas 0 ou 1", autour("registres Z=2"), "ligne 3 : registres : valeur invalide pour Z : \"2\" (de 0 a 1)"},
    {"registre deux fois", autour("registres A=1\nregistres a=2"), "ligne 4 : registres : registre A donne deux fois"},
    {"fin deux fois", autour("fin arret\nfin limite"), "ligne 4 : fin donne deux fois dans le cas \"c\""},
    {"octet attendu deux fois", autour("attendu $0110 : 1,2\nattendu $0111 : 3"),
     "ligne 4 : attendu : octet a $0111 deja attendu"},
    {"sortie aucune avec des valeurs", autour("sortie 1\nsortie aucune"),
     "ligne 4 : sortie : \"sortie aucune\" ne va pas avec d'autres valeurs de sortie"},
    {"cache avec une valeur", autour("fin arret\ncache oui"), "ligne 4 : cache : cache ne prend pas de valeur : oui"},
    {"retour vide", autour("fin arret\nretour"), "ligne 4 : retour : retour sans texte"},
    {"verification inconnue", autour("fin arret\ninterdit lecture"),
     "ligne 4 : interdit : verification inconnue : \"lecture\" (lecture_non_ecrite, ecriture_dans_le_code, "
     "hors_du_code, milieu_instruction, ecriture_port_entree, entree_epuisee, boucle_sans_fin)"},
    {"cas sans attente", "titre T\ncas \"a\" 1\n  memoire 0 : 1\ncas \"b\" 1\nfin arret\n",
     "ligne 2 : cas \"a\" sans rien d'attendu (attendu, sortie, fin, registres ou pas_max)"},
    {"dernier cas sans attente", "titre T\ncas \"a\" 1\nfin arret\ncas \"b\" 1\n  entree 1\n",
     "ligne 4 : cas \"b\" sans rien d'attendu (attendu, sortie, fin, registres ou pas_max)"},
    {"nom deja pris aux blancs pres", "titre T\ncas \"a\" 1\nfin arret\ncas \" a \" 2\nfin arret\n",
     "ligne 4 : nom de cas deja pris : \"a\""},
    {"nom de cas deja pris", "titre T\ncas \"a\" 1\nfin arret\ncas \"a\" 2\nfin arret\n",
     "ligne 4 : nom de cas deja pris : \"a\""},
    {"points invalides", "titre T\ncas \"a\" 1001\nfin arret\n",
     "ligne 2 : points invalides : \"1001\" (en decimal, de 0 a 1000) (cas \"nom\" POINTS)"},
    {"points manquants", "titre T\ncas \"a\"\nfin arret\n",
     "ligne 2 : points invalides : \"\" (en decimal, de 0 a 1000) (cas \"nom\" POINTS)"},
    {"nom sans guillemets", "titre T\ncas a 1\nfin arret\n", "ligne 2 : nom du cas entre guillemets attendu (cas \"nom\" POINTS)"},
    {"guillemet fermant manquant", "titre T\ncas \"a 1\nfin arret\n", "ligne 2 : guillemet fermant manquant (cas \"nom\" POINTS)"},
    {"titre manquant avant un cas", "cas \"a\" 1\nfin arret\n", "ligne 1 : titre manquant avant le premier cas (titre TEXTE)"},
    {"titre manquant", "# rien\n", "ligne 1 : titre manquant (titre TEXTE)"},
    {"fichier vide", "", "ligne 1 : titre manquant (titre TEXTE)"},
    {"aucun cas", "titre T\n\n", "ligne 2 : aucun cas (cas \"nom\" POINTS)"},
    {"titre deux fois", "titre T\ntitre U\n", "ligne 2 : titre donne deux fois"},
    {"instruction hors d'un cas", "titre T\nfin arret\n", "ligne 2 : fin hors d'un cas (cas \"nom\" POINTS d'abord)"},
    {"pas UTF-8", "titre \xE9t\xE9\n", "ligne 1 : texte qui n'est pas en UTF-8"},
    {"caractere de controle", "titre T\x01\n", "ligne 1 : caractere de controle"},
    {"enonce sans texte", "titre T\nenonce\n", "ligne 2 : enonce : enonce sans texte"},
    {"enonce apres un cas", autour("fin arret\nenonce Et encore"),
     "ligne 4 : enonce apres un cas (enonce, fichier et depart viennent avant le premier cas)"},
    {"fichier deux fois", "titre T\nfichier a.acc\nfichier b.acc\n", "ligne 3 : fichier donne deux fois"},
    {"fichier sans .acc", "titre T\nfichier somme.txt\n",
     "ligne 2 : fichier : nom de fichier invalide : \"somme.txt\" (NOM.acc : lettres, chiffres, _, - et ., 100 octets au plus)"},
    {"fichier dans un dossier", "titre T\nfichier ../somme.acc\n",
     "ligne 2 : fichier : nom de fichier invalide : \"../somme.acc\" (NOM.acc : lettres, chiffres, _, - et ., 100 octets au plus)"},
    {"fichier .acc seul", "titre T\nfichier .acc\n",
     "ligne 2 : fichier : nom de fichier invalide : \".acc\" (NOM.acc : lettres, chiffres, _, - et ., 100 octets au plus)"},
    {"depart avec une valeur", "titre T\ndepart LDA 5\n",
     "ligne 2 : depart : depart ne prend pas de valeur : LDA 5 (la source suit, jusqu'a fin_depart)"},
    {"depart sans fin", "titre T\ndepart\n  LDA #0\ncas \"a\" 1\nfin arret\n",
     "ligne 2 : depart sans fin_depart (la source de depart finit par fin_depart seul sur sa ligne)"},
    {"fin_depart sans depart", "titre T\nfin_depart\n", "ligne 2 : fin_depart sans depart"},
    {"depart deux fois", "titre T\ndepart\nfin_depart\ndepart\nfin_depart\n", "ligne 4 : depart donne deux fois"},
    {"depart pas UTF-8", "titre T\ndepart\n; \xE9t\xE9\nfin_depart\n", "ligne 3 : texte qui n'est pas en UTF-8"},
};

class refus_exercice : public ::testing::TestWithParam<cas_refus> {};

TEST_P(refus_exercice, ligne_et_message)
{
    exercice e;
    String erreur;
    EXPECT_FALSE(lire_exercice(GetParam().texte, e, erreur));
    // Compared as a whole, so a new statement word or a new run-time check also changes the rows
    // "mot inconnu" and "verification inconnue", which quote the list of accepted names.
    EXPECT_EQ(GetParam().erreur, erreur);
}

INSTANTIATE_TEST_SUITE_P(table, refus_exercice, ::testing::ValuesIn(refus), outils_machine::nom_du_cas<cas_refus>);

// Texts taken, each with a check of what was read.
struct cas_lu {
    const char* nom;
    String texte;
    // A plain function pointer: a lambda without captures converts to it, and it returns void
    // because the ASSERT macros need that. A failed ASSERT inside leaves the lambda alone, not the
    // test that called it.
    void (*verifier)(const exercice&);
};

const cas_lu lus[] = {
    {"verifications interdites", "titre T\ncas \"a\" 1\nfin arret\ninterdit boucle_sans_fin\ninterdit hors_du_code\n",
     [](const exercice& e) {
         ASSERT_EQ(1u, e.cas.size());
         // Several interdit lines add up, in the order of the file.
         EXPECT_EQ((std::vector<verification>{verification::boucle_sans_fin, verification::hors_du_code}),
                   e.cas[0].interdits);
     }},
    {"tout un cas",
     "# commentaire\ntitre Somme #1 de cinq octets\r\n\ncas \"petits nombres\" 4   # quatre points\n"
     "  memoire $0100 : 1, 2,3 # comme -s\n  memoire $0101:9\n  entree 3,4\n  entree $FF\n  pas 100000\n"
     "  attendu $0110 : 15\n  attendu $0200 : 1, $02\n  sortie 1,2\n  sortie 3\n  fin invalide\n"
     "  registres A=$0F X=$0000 n=1\n  registres C=0\n  pas_max 200\n  retour La somme # se range a $0110.\n  cache\n",
     [](const exercice& e) {
         // The # inside a title belongs to the text, while a line that starts with # is skipped.
         // The CR of the CR LF end is dropped too.
         EXPECT_EQ("Somme #1 de cinq octets", e.titre);
         ASSERT_EQ(1u, e.cas.size());
         const cas_exercice& c = e.cas[0];
         EXPECT_EQ("petits nombres", c.nom);
         // Here the # does start a comment: after the points, the rest of the line is ignored.
         EXPECT_EQ(4u, c.points);
         // The comment line and the empty line count: comment 1, titre 2, empty 3, cas 4.
         EXPECT_EQ(4, c.ligne);
         // Each memoire line stays a block of its own, in file order. The second one, at $0101,
         // falls inside the first, $0100 to $0102: an overlap is accepted here, though attendu
         // refuses one.
         ASSERT_EQ(2u, c.memoire.size());
         EXPECT_EQ(0x0100, c.memoire[0].adresse);
         EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), c.memoire[0].valeurs);
         EXPECT_EQ((std::vector<uint8_t>{9}), c.memoire[1].valeurs);
         // Unlike memoire, the entree lines are joined into one list: 3,4 then $FF gives 3, 4,
         // 255.
         EXPECT_EQ((std::vector<uint8_t>{3, 4, 255}), c.entrees);
         EXPECT_EQ(100000u, c.limite);
         ASSERT_EQ(2u, c.attendus.size());
         EXPECT_EQ(0x0200, c.attendus[1].adresse);
         EXPECT_EQ((std::vector<uint8_t>{1, 2}), c.attendus[1].valeurs);
         EXPECT_TRUE(c.sortie_donnee);
         EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), c.sortie);
         EXPECT_TRUE(c.fin_donnee);
         EXPECT_EQ(fin_attendue::invalide, c.fin);
         // The registers and flags are optionals, filled by name from either registres line, n=1
         // in lower case included. An expected 0, as for X, is thus distinct from a register that
         // is not checked.
         EXPECT_EQ(0x0F, *c.registres.a);
         EXPECT_EQ(0, *c.registres.x);
         EXPECT_TRUE(*c.registres.n);
         EXPECT_FALSE(*c.registres.c);
         // Z is named on neither line, so it must stay empty rather than become an expected 0.
         EXPECT_FALSE(c.registres.z.has_value());
         EXPECT_EQ(200u, *c.pas_max);
         // As in a title, # is part of the text of retour and does not cut it.
         EXPECT_EQ("La somme # se range a $0110.", c.retour);
         EXPECT_TRUE(c.cache);
     }},
    {"marque d'ordre des octets", "\xEF\xBB\xBFtitre T\ncas \"a\" 2\nfin arret\n",
     [](const exercice& e) {
         // The three bytes before titre must be dropped first, or the first word would not be
         // recognised and the file would be refused.
         EXPECT_EQ("T", e.titre);
         ASSERT_EQ(1u, e.cas.size());
         EXPECT_EQ(2u, e.cas[0].points);
     }},
    {"valeurs par defaut", "titre T\ncas \"a\" 0\nfin arret\n",
     [](const exercice& e) {
         const cas_exercice& c = e.cas.at(0);
         EXPECT_EQ(0u, c.points);
         // The braces make a temporary, so EXPECT_EQ binds its reference to that and not to the
         // class's constant, and they reject a narrowing conversion.
         EXPECT_EQ(uint64_t{machine_acc::limite_par_defaut}, c.limite);
         EXPECT_FALSE(c.sortie_donnee);
         EXPECT_FALSE(c.cache);
         EXPECT_TRUE(c.retour.empty());
     }},
    {"sortie aucune", "titre T\ncas \"a\" 1\nsortie aucune\n",
     [](const exercice& e) {
         // The flag separates "must write nothing" from "output not checked", since the list is
         // empty in both. It also counts as an expectation, so this case is accepted with nothing
         // else.
         EXPECT_TRUE(e.cas.at(0).sortie_donnee);
         EXPECT_TRUE(e.cas.at(0).sortie.empty());
         EXPECT_FALSE(e.cas.at(0).fin_donnee);
         // fin holds arret even when the case does not say so; fin_donnee tells whether it was
         // written.
         EXPECT_EQ(fin_attendue::arret, e.cas.at(0).fin);
     }},
    {"enonce, fichier et depart",
     "titre T\nenonce Rangez la somme # sans signe\nfichier somme_2-b.acc\nenonce  a $0110.\n"
     "depart\n; Somme # des octets\n\n\tLDA #0  ; cas \"a\" 1\n  fin_depart\ncas \"a\" 1\nfin arret\n",
     [](const exercice& e) {
         // One element for each enonce line, blanks around the text removed and # kept. The
         // fichier line between the two does not matter.
         EXPECT_EQ((std::vector<String>{"Rangez la somme # sans signe", "a $0110."}), e.enonce);
         EXPECT_EQ("somme_2-b.acc", e.fichier);
         // The lines between depart and fin_depart are kept as they are: comments, the empty line,
         // the tab, and even the words cas "a" 1, which must not open a case. fin_depart is
         // recognised with blanks before it, and its line is left out.
         EXPECT_EQ("; Somme # des octets\n\n\tLDA #0  ; cas \"a\" 1\n", e.depart);
         ASSERT_EQ(1u, e.cas.size());
         EXPECT_EQ(10, e.cas[0].ligne);
     }},
    {"sans enonce ni fichier ni depart", "titre T\ncas \"a\" 1\nfin arret\n",
     [](const exercice& e) {
         EXPECT_TRUE(e.enonce.empty());
         EXPECT_TRUE(e.fichier.empty());
         EXPECT_TRUE(e.depart.empty());
     }},
    {"plusieurs cas et total", "titre T\ncas \"a\" 3\nfin arret\ncas \"b\" 4\npas_max 9\ncas \" c \" 1\nfin limite\n",
     [](const exercice& e) {
         ASSERT_EQ(3u, e.cas.size());
         // 3 + 4 + 1 points.
         EXPECT_EQ(8u, e.total_points());
         // Blanks inside the quotes are trimmed, which is why the table of refusals has " a "
         // collide with "a".
         EXPECT_EQ("c", e.cas[2].nom);
     }},
};

class lecture_exercice : public ::testing::TestWithParam<cas_lu> {};

TEST_P(lecture_exercice, lu)
{
    exercice e;
    String erreur;
    // ASSERT, so that verifier does not examine an exercise left by a refused text.
    ASSERT_TRUE(lire_exercice(GetParam().texte, e, erreur)) << erreur;
    GetParam().verifier(e);
}

INSTANTIATE_TEST_SUITE_P(table, lecture_exercice, ::testing::ValuesIn(lus), outils_machine::nom_du_cas<cas_lu>);

TEST(exercice, utf8)
{
    // Characters of two, three and four bytes, after plain ASCII.
    EXPECT_TRUE(utf8_valide("Zo\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_FALSE(utf8_valide("\xC3"));           // cut
    // These two bytes would decode to U+002F, which fits in one byte.
    EXPECT_FALSE(utf8_valide("\xC0\xAF"));       // overlong
    // Would decode to U+D800, the first surrogate.
    EXPECT_FALSE(utf8_valide("\xED\xA0\x80"));   // surrogate
    // Would decode to U+110000, the first value past the end.
    EXPECT_FALSE(utf8_valide("\xF4\x90\x80\x80"));  // past U+10FFFF
}

// The shipped example is a valid exercise.
TEST(exercice, exemple_de_la_classe)
{
    // Opened in binary so that the reader gets the line ends as stored. If the file cannot be
    // opened the text is empty, and the reader refuses it for its missing title, so the test fails
    // at the ASSERT below.
    std::ifstream f(String(TARVIK_EXEMPLES) + "/classe/exercice.txt", std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const String texte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    exercice e;
    String erreur;
    ASSERT_TRUE(lire_exercice(texte, e, erreur)) << erreur;
    // These counts follow the shipped file: adding a case or changing its points there means
    // changing them here.
    EXPECT_EQ(7u, e.cas.size());
    EXPECT_EQ(10u, e.total_points());
    EXPECT_TRUE(e.cas.back().cache);
}

}  // namespace
