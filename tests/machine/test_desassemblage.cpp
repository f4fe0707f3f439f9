// Instructions written back as a source writes them, and whole programs disassembled into
// sources that the assembler turns back into the same machine files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <random>
#include <sstream>

#include "nombres_texte.h"
#include "outils_machine.h"
#include "textes_machine.h"

using namespace outils_machine;

namespace {

// Places the bytes in a fresh machine and decodes the one instruction at their address. The
// expected texts do not depend on that address, since a branch is written with its distance and
// not its target.
String texte_de(const octets& o, uint16_t adresse = 0x0100)
{
    auto machine = machine_de(o, adresse);
    return texte_instruction(lire_instruction(machine->memoire(), adresse));
}

// The program a machine file's content gives, through the model.
std::unique_ptr<programme_machine> programme_du_fichier(const String& fichier)
{
    // The content starts after the header, whose bytes 2 and 3 are the load address, high byte
    // first: $01 $00 gives 1 * 256 + 0 = $0100. The string must hold the whole header, or this
    // range would start past its end. char may be signed, so the address bytes go through uint8_t;
    // otherwise $FF would count as -1.
    const octets contenu(fichier.begin() + taille_entete, fichier.end());
    return programme_de(contenu, static_cast<uint16_t>(static_cast<uint8_t>(fichier[2]) * 256
                                                       + static_cast<uint8_t>(fichier[3])));
}

// Assembles the source, disassembles its machine file, assembles that again: the same file.
void verifier_aller_retour(const String& source)
{
    // A failed ASSERT returns from this function alone, so a caller that loops goes on with its
    // next source.
    const listing_source premier = assembler_texte(source);
    ASSERT_TRUE(premier.assemble) << premier.erreur << "\n" << source;
    const String desassemble = desassembler(*programme_du_fichier(premier.fichier_machine));
    const listing_source second = assembler_texte(desassemble);
    ASSERT_TRUE(second.assemble) << second.erreur << "\n" << desassemble;
    // The machine files are compared and not the sources, because disassembly writes distances in
    // place of labels and drops the source's own comments.
    EXPECT_EQ(premier.fichier_machine, second.fichier_machine) << source << "\n---\n" << desassemble;
}

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the line
// ends as they are.
String lire(const String& nom)
{
    std::ifstream f(nom, std::ios::binary);
    std::ostringstream contenu;
    contenu << f.rdbuf();
    return contenu.str();
}

}  // namespace

