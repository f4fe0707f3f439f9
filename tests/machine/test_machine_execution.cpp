// Branches, the ends of a run (stop rule, invalid byte, step limit), the ports, and the
// worked examples of the machine's definition.
#include <gtest/gtest.h>

#include "outils_machine.h"

using namespace outils_machine;

namespace {

// A branch from a state with N and Z from A: taken or not.
struct cas_branchement {
    const char* nom;
    numero_instruction inst;
    // The values are A, X, V and C, in that order. X is 0 throughout the table, and the indexed
    // run puts its own value there.
    depart avant;  // A gives N and Z ($80: N, $00: Z, $01: neither)
    bool pris;
};

// Each conditional branch has at least one case taken and one not. The signed ones compare N with
// V: BLT is taken when they differ and BGE when they are equal, while BLE and BGT also look at Z.
// Flags that a condition ignores are set in some cases, as V and C are for BEQ, to show that they
// have no influence.
const cas_branchement cas_branchements[] = {
    {"BEQ Z", inst_beq, {0x00, 0, false, false}, true},
    {"BEQ non Z", inst_beq, {0x01, 0, true, true}, false},
    {"BNE non Z", inst_bne, {0x01, 0, false, false}, true},
    {"BNE Z", inst_bne, {0x00, 0, true, true}, false},
    {"BLT N non V", inst_blt, {0x80, 0, false, false}, true},
    {"BLT V non N", inst_blt, {0x01, 0, true, false}, true},
    {"BLT N et V", inst_blt, {0x80, 0, true, false}, false},
    {"BLT ni N ni V", inst_blt, {0x01, 0, false, true}, false},
    {"BLE Z", inst_ble, {0x00, 0, false, false}, true},
    {"BLE N non V", inst_ble, {0x80, 0, false, false}, true},
    {"BLE N et V", inst_ble, {0x80, 0, true, true}, false},
    {"BLE rien", inst_ble, {0x01, 0, false, true}, false},
    {"BGE rien", inst_bge, {0x01, 0, false, false}, true},
    {"BGE N et V", inst_bge, {0x80, 0, true, false}, true},
    {"BGE N non V", inst_bge, {0x80, 0, false, false}, false},
    {"BGE V non N", inst_bge, {0x00, 0, true, false}, false},
    {"BGT rien", inst_bgt, {0x01, 0, false, false}, true},
    {"BGT N et V", inst_bgt, {0x80, 0, true, true}, true},
    {"BGT Z", inst_bgt, {0x00, 0, false, false}, false},
    {"BGT N non V", inst_bgt, {0x80, 0, false, false}, false},
    {"BC C", inst_bc, {0x01, 0, false, true}, true},
    {"BC non C", inst_bc, {0x00, 0, true, false}, false},
    {"BNC non C", inst_bnc, {0x80, 0, true, false}, true},
    {"BNC C", inst_bnc, {0x01, 0, false, true}, false},
    {"BV V", inst_bv, {0x01, 0, true, false}, true},
    {"BV non V", inst_bv, {0x80, 0, false, true}, false},
    {"BNV non V", inst_bnv, {0x00, 0, false, true}, true},
    {"BNV V", inst_bnv, {0x01, 0, true, true}, false},
    {"B", inst_b, {0x00, 0, false, false}, true},
    {"B tous drapeaux", inst_b, {0x80, 0, true, true}, true},
};

class Branchement : public testing::TestWithParam<cas_branchement> {};

}  // namespace

// The branch goes 8 bytes on when taken (over LOADI 1 and a stop), 3 when not.
TEST_P(Branchement, PrisOuNon)
{
    const cas_branchement& c = GetParam();
    const octets prelude = preparer(c.avant);
    // Both modes must reach the same target, so the expected addresses below are the same for the
    // two.
    for (bool indexe : {false, true}) {
        SCOPED_TRACE(indexe ? "indexe" : "direct");
        // Indexed: X + w = 8, with X = 2.
        const octets avant = indexe ? preparer({c.avant.a, 2, c.avant.v, c.avant.c}) : prelude;
        const octets branche = indexe ? indexee(c.inst, 6) : directe(c.inst, 8);
        // From the branch at p: LOADI at p + 3, a first stop at p + 5, a second at p + 8. Both
        // paths end on a stop, so the final PC tells which one was followed.
        auto machine = machine_de(avant + branche + immediate(inst_loadi, 1) + arret() + arret());
        ASSERT_EQ(fin_execution::arret, machine->executer());
        // The program is loaded at 0, so the size of what precedes the branch is its address.
        const uint16_t p = static_cast<uint16_t>(avant.size());
        EXPECT_EQ(c.pris ? p + 8 : p + 5, machine->pc());
    }
}

