// Address resolution — label addresses, branch distances, ORG, and the two label
// errors, which end the process (death tests; DISPLAY is empty so no box is shown).
#include <gtest/gtest.h>

#include "outils_acc.h"

using namespace outils_acc;
using testing::ExitedWithCode;

TEST(replace, ReferenceEnAvantEtDistanceDeBranchement)
{
    // BEQ at 0 (3 bytes), NOP at 3, fin: at 4.
    acc_tpen_fichier p = programme({instr(inst_beq, "fin:"), instr(inst_nop), etiquette("fin:")});
    p.replace();
    EXPECT_EQ((std::vector<String>{"4", ""}), operandes(p));
    EXPECT_EQ(4, p.pc);
}

TEST(replace, ReferenceEnArriereNegative)
{
    // boucle: at 0, LOAD 5 at 0..2, BNE at 3 -> -3.
    acc_tpen_fichier p = programme({etiquette("boucle:"), instr(inst_load, "5"), instr(inst_bne, "boucle:")});
    p.replace();
    EXPECT_EQ((std::vector<String>{"5", "4294967293"}), operandes(p));
    const std::vector<int> attendu{0x00, 0x0A, 0x00, 0x00, 0x02, 0x00, 0x05, 0x56, 0xFF, 0xFD};
    EXPECT_EQ(attendu, octets(p));
}

TEST(replace, BranchementSurSaPropreLigne)
{
    acc_tpen_fichier p = programme({instr(inst_nop), etiquette("ici:"), instr(inst_b, "ici:")});
    p.replace();
    EXPECT_EQ((std::vector<String>{"", "0"}), operandes(p));
}

TEST(replace, AdresseOuDistanceSelonLeNumeroDInstruction)
{
    // Five NOPs (0 to 4), boucle: at 5, LOAD boucle: at 5..7, four LOADs 8..19, BEQ at 20.
    acc_tpen_fichier p = programme({instr(inst_nop), instr(inst_nop), instr(inst_nop), instr(inst_nop), instr(inst_nop),
                                    etiquette("boucle:"), instr(inst_load, "boucle:"), instr(inst_load, "1"),
                                    instr(inst_load, "2"), instr(inst_load, "3"), instr(inst_load, "4"),
                                    instr(inst_beq, "boucle:")});
    p.replace();
    const std::vector<String> ops = operandes(p);
    EXPECT_EQ("5", ops[5]);
    EXPECT_EQ("4294967281", ops[10]);  // -15
    int indirecte;
    EXPECT_EQ(-15, p.sequence().back().adresse_binaire(&indirecte));
}

TEST(replace, ChaqueInstructionAvecEtiquette)
{
    // At address 0, the label's address and the distance to it are the same number.
    for (int inst = 0; inst < nombre_instructions; ++inst) {
        SCOPED_TRACE(inst);
        // inst at 0, then NOPs up to 10, then cible: at 10.
        list_acc_tpe_ligne liste{instr(inst, "cible:")};
        for (int a = taille_instruction(inst); a < 10; ++a)
            liste.push_back(instr(inst_nop));
        liste.push_back(etiquette("cible:"));
        acc_tpen_fichier p(liste);
        p.replace();
        // Both readings give 10: the address, or the distance from address 0.
        EXPECT_EQ("10", p.sequence().front().adresse());
    }
    // Placed at 3, the instruction tells the two readings apart.
    for (int inst = 0; inst < nombre_instructions; ++inst) {
        SCOPED_TRACE(inst);
        acc_tpen_fichier p = programme({instr(inst_load, "0"), instr(inst, "cible:"), etiquette("cible:")});
        p.replace();
        const int cible = 3 + taille_instruction(inst);
        const int attendu = inst >= inst_beq ? cible - 3 : cible;
        EXPECT_EQ(unslong2S(static_cast<uint32_t>(attendu)), operandes(p)[1]);
    }
}

TEST(replace, OrgFixeLesAdresses)
{
    acc_tpen_fichier p = programme({org("$100"), etiquette("debut:"), instr(inst_load, "debut:"),
                                    instr(inst_b, "debut:")});
    p.replace();
    EXPECT_EQ((std::vector<String>{"256", "4294967293"}), operandes(p));
    EXPECT_EQ(262, p.pc);
}

