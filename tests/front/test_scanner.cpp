// The scanner: tokens, their texts, the line counter, and the characters that stop a run.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "lex_acc.h"
#include "parse_acc.h"

namespace {

// A token as the tests compare it: the code yylex returned, then the exact source text it covers.
typedef std::pair<int, String> jeton;

// Scans a whole source and gives its tokens in order. The text is copied at each step because
// YYText points into the scanner's own buffer, which the next yylex call may overwrite. Sources
// that make the scanner exit never return from here, so those tests call it inside EXPECT_EXIT.
std::vector<jeton> jetons(const String& source)
{
    // Both streams are declared before the scanner, which holds on to them, so they are destroyed
    // after it.
    std::istringstream entree(source);
    std::ostringstream sortie;
    accFlexLexer scanner(&entree, &sortie);
    std::vector<jeton> resultat;
    // Code 0 is the end of input and is not stored: a source with nothing but blanks or comments
    // gives an empty vector.
    for (int code; (code = scanner.yylex()) != 0;)
        resultat.emplace_back(code, String(scanner.YYText(), static_cast<std::size_t>(scanner.YYLeng())));
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not compile
    // in a function that returns a vector.
    EXPECT_STREQ("", scanner.YYText()) << "no token text at the end of input";
    EXPECT_TRUE(sortie.str().empty()) << "the scanner never writes to its output stream";
    return resultat;
}

struct cas_jetons {
    const char* source;
    std::vector<jeton> attendus;
};

// The text counts as well as the code, since a TAB comes back with the same TOKEN_NOUVLIGNE but
// with the text "\t".
const jeton nl{TOKEN_NOUVLIGNE, "\n"};

}  // namespace

TEST(Scanner, DecoupeLesJetons)
{
    const cas_jetons cas[] = {
        {"LOAD 5\n", {{TOKEN_LOAD, "LOAD"}, {TOKEN_NOMBRE, "5"}, nl}},
        {"load $1f , x", {{TOKEN_LOAD, "load"}, {TOKEN_NOMBRE, "$1f"}, {TOKEN_VIRGULE, ","}, {TOKEN_X, "x"}}},
        {"BEQ loop:", {{TOKEN_BEQ, "BEQ"}, {TOKEN_ETIQUETTE, "loop:"}}},
        // A keyword wins a tie with a hexadecimal word of its length, a longer number wins.
        {"ADD", {{TOKEN_ADD, "ADD"}}},
        {"ADD5", {{TOKEN_NOMBRE, "ADD5"}}},
        {"ADDI5", {{TOKEN_ADDI, "ADDI"}, {TOKEN_NOMBRE, "5"}}},
        {"LOAD5", {{TOKEN_LOAD, "LOAD"}, {TOKEN_NOMBRE, "5"}}},
        {"LOADI5", {{TOKEN_LOADI, "LOADI"}, {TOKEN_NOMBRE, "5"}}},
        {"NOPE", {{TOKEN_NOP, "NOP"}, {TOKEN_NOMBRE, "E"}}},
        {"bc BC5 B0 BE b $B 0B", {{TOKEN_BC, "bc"}, {TOKEN_NOMBRE, "BC5"}, {TOKEN_NOMBRE, "B0"},
                                  {TOKEN_NOMBRE, "BE"}, {TOKEN_B, "b"}, {TOKEN_NOMBRE, "$B"}, {TOKEN_NOMBRE, "0B"}}},
        // A name followed by a colon beats every keyword and number that starts it.
        {"LOAD: END: x: 5: a_B9:", {{TOKEN_ETIQUETTE, "LOAD:"}, {TOKEN_ETIQUETTE, "END:"}, {TOKEN_ETIQUETTE, "x:"},
                                    {TOKEN_ETIQUETTE, "5:"}, {TOKEN_ETIQUETTE, "a_B9:"}}},
        {"12 -12 $1F %0101 %19 FF -FF", {{TOKEN_NOMBRE, "12"}, {TOKEN_NOMBRE, "-12"}, {TOKEN_NOMBRE, "$1F"},
                                         {TOKEN_NOMBRE, "%0101"}, {TOKEN_NOMBRE, "%19"}, {TOKEN_NOMBRE, "FF"},
                                         {TOKEN_NOMBRE, "-FF"}}},
        {"MULI muli", {{TOKEN_MULI, "MULI"}, {TOKEN_MULI, "muli"}}},
        {"ORG org END end X x", {{TOKEN_ORG, "ORG"}, {TOKEN_ORG, "org"}, {TOKEN_END, "END"}, {TOKEN_END, "end"},
                                 {TOKEN_X, "X"}, {TOKEN_X, "x"}}},
        // Comments run to the last reachable "*/" of the line.
        {"/* 2*3 */", {}},
        {"/**/", {}},
        {"/* a */ LOAD 5 /* b */", {}},
        {"/* a */ LOAD 5", {{TOKEN_LOAD, "LOAD"}, {TOKEN_NOMBRE, "5"}}},
        {"LOAD 5 /* = 02 00 05 */\n", {{TOKEN_LOAD, "LOAD"}, {TOKEN_NOMBRE, "5"}, nl}},
        {"\tNOP", {{TOKEN_NOUVLIGNE, "\t"}, {TOKEN_NOP, "NOP"}}},
        {"", {}},
        {"   ", {}},
    };
    for (const cas_jetons& c : cas)
        EXPECT_EQ(c.attendus, jetons(c.source)) << "source: " << c.source;
}

