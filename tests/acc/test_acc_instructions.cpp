// The instruction tables, sizes and first bytes of all 40 instruction numbers.
#include <gtest/gtest.h>

#include "outils_acc.h"

using namespace outils_acc;

namespace {

// The instruction set, row by row: number, code, inherent, immediate, size, first byte(s).
struct ligne_table {
    // Doubles as the row's position: the first test checks that row n holds number n, so a new row
    // must go in at its own number.
    numero_instruction inst;
    const char* mnemonique;
    // Shared by the direct and immediate forms of one operation, as LOAD and LOADI both have 0.
    // The 40 numbers therefore use only codes 0 to 31.
    int code;
    int inherent;
    int immediat;
    // Bytes in the machine file: 1 for inherent, 2 for immediate, 3 for the instructions with a
    // 16-bit operand.
    int taille;
    // Equals code * 4 plus the mode: 0 inherent, 1 immediate, 2 direct. SUB has code 10, so 42 =
    // 0x2A, and SUBI gives 41 = 0x29.
    int octet;           // inherent / immediate / direct
    // One more than the direct byte, as in 0x2A and 0x2B for SUB.
    int octet_indirect;  // memory instructions only, else -1
};

// Written out by hand instead of computed, so that the program's own tables are checked against
// independent values. A forgotten row would be filled with zeros and fail the order check.
const ligne_table table_conception[nombre_instructions] = {
    {inst_load, "LOAD", 0, 0, 0, 3, 0x02, 0x03},    {inst_loadi, "LOADI", 0, 0, 1, 2, 0x01, -1},
    {inst_store, "STORE", 1, 0, 0, 3, 0x06, 0x07},   {inst_taxl, "TAXL", 2, 1, 0, 1, 0x08, -1},
    {inst_taxh, "TAXH", 3, 1, 0, 1, 0x0C, -1},      {inst_txla, "TXLA", 4, 1, 0, 1, 0x10, -1},
    {inst_txha, "TXHA", 5, 1, 0, 1, 0x14, -1},      {inst_xaxl, "XAXL", 6, 1, 0, 1, 0x18, -1},
    {inst_xaxh, "XAXH", 7, 1, 0, 1, 0x1C, -1},      {inst_mul, "MUL", 8, 0, 0, 3, 0x22, 0x23},
    {inst_muli, "(MULI)", 8, 0, 1, 2, 0x21, -1},   {inst_add, "ADD", 9, 0, 0, 3, 0x26, 0x27},
    {inst_addi, "ADDI", 9, 0, 1, 2, 0x25, -1},     {inst_sub, "SUB", 10, 0, 0, 3, 0x2A, 0x2B},
    {inst_subi, "SUBI", 10, 0, 1, 2, 0x29, -1},    {inst_cmp, "CMP", 11, 0, 0, 3, 0x2E, 0x2F},
    {inst_cmpi, "CMPI", 11, 0, 1, 2, 0x2D, -1},    {inst_neg, "NEG", 12, 1, 0, 1, 0x30, -1},
    {inst_and, "AND", 13, 0, 0, 3, 0x36, 0x37},   {inst_andi, "ANDI", 13, 0, 1, 2, 0x35, -1},
    {inst_or, "OR", 14, 0, 0, 3, 0x3A, 0x3B},    {inst_ori, "ORI", 14, 0, 1, 2, 0x39, -1},
    {inst_xor, "XOR", 15, 0, 0, 3, 0x3E, 0x3F},   {inst_xori, "XORI", 15, 0, 1, 2, 0x3D, -1},
    {inst_not, "NOT", 16, 1, 0, 1, 0x40, -1},     {inst_asr, "ASR", 17, 1, 0, 1, 0x44, -1},
    {inst_lsr, "LSR", 18, 1, 0, 1, 0x48, -1},     {inst_lsl, "LSL", 19, 1, 0, 1, 0x4C, -1},
    {inst_beq, "BEQ", 20, 0, 0, 3, 0x52, 0x53},   {inst_bne, "BNE", 21, 0, 0, 3, 0x56, 0x57},
    {inst_blt, "BLT", 22, 0, 0, 3, 0x5A, 0x5B},   {inst_ble, "BLE", 23, 0, 0, 3, 0x5E, 0x5F},
    {inst_bge, "BGE", 24, 0, 0, 3, 0x62, 0x63},   {inst_bgt, "BGT", 25, 0, 0, 3, 0x66, 0x67},
    {inst_bc, "BC", 26, 0, 0, 3, 0x6A, 0x6B},    {inst_bnc, "BNC", 27, 0, 0, 3, 0x6E, 0x6F},
    {inst_bv, "BV", 28, 0, 0, 3, 0x72, 0x73},    {inst_bnv, "BNV", 29, 0, 0, 3, 0x76, 0x77},
    {inst_b, "B", 30, 0, 0, 3, 0x7A, 0x7B},     {inst_nop, "NOP", 31, 1, 0, 1, 0x7C, -1},
};

}  // namespace

