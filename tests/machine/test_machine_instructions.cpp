// Every instruction's effect on A, X and the flags, at the boundaries of a byte.
#include <gtest/gtest.h>

#include "outils_machine.h"

using namespace outils_machine;

namespace {

// One instruction run from a state: its result, and the flags as "NZVC". Flags an
// instruction leaves unchanged keep the V and C of the start (and the N and Z of its A).
struct cas_instruction {
    const char* nom;
    depart avant;
    octets instruction;
    uint8_t a;
    uint16_t x;
    const char* nzvc;
};

const cas_instruction cas_instructions[] = {
    // LOAD: A = v, N Z set.
    {"LOADI 00", {0x12, 0, true, true}, immediate(inst_loadi, 0x00), 0x00, 0, "0111"},
    {"LOADI 7F", {0x12, 0, false, false}, immediate(inst_loadi, 0x7F), 0x7F, 0, "0000"},
    {"LOADI 80", {0x12, 0, true, true}, immediate(inst_loadi, 0x80), 0x80, 0, "1011"},
    {"LOADI FF", {0x12, 0, false, false}, immediate(inst_loadi, 0xFF), 0xFF, 0, "1000"},
    // ADD: V on signed overflow, C on a carry.
    {"ADDI 00+00", {0x00, 0, true, true}, immediate(inst_addi, 0x00), 0x00, 0, "0100"},
    {"ADDI 7F+01", {0x7F, 0, false, false}, immediate(inst_addi, 0x01), 0x80, 0, "1010"},
    {"ADDI FF+01", {0xFF, 0, false, false}, immediate(inst_addi, 0x01), 0x00, 0, "0101"},
    {"ADDI 80+80", {0x80, 0, false, false}, immediate(inst_addi, 0x80), 0x00, 0, "0111"},
    {"ADDI 7F+7F", {0x7F, 0, false, true}, immediate(inst_addi, 0x7F), 0xFE, 0, "1010"},
    {"ADDI 80+FF", {0x80, 0, false, false}, immediate(inst_addi, 0xFF), 0x7F, 0, "0011"},
    {"ADDI FF+FF", {0xFF, 0, true, false}, immediate(inst_addi, 0xFF), 0xFE, 0, "1001"},
    {"ADDI 7F+80", {0x7F, 0, true, true}, immediate(inst_addi, 0x80), 0xFF, 0, "1000"},
    // SUB: V when A and v differ in sign and the result has v's sign, C on a borrow.
    {"SUBI 00-00", {0x00, 0, true, true}, immediate(inst_subi, 0x00), 0x00, 0, "0100"},
    {"SUBI 00-01", {0x00, 0, false, false}, immediate(inst_subi, 0x01), 0xFF, 0, "1001"},
    {"SUBI 80-01", {0x80, 0, false, true}, immediate(inst_subi, 0x01), 0x7F, 0, "0010"},
    {"SUBI 7F-FF", {0x7F, 0, false, false}, immediate(inst_subi, 0xFF), 0x80, 0, "1011"},
    {"SUBI FF-FF", {0xFF, 0, true, true}, immediate(inst_subi, 0xFF), 0x00, 0, "0100"},
    {"SUBI 80-7F", {0x80, 0, false, false}, immediate(inst_subi, 0x7F), 0x01, 0, "0010"},
    {"SUBI 03-05", {0x03, 0, false, false}, immediate(inst_subi, 0x05), 0xFE, 0, "1001"},
    // CMP: the flags of SUB, A unchanged.
    {"CMPI 03 05", {0x03, 0, false, false}, immediate(inst_cmpi, 0x05), 0x03, 0, "1001"},
    {"CMPI 80 01", {0x80, 0, false, true}, immediate(inst_cmpi, 0x01), 0x80, 0, "0010"},
    {"CMPI 7F 7F", {0x7F, 0, true, true}, immediate(inst_cmpi, 0x7F), 0x7F, 0, "0100"},
    {"CMPI FF 00", {0xFF, 0, true, true}, immediate(inst_cmpi, 0x00), 0xFF, 0, "1000"},
    {"CMPI 00 FF", {0x00, 0, false, false}, immediate(inst_cmpi, 0xFF), 0x00, 0, "0001"},
    {"CMPI 7F 80", {0x7F, 0, false, false}, immediate(inst_cmpi, 0x80), 0x7F, 0, "1011"},
    // MUL: the low byte of the 16-bit product, C when it passes 255, V unchanged.
    {"MULI 10x10", {0x10, 0, false, false}, immediate(inst_muli, 0x10), 0x00, 0, "0101"},
    {"MULI 0Fx11", {0x0F, 0, true, true}, immediate(inst_muli, 0x11), 0xFF, 0, "1010"},
    {"MULI 7Fx02", {0x7F, 0, false, true}, immediate(inst_muli, 0x02), 0xFE, 0, "1000"},
    {"MULI FFxFF", {0xFF, 0, true, false}, immediate(inst_muli, 0xFF), 0x01, 0, "0011"},
    {"MULI 80x00", {0x80, 0, false, true}, immediate(inst_muli, 0x00), 0x00, 0, "0100"},
    // AND, OR, XOR: V = 0, C unchanged.
    {"ANDI FF&80", {0xFF, 0, true, true}, immediate(inst_andi, 0x80), 0x80, 0, "1001"},
    {"ANDI 7F&80", {0x7F, 0, true, true}, immediate(inst_andi, 0x80), 0x00, 0, "0101"},
    {"ORI 00|00", {0x00, 0, true, false}, immediate(inst_ori, 0x00), 0x00, 0, "0100"},
    {"ORI 7F|80", {0x7F, 0, true, true}, immediate(inst_ori, 0x80), 0xFF, 0, "1001"},
    {"XORI FF^FF", {0xFF, 0, true, false}, immediate(inst_xori, 0xFF), 0x00, 0, "0100"},
    {"XORI 7F^FF", {0x7F, 0, false, true}, immediate(inst_xori, 0xFF), 0x80, 0, "1001"},
    // NOT: V = 0, C unchanged.
    {"NOT 00", {0x00, 0, true, false}, inherente(inst_not), 0xFF, 0, "1000"},
    {"NOT FF", {0xFF, 0, true, true}, inherente(inst_not), 0x00, 0, "0101"},
    {"NOT 7F", {0x7F, 0, false, false}, inherente(inst_not), 0x80, 0, "1000"},
    {"NOT 80", {0x80, 0, true, true}, inherente(inst_not), 0x7F, 0, "0001"},
    // NEG: V when A was $80, C when A was not 0.
    {"NEG 00", {0x00, 0, true, true}, inherente(inst_neg), 0x00, 0, "0100"},
    {"NEG 01", {0x01, 0, false, false}, inherente(inst_neg), 0xFF, 0, "1001"},
    {"NEG 7F", {0x7F, 0, true, false}, inherente(inst_neg), 0x81, 0, "1001"},
    {"NEG 80", {0x80, 0, false, false}, inherente(inst_neg), 0x80, 0, "1011"},
    {"NEG FF", {0xFF, 0, false, false}, inherente(inst_neg), 0x01, 0, "0001"},
    // Shifts: C the bit shifted out, V = 0 (LSL: N xor C after).
    {"ASR 80", {0x80, 0, true, true}, inherente(inst_asr), 0xC0, 0, "1000"},
    {"ASR 81", {0x81, 0, true, false}, inherente(inst_asr), 0xC0, 0, "1001"},
    {"ASR 01", {0x01, 0, true, false}, inherente(inst_asr), 0x00, 0, "0101"},
    {"ASR 7F", {0x7F, 0, false, false}, inherente(inst_asr), 0x3F, 0, "0001"},
    {"ASR FF", {0xFF, 0, false, false}, inherente(inst_asr), 0xFF, 0, "1001"},
    {"LSR 80", {0x80, 0, true, true}, inherente(inst_lsr), 0x40, 0, "0000"},
    {"LSR 01", {0x01, 0, true, false}, inherente(inst_lsr), 0x00, 0, "0101"},
    {"LSR FF", {0xFF, 0, false, false}, inherente(inst_lsr), 0x7F, 0, "0001"},
    {"LSL 80", {0x80, 0, false, false}, inherente(inst_lsl), 0x00, 0, "0111"},
    {"LSL 40", {0x40, 0, false, true}, inherente(inst_lsl), 0x80, 0, "1010"},
    {"LSL C0", {0xC0, 0, true, false}, inherente(inst_lsl), 0x80, 0, "1001"},
    {"LSL 7F", {0x7F, 0, false, true}, inherente(inst_lsl), 0xFE, 0, "1010"},
    {"LSL FF", {0xFF, 0, true, false}, inherente(inst_lsl), 0xFE, 0, "1001"},
    {"LSL 00", {0x00, 0, true, true}, inherente(inst_lsl), 0x00, 0, "0100"},
    // Transfers with X: to X no flag changes, to A N Z set, V C unchanged.
    {"TAXL", {0x80, 0x1234, true, false}, inherente(inst_taxl), 0x80, 0x1280, "1010"},
    {"TAXH", {0xFF, 0x1234, false, true}, inherente(inst_taxh), 0xFF, 0xFF34, "1001"},
    {"TXLA FF", {0x00, 0x12FF, true, true}, inherente(inst_txla), 0xFF, 0x12FF, "1011"},
    {"TXLA 00", {0x7F, 0x1200, false, false}, inherente(inst_txla), 0x00, 0x1200, "0100"},
    {"TXHA 80", {0x00, 0x8000, false, true}, inherente(inst_txha), 0x80, 0x8000, "1001"},
    {"TXHA 00", {0x80, 0x00FF, true, false}, inherente(inst_txha), 0x00, 0x00FF, "0110"},
    {"XAXL", {0x7F, 0x1280, false, false}, inherente(inst_xaxl), 0x80, 0x127F, "1000"},
    {"XAXH", {0x00, 0xFF34, true, true}, inherente(inst_xaxh), 0xFF, 0x0034, "1011"},
    {"XAXH 00", {0xAB, 0x00CD, false, false}, inherente(inst_xaxh), 0x00, 0xABCD, "0100"},
    {"NOP", {0x80, 0x1234, true, true}, inherente(inst_nop), 0x80, 0x1234, "1011"},
};

class Instruction : public testing::TestWithParam<cas_instruction> {};

}  // namespace