TEST(Scanner, TousLesMotsClesDansLesDeuxCasses)
{
    const struct { const char* mot; int code; } mots[] = {
        {"load", TOKEN_LOAD}, {"loadi", TOKEN_LOADI}, {"store", TOKEN_STORE}, {"taxl", TOKEN_TAXL},
        {"taxh", TOKEN_TAXH}, {"txla", TOKEN_TXLA}, {"txha", TOKEN_TXHA}, {"xaxl", TOKEN_XAXL},
        {"xaxh", TOKEN_XAXH}, {"mul", TOKEN_MUL}, {"muli", TOKEN_MULI}, {"add", TOKEN_ADD},
        {"addi", TOKEN_ADDI}, {"sub", TOKEN_SUB}, {"subi", TOKEN_SUBI}, {"cmp", TOKEN_CMP},
        {"cmpi", TOKEN_CMPI}, {"neg", TOKEN_NEG}, {"and", TOKEN_AND}, {"andi", TOKEN_ANDI},
        {"or", TOKEN_OR}, {"ori", TOKEN_ORI}, {"xor", TOKEN_XOR}, {"xori", TOKEN_XORI},
        {"not", TOKEN_NOT}, {"asr", TOKEN_ASR}, {"lsr", TOKEN_LSR}, {"lsl", TOKEN_LSL},
        {"beq", TOKEN_BEQ}, {"bne", TOKEN_BNE}, {"blt", TOKEN_BLT}, {"ble", TOKEN_BLE},
        {"bge", TOKEN_BGE}, {"bgt", TOKEN_BGT}, {"bc", TOKEN_BC}, {"bnc", TOKEN_BNC},
        {"bv", TOKEN_BV}, {"bnv", TOKEN_BNV}, {"b", TOKEN_B}, {"nop", TOKEN_NOP},
        {"x", TOKEN_X}, {"org", TOKEN_ORG}, {"end", TOKEN_END},
    };
    for (const auto& m : mots) {
        String majuscules = m.mot;
        // Plain arithmetic on the letter, 'l' - 'a' + 'A' giving 'L'; it holds only for lower-case
        // letters, so a word added to the table must contain nothing else.
        for (char& c : majuscules)
            c = static_cast<char>(c - 'a' + 'A');
        // The line feed keeps the two spellings apart, as the scanner would otherwise try to match
        // across them. The parentheses around the vector stop the macro from splitting its
        // arguments at the commas inside the braces.
        EXPECT_EQ((std::vector<jeton>{{m.code, m.mot}, nl, {m.code, majuscules}}),
                  jetons(String(m.mot) + "\n" + majuscules));
    }
}

TEST(Scanner, CompteurDeLignes)
{
    std::istringstream entree("LOAD 5\n\tNOP\n\nEND");
    std::ostringstream sortie;
    // The counter is a global that outlives each scanner. A value other than 1 is put in first, so
    // that the next check fails if the constructor leaves it alone.
    acclineno = 42;
    accFlexLexer scanner(&entree, &sortie);
    EXPECT_EQ(1, lineno()) << "constructing a scanner resets the counter";
    std::vector<int> lignes;
    while (scanner.yylex() != 0)
        lignes.push_back(lineno());
    // LOAD 5 LF TAB NOP LF LF END: a line feed moves the counter as it is returned, a TAB never.
    EXPECT_EQ((std::vector<int>{1, 1, 2, 2, 2, 3, 4, 4}), lignes);
    // By flex's convention 1 means that no further input follows, so the end of the stream ends
    // the scan.
    EXPECT_EQ(1, accwrap());
}