TEST(JeuInstructions, TablesSelonLaConception)
{
    for (const ligne_table& l : table_conception) {
        SCOPED_TRACE(l.mnemonique);
        // The design's rows are in instruction number order.
        EXPECT_EQ(&l - table_conception, l.inst);
        // The program's table must be indexable by instruction number, each entry carrying its own
        // index.
        EXPECT_EQ(l.inst, table_instructions[l.inst].numero);
        // The MULI row has its text in parentheses, so only its mnemonic is left out of the
        // comparison; its other columns are still checked.
        if (l.inst != inst_muli) {
            EXPECT_STREQ(l.mnemonique, table_instructions[l.inst].mnemonique);
        }
        EXPECT_EQ(l.code, internal_code[l.inst]);
        EXPECT_EQ(l.inherent, internal_inherent[l.inst]);
        EXPECT_EQ(l.immediat, internal_immediat[l.inst]);
        // The two modes exclude each other, which the choice of 0, 1 or 2 in the first byte relies
        // on.
        EXPECT_FALSE(internal_inherent[l.inst] && internal_immediat[l.inst]);
        EXPECT_EQ(l.taille, taille_instruction(l.inst));
        EXPECT_EQ(l.octet, internal_code[l.inst] * 4 + (l.inherent ? 0 : l.immediat ? 1 : 2));
    }
    // Number 28 is BEQ. From there on, NOP (39) included, replace() turns a label operand into a
    // distance instead of an address.
    EXPECT_EQ(28, premiere_instruction_relative);
}

// Every instruction assembled alone, with a plain and with an indirect operand.
TEST(JeuInstructions, PremierOctetEtTailleDansLeFichierMachine)
{
    for (const ligne_table& l : table_conception) {
        SCOPED_TRACE(l.mnemonique);
        acc_tpen_fichier direct = programme({instr(l.inst, "$1234")});
        // Four header bytes come first, the total length and then the load address, each high byte
        // first. The total is at most 7 here, so its high byte is 0.
        std::vector<int> attendu{0x00, 4 + l.taille, 0x00, 0x00, l.octet};
        // An immediate operand keeps only its low byte: $1234 gives 0x34.
        if (l.taille == 2)
            attendu.push_back(0x34);
        if (l.taille == 3) {
            attendu.push_back(0x12);
            attendu.push_back(0x34);
        }
        EXPECT_EQ(attendu, octets(direct));
        EXPECT_EQ(4 + l.taille, direct.taille_machine());

        // The "X+" form changes the first byte alone; the operand bytes stay 0x12 0x34.
        acc_tpen_fichier indirect = programme({instr(l.inst, "X+$1234")});
        if (l.octet_indirect >= 0)
            attendu[4] = l.octet_indirect;
        // Inherent and immediate instructions ignore the "X+" form.
        EXPECT_EQ(attendu, octets(indirect));
    }
}

TEST(JeuInstructions, ExemplesDeLaConception)
{
    // The expected bytes leave out the header. Operands are cut to the instruction's width: $1FF
    // becomes 0xFF for LOADI, and 4294967293, which is 2^32 - 3, becomes 0xFF 0xFD for B.
    const struct { acc_tpe_ligne ligne; std::vector<int> octets; } cas[] = {
        {instr(inst_nop), {0x7C}},
        {instr(inst_loadi, "5"), {0x01, 0x05}},
        {instr(inst_load, "$1234"), {0x02, 0x12, 0x34}},
        {instr(inst_load, "X+$10"), {0x03, 0x00, 0x10}},
        {instr(inst_loadi, "$1FF"), {0x01, 0xFF}},
        {instr(inst_loadi, "X+5"), {0x01, 0x05}},
        {instr(inst_taxl, "12"), {0x08}},
        {instr(inst_taxl, "X+12"), {0x08}},
        {instr(inst_nop, "fin:"), {0x7C}},
        {instr(inst_store, "X+0"), {0x07, 0x00, 0x00}},
        {instr(inst_b, "4294967293"), {0x7A, 0xFF, 0xFD}},
        {instr(inst_addi, "-1"), {0x25, 0xFF}},
        {instr(inst_cmpi, "%1010"), {0x2D, 0x0A}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne.adresse());
        acc_tpen_fichier p = programme({c.ligne});
        std::vector<int> tout = octets(p);
        // Must stop the test on failure, since begin() + 4 below needs at least four bytes.
        ASSERT_GE(tout.size(), 4u);
        EXPECT_EQ(c.octets, std::vector<int>(tout.begin() + 4, tout.end()));
        // The low length byte is enough: no case exceeds 7 bytes.
        EXPECT_EQ(static_cast<int>(tout.size()), tout[1]);
    }
}