TEST(replace, SecondOrgRecommenceLeComptage)
{
    // LOAD at 0, ORG $200, apres: at 512, STORE apres: at 512, label avant: before the ORG
    // keeps the counter before it.
    acc_tpen_fichier p = programme({instr(inst_load, "apres:"), etiquette("avant:"), org("$200"),
                                    etiquette("apres:"), instr(inst_store, "avant:"), instr(inst_bne, "apres:")});
    p.replace();
    EXPECT_EQ((std::vector<String>{"512", "3", "4294967293"}), operandes(p));
    // The machine file keeps the bytes together and loads at 0.
    const std::vector<int> attendu{0x00, 0x0D, 0x00, 0x00, 0x02, 0x02, 0x00,
                                   0x06, 0x00, 0x03, 0x56, 0xFF, 0xFD};
    EXPECT_EQ(attendu, octets(p));
}

TEST(replace, OrgSansOperandeRemetAZero)
{
    acc_tpen_fichier p =
        programme({org("$100"), instr(inst_nop), org(""), etiquette("zero:"), instr(inst_load, "zero:")});
    p.replace();
    EXPECT_EQ((std::vector<String>{"", "0"}), operandes(p));
    EXPECT_EQ(3, p.pc);
}

TEST(replace, OrgIndirectIgnoreLeMarqueur)
{
    acc_tpen_fichier p = programme({org("X+$10"), etiquette("a:"), instr(inst_load, "a:")});
    p.replace();
    EXPECT_EQ((std::vector<String>{"16"}), operandes(p));
}

TEST(replace, EtiquettesDifferentesParLaCasse)
{
    acc_tpen_fichier p = programme({etiquette("boucle:"), instr(inst_nop), etiquette("BOUCLE:"),
                                    instr(inst_load, "boucle:"), instr(inst_load, "BOUCLE:")});
    p.replace();
    EXPECT_EQ((std::vector<String>{"", "0", "1"}), operandes(p));
}

TEST(replace, EtiquetteApresLaDerniereInstruction)
{
    acc_tpen_fichier p = programme({instr(inst_load, "fin:"), instr(inst_loadi, "fin:"), instr(inst_nop),
                                    etiquette("fin:"), vide(), etiquette("aussi:")});
    p.replace();
    EXPECT_EQ((std::vector<String>{"6", "6", ""}), operandes(p));
    EXPECT_EQ(6, p.pc);
}

TEST(replace, PlusieursEtiquettesALaSuite)
{
    acc_tpen_fichier p = programme({instr(inst_nop), etiquette("a:"), vide(), etiquette("b:"), instr(inst_nop),
                                    instr(inst_load, "a:"), instr(inst_load, "b:")});
    p.replace();
    EXPECT_EQ((std::vector<String>{"", "", "1", "1"}), operandes(p));
}

TEST(replace, InstructionInherenteAvecEtiquetteResolue)
{
    acc_tpen_fichier p =
        programme({instr(inst_nop), instr(inst_taxl, "fin:"), instr(inst_nop, "fin:"), etiquette("fin:")});
    p.replace();
    // TAXL (3) takes the address, NOP (39) the distance from its own address 2.
    EXPECT_EQ((std::vector<String>{"", "3", "1"}), operandes(p));
    const std::vector<int> attendu{0x00, 0x07, 0x00, 0x00, 0x7C, 0x08, 0x7C};
    EXPECT_EQ(attendu, octets(p));
}

TEST(replace, OperandeOrgJamaisCherchee)
{
    // "fin:" after ORG is not looked up; it is read by Stol.
    acc_tpen_fichier p = programme({org("fin:"), instr(inst_nop)});
    p.replace();
    EXPECT_EQ(Stol("fin:") + 1, p.pc);
    EXPECT_EQ("fin:", p.sequence().front().adresse());
}