INSTANTIATE_TEST_SUITE_P(Tous, Branchement, testing::ValuesIn(cas_branchements), nom_du_cas<cas_branchement>);

TEST(Branchement, CibleModulo65536)
{
    // After the 7 steps that set X = 5, B to $0100; there B $0010,X goes to $0115 (the
    // definition's example); there a distance of $FFF0 goes back to $0105, the stop.
    const octets prelude = preparer({0, 5, false, false});
    // The branch sits right after the prelude, at address prelude.size(), so the distance to $0100
    // is $0100 less that size.
    auto programme = programme_de(prelude + directe(inst_b, static_cast<uint16_t>(0x0100 - prelude.size())), 0);
    // The high operand byte at $0101 is left at the image's 0, so w = $0010 and the target is
    // $0100 + $10 + 5 = $0115. From there $0115 + $FFF0 = $10105, which keeps 16 bits and gives
    // $0105.
    programme->image[0x0100] = octet_instruction(inst_b, mode_indirect);
    programme->image[0x0102] = 0x10;
    const octets arriere = directe(inst_b, 0xFFF0);
    std::copy(arriere.begin(), arriere.end(), programme->image.begin() + 0x0115);
    const octets fin = arret();
    std::copy(fin.begin(), fin.end(), programme->image.begin() + 0x0105);
    machine_acc machine;
    machine.installer(*programme);
    // Seven steps of prelude and three branches make 10, so this limit ends the run on arrival at
    // $0105, before the stop is executed. The second run allows one more step and ends on the stop
    // itself.
    machine.limite(10);
    EXPECT_EQ(fin_execution::limite_pas, machine.executer());
    EXPECT_EQ(0x0105, machine.pc());
    machine.reinitialiser();
    machine.limite(11);
    EXPECT_EQ(fin_execution::arret, machine.executer());
    EXPECT_EQ(0x0105, machine.pc());
    EXPECT_EQ(11u, machine.pas_faits());
}

TEST(Arret, BrancheSurElleMeme)
{
    // A run stops on a branch that is taken and leads to its own address, whatever the instruction
    // or the mode. The stop counts as a step. BEQ 0 after LOADI 1 is not taken, so the run goes on
    // to the stop at 5. In the indexed case X = 1 and w = $FFFF add up to 0 modulo 65536, after a
    // prelude of 12 bytes and 7 steps.
    const struct {
        const char* nom;
        octets programme;
        fin_execution fin;
        uint16_t pc;
        uint64_t pas;
    } cas[] = {
        {"B 0 d'emblee", arret(), fin_execution::arret, 0, 1},
        {"BEQ 0 non pris puis B 0", immediate(inst_loadi, 1) + directe(inst_beq, 0) + arret(), fin_execution::arret,
         5, 3},
        {"B 0,X avec X + w nul", preparer({0, 1, false, false}) + indexee(inst_b, 0xFFFF), fin_execution::arret, 12,
         8},
        {"BNE vers soi pris", immediate(inst_loadi, 1) + directe(inst_bne, 0), fin_execution::arret, 2, 2},
    };
    for (const auto& c : cas) {
        auto machine = machine_de(c.programme);
        EXPECT_EQ(c.fin, machine->executer()) << c.nom;
        EXPECT_EQ(c.pc, machine->pc()) << c.nom;
        EXPECT_EQ(c.pas, machine->pas_faits()) << c.nom;
    }
}

TEST(Arret, ChaqueOctetQuiNEstPasUneInstruction)
{
    // Each byte, with its operand bytes 0, run for one step at most: an instruction makes
    // its step, any other byte none.
    for (int octet = 0; octet < 256; ++octet) {
        auto machine = machine_de(octets{static_cast<uint8_t>(octet), 0, 0}, 0x0200);
        machine->limite(1);
        const fin_execution fin = machine->executer();
        if (table_decodage[static_cast<std::size_t>(octet)].valide) {
            // The reason for the end is not fixed here: with a zero operand, a branch that is
            // taken stops the run, while other instructions reach the limit.
            EXPECT_NE(fin_execution::instruction_invalide, fin) << octet;
            EXPECT_EQ(1u, machine->pas_faits()) << octet;
        } else {
            EXPECT_EQ(fin_execution::instruction_invalide, fin) << octet;
            // PC stays on the byte that could not be decoded, and that byte is not counted as a
            // step.
            EXPECT_EQ(0x0200, machine->pc()) << octet;
            EXPECT_EQ(0u, machine->pas_faits()) << octet;
        }
    }
}