TEST_P(Instruction, ResultatEtDrapeaux)
{
    const cas_instruction& c = GetParam();
    const octets prelude = preparer(c.avant);
    auto machine = machine_de(prelude + c.instruction + arret());
    ASSERT_EQ(fin_execution::arret, machine->executer());
    const uint16_t fin = static_cast<uint16_t>(prelude.size() + c.instruction.size());
    EXPECT_EQ(fin, machine->pc());
    EXPECT_EQ(c.a, machine->a());
    EXPECT_EQ(c.x, machine->x());
    EXPECT_EQ(c.nzvc, drapeaux(*machine));
}

INSTANTIATE_TEST_SUITE_P(Toutes, Instruction, testing::ValuesIn(cas_instructions), nom_du_cas<cas_instruction>);

// The instructions that read a value give the same result in their three modes: immediate
// (where it exists), direct and indexed.
TEST(Instruction, MemesEffetsDansLesTroisModes)
{
    const numero_instruction lectrices[][2] = {{inst_load, inst_loadi}, {inst_mul, inst_muli}, {inst_add, inst_addi},
                                               {inst_sub, inst_subi},   {inst_cmp, inst_cmpi}, {inst_and, inst_andi},
                                               {inst_or, inst_ori},     {inst_xor, inst_xori}};
    for (const auto& paire : lectrices) {
        SCOPED_TRACE(table_instructions[paire[0]].mnemonique);
        const octets prelude = preparer({0x5A, 0x0003, true, false});
        String attendu;
        for (const octets& instruction :
             {immediate(paire[1], 0xC3), directe(paire[0], 0x0210), indexee(paire[0], 0x0200)}) {
            auto machine = machine_de(prelude + instruction + arret());
            const uint8_t valeur = 0xC3;
            machine->poser_octets(0x0210, &valeur, 1);
            machine->poser_octets(0x0203, &valeur, 1);
            ASSERT_EQ(fin_execution::arret, machine->executer());
            const String etat = std::to_string(machine->a()) + " " + drapeaux(*machine);
            if (attendu.empty())
                attendu = etat;
            EXPECT_EQ(attendu, etat);
        }
    }
}