TEST(replace, SansEtiquetteRienNeChange)
{
    acc_tpen_fichier p = programme({org("$10"), instr(inst_load, "X+5"), vide(), instr(inst_nop)});
    const acc_tpen_fichier avant(p);
    p.replace();
    EXPECT_EQ(avant, p);
    EXPECT_EQ(20, p.pc);
}

TEST(replace, DeuxiemeAppelNeChangeRien)
{
    acc_tpen_fichier p = programme({etiquette("b:"), instr(inst_nop), instr(inst_beq, "b:"), instr(inst_load, "b:")});
    p.replace();
    const acc_tpen_fichier une_fois(p);
    p.replace();
    EXPECT_EQ(une_fois, p);
    EXPECT_EQ((std::vector<String>{"", "4294967295", "0"}), operandes(p));
}

TEST(replace, ProgrammeVide)
{
    acc_tpen_fichier p = programme({});
    p.pc = 9;
    p.replace();
    EXPECT_EQ(0, p.pc);
}

TEST(replace, DirectiveInconnueAvertitSansFinDeLigne)
{
    list_acc_tpe_ligne liste{instr(inst_nop), acc_tpe_ligne(8, ordre_directive, 1, "$100"), instr(inst_nop)};
    acc_tpen_fichier p(liste);
    testing::internal::CaptureStderr();
    p.replace();
    const std::string erreur = testing::internal::GetCapturedStderr();
    // One warning per pass, pc unchanged.
    EXPECT_EQ("WARNING: directive inconnue a la ligne 8WARNING: directive inconnue a la ligne 8", erreur);
    EXPECT_EQ(2, p.pc);
}

// Many labels, their names alike but for a few characters, defined in one order and used
// in the other: each use gets its own label's address, however the names fall in the table.
TEST(replace, MilleEtiquettesChacuneASonAdresse)
{
    list_acc_tpe_ligne liste;
    const int nombre = 1000;
    for (int k = 0; k < nombre; ++k) {
        liste.push_back(etiquette("e" + std::to_string(k) + ":", 2 * k + 1));
        liste.push_back(instr(inst_nop, "", 2 * k + 2));
    }
    for (int k = nombre - 1; k >= 0; --k)
        liste.push_back(instr(inst_load, "e" + std::to_string(k) + ":", 2 * nombre + nombre - k));
    acc_tpen_fichier p(liste);
    p.replace();
    const std::vector<String> ops = operandes(p);
    ASSERT_EQ(static_cast<std::size_t>(2 * nombre), ops.size());
    for (int k = 0; k < nombre; ++k)
        ASSERT_EQ(std::to_string(k), ops[static_cast<std::size_t>(2 * nombre - 1 - k)]) << "e" << k << ":";
}

// ---- The two label errors ------------------------------------------------------------

using replaceMort = testing::Test;

TEST(replaceMort, EtiquetteDejaDefinie)
{
    // Second definition of boucle: on source line 7.
    acc_tpen_fichier p = programme({etiquette("boucle:"), instr(inst_nop), vide(), vide(), vide(), instr(inst_nop),
                                    etiquette("boucle:"), instr(inst_b, "boucle:")});
    EXPECT_EXIT(p.replace(), ExitedWithCode(1), "^ERREUR ligne 7: etiquette \"boucle:\" deja definie!\n$");
}

TEST(replaceMort, EtiquetteIntrouvable)
{
    acc_tpen_fichier p = programme({instr(inst_nop), instr(inst_beq, "fin:"), etiquette("FIN:")});
    EXPECT_EXIT(p.replace(), ExitedWithCode(1), "^ERREUR ligne 2 : etiquette \"fin:\" introuvable!\n$");
}

TEST(replaceMort, NopAvecEtiquetteIndefinie)
{
    acc_tpen_fichier p = programme({instr(inst_nop, "fin:")});
    EXPECT_EXIT(p.replace(), ExitedWithCode(1), "^ERREUR ligne 1 : etiquette \"fin:\" introuvable!\n$");
}

TEST(replaceMort, InherenteAvecEtiquetteIndefinie)
{
    acc_tpen_fichier p = programme({vide(), instr(inst_taxl, "nulle:")});
    EXPECT_EXIT(p.replace(), ExitedWithCode(1), "^ERREUR ligne 2 : etiquette \"nulle:\" introuvable!\n$");
}

