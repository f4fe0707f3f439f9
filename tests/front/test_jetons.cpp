// A line's words for an editor, cut by the scanner itself: where each lies and what it is,
// the comments and refused characters as the scanner sees them, and the scanner's state
// left as it was for an assembly under way.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "jetons.h"
#include "lex_acc.h"
#include "parse_acc.h"

namespace {

// A word as the table writes it: its text, its kind.
struct mot {
    String texte;
    genre_jeton genre;
    bool operator==(const mot& autre) const { return texte == autre.texte && genre == autre.genre; }
};

std::ostream& operator<<(std::ostream& flux, const mot& m)
{
    return flux << '"' << m.texte << "\" " << static_cast<int>(m.genre);
}

std::vector<mot> mots(const String& ligne)
{
    std::vector<mot> resultat;
    std::size_t fin = 0;
    for (const jeton_ligne& j : jetons_ligne(ligne)) {
        EXPECT_GE(j.debut, fin) << ligne << " : words in their order, apart";
        fin = j.debut + j.longueur;
        EXPECT_LE(fin, ligne.size()) << ligne;
        resultat.push_back({ligne.substr(j.debut, j.longueur), j.genre});
    }
    return resultat;
}

const genre_jeton instruction = genre_jeton::instruction;
const genre_jeton nombre = genre_jeton::nombre;
const genre_jeton etiquette = genre_jeton::etiquette;
const genre_jeton commentaire = genre_jeton::commentaire;
const genre_jeton invalide = genre_jeton::invalide;

}  // namespace

TEST(JetonsLigne, MotsDUneLigneCommeLeScannerLesCoupe)
{
    const struct {
        const char* nom;
        String ligne;
        std::vector<mot> attendus;
    } cas[] = {
        {"empty", "", {}},
        {"blanks", "   ", {}},
        {"an instruction", "        LOADI 5", {{"LOADI", instruction}, {"5", nombre}}},
        {"indexed", "load $1f , x", {{"load", instruction}, {"$1f", nombre}, {",", genre_jeton::virgule}, {"x", genre_jeton::registre}}},
        {"a label", "fin:", {{"fin:", etiquette}}},
        {"directives", "ORG $0100 END", {{"ORG", genre_jeton::directive}, {"$0100", nombre}, {"END", genre_jeton::directive}}},
        {"the longest word", "BEEF LOAD: NOPE", {{"BEEF", nombre}, {"LOAD:", etiquette}, {"NOP", instruction}, {"E", nombre}}},
        {"a tab separates as a line end", "\tADDI 3", {{"\t", genre_jeton::separateur}, {"ADDI", instruction}, {"3", nombre}}},
        {"a comment after the words", "B fin: /* a */", {{"B", instruction}, {"fin:", etiquette}, {"/* a */", commentaire}}},
        {"a comment to its last end", "/* somme */ B fin: /* b */", {{"/* somme */ B fin: /* b */", commentaire}}},
        {"a comment cut short by a character it cannot hold", "/* a */ LOAD @ /* b */",
         {{"/* a */", commentaire}, {"LOAD", instruction}, {"@", invalide}, {"/* b */", commentaire}}},
        // The scanner's comment holds no tab and no accent: its characters are then refused.
        {"a tab in a comment", "/*\t*/", {{"/", invalide}, {"*", invalide}, {"\t", genre_jeton::separateur},
                                          {"*", invalide}, {"/", invalide}}},
        {"an accent", "LOAD \xE9", {{"LOAD", instruction}, {"\xE9", invalide}}},
        {"mixed case is no word", "Load", {{"L", invalide}, {"o", invalide}, {"ad", nombre}}},
        {"a character no rule takes", "LOAD @", {{"LOAD", instruction}, {"@", invalide}}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.attendus, mots(c.ligne)) << c.nom;
}

TEST(JetonsLigne, InstructionsDeLaTable)
{
    const struct {
        const char* ligne;
        numero_instruction numero;
    } cas[] = {{"LOADI", inst_loadi}, {"bne", inst_bne}, {"MULI", inst_muli}, {"b", inst_b}, {"NOP", inst_nop}};
    for (const auto& c : cas) {
        const std::vector<jeton_ligne> jetons = jetons_ligne(c.ligne);
        ASSERT_EQ(1u, jetons.size()) << c.ligne;
        EXPECT_EQ(c.numero, jetons[0].numero) << c.ligne;
    }
}

TEST(JetonsLigne, UnMotTropLongEstRefuseJusquAuBoutDeLaLigne)
{
    const String ligne = "LOAD " + String(20000, '1');
    const std::vector<jeton_ligne> jetons = jetons_ligne(ligne);
    ASSERT_EQ(2u, jetons.size());
    EXPECT_EQ(genre_jeton::invalide, jetons[1].genre);
    EXPECT_EQ(5u, jetons[1].debut);
    EXPECT_EQ(ligne.size(), jetons[1].debut + jetons[1].longueur);
}

// A line cut between two tokens of a scan under way: that scan reads on with its own line
// counter, as without the call.
TEST(JetonsLigne, UnScanEnCoursNeVoitRien)
{
    const String source = "LOADI 1\nfin:\n  B fin:\nEND";
    auto lire = [&](bool couper) {
        std::istringstream entree(source);
        std::ostringstream sortie;
        accFlexLexer scanner(&entree, &sortie);
        std::vector<std::pair<int, int>> lus;  // token, line counter after it
        for (int code; (code = scanner.yylex()) != 0;) {
            lus.emplace_back(code, acclineno);
            if (couper)
                jetons_ligne("\tLOAD @ /* x */");
        }
        return lus;
    };
    const auto seul = lire(false);
    EXPECT_EQ(seul, lire(true));
    EXPECT_EQ(4, seul.back().second);
}
