// The instruction help of the core: every mnemonic has it, in both of the scanner's cases,
// its forms are the table's, and what it says of the flags is what the machine does: each
// instruction run in each of its modes after states that set every flag both ways.
#include "aide_instructions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decodage.h"
#include "machine.h"

namespace {

TEST(AideInstructions, ChaqueMnemoniqueASonAideDansLesDeuxCasses)
{
    for (const ligne_instruction& ligne : table_instructions) {
        std::string minuscule = ligne.mnemonique;
        for (char& c : minuscule)
            c = static_cast<char>(c - 'A' + 'a');
        const std::string aide = aide_mnemonique(ligne.mnemonique);
        EXPECT_EQ(aide.rfind(ligne.mnemonique, 0), 0u) << ligne.mnemonique;
        EXPECT_EQ(aide_mnemonique(minuscule), aide) << ligne.mnemonique;
        EXPECT_EQ(aide, aide_instruction_texte(ligne.numero));
        EXPECT_NE(aide.find("drapeaux : N Z "), std::string::npos) << ligne.mnemonique;
        // Each first byte of the table's modes, and its size.
        const std::vector<int> modes = ligne.inherent ? std::vector<int> {mode_inherent}
            : ligne.immediat                          ? std::vector<int> {mode_immediat}
                                                      : std::vector<int> {mode_direct, mode_indirect};
        for (int mode : modes) {
            char octet[8];
            std::snprintf(octet, sizeof octet, "$%02X", octet_instruction(ligne.numero, mode));
            const int taille = decoder_octet(octet_instruction(ligne.numero, mode)).taille;
            EXPECT_NE(
                aide.find(std::string("octet ") + octet + ", " + std::to_string(taille) + " octet"), std::string::npos)
                << ligne.mnemonique << " " << aide;
        }
    }
    for (const char* pas_un : {"Load", "ORG", "fin:", "LOAD 5", "", "X", "LOAD\nNOP"})
        EXPECT_EQ(aide_mnemonique(pas_un), "") << pas_un;
}

struct drapeaux {
    bool n, z, v, c;
};

TEST(AideInstructions, LesDrapeauxDitsSontCeuxDeLaMachine)
{
    // A then the value it is compared with: N, Z, V and C each set and each cleared.
    const std::vector<std::pair<uint8_t, uint8_t>> etats
        = {{3, 5}, {5, 5}, {0x80, 1}, {0x7F, 0xFF}, {0, 0x80}, {0xC1, 2}};
    const uint8_t operande = 0x81;
    for (const ligne_instruction& ligne : table_instructions) {
        const aide_instruction& aide = aide_de(ligne.numero);
        const std::vector<int> modes = ligne.inherent ? std::vector<int> {mode_inherent}
            : ligne.immediat                          ? std::vector<int> {mode_immediat}
                                                      : std::vector<int> {mode_direct, mode_indirect};
        for (int mode : modes) {
            for (const auto& [a, b] : etats) {
                programme_machine programme;
                programme.image.fill(0);
                std::vector<uint8_t> octets = {octet_instruction(inst_loadi, mode_immediat), a,
                    octet_instruction(inst_cmpi, mode_immediat), b, octet_instruction(ligne.numero, mode)};
                // The operand: the byte itself, or $0300 where it lies (a branch goes 3 bytes on, to
                // the next instruction).
                if (mode == mode_immediat)
                    octets.push_back(operande);
                if (mode == mode_direct || mode == mode_indirect) {
                    const bool branche = ligne.numero >= premiere_instruction_relative;
                    octets.push_back(branche ? 0x00 : 0x03);
                    octets.push_back(branche ? 0x03 : 0x00);
                }
                std::copy(octets.begin(), octets.end(), programme.image.begin());
                programme.image[0x0300] = operande;
                programme.longueur = static_cast<uint32_t>(taille_entete + octets.size());
                programme.octets_places = static_cast<uint32_t>(octets.size());
                machine_acc machine;
                machine.installer(programme);
                ASSERT_EQ(machine.executer_tranche(2), fin_execution::aucune);
                const drapeaux avant {machine.n(), machine.z(), machine.v(), machine.c()};
                ASSERT_EQ(machine.executer_tranche(1), fin_execution::aucune) << ligne.mnemonique;
                const drapeaux apres {machine.n(), machine.z(), machine.v(), machine.c()};
                const std::string cas = std::string(ligne.mnemonique) + " mode " + std::to_string(mode)
                    + " apres A=" + std::to_string(a) + ", CMPI " + std::to_string(b);
                const std::string n_z = aide.n_z;
                if (n_z == "-") {
                    EXPECT_EQ(apres.n, avant.n) << cas;
                    EXPECT_EQ(apres.z, avant.z) << cas;
                } else if (n_z == "selon A" || n_z == "selon le nouvel A") {
                    EXPECT_EQ(apres.n, (machine.a() & 0x80) != 0) << cas;
                    EXPECT_EQ(apres.z, machine.a() == 0) << cas;
                }
                const std::string v = aide.v;
                const std::string c = aide.c;
                if (v == "-" || v == "0") {
                    EXPECT_EQ(apres.v, v == "-" ? avant.v : false) << cas;
                }
                if (c == "-" || c == "0") {
                    EXPECT_EQ(apres.c, c == "-" ? avant.c : false) << cas;
                }
            }
        }
    }
}

}  // namespace
