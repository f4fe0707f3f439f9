// The grammar: line records built from a source, their line numbers, and the trace.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "parse_supl.h"

namespace {

struct analyse {
    list_acc_tpe_ligne lignes;
    String trace;
};

// Runs scanner and parser over a whole source and keeps both results. The parser reads its tokens
// through plexer, so that must be set before parse; the scanner holds pointers to the two streams,
// which must outlive the parse. On a syntax error the process exits and nothing is returned.
analyse analyser(const String& source)
{
    std::istringstream entree(source);
    std::ostringstream trace;
    accFlexLexer scanner(&entree, &trace);
    class_acc_parser parser;
    parser.plexer = &scanner;
    EXPECT_EQ(0, parser.parse(trace));
    // Takes over the tree the parser built and frees it on return; the result carries its own list
    // of lines.
    std::unique_ptr<acc_tpen_fichier> programme(parser.pmodule_parse);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; the test for
    // null below then keeps the failure from becoming a crash.
    EXPECT_NE(nullptr, programme);
    return {programme ? programme->sequence() : list_acc_tpe_ligne(), trace.str()};
}

// Short name for the tables: line counter, kind of line (0 instruction, 1 directive, 2 empty line,
// 3 label), instruction number, operand text.
typedef acc_tpe_ligne r;

}  // namespace