TEST(Limite, AvantChaqueLecture)
{
    // NOP NOP NOP then: a stop, an invalid byte, or a fourth NOP.
    const octets nops = inherente(inst_nop) + inherente(inst_nop) + inherente(inst_nop);
    // The limit is tested before the next byte is read. After three NOPs, a limit of 3 hides the
    // invalid byte and a limit of 4 lets it be found. A stop on the last step allowed ends as a
    // stop, not as a limit.
    const struct {
        const char* nom;
        octets suite;
        uint64_t limite;
        fin_execution fin;
        uint16_t pc;
        uint64_t pas;
    } cas[] = {
        {"limite avant un octet invalide", octets{0x00}, 3, fin_execution::limite_pas, 3, 3},
        {"octet invalide avant la limite", octets{0x00}, 4, fin_execution::instruction_invalide, 3, 3},
        {"arret au dernier pas permis", arret(), 4, fin_execution::arret, 3, 4},
        {"limite d'un pas", arret(), 1, fin_execution::limite_pas, 1, 1},
        {"arret avant la limite", arret(), 4294967295u, fin_execution::arret, 3, 4},
    };
    for (const auto& c : cas) {
        auto machine = machine_de(nops + c.suite);
        machine->limite(c.limite);
        EXPECT_EQ(c.fin, machine->executer()) << c.nom;
        EXPECT_EQ(c.pc, machine->pc()) << c.nom;
        EXPECT_EQ(c.pas, machine->pas_faits()) << c.nom;
        EXPECT_EQ(c.fin, machine->fin()) << c.nom;
    }
    // The default limit ends a program that never stops after 10000000 steps.
    auto boucle = machine_de(inherente(inst_nop) + directe(inst_b, 0xFFFF));
    // NOP at 0 and a branch of -1 at 1 make a loop of two steps. The limit is even, so the run
    // ends with PC back at 0.
    EXPECT_EQ(fin_execution::limite_pas, boucle->executer());
    EXPECT_EQ(10000000u, boucle->pas_faits());
    EXPECT_EQ(0x0000, boucle->pc());
}

TEST(Ports, SortieEtEntree)
{
    // Writes 1 and $FE to the output port, reads it back, reads the input port three times
    // (values 7 and 9 given, then 0), writes to the input port (no effect), stores a copy.
    auto machine = machine_du_source(
        "        LOADI 1\n"
        "        STORE $FF00\n"
        "        LOADI $FE\n"
        "        STORE $FF00\n"
        "        LOADI 0\n"
        "        LOAD $FF00\n"
        "        STORE $0300\n"
        "        LOAD $FF01\n"
        "        STORE $0301\n"
        "        ADD $FF01\n"
        "        STORE $0302\n"
        "        LOADI 0\n"
        "        OR $FF01\n"
        "        STORE $0303\n"
        "        STORE $FF01\n"
        "fin:\n"
        "        B fin:\n"
        "END");
    // The machine is given the addresses of these two objects, so they must live until the run is
    // over.
    sortie_gardee sortie;
    entree_liste entree({7, 9});
    machine->puits(&sortie);
    machine->source(&entree);
    ASSERT_EQ(fin_execution::arret, machine->executer());
    // The sink receives each value written, in order, while the memory byte at $FF00 keeps the
    // last one and can be read back. A was set to 0 before that read, so $FE at $0300 does come
    // from the port.
    EXPECT_EQ((std::vector<uint8_t>{1, 0xFE}), sortie.valeurs);
    EXPECT_EQ(0xFE, machine->octet(0xFF00));
    EXPECT_EQ(0xFE, machine->octet(0x0300));
    EXPECT_EQ(7, machine->octet(0x0301));
    // ADD takes its own value from the input: 7 + 9 = 16. The list is then empty, so OR reads 0,
    // and that third reading is counted like the others.
    EXPECT_EQ(16, machine->octet(0x0302));
    EXPECT_EQ(0, machine->octet(0x0303));
    EXPECT_EQ(3u, entree.lectures());
    // The input port's memory byte keeps what was loaded.
    EXPECT_EQ(0, machine->octet(0xFF01));
}

