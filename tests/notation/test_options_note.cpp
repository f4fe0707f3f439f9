// tarvik-note's arguments read into options: options anywhere among the names, "--" and "-",
// a value taken whatever it looks like, -h and -v ending the reading, every value's range.
// The messages of the real program on wrong arguments are test_note_programme's.
#include <gtest/gtest.h>

#include "outils_machine.h"

#include "options_note.h"

namespace {

// Rows of lectures and refus each run as their own parameterized test through lire_options_note. A
// row of lectures must be accepted and give the fields it lists; a row of refus must be rejected
// with exactly its message. Both tests start from a fresh options_note, so what a row of lectures
// expects for an option it does not pass is that option's default. The sheet given with -g is not
// a column of the table and has its own test.
struct cas_options {
    const char* nom;
    std::vector<String> arguments;
    mode_note mode;
    String exercice;
    std::vector<String> rendus;
    String dossier;
    // Expected to be 0 when -j is absent; -j accepts 1 to 1024, so 0 cannot come from an argument.
    unsigned paralleles;
    bool fenetre;
    uint64_t secondes;
    uint64_t mo;
};

// The -h and -v rows expect an empty exercise and no submissions even when a name came first, as
// in ex.txt -v -j, and the -j left without a value there is no error. After the first --, a second
// one is an ordinary name.
const cas_options lectures[] = {
    {"sans option", {"ex.txt", "a", "b"}, mode_note::notation, "ex.txt", {"a", "b"}, "notes", 0, false, 10, 256},
    {"options partout", {"-j", "2", "ex.txt", "-o", "d", "a", "-t", "86400", "b", "-m", "1048576", "-f"},
     mode_note::notation, "ex.txt", {"a", "b"}, "d", 2, true, 86400, 1048576},
    {"apres --, des noms", {"ex.txt", "--", "-o", "-", "--"}, mode_note::notation, "ex.txt", {"-o", "-", "--"}, "notes", 0,
     false, 10, 256},
    {"valeur qui ressemble a une option", {"ex.txt", "a", "-o", "-j"}, mode_note::notation, "ex.txt", {"a"}, "-j", 0, false,
     10, 256},
    {"bornes basses", {"ex.txt", "a", "-j", "1", "-t", "1", "-m", "16"}, mode_note::notation, "ex.txt", {"a"}, "notes", 1,
     false, 1, 16},
    {"aide avant une option inconnue", {"-h", "-x"}, mode_note::aide, "", {}, "notes", 0, false, 10, 256},
    {"version apres les noms", {"ex.txt", "-v", "-j"}, mode_note::version, "", {}, "notes", 0, false, 10, 256},
};

class options_note_lues : public ::testing::TestWithParam<cas_options> {};

TEST_P(options_note_lues, options)
{
    const cas_options& c = GetParam();
    options_note options;
    String erreur;
    ASSERT_TRUE(lire_options_note(c.arguments, options, erreur)) << erreur;
    EXPECT_EQ(c.mode, options.mode);
    EXPECT_EQ(c.exercice, options.exercice);
    EXPECT_EQ(c.rendus, options.rendus);
    EXPECT_EQ(c.dossier, options.dossier);
    EXPECT_EQ(c.paralleles, options.paralleles);
    EXPECT_EQ(c.fenetre, options.fenetre);
    EXPECT_EQ(c.secondes, options.limites.secondes_cpu);
    // The row holds the -m value in units of 1048576 bytes, the options hold bytes: 16 becomes
    // 16777216. The top value, 1048576, becomes 2 to the power 40, so the shift needs the 64-bit
    // type of mo.
    EXPECT_EQ(c.mo << 20, options.limites.octets_memoire);
}

TEST(options_note, feuille_lue_parmi_les_noms)
{
    options_note options;
    String erreur;
    // Here -f is the value of -g, so it must not also switch fenetre on, and b after it is still a
    // submission.
    ASSERT_TRUE(lire_options_note({"ex.txt", "a", "-g", "-f", "b"}, options, erreur)) << erreur;
    EXPECT_EQ("-f", options.feuille);
    EXPECT_FALSE(options.fenetre);
    EXPECT_EQ((std::vector<String>{"a", "b"}), options.rendus);
    options_note sans_feuille;
    ASSERT_TRUE(lire_options_note({"ex.txt", "a"}, sans_feuille, erreur)) << erreur;
    EXPECT_TRUE(sans_feuille.feuille.empty());
}

INSTANTIATE_TEST_SUITE_P(table, options_note_lues, ::testing::ValuesIn(lectures), outils_machine::nom_du_cas<cas_options>);

struct cas_refus_options {
    const char* nom;
    std::vector<String> arguments;
    String erreur;
};

// Arguments count from left to right: -x before -h is refused, while lectures accepts -h before
// -x. The numeric rows sit one above each maximum, such as 1025 for 1024. An empty -o is worded by
// whether -w is present, even when -w comes later, so that message cannot be settled when -o is
// met.
const cas_refus_options refus[] = {
    {"option inconnue avant l'aide", {"-x", "-h"}, "option inconnue : -x"},
    {"j trop grand", {"ex.txt", "a", "-j", "1025"}, "-j : nombre invalide : 1025 (en decimal, de 1 a 1024)"},
    {"j hexadecimal", {"ex.txt", "a", "-j", "$2"}, "-j : nombre invalide : $2 (en decimal, de 1 a 1024)"},
    {"t trop grand", {"ex.txt", "a", "-t", "86401"}, "-t : temps invalide : 86401 (en secondes, de 1 a 86400)"},
    {"m trop grand", {"ex.txt", "a", "-m", "1048577"}, "-m : memoire invalide : 1048577 (en Mo, de 16 a 1048576)"},
    {"o vide", {"ex.txt", "a", "-o", ""}, "-o : dossier vide"},
    {"o vide pour la page", {"-w", "ex.txt", "-o", ""}, "-o : nom de page vide"},
    {"o vide avant -w", {"-o", "", "ex.txt", "-w"}, "-o : nom de page vide"},
    {"g vide", {"ex.txt", "a", "-g", ""}, "-g : nom de feuille vide"},
    {"valeur manquante", {"ex.txt", "a", "-j"}, "valeur manquante apres -j"},
    {"exercice seul", {"-f", "ex.txt"}, "aucun rendu a corriger apres l'exercice"},
    {"nom vide apres --", {"ex.txt", "--", ""}, "nom de fichier vide"},
    {"rien", {"-f", "--"}, "exercice manquant (tarvik-note -h : l'aide)"},
};

class options_note_refusees : public ::testing::TestWithParam<cas_refus_options> {};

TEST_P(options_note_refusees, message)
{
    options_note options;
    String erreur;
    // Only the result and the message are checked; what a refused reading leaves in options is not
    // fixed here.
    EXPECT_FALSE(lire_options_note(GetParam().arguments, options, erreur));
    EXPECT_EQ(GetParam().erreur, erreur);
}

INSTANTIATE_TEST_SUITE_P(table, options_note_refusees, ::testing::ValuesIn(refus),
                         outils_machine::nom_du_cas<cas_refus_options>);

}  // namespace
