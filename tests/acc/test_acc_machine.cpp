// The machine file — put_machine bytes, the size limits, taille_machine, and
// read_machine into its 65536-byte buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "outils_acc.h"

using namespace outils_acc;

namespace {

// Takes int values because a braced list of char would reject 0x80 to 0xFF where char is signed.
// Bytes are appended one at a time, so zeros stay in the string, where a plain C string would end
// at the first one.
std::string en_octets(std::initializer_list<int> valeurs)
{
    std::string texte;
    for (int v : valeurs)
        texte.push_back(static_cast<char>(v));
    return texte;
}

}  // namespace

TEST(put_machine, ExemplesDeLaConception)
{
    // Each expected vector is the whole file, header included. Values are cut to 16 bits: 70000 is
    // 0x11170 and leaves 0x11 0x70, while ORG $12345 loads at 0x2345. An ORG after the first
    // instruction changes neither the load address nor the position of the bytes, which follow one
    // another without a gap.
    const struct { const char* quoi; acc_tpen_fichier p; std::vector<int> octets; } cas[] = {
        {"LOAD 5 puis NOP", programme({instr(inst_load, "5"), instr(inst_nop)}),
         {0x00, 0x08, 0x00, 0x00, 0x02, 0x00, 0x05, 0x7C}},
        {"NOP seul", programme({instr(inst_nop)}), {0x00, 0x05, 0x00, 0x00, 0x7C}},
        {"ORG $100", programme({org("$100"), instr(inst_load, "$1234"), instr(inst_nop)}),
         {0x00, 0x08, 0x01, 0x00, 0x02, 0x12, 0x34, 0x7C}},
        {"ORG apres la premiere instruction",
         programme({instr(inst_nop), org("$200"), instr(inst_loadi, "7"), instr(inst_nop)}),
         {0x00, 0x08, 0x00, 0x00, 0x7C, 0x01, 0x07, 0x7C}},
        {"deux ORG avant", programme({org("$100"), vide(), org("$2F0"), etiquette("a:"), instr(inst_nop)}),
         {0x00, 0x05, 0x02, 0xF0, 0x7C}},
        {"octet 0x0A tel quel", programme({instr(inst_load, "10"), instr(inst_loadi, "$0D"), instr(inst_add, "$0A0D")}),
         {0x00, 0x0C, 0x00, 0x00, 0x02, 0x00, 0x0A, 0x01, 0x0D, 0x26, 0x0A, 0x0D}},
        {"LOAD 70000", programme({instr(inst_load, "70000")}), {0x00, 0x07, 0x00, 0x00, 0x02, 0x11, 0x70}},
        {"distance -3", programme({instr(inst_bne, "4294967293")}), {0x00, 0x07, 0x00, 0x00, 0x56, 0xFF, 0xFD}},
        {"lignes sans octet", programme({vide(), etiquette("x:"), instr(inst_txla), vide()}),
         {0x00, 0x05, 0x00, 0x00, 0x10}},
        {"ORG negatif", programme({org("-2"), instr(inst_nop)}), {0x00, 0x05, 0xFF, 0xFE, 0x7C}},
        {"ORG au dela de 16 bits", programme({org("$12345"), instr(inst_nop)}), {0x00, 0x05, 0x23, 0x45, 0x7C}},
    };
    for (const auto& c : cas) {
        // The table is const and writing a program changes its pc, so each case works on a copy.
        acc_tpen_fichier p = c.p;
        EXPECT_EQ(c.octets, octets(p)) << c.quoi;
        // Below the size limit, the computed size and the number of bytes written must agree.
        EXPECT_EQ(static_cast<int>(c.octets.size()), p.taille_machine()) << c.quoi;
    }
}

TEST(put_machine, OperandeVideVautZero)
{
    // An empty operand still takes its full width, so the length is 4 + 3 + 2 + 3 = 12. "X+" with
    // nothing after it keeps the indirect first byte, 0x07.
    acc_tpen_fichier p = programme({instr(inst_load), instr(inst_loadi), instr(inst_store, "X+")});
    EXPECT_EQ((std::vector<int>{0x00, 0x0C, 0x00, 0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 0x07, 0x00, 0x00}), octets(p));
    // An empty ORG counts as ORG 0 and replaces the $100 before it.
    acc_tpen_fichier q = programme({org("$100"), org(""), instr(inst_nop)});
    EXPECT_EQ((std::vector<int>{0x00, 0x05, 0x00, 0x00, 0x7C}), octets(q));
}

