// The decoding of the 256 first bytes, against the design's list of first bytes.
#include <gtest/gtest.h>

#include <set>

#include "decodage.h"

TEST(Decodage, OctetsValidesCeuxDuJeuDInstructions)
{
    // The first bytes of the instruction set, as the assembler's documentation lists them.
    const std::set<int> valides = {0x01, 0x02, 0x03, 0x06, 0x07, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C, 0x21, 0x22,
                                   0x23, 0x25, 0x26, 0x27, 0x29, 0x2A, 0x2B, 0x2D, 0x2E, 0x2F, 0x30, 0x35, 0x36,
                                   0x37, 0x39, 0x3A, 0x3B, 0x3D, 0x3E, 0x3F, 0x40, 0x44, 0x48, 0x4C, 0x52, 0x53,
                                   0x56, 0x57, 0x5A, 0x5B, 0x5E, 0x5F, 0x62, 0x63, 0x66, 0x67, 0x6A, 0x6B, 0x6E,
                                   0x6F, 0x72, 0x73, 0x76, 0x77, 0x7A, 0x7B, 0x7C};
    // Going through all 256 values checks both directions: a listed byte must be valid, and an
    // unlisted one must not be. For an invalid byte the other fields are not compared.
    for (int octet = 0; octet < 256; ++octet) {
        SCOPED_TRACE(octet);
        const octet_decode& d = table_decodage[static_cast<std::size_t>(octet)];
        EXPECT_EQ(valides.count(octet) == 1, d.valide);
        if (!d.valide)
            continue;
        // The low two bits are the mode and the high six the code: $56 is mode 2 and code $15. The
        // mode sets the size: 1 byte for 0, 2 for 1, 3 for 2 and 3. LOADI ($01) and LOAD ($02)
        // share code 0 but are separate instructions, so the size follows from the instruction
        // alone.
        EXPECT_EQ(octet & 3, d.mode);
        EXPECT_EQ(octet >> 2, table_instructions[d.inst].code);
        EXPECT_EQ(d.mode == 0 ? 1 : d.mode == 1 ? 2 : 3, d.taille);
        EXPECT_EQ(d.taille, taille_instruction(d.inst));
    }
}

TEST(Decodage, InstructionsDesOctets)
{
    const struct {
        int octet;
        numero_instruction inst;
    } cas[] = {{0x01, inst_loadi}, {0x02, inst_load}, {0x03, inst_load}, {0x21, inst_muli}, {0x22, inst_mul},
               {0x2D, inst_cmpi},  {0x30, inst_neg},  {0x56, inst_bne},  {0x7B, inst_b},     {0x7C, inst_nop}};
    for (const auto& c : cas) {
        EXPECT_EQ(c.inst, table_decodage[static_cast<std::size_t>(c.octet)].inst) << c.octet;
        // The way back: instruction and mode must give the same byte, as B with mode 3 gives $7B.
        EXPECT_EQ(c.octet, octet_instruction(c.inst, c.octet & 3));
    }
}