TEST(Grammaire, ConstruitUnEnregistrementParLigne)
{
    // The number recorded is the scanner's counter once the line end has been read, so NOP on the
    // first line gives 2. A TAB leaves the counter alone: "\tLOAD 5" gives an empty line at 1,
    // then LOAD at 2. Indexed operands are rewritten as "X+" and the address, whatever the spacing
    // or case of the x. END leaves no record.
    const struct { const char* source; list_acc_tpe_ligne attendu; } cas[] = {
        {"END", {}},
        {"NOP\nEND", {r(2, ordre_instruction, inst_nop, "")}},
        {"\n\nLOAD 5,X\nEND", {r(2, 2, 2, ""), r(3, 2, 2, ""), r(4, 0, 0, "X+5")}},
        {"\nloop:\nEND", {r(2, 2, 2, ""), r(3, 3, 3, "loop:")}},
        {"ORG\nORG $10\nEND", {r(2, 1, 0, ""), r(3, 1, 0, "$10")}},
        // Every mnemonic accepts every operand form here; the machine decides later.
        {"NOP 5\nLOADI 5,X\nLOAD 5 , x\nLOAD $1F,X\nBEQ fin:\nEND",
         {r(2, 0, 39, "5"), r(3, 0, 1, "X+5"), r(4, 0, 0, "X+5"), r(5, 0, 0, "X+$1F"), r(6, 0, 28, "fin:")}},
        {"/* rien */\n   \nEND", {r(2, 2, 2, ""), r(3, 2, 2, "")}},
        // A TAB ends a line without moving the line counter.
        {"\tLOAD 5\nEND", {r(1, 2, 2, ""), r(2, 0, 0, "5")}},
        {"LOAD\t\nEND", {r(1, 0, 0, ""), r(2, 2, 2, "")}},
        {"load -12\nadd %0101\nEND   /* fin */  ", {r(2, 0, 0, "-12"), r(3, 0, 11, "%0101")}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.attendu, analyser(c.source).lignes) << "source: " << c.source;
}

TEST(Grammaire, NumerosDInstructionEtTrace)
{
    // Trace numbers are not unique: MUL and ADD share 4,10, while SUB, CMP and CMPI share 4,11.
    // The instruction number and the word in the trace tell them apart. MULI is not in the table
    // because the grammar refuses it, as ErreurDeSyntaxe shows.
    const struct { const char* mot; numero_instruction numero; const char* trace; } cas[] = {
        {"LOAD", inst_load, "4"}, {"LOADI", inst_loadi, "4,3"}, {"STORE", inst_store, "4,2"},
        {"TAXL", inst_taxl, "4,4"}, {"TAXH", inst_taxh, "4,5"}, {"TXLA", inst_txla, "4,6"},
        {"TXHA", inst_txha, "4,7"}, {"XAXL", inst_xaxl, "4,8"}, {"XAXH", inst_xaxh, "4,9"},
        {"MUL", inst_mul, "4,10"}, {"ADD", inst_add, "4,10"}, {"ADDI", inst_addi, "4,13"},
        {"SUB", inst_sub, "4,11"}, {"SUBI", inst_subi, "4,14"}, {"CMP", inst_cmp, "4,11"},
        {"CMPI", inst_cmpi, "4,11"}, {"NEG", inst_neg, "4,12"}, {"AND", inst_and, "4,15"},
        {"ANDI", inst_andi, "4,22"}, {"OR", inst_or, "4,16"}, {"ORI", inst_ori, "4,23"},
        {"XOR", inst_xor, "4,17"}, {"XORI", inst_xori, "4,24"}, {"NOT", inst_not, "4,18"},
        {"ASR", inst_asr, "4,19"}, {"LSR", inst_lsr, "4,20"}, {"LSL", inst_lsl, "4,21"},
        {"BEQ", inst_beq, "4,25"}, {"BNE", inst_bne, "4,26"}, {"BLT", inst_blt, "4,27"},
        {"BLE", inst_ble, "4,28"}, {"BGE", inst_bge, "4,29"}, {"BGT", inst_bgt, "4,30"},
        {"BC", inst_bc, "4,31"}, {"BNC", inst_bnc, "4,32"}, {"BV", inst_bv, "4,33"},
        {"BNV", inst_bnv, "4,34"}, {"B", inst_b, "4,35"}, {"NOP", inst_nop, "4,36"},
    };
    for (const auto& c : cas) {
        const analyse a = analyser(String(c.mot) + "\nEND");
        EXPECT_EQ(list_acc_tpe_ligne{r(2, 0, c.numero, "")}, a.lignes) << c.mot;
        // The order is that of the parser's reductions: the empty list before anything is read,
        // then the mnemonic, its missing address, the whole instruction, its addition to the list,
        // and the end.
        const String attendu = "1 --> generation liste vide ligne\n" + String(c.trace) + " --> instruction " + c.mot
            + "\n3 --> aucune adresse\n2 --> instruction\n1,2 --> ajoute ligne liste\n0 --> parsing termine\n";
        EXPECT_EQ(attendu, a.trace) << c.mot;
    }
}

TEST(Grammaire, TraceDesAutresFormesDeLigne)
{
    // The same word "a:" is traced by rule 7 in both places, then by 3,4 as an operand and by 2,4
    // as a label line.
    EXPECT_EQ("1 --> generation liste vide ligne\n"
              "5 --> directive ORG\n3 --> aucune adresse\n2,2 --> directive\n1,2 --> ajoute ligne liste\n"
              "4 --> instruction LOAD\n7 --> a:\n3,4 --> adressage direct\n2 --> instruction\n1,2 --> ajoute ligne liste\n"
              "7 --> a:\n2,4 --> ETIQUETTE\n1,2 --> ajoute ligne liste\n"
              "2,5 --> LIGNE VIDE\n1,2 --> ajoute ligne liste\n"
              "0 --> parsing termine\n",
              analyser("ORG\nLOAD a:\na:\n\nEND").trace);
}

TEST(Grammaire, LaTraceEstEcriteSeulementSiDemandee)
{
    std::ostringstream os;
    // The fourth argument switches the trace on; with 0 the stream stays untouched.
    acc_debuger_law(4, 10, "instruction ADD", 0, os);
    EXPECT_EQ("", os.str());
    acc_debuger_law(4, 10, "instruction ADD", 1, os);
    acc_debuger_law(0, 1, "parsing termine", 1, os);
    EXPECT_EQ("4,10 --> instruction ADD\n0 --> parsing termine\n", os.str());
}

TEST(Grammaire, UneLigneDeTraceFixeEstFaiteUneFoisEtEcriteCommeLesAutres)
{
    // A sub-rule of 1 is not written, so 0,1 gives "0", but a sub-rule of 0 is: "12,0". An empty
    // explanation still leaves the arrow and its space.
    const struct { int law; int sublaw; const char* explication; const char* ligne; } cas[] = {
        {0, 1, "parsing termine", "0 --> parsing termine\n"},
        {2, 5, "LIGNE VIDE", "2,5 --> LIGNE VIDE\n"},
        {4, 36, "instruction NOP", "4,36 --> instruction NOP\n"},
        {12, 0, "", "12,0 --> \n"},
    };
    for (const auto& c : cas) {
        const String ligne = ligne_trace(c.law, c.sublaw, c.explication);
        EXPECT_EQ(c.ligne, ligne);
        std::ostringstream ecrite, attendue;
        ecrire_trace(ligne, 1, ecrite);
        acc_debuger_law(c.law, c.sublaw, c.explication, 1, attendue);
        EXPECT_EQ(attendue.str(), ecrite.str()) << c.ligne;
        std::ostringstream muette;
        ecrire_trace(ligne, 0, muette);
        EXPECT_EQ("", muette.str()) << c.ligne;
    }
}

TEST(Grammaire, ErreurDeSyntaxe)
{
    // The messages are regular expressions searched for in the error output of a child process,
    // hence the escaped "?" and the entries that give only part of the text. The line is the
    // scanner's counter at the refused word: the line end after END has already moved it to 3. A
    // label must stand alone on its line, and after "LOAD\t" the 5 starts a new line, where no
    // operand may stand.
    const struct { const char* source; const char* message; } cas[] = {
        {"LOAD 5 6\nEND", "ERREUR de syntaxe en ligne 1 :\n  tentative de decodage de la chaine debutant par \"6\"\n"
                          "  peut-etre est-ce une etiquette ne finissant pas par \":\" \\?\n"},
        {"loop: LOAD 5\nEND", "en ligne 1 :\n  tentative de decodage de la chaine debutant par \"LOAD\"\n"},
        {"NOP\nMULI 5\nEND", "en ligne 2 :\n  tentative de decodage de la chaine debutant par \"MULI\"\n"},
        {"LOAD , X\nEND", "en ligne 1 :\n  tentative de decodage de la chaine debutant par \",\"\n"},
        {"", "en ligne 1 :\nLa fin de programme \"END\" est peut-etre manquante \\?\n"},
        {"NOP\n", "en ligne 2 :\nLa fin de programme \"END\" est peut-etre manquante \\?\n"},
        {"LOAD 5\nEND\n", "en ligne 3 :\n  tentative de decodage de la chaine debutant par \"\n\"\n"},
        {"LOAD\t5\nEND", "en ligne 1 :\n  tentative de decodage de la chaine debutant par \"5\"\n"},
        {"END\tNOP", "en ligne 1 :\n  tentative de decodage de la chaine debutant par \"\t\"\n"},
    };
    for (const auto& c : cas)
        EXPECT_EXIT(analyser(c.source), testing::ExitedWithCode(1), c.message) << c.source;
}