TEST(put_machine, ProgrammeSansInstruction)
{
    // The implementer's choice: a four-byte header alone, loading at the counter of the end.
    const struct { const char* quoi; acc_tpen_fichier p; std::vector<int> octets; } cas[] = {
        {"END seul", programme({}), {0x00, 0x04, 0x00, 0x00}},
        {"etiquettes et lignes vides", programme({vide(), etiquette("a:")}), {0x00, 0x04, 0x00, 0x00}},
        {"un ORG", programme({org("$100")}), {0x00, 0x04, 0x01, 0x00}},
        {"le dernier ORG", programme({org("$100"), etiquette("a:"), org("$ABCD")}), {0x00, 0x04, 0xAB, 0xCD}},
    };
    // The last ORG gives the load address, $ABCD and not $100; labels and empty lines add no
    // bytes.
    for (const auto& c : cas) {
        acc_tpen_fichier p = c.p;
        // Stale bytes of an earlier image must not leak into the header.
        fichier[0] = fichier[1] = fichier[2] = fichier[3] = static_cast<char>(0x55);
        EXPECT_EQ(c.octets, octets(p)) << c.quoi;
        EXPECT_EQ(4, p.taille_machine()) << c.quoi;
    }
}

TEST(put_machine, CompteurApresLAppel)
{
    // The header takes the ORG before the first instruction, $10, but pc ends at the last ORG,
    // $300. Unlike replace(), put_machine does not add instruction sizes to pc.
    acc_tpen_fichier p = programme({org("$10"), instr(inst_nop), org("$300"), instr(inst_load, "1")});
    // A stale value, to show that put_machine starts the counter again; without any ORG it ends at
    // 0.
    p.pc = 99;
    octets(p);
    EXPECT_EQ(0x300, p.pc);
    acc_tpen_fichier q = programme({instr(inst_nop), instr(inst_nop)});
    q.pc = 99;
    octets(q);
    EXPECT_EQ(0, q.pc);
}

TEST(put_machine, ImageGlobaleEcraseSeulementSesPremiersOctets)
{
    // The program below takes 8 bytes, so index 8 is the first one it must leave alone.
    // put_machine builds its bytes in this global image and does not clear the rest.
    fichier[8] = static_cast<char>(0xAA);
    fichier[100] = static_cast<char>(0xBB);
    acc_tpen_fichier p = programme({instr(inst_load, "$1234"), instr(inst_nop)});
    octets(p);
    const unsigned char attendu[] = {0x00, 0x08, 0x00, 0x00, 0x02, 0x12, 0x34, 0x7C};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(attendu[i], static_cast<unsigned char>(fichier[i])) << i;
    // The cast is needed where char is signed: 0xAA would otherwise read as -86.
    EXPECT_EQ(0xAA, static_cast<unsigned char>(fichier[8]));
    EXPECT_EQ(0xBB, static_cast<unsigned char>(fichier[100]));
}