TEST(Scanner, CaractereNonReconnuArreteLaCompilation)
{
    // Each message is a regular expression searched for in the standard error, hence the escaped
    // question mark. The character named is the first one no rule accepts: in "$5:" the number $5
    // is taken and the colon is left over, while "BEQ loop" fails on the l because a name needs
    // its colon.
    const struct { const char* source; const char* message; } cas[] = {
        {"Load 5", "ERREUR ligne 1 : instruction non reconnue : L\n\n        Est-ce une etiquette \\?\n"},
        {"BEQ loop", "ERREUR ligne 1 : instruction non reconnue : l\n"},
        {"$5:", "ERREUR ligne 1 : instruction non reconnue : :\n"},
        {"--5", "ERREUR ligne 1 : instruction non reconnue : -\n"},
        {"/* a-b */", "ERREUR ligne 1 : instruction non reconnue : /\n"},
        {"/*/", "ERREUR ligne 1 : instruction non reconnue : /\n"},
        {"/* deja vu; */", "ERREUR ligne 1 : instruction non reconnue : /\n"},
        {"\n\nNOP\r\n", "ERREUR ligne 3 : instruction non reconnue : \r\n"},
        {"NOP\n\xe9t\xe9", "ERREUR ligne 2 : instruction non reconnue : \xe9\n"},
    };
    for (const auto& c : cas)
        EXPECT_EXIT(jetons(c.source), testing::ExitedWithCode(1), c.message) << c.source;
}

// A NUL byte stops the run wherever it stands, in the middle of a token too (a label or a
// word it cuts short once made the scanner leave its tables).
TEST(Scanner, OctetNulArreteLaCompilation)
{
    // The lengths are given explicitly because a String built from a bare literal would end at the
    // NUL. They count that byte: "NOP\n" 4, "boucle:" 7, the NUL 1 and "END" 3 make 15. The
    // patterns stop before the rejected character.
    const struct { const char* nom; String source; const char* message; } cas[] = {
        {"apres un blanc", String("NOP \0", 5), "ERREUR ligne 1 : instruction non reconnue : "},
        {"apres une etiquette", String("NOP\nboucle:\0END", 15), "ERREUR ligne 2 : instruction non reconnue : "},
        {"apres un mot", String("NOP\0\nEND", 8), "ERREUR ligne 1 : instruction non reconnue : "},
        {"apres un nombre", String("LOAD $1F\0\nEND", 13), "ERREUR ligne 1 : instruction non reconnue : "},
        {"dans un commentaire", String("/* a\0 */\nEND", 12), "ERREUR ligne 1 : instruction non reconnue : "},
    };
    for (const auto& c : cas)
        EXPECT_EXIT(jetons(c.source), testing::ExitedWithCode(1), c.message) << c.nom;
}

TEST(Scanner, UnJetonDe16383CaracteresDepasseLeTampon)
{
    // Blanks yield no token, yet a run of them is one match and must fit in the buffer whole:
    // 16382 pass, one more ends the process with status 2.
    EXPECT_EQ(std::vector<jeton>{}, jetons(String(16382, ' ')));
    EXPECT_EXIT(jetons(String(16383, ' ')), testing::ExitedWithCode(2),
                "input buffer overflow, can't enlarge buffer because scanner uses REJECT");
    EXPECT_EXIT(jetons("/*" + String(20000, '*') + "*/"), testing::ExitedWithCode(2),
                "input buffer overflow, can't enlarge buffer because scanner uses REJECT");
}

// The source is read in blocks: a long source is cut the same wherever a block ends, and
// its line feeds are all counted.
TEST(Scanner, UneLongueSourceEstDecoupeeCommeSesLignes)
{
    // Leading blanks shift the text against the block ends. With none, byte 8192 is the blank
    // after a "load"; with 6, it is the "/" that closes a comment.
    for (int decalage = 0; decalage < 7; ++decalage) {
        const String ligne = "load $1f , x /* 2*3 */\n";
        String source(static_cast<std::size_t>(decalage), ' ');
        // The line has 23 characters, so 24576 / 23 + 1 gives 1069 lines, or 24587 characters,
        // just over three times 8192.
        const int nombre_lignes = 3 * 8192 / static_cast<int>(ligne.size()) + 1;
        for (int i = 0; i < nombre_lignes; ++i)
            source += ligne;
        std::istringstream entree(source);
        std::ostringstream sortie;
        accFlexLexer scanner(&entree, &sortie);
        std::vector<jeton> attendus{{TOKEN_LOAD, "load"}, {TOKEN_NOMBRE, "$1f"}, {TOKEN_VIRGULE, ","},
                                    {TOKEN_X, "x"}, nl};
        int lus = 0;
        for (int code; (code = scanner.yylex()) != 0; ++lus) {
            const jeton j(code, String(scanner.YYText(), static_cast<std::size_t>(scanner.YYLeng())));
            // ASSERT stops at the first wrong token; after one bad cut the following ones could
            // fail by the thousand.
            ASSERT_EQ(attendus[static_cast<std::size_t>(lus) % attendus.size()], j) << "token " << lus;
        }
        // Without this total, 1069 * 5 = 5345, a scan that ended early would pass.
        EXPECT_EQ(nombre_lignes * static_cast<int>(attendus.size()), lus);
        EXPECT_EQ(nombre_lignes + 1, lineno());
    }
}
