// The instruction tables, sizes and first bytes of all 40 instruction numbers.
#include <gtest/gtest.h>

#include "outils_acc.h"

using namespace outils_acc;

namespace {

// The instruction set, row by row: number, code, inherent, immediate, size, first byte(s).
struct ligne_table {
    int inst;
    const char* mnemonique;
    int code;
    int inherent;
    int immediat;
    int taille;
    int octet;           // inherent / immediate / direct
    int octet_indirect;  // memory instructions only, else -1
};

const ligne_table table_conception[nombre_instructions] = {
    {0, "LOAD", 0, 0, 0, 3, 0x02, 0x03},    {1, "LOADI", 0, 0, 1, 2, 0x01, -1},
    {2, "STORE", 1, 0, 0, 3, 0x06, 0x07},   {3, "TAXL", 2, 1, 0, 1, 0x08, -1},
    {4, "TAXH", 3, 1, 0, 1, 0x0C, -1},      {5, "TXLA", 4, 1, 0, 1, 0x10, -1},
    {6, "TXHA", 5, 1, 0, 1, 0x14, -1},      {7, "XAXL", 6, 1, 0, 1, 0x18, -1},
    {8, "XAXH", 7, 1, 0, 1, 0x1C, -1},      {9, "MUL", 8, 0, 0, 3, 0x22, 0x23},
    {10, "(MULI)", 8, 0, 1, 2, 0x21, -1},   {11, "ADD", 9, 0, 0, 3, 0x26, 0x27},
    {12, "ADDI", 9, 0, 1, 2, 0x25, -1},     {13, "SUB", 10, 0, 0, 3, 0x2A, 0x2B},
    {14, "SUBI", 10, 0, 1, 2, 0x29, -1},    {15, "CMP", 11, 0, 0, 3, 0x2E, 0x2F},
    {16, "CMPI", 11, 0, 1, 2, 0x2D, -1},    {17, "NEG", 12, 1, 0, 1, 0x30, -1},
    {18, "AND", 13, 0, 0, 3, 0x36, 0x37},   {19, "ANDI", 13, 0, 1, 2, 0x35, -1},
    {20, "OR", 14, 0, 0, 3, 0x3A, 0x3B},    {21, "ORI", 14, 0, 1, 2, 0x39, -1},
    {22, "XOR", 15, 0, 0, 3, 0x3E, 0x3F},   {23, "XORI", 15, 0, 1, 2, 0x3D, -1},
    {24, "NOT", 16, 1, 0, 1, 0x40, -1},     {25, "ASR", 17, 1, 0, 1, 0x44, -1},
    {26, "LSR", 18, 1, 0, 1, 0x48, -1},     {27, "LSL", 19, 1, 0, 1, 0x4C, -1},
    {28, "BEQ", 20, 0, 0, 3, 0x52, 0x53},   {29, "BNE", 21, 0, 0, 3, 0x56, 0x57},
    {30, "BLT", 22, 0, 0, 3, 0x5A, 0x5B},   {31, "BLE", 23, 0, 0, 3, 0x5E, 0x5F},
    {32, "BGE", 24, 0, 0, 3, 0x62, 0x63},   {33, "BGT", 25, 0, 0, 3, 0x66, 0x67},
    {34, "BC", 26, 0, 0, 3, 0x6A, 0x6B},    {35, "BNC", 27, 0, 0, 3, 0x6E, 0x6F},
    {36, "BV", 28, 0, 0, 3, 0x72, 0x73},    {37, "BNV", 29, 0, 0, 3, 0x76, 0x77},
    {38, "B", 30, 0, 0, 3, 0x7A, 0x7B},     {39, "NOP", 31, 1, 0, 1, 0x7C, -1},
};

}  // namespace

TEST(JeuInstructions, TablesSelonLaConception)
{
    for (const ligne_table& l : table_conception) {
        SCOPED_TRACE(l.mnemonique);
        EXPECT_EQ(l.code, internal_code[l.inst]);
        EXPECT_EQ(l.inherent, internal_inherent[l.inst]);
        EXPECT_EQ(l.immediat, internal_immediat[l.inst]);
        EXPECT_FALSE(internal_inherent[l.inst] && internal_immediat[l.inst]);
        EXPECT_EQ(l.taille, taille_instruction(l.inst));
        EXPECT_EQ(l.octet, internal_code[l.inst] * 4 + (l.inherent ? 0 : l.immediat ? 1 : 2));
    }
    EXPECT_EQ(28, premiere_instruction_relative);
}

// Every instruction assembled alone, with a plain and with an indirect operand.
TEST(JeuInstructions, PremierOctetEtTailleDansLeFichierMachine)
{
    for (const ligne_table& l : table_conception) {
        SCOPED_TRACE(l.mnemonique);
        acc_tpen_fichier direct = programme({instr(l.inst, "$1234")});
        std::vector<int> attendu{0x00, 4 + l.taille, 0x00, 0x00, l.octet};
        if (l.taille == 2)
            attendu.push_back(0x34);
        if (l.taille == 3) {
            attendu.push_back(0x12);
            attendu.push_back(0x34);
        }
        EXPECT_EQ(attendu, octets(direct));
        EXPECT_EQ(4 + l.taille, direct.taille_machine());

        acc_tpen_fichier indirect = programme({instr(l.inst, "X+$1234")});
        if (l.octet_indirect >= 0)
            attendu[4] = l.octet_indirect;
        // Inherent and immediate instructions ignore the "X+" form.
        EXPECT_EQ(attendu, octets(indirect));
    }
}

TEST(JeuInstructions, ExemplesDeLaConception)
{
    const struct { acc_tpe_ligne ligne; std::vector<int> octets; } cas[] = {
        {instr(NOP), {0x7C}},
        {instr(LOADI, "5"), {0x01, 0x05}},
        {instr(LOAD, "$1234"), {0x02, 0x12, 0x34}},
        {instr(LOAD, "X+$10"), {0x03, 0x00, 0x10}},
        {instr(LOADI, "$1FF"), {0x01, 0xFF}},
        {instr(LOADI, "X+5"), {0x01, 0x05}},
        {instr(TAXL, "12"), {0x08}},
        {instr(TAXL, "X+12"), {0x08}},
        {instr(NOP, "fin:"), {0x7C}},
        {instr(STORE, "X+0"), {0x07, 0x00, 0x00}},
        {instr(B, "4294967293"), {0x7A, 0xFF, 0xFD}},
        {instr(ADDI, "-1"), {0x25, 0xFF}},
        {instr(CMPI, "%1010"), {0x2D, 0x0A}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne.adresse());
        acc_tpen_fichier p = programme({c.ligne});
        std::vector<int> tout = octets(p);
        ASSERT_GE(tout.size(), 4u);
        EXPECT_EQ(c.octets, std::vector<int>(tout.begin() + 4, tout.end()));
        EXPECT_EQ(static_cast<int>(tout.size()), tout[1]);
    }
}