TEST(put_machine, EcritDansUnFichierBinaire)
{
    const std::string nom = testing::TempDir() + "tarvik_put_machine.bin";
    // The operands hold 0x0A, 0x0D and 0x1A, which a text mode stream may translate or take for
    // the end of the file. The length, 4 + 3 + 2 + 1 = 10, is itself 0x0A.
    acc_tpen_fichier p = programme({instr(inst_load, "$0A0D"), instr(inst_loadi, "$1A"), instr(inst_nop)});
    {
        std::fstream f(nom, std::ios::out | std::ios::trunc | std::ios::binary);
        ASSERT_TRUE(f.good());
        p.put_machine(f);
    }
    // The block above has ended, so the output stream is closed and its buffer flushed before the
    // file is read again.
    std::ifstream relu(nom, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    // istreambuf_iterator reads raw characters and skips no white space.
    const std::string contenu((std::istreambuf_iterator<char>(relu)), std::istreambuf_iterator<char>());
    EXPECT_EQ(en_octets({0x00, 0x0A, 0x00, 0x00, 0x02, 0x0A, 0x0D, 0x01, 0x1A, 0x7C}), contenu);
    std::remove(nom.c_str());
}

// ---- Size limits -----------------------------------------------------------------------

namespace {

// Builds a program of identical LOADs, plus one last instruction when dernier is an instruction
// number. The default is -1 and not 0, since 0 is LOAD itself.
acc_tpen_fichier loads(int nombre, int dernier = -1)
{
    list_acc_tpe_ligne liste;
    for (int i = 0; i < nombre; ++i)
        liste.push_back(instr(inst_load, "$0102"));
    if (dernier >= 0)
        liste.push_back(instr(dernier, "$0304"));
    return acc_tpen_fichier(liste);
}

}  // namespace

TEST(taille_machine, SommeDesTaillesPlusEntete)
{
    EXPECT_EQ(4, programme({}).taille_machine());
    // Only instructions count: the label, the empty line and the ORG add nothing, and NEG stays at
    // 1 byte despite its operand. The label operand need not be resolved first, as the size
    // depends on the instruction alone.
    EXPECT_EQ(4 + 3 + 2 + 1, programme({instr(inst_load, "fin:"), instr(inst_addi, "1"), vide(), instr(inst_neg, "5"),
                                        etiquette("fin:"), org("$100")})
                                 .taille_machine());
    // It may pass 65535: the caller refuses such programs.
    EXPECT_EQ(4 + 3 * 21846, loads(21846).taille_machine());
    // The same total as a plain number, 4 + 65538, which no longer fits the two-byte length field.
    EXPECT_EQ(65542, loads(21846).taille_machine());
}

namespace {

// The header of a 65535-byte file loading at 0.
const std::vector<int> entete_max{0xFF, 0xFF, 0x00, 0x00};

// The smaller of the two sizes keeps the end iterator inside the vector when fewer than n bytes
// were written.
std::vector<int> debut(const std::vector<int>& octets, std::size_t n)
{
    return std::vector<int>(octets.begin(), octets.begin() + static_cast<long>(std::min(n, octets.size())));
}

}  // namespace

TEST(put_machine, ExactementLaTailleMaximale)
{
    // 21843 LOADs and one LOADI: 4 + 65529 + 2 = 65535 bytes.
    acc_tpen_fichier p = loads(21843, inst_loadi);
    ASSERT_EQ(65535, p.taille_machine());
    const std::vector<int> tout = octets(p);
    ASSERT_EQ(65535u, tout.size());
    EXPECT_EQ(entete_max, debut(tout, 4));
    // The last LOAD fills 65530 to 65532. The LOADI follows at 65533 and keeps only the low byte
    // of $0304, so 0x04 is the last byte of the file.
    EXPECT_EQ(0x02, tout[65530]);
    EXPECT_EQ(0x01, tout[65531]);
    EXPECT_EQ(0x02, tout[65532]);
    EXPECT_EQ(0x01, tout[65533]);
    EXPECT_EQ(0x04, tout[65534]);
}

TEST(put_machine, ProgrammeTropLongArreteALaLimite)
{
    // 21846 LOADs would need 65542 bytes; nothing is stored past 65535 bytes, and the
    // length field matches the bytes written.
    fichier[taille_image - 1] = static_cast<char>(0x5A);
    acc_tpen_fichier p = loads(21846);
    const std::vector<int> tout = octets(p);
    ASSERT_EQ(65535u, tout.size());
    EXPECT_EQ(entete_max, debut(tout, 4));
    for (std::size_t i = 4; i < tout.size(); ++i) {
        // From index 4 on, LOAD $0102 repeats as 0x02 0x01 0x02. The 65531 bytes after the header
        // are 21843 whole LOADs and the first two bytes of another.
        const int attendu = (i - 4) % 3 == 0 ? 0x02 : (i - 4) % 3 == 1 ? 0x01 : 0x02;
        // Stops at the first wrong byte instead of reporting thousands of them.
        ASSERT_EQ(attendu, tout[i]) << i;
    }
    // The marker in the last image byte survives: index 65535 lies just past the longest file the
    // length field can describe.
    EXPECT_EQ(0x5A, static_cast<unsigned char>(fichier[taille_image - 1]));

    // One byte too many: the last byte of the last instruction is dropped.
    acc_tpen_fichier q = loads(21844);
    // taille_machine gives the full need, 4 + 3 * 21844 = 65536, while the length field stays at
    // 0xFFFF. Cut to 16 bits, 65536 would have been written as 0.
    ASSERT_EQ(65536, q.taille_machine());
    const std::vector<int> tout_q = octets(q);
    ASSERT_EQ(65535u, tout_q.size());
    EXPECT_EQ(0xFF, tout_q[0]);
    EXPECT_EQ(0xFF, tout_q[1]);
}

// ---- read_machine ----------------------------------------------------------------------

namespace {

// A buffer of 65536 bytes followed by a guard zone, all filled with a marker.
struct tampon_garde {
    static const int garde = 64;
    // The parentheses matter: braces would make a vector of two characters. The non-zero marker
    // also lets the tests see that read_machine clears the buffer.
    std::vector<char> octets = std::vector<char>(taille_image + garde, static_cast<char>(0x77));
    char* donnees() { return octets.data(); }
    // Gives 0 to 255 whatever the sign of char.
    int valeur(int i) const { return static_cast<unsigned char>(octets[static_cast<std::size_t>(i)]); }
    bool garde_intacte() const
    {
        // The guard starts right after the 65536 bytes given to read_machine, so a changed marker
        // here means it wrote past the end.
        for (std::size_t i = taille_image; i < taille_image + garde; ++i)
            if (octets[i] != static_cast<char>(0x77))
                return false;
        return true;
    }
    // Positions below 65536 holding something else than 0.
    std::vector<int> non_nuls() const
    {
        std::vector<int> positions;
        // Every byte starts as 0x77, so a position is missing from the result only if read_machine
        // set it to 0.
        for (std::size_t i = 0; i < taille_image; ++i)
            if (octets[i] != 0)
                positions.push_back(static_cast<int>(i));
        return positions;
    }
};

// Reads the contents as a machine file into t and returns read_machine's result, the number of
// data bytes stored. The program object is empty because the bytes come from the stream alone.
unsigned lire(const std::string& contenu, tampon_garde& t)
{
    std::istringstream f(contenu, std::ios::in | std::ios::binary);
    acc_tpen_fichier p = programme({});
    return p.read_machine(f, t.donnees());
}

}  // namespace

TEST(read_machine, ExempleDeLaConception)
{
    tampon_garde t;
    // Length 6 less the 4 header bytes leaves 2 data bytes, stored from address 0x10 = 16.
    EXPECT_EQ(2u, lire(en_octets({0x00, 0x06, 0x00, 0x10, 0x01, 0x05}), t));
    EXPECT_EQ(1, t.valeur(16));
    EXPECT_EQ(5, t.valeur(17));
    EXPECT_EQ((std::vector<int>{16, 17}), t.non_nuls());
    EXPECT_TRUE(t.garde_intacte());
}

TEST(read_machine, ToutOctetEstUneDonnee)
{
    tampon_garde t;
    // Line ends, blanks and zero must come through as data. 0xFF is included because, as a signed
    // char, it is easily confused with EOF.
    const std::string contenu = en_octets({0x00, 0x0C, 0x01, 0x00, 0x0A, 0x0D, 0x20, 0x09, 0x1A, 0xFF, 0x00, 0x80});
    EXPECT_EQ(8u, lire(contenu, t));
    const int attendu[] = {0x0A, 0x0D, 0x20, 0x09, 0x1A, 0xFF, 0x00, 0x80};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(attendu[i], t.valeur(0x100 + i)) << i;
    // The bytes just before and just after the 8 stored ones, 0x100 to 0x107, must be 0.
    EXPECT_EQ(0, t.valeur(0xFF));
    EXPECT_EQ(0, t.valeur(0x108));
}

TEST(read_machine, RelitCeQuePutMachineEcrit)
{
    acc_tpen_fichier p = programme({org("$200"), instr(inst_load, "$1234"), instr(inst_addi, "1"), instr(inst_nop)});
    std::ostringstream sortie(std::ios::out | std::ios::binary);
    p.put_machine(sortie);
    tampon_garde t;
    EXPECT_EQ(6u, lire(sortie.str(), t));
    const int attendu[] = {0x02, 0x12, 0x34, 0x25, 0x01, 0x7C};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(attendu[i], t.valeur(0x200 + i)) << i;
    // None of the six instruction bytes is 0, so a count of six proves that nothing was stored
    // elsewhere.
    EXPECT_EQ(6u, t.non_nuls().size());
}

TEST(read_machine, FichierCourt)
{
    // The header announces 10 data bytes, the file holds 3.
    tampon_garde t;
    // The result is the number of bytes really read, 3, and not the 10 announced.
    EXPECT_EQ(3u, lire(en_octets({0x00, 0x0E, 0x00, 0x20, 0x11, 0x22, 0x33}), t));
    EXPECT_EQ((std::vector<int>{0x20, 0x21, 0x22}), t.non_nuls());
    EXPECT_TRUE(t.garde_intacte());
}

TEST(read_machine, EnteteIncompletOuVide)
{
    // Even without a complete header the buffer is cleared, so the caller gets zeros and a count
    // of 0.
    for (const std::string& contenu : {std::string(), en_octets({0x00}), en_octets({0x00, 0x08, 0x00})}) {
        tampon_garde t;
        EXPECT_EQ(0u, lire(contenu, t)) << contenu.size();
        EXPECT_TRUE(t.non_nuls().empty());
        EXPECT_TRUE(t.garde_intacte());
    }
}

TEST(read_machine, LongueurInferieureALEntete)
{
    // Below 4, length minus header would be negative, or huge if unsigned; at 4 there is no data.
    // The two bytes after the header must be ignored in each case.
    for (int n : {0, 1, 3, 4}) {
        tampon_garde t;
        EXPECT_EQ(0u, lire(en_octets({0x00, n, 0x00, 0x00, 0x7C, 0x7C}), t)) << n;
        EXPECT_TRUE(t.non_nuls().empty()) << n;
    }
}

TEST(read_machine, OctetsEnTropIgnores)
{
    tampon_garde t;
    // The length field decides: 5 - 4 = 1 byte is stored, though the stream holds two more.
    EXPECT_EQ(1u, lire(en_octets({0x00, 0x05, 0x00, 0x00, 0x7C, 0x7C, 0x7C}), t));
    EXPECT_EQ((std::vector<int>{0}), t.non_nuls());
}

TEST(read_machine, RienAuDelaDuTampon)
{
    // Load address $FFFE and 4 data bytes: only the two that fit are stored.
    tampon_garde t;
    // From 0xFFFE only 65536 - 65534 = 2 places remain. The other bytes are dropped and do not
    // wrap round to address 0.
    EXPECT_EQ(2u, lire(en_octets({0x00, 0x08, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04}), t));
    EXPECT_EQ(1, t.valeur(0xFFFE));
    EXPECT_EQ(2, t.valeur(0xFFFF));
    EXPECT_EQ((std::vector<int>{0xFFFE, 0xFFFF}), t.non_nuls());
    EXPECT_TRUE(t.garde_intacte());

    // The largest length at the largest address: one byte stored.
    std::string grand = en_octets({0xFF, 0xFF, 0xFF, 0xFF});
    // Supplies all the data announced, 65535 - 4 = 65531 bytes, so the stop comes from the end of
    // the buffer and not from the end of the stream.
    grand.append(65531, static_cast<char>(0x42));
    tampon_garde u;
    EXPECT_EQ(1u, lire(grand, u));
    EXPECT_EQ(0x42, u.valeur(0xFFFF));
    EXPECT_EQ(1u, u.non_nuls().size());
    EXPECT_TRUE(u.garde_intacte());
}

TEST(read_machine, RemetLeTamponAZero)
{
    tampon_garde t;
    // Fills only the image part with old contents and leaves the guard marker as it was. After the
    // read, only the byte at 3 may differ from 0.
    std::fill(t.octets.begin(), t.octets.begin() + taille_image, static_cast<char>(0x33));
    EXPECT_EQ(1u, lire(en_octets({0x00, 0x05, 0x00, 0x03, 0x7C}), t));
    EXPECT_EQ((std::vector<int>{3}), t.non_nuls());
    EXPECT_TRUE(t.garde_intacte());
}

TEST(read_machine, NeToucheNiLeCompteurNiLImageGlobale)
{
    // The file read below would put 0x7C at address 0, so this value would be lost if read_machine
    // used the global image instead of the caller's buffer.
    fichier[0] = static_cast<char>(0x12);
    acc_tpen_fichier p = programme({instr(inst_nop)});
    // Unlike put_machine, which sets pc, read_machine must leave it alone.
    p.pc = 42;
    std::istringstream f(en_octets({0x00, 0x05, 0x00, 0x00, 0x7C}), std::ios::in | std::ios::binary);
    std::vector<char> tampon(taille_image);
    p.read_machine(f, tampon.data());
    EXPECT_EQ(42, p.pc);
    EXPECT_EQ(0x12, fichier[0]);
}