TEST(TexteInstruction, CommeUnSourceLEcrit)
{
    // Memory operands are written as four hexadecimal digits and immediates as two, but a branch
    // distance is a signed decimal: $FFF3 is 65523 - 65536 = -13, and $7FFF and $8000 are the two
    // ends of the range. A byte that is no instruction gives an empty text.
    const struct {
        octets instruction;
        const char* texte;
    } cas[] = {
        {directe(inst_load, 0x0200), "LOAD $0200"},
        {indexee(inst_store, 0x0200), "STORE $0200,X"},
        {immediate(inst_loadi, 0x0A), "LOADI $0A"},
        {immediate(inst_muli, 0x10), "MULI $10"},
        {inherente(inst_nop), "NOP"},
        {inherente(inst_xaxh), "XAXH"},
        {directe(inst_bne, 0xFFF3), "BNE -13"},
        {directe(inst_b, 0), "B 0"},
        {indexee(inst_b, 0x0010), "B 16,X"},
        {directe(inst_bge, 0x7FFF), "BGE 32767"},
        {directe(inst_blt, 0x8000), "BLT -32768"},
        {octets{0x00}, ""},
        {octets{0xFF}, ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.texte, texte_de(c.instruction));
}

TEST(TexteInstruction, OctetsLusAuDelaDeFFFF)
{
    auto machine = machine_de(octets{0x12, 0x34}, 0);
    programme_machine programme = *programme_de(octets{0x12, 0x34}, 0);
    // The opcode is put straight into the image at the last address. Its operand bytes are then
    // read from $0000 and $0001, where the program loaded at 0 left 12 34, so the address wraps
    // around.
    programme.image[0xFFFF] = octet_instruction(inst_store, mode_direct);
    machine->installer(programme);
    const instruction_lue instruction = lire_instruction(machine->memoire(), 0xFFFF);
    EXPECT_EQ("STORE $1234", texte_instruction(instruction));
    EXPECT_EQ("06 12 34", texte_octets(instruction));
}

TEST(Desassemblage, TexteDUnProgramme)
{
    const listing_source listing = assembler_texte("        ORG $0100\n        LOADI 10\nboucle:\n        SUBI 1\n"
                                                   "        BNE boucle:\n        STORE $0200,X\nfin:\n        B fin:\nEND");
    ASSERT_TRUE(listing.assemble);
    // The 13 bytes are 2 + 2 + 3 + 3 + 3, without the header. A distance counts from the branch's
    // own first byte: $0104 - 2 = $0102. Labels are gone from the text, so B fin: comes back as B
    // 0.
    EXPECT_EQ("/* 13 octets a partir de $0100 */\n"
              "        ORG $0100\n"
              "        LOADI $0A       /* $0100 : 01 0A */\n"
              "        SUBI $01        /* $0102 : 29 01 */\n"
              "        BNE -2          /* $0104 : 56 FF FE vers $0102 */\n"
              "        STORE $0200,X   /* $0107 : 07 02 00 */\n"
              "        B 0             /* $010A : 7A 00 00 arret si pris */\n"
              "END",
              desassembler(*programme_du_fichier(listing.fichier_machine)));
}

TEST(Desassemblage, OctetsQuUnSourceNePeutPasEcrire)
{
    // Four situations in six bytes: a plain NOP, a byte that is no instruction, a complete MULI
    // whose immediate has no source form, and a LOAD that needs three bytes where two remain. The
    // last three come out as comments, so the text stays a valid source.
    const octets contenu = octets{0x7C, 0xFF} + immediate(inst_muli, 3) + octets{0x02, 0x01};
    EXPECT_EQ("/* 6 octets a partir de $0000 */\n"
              "        ORG $0000\n"
              "        NOP             /* $0000 : 7C */\n"
              "/* $0001 : FF  octet qui n'est pas une instruction */\n"
              "/* $0002 : 21 03  MULI $03, immediat qu'aucun source n'ecrit */\n"
              "/* $0004 : 02 01  LOAD coupe par la fin du fichier */\n"
              "END",
              desassembler(*programme_de(contenu)));
    // Bytes past $FFFF are not loaded: they are said, not shown.
    EXPECT_EQ("/* 3 octets a partir de $FFFF */\n"
              "/* 2 octets au dela de $FFFF, non charges, ne sont pas montres */\n"
              "        ORG $FFFF\n"
              "        NOP             /* $FFFF : 7C */\n"
              "END",
              desassembler(*programme_de(octets{0x7C, 0x7C, 0x7C}, 0xFFFF)));
    // The header alone: ORG and END.
    EXPECT_EQ("/* 0 octets a partir de $1234 */\n        ORG $1234\nEND", desassembler(*programme_de({}, 0x1234)));
}

TEST(Desassemblage, AllerRetourDesExemples)
{
    DIR* dossier = opendir(TARVIK_EXEMPLES);
    ASSERT_NE(nullptr, dossier);
    int exemples = 0;
    while (const dirent* entree = readdir(dossier)) {
        const String nom = entree->d_name;
        // The size is tested first: for a shorter name, size() - 4 would wrap to a huge position
        // and compare would throw.
        if (nom.size() < 4 || nom.compare(nom.size() - 4, 4, ".acc") != 0)
            continue;
        SCOPED_TRACE(nom);
        verifier_aller_retour(lire(String(TARVIK_EXEMPLES) + "/" + nom));
        ++exemples;
    }
    closedir(dossier);
    // Without this floor, a directory holding no example would pass with nothing checked.
    EXPECT_GE(exemples, 5);
}

// Programs drawn at random: every instruction a source can write, every mode, operands
// over their whole range, labels, and a load address anywhere.
TEST(Desassemblage, AllerRetourDeProgrammesTires)
{
    // The seed is fixed, so the engine gives the same numbers on each run. One engine serves all
    // the programs, so a change in how many numbers one of them draws changes those that follow.
    std::mt19937 tirage(20240617);
    for (int programme = 0; programme < 300; ++programme) {
        const String source = outils_machine::source_tiree(tirage);
        verifier_aller_retour(source);
    }
}