TEST(Instruction, StoreDirectEtIndexeSansToucherAuxDrapeaux)
{
    for (const octets& store : {directe(inst_store, 0x0234), indexee(inst_store, 0x0200)}) {
        const octets prelude = preparer({0x80, 0x0034, true, true});
        auto machine = machine_de(prelude + store + arret());
        ASSERT_EQ(fin_execution::arret, machine->executer());
        EXPECT_EQ(0x80, machine->octet(0x0234));
        EXPECT_EQ("1011", drapeaux(*machine));
        EXPECT_EQ(0x80, machine->a());
    }
}

// Indexed addresses and operand fetches wrap past $FFFF to $0000.
TEST(Instruction, AdressesAuDelaDeFFFF)
{
    // X = $0105: STORE $FFFF,X writes $0104, then LOAD $FFFE,X reads $0103.
    {
        auto machine = machine_de(preparer({0x77, 0x0105, false, false}) + indexee(inst_store, 0xFFFF)
                                  + indexee(inst_load, 0xFFFE) + arret());
        const uint8_t valeur = 0x42;
        machine->poser_octets(0x0103, &valeur, 1);
        ASSERT_EQ(fin_execution::arret, machine->executer());
        EXPECT_EQ(0x77, machine->octet(0x0104));
        EXPECT_EQ(0x42, machine->a());
    }
    // LOAD at $FFFF: its operand bytes are read at $0000 and $0001, the next PC is $0002.
    {
        auto programme = programme_de(octets{0x00, 0x10} + arret(), 0);
        programme->image[0xFFFF] = octet_instruction(inst_load, mode_direct);
        programme->image[0x0010] = 0x99;
        programme->adresse_chargement = 0xFFFF;
        machine_acc machine;
        machine.installer(*programme);
        EXPECT_EQ(fin_execution::arret, machine.executer());
        EXPECT_EQ(0x99, machine.a());
        EXPECT_EQ(0x0002, machine.pc());
        EXPECT_EQ(2u, machine.pas_faits());
    }
}