TEST(Ports, NiLectureDInstructionNiStoreNiBranchementNePrennentDEntree)
{
    // The program sits on the ports' addresses: LOADI at $FF00 with its operand at $FF01,
    // then STORE $FF01, BEQ $FF01 (not taken), stop.
    auto programme = programme_de(immediate(inst_loadi, 0x5A) + directe(inst_store, 0xFF01)
                                      + directe(inst_beq, 0xFF01) + arret(),
                                  0xFF00);
    machine_acc machine;
    entree_liste entree({1, 2, 3});
    machine.source(&entree);
    machine.installer(*programme);
    // The input source is asked when an instruction reads $FF01 as data. Here that address holds
    // LOADI's operand, then is a target of STORE, then is a mere distance for BEQ, which is not
    // taken because $5A is not zero. A = $5A shows that the operand came from memory and not from
    // the list.
    ASSERT_EQ(fin_execution::arret, machine.executer());
    EXPECT_EQ(0x5A, machine.a());
    EXPECT_EQ(0u, entree.lectures());
    EXPECT_EQ(0xFF08, machine.pc());
}

TEST(Ports, LectureIndexeeDuPortDEntree)
{
    // LOAD $FF00,X with X = 1 reads the input port.
    auto machine = machine_de(preparer({0, 1, false, false}) + indexee(inst_load, 0xFF00) + arret());
    entree_liste entree({0x33});
    machine->source(&entree);
    ASSERT_EQ(fin_execution::arret, machine->executer());
    EXPECT_EQ(0x33, machine->a());
}

TEST(ExemplesDeLaDefinition, PremierProgramme)
{
    auto machine = machine_du_source("LOADI 5\nADDI 3\nfin: \nB fin:\nEND");
    ASSERT_EQ(fin_execution::arret, machine->executer());
    // Two instructions of 2 bytes put fin: at 4. The three steps are LOADI, ADDI and the stop.
    EXPECT_EQ(0x0004, machine->pc());
    EXPECT_EQ(3u, machine->pas_faits());
    EXPECT_EQ(0x08, machine->a());
    EXPECT_EQ("0000", drapeaux(*machine));
}

TEST(ExemplesDeLaDefinition, DrapeauxEtBranchements)
{
    // The flags are in the order N, Z, V, C. $7F + 1 = $80 passes 127, so V is set; $FF + 1 leaves
    // 0 with a carry. CMPI subtracts without changing A: 3 - 5 borrows and sets C, while $80 - 1 =
    // $7F overflows and sets V without N, which still makes BLT taken. $10 * $10 = $100 keeps the
    // low byte 0, with C set.
    const struct {
        const char* nom;
        uint8_t a;
        octets instruction;
        uint8_t resultat;
        const char* nzvc;
        std::vector<numero_instruction> pris;
    } cas[] = {
        {"7F ADDI 1", 0x7F, immediate(inst_addi, 1), 0x80, "1010", {}},
        {"FF ADDI 1", 0xFF, immediate(inst_addi, 1), 0x00, "0101", {}},
        {"03 CMPI 5", 0x03, immediate(inst_cmpi, 5), 0x03, "1001", {inst_blt, inst_bc}},
        {"80 CMPI 1", 0x80, immediate(inst_cmpi, 1), 0x80, "0010", {inst_blt}},
        {"10 MULI 10", 0x10, octets{0x21, 0x10}, 0x00, "0101", {}},
    };
    for (const auto& c : cas) {
        auto machine = machine_de(preparer({c.a, 0, false, false}) + c.instruction + arret());
        ASSERT_EQ(fin_execution::arret, machine->executer());
        EXPECT_EQ(c.resultat, machine->a()) << c.nom;
        EXPECT_EQ(c.nzvc, drapeaux(*machine)) << c.nom;
        for (numero_instruction branche : c.pris) {
            // The same start with a branch where the first run had its stop. A distance of 6
            // passes the branch and one stop, 3 bytes each, so the run ends 6 past the first run's
            // PC if the branch is taken and 3 past it if not.
            auto suite = machine_de(preparer({c.a, 0, false, false}) + c.instruction + directe(branche, 6)
                                    + arret() + arret());
            ASSERT_EQ(fin_execution::arret, suite->executer());
            EXPECT_EQ(machine->pc() + 6, suite->pc()) << c.nom << " " << table_instructions[branche].mnemonique;
        }
    }
}

TEST(ExemplesDeLaDefinition, AdressageIndexe)
{
    // X = 5: LOAD $0200,X reads $0205.
    auto machine = machine_de(preparer({0, 5, false, false}) + indexee(inst_load, 0x0200) + arret());
    const uint8_t valeur = 0x66;
    // The value is put in memory after the program is installed. $0200 itself is not given it, so
    // a LOAD that left out X would not find $66.
    machine->poser_octets(0x0205, &valeur, 1);
    ASSERT_EQ(fin_execution::arret, machine->executer());
    EXPECT_EQ(0x66, machine->a());
}