TEST(replaceMort, DoublonSignaleAvantIntrouvable)
{
    // The undefined label comes first in the source, the duplicate after it.
    acc_tpen_fichier p = programme({instr(inst_load, "absente:"), etiquette("a:"), instr(inst_nop), etiquette("a:")});
    EXPECT_EXIT(p.replace(), ExitedWithCode(1), "^ERREUR ligne 4: etiquette \"a:\" deja definie!\n$");
}

TEST(replaceMort, PremiereFauteDansLOrdreDuSource)
{
    acc_tpen_fichier doublons = programme({etiquette("b:"), etiquette("a:"), etiquette("a:"), etiquette("b:")});
    EXPECT_EXIT(doublons.replace(), ExitedWithCode(1), "^ERREUR ligne 3: etiquette \"a:\" deja definie!\n$");
    acc_tpen_fichier absentes = programme({instr(inst_nop), instr(inst_load, "y:"), instr(inst_load, "x:")});
    EXPECT_EXIT(absentes.replace(), ExitedWithCode(1), "^ERREUR ligne 2 : etiquette \"y:\" introuvable!\n$");
}

// The first name defined twice is found among many others, at its second definition.
TEST(replaceMort, DoublonParmiMilleEtiquettes)
{
    list_acc_tpe_ligne liste;
    for (int k = 0; k < 1000; ++k)
        liste.push_back(etiquette("e" + std::to_string(k) + ":", k + 1));
    liste.push_back(etiquette("e617:", 1001));
    liste.push_back(etiquette("e3:", 1002));
    acc_tpen_fichier p(liste);
    EXPECT_EXIT(p.replace(), ExitedWithCode(1), "^ERREUR ligne 1001: etiquette \"e617:\" deja definie!\n$");
}

TEST(replaceMort, EtiquetteDAdresseMoinsUnIntrouvable)
{
    acc_tpen_fichier p = programme({org("-1"), etiquette("haut:"), org("0"), instr(inst_load, "haut:")});
    EXPECT_EXIT(p.replace(), ExitedWithCode(1), "^ERREUR ligne 4 : etiquette \"haut:\" introuvable!\n$");
}

TEST(replaceMort, LaFauteArreteAvantToutChangement)
{
    // Nothing is printed on the standard output and the status is 1, whatever came before.
    acc_tpen_fichier p = programme({etiquette("x:"), instr(inst_load, "x:"), instr(inst_load, "z:")});
    EXPECT_EXIT(p.replace(), ExitedWithCode(1), "introuvable!");
}

// ---- correspondance_etiquette --------------------------------------------------------

TEST(correspondance_etiquette, ValeurOuMoinsUn)
{
    const list_String noms{"a:", "boucle:", "B:"};
    const list_int valeurs{0, 12, 40};
    EXPECT_EQ(12, correspondance_etiquette("boucle:", noms, valeurs));
    EXPECT_EQ(0, correspondance_etiquette("a:", noms, valeurs));
    EXPECT_EQ(40, correspondance_etiquette("B:", noms, valeurs));
    EXPECT_EQ(-1, correspondance_etiquette("b:", noms, valeurs));
    EXPECT_EQ(-1, correspondance_etiquette("boucle", noms, valeurs));
    EXPECT_EQ(-1, correspondance_etiquette("", noms, valeurs));
    EXPECT_EQ(-1, correspondance_etiquette("a:", list_String(), list_int()));
}

TEST(correspondance_etiquette, LeDernierEgalGagne)
{
    EXPECT_EQ(7, correspondance_etiquette("a:", list_String{"a:", "b:", "a:"}, list_int{3, 5, 7}));
}

TEST(correspondance_etiquette, ListesInegales)
{
    // The walk stops with the shorter list.
    EXPECT_EQ(-1, correspondance_etiquette("c:", list_String{"a:", "b:", "c:"}, list_int{1, 2}));
    EXPECT_EQ(2, correspondance_etiquette("b:", list_String{"a:", "b:"}, list_int{1, 2, 3}));
}
