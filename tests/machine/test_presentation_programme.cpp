// The program as a window or a page shows it: the source's lines when the source gives the
// machine file, else the disassembly with why; the map from addresses to lines; labels;
// and a machine file's bytes loaded from memory with the checks of a file.
#include <gtest/gtest.h>

#include "outils_machine.h"
#include "presentation_programme.h"

using namespace outils_machine;

namespace {

const char* const source_somme = "        LOADI 5\n\tADDI 3\nfin:\n        B fin:\nEND";

// The machine file's bytes as a text.
String en_texte(const octets& contenu, uint16_t adresse)
{
    const std::size_t longueur = taille_entete + contenu.size();
    String texte = {static_cast<char>(longueur >> 8), static_cast<char>(longueur), static_cast<char>(adresse >> 8),
                    static_cast<char>(adresse)};
    return texte + String(contenu.begin(), contenu.end());
}

}  // namespace

TEST(PresentationProgramme, SourceQuandIlDonneLeFichier)
{
    const listing_source listing = assembler_texte(source_somme);
    const auto programme = std::make_unique<programme_machine>();
    ASSERT_EQ(refus_machine::aucun, charger_octets_machine(listing.fichier_machine, *programme).refus);
    const presentation_programme vue = presenter_programme(*programme, listing, "prog.acc");
    EXPECT_TRUE(vue.source);
    EXPECT_EQ("source prog.acc", vue.origine);
    ASSERT_EQ(5u, vue.lignes.size());
    // The listing's margin, then the source's text, its tab to the text's next column of 8.
    EXPECT_EQ(texte_ligne_listing(listing.lignes[0]), vue.lignes[0].texte);
    EXPECT_EQ("   2 $0002  25 03" + String(8, ' ') + String(8, ' ') + "ADDI 3", vue.lignes[1].texte);
    EXPECT_EQ(-1, vue.ligne_de(0x0001));
    EXPECT_EQ(3, vue.ligne_de(0x0004));
    uint16_t valeur = 0;
    EXPECT_TRUE(vue.etiquette("fin", valeur));
    EXPECT_EQ(0x0004, valeur);
    EXPECT_TRUE(vue.etiquette("fin:", valeur));
    EXPECT_FALSE(vue.etiquette("debut", valeur));
    EXPECT_FALSE(vue.etiquette("", valeur));
}

TEST(PresentationProgramme, DesassemblageEtSaRaison)
{
    const octets contenu = immediate(inst_loadi, 5) + directe(inst_bne, 0xFFFE) + arret();
    const auto programme = programme_de(contenu, 0x0200);
    const struct {
        const char* nom;
        listing_source listing;
        const char* origine;
    } table[] = {
        {"sans source", listing_source(), "desassemblage : prog.acc : source introuvable"},
        {"source en erreur", assembler_texte("B nulle:\nEND"),
         "desassemblage : prog.acc : ERREUR ligne 1 : etiquette \"nulle:\" introuvable!"},
        {"autre fichier", assembler_texte(source_somme), "desassemblage : prog.acc ne donne pas ce fichier machine"},
    };
    for (const auto& c : table) {
        const presentation_programme vue = presenter_programme(*programme, c.listing, "prog.acc");
        EXPECT_FALSE(vue.source) << c.nom;
        EXPECT_EQ(c.origine, vue.origine) << c.nom;
        uint16_t valeur;
        EXPECT_FALSE(vue.etiquette("fin", valeur)) << c.nom << ": no label without the source";
        ASSERT_EQ(3u, vue.lignes.size()) << c.nom;
        EXPECT_EQ("$0200  01 05     LOADI $05", vue.lignes[0].texte);
        // A branch's target as the disassembly's comment gives it.
        EXPECT_EQ("$0202  56 FF FE  BNE -2   vers $0200", vue.lignes[1].texte);
        EXPECT_EQ("$0205  7A 00 00  B 0   arret si pris", vue.lignes[2].texte);
        EXPECT_EQ(2, vue.ligne_de(0x0205));
        EXPECT_EQ(-1, vue.ligne_de(0x0203));
    }
}

TEST(PresentationProgramme, OctetsQuiNeSontPasDesInstructions)
{
    // At $0100: an invalid byte, then a LOAD cut by the file's end.
    const auto programme = programme_de({0xFF, 0x02, 0x12}, 0x0100);
    const std::vector<ligne_programme> lignes = lignes_desassemblage(*programme);
    ASSERT_EQ(2u, lignes.size());
    EXPECT_EQ("$0100  FF        octet qui n'est pas une instruction", lignes[0].texte);
    EXPECT_EQ("$0101  02 12     LOAD coupe par la fin du fichier", lignes[1].texte);
    EXPECT_TRUE(lignes[1].instruction);
}

// Bytes in memory are checked as a file is, with the same reasons.
TEST(PresentationProgramme, OctetsChargesCommeUnFichier)
{
    const struct {
        const char* nom;
        String octets;
        refus_machine refus;
        const char* message;
    } table[] = {
        {"vide", "", refus_machine::trop_court, "fichier trop court"},
        {"trois octets", String("\x00\x03\x00", 3), refus_machine::trop_court, "fichier trop court"},
        {"longueur 2", String("\x00\x02\x00\x00", 4), refus_machine::longueur_trop_petite, "longueur 2 dans l'en-tete"},
        {"longueur fausse", String("\x00\x09\x00\x00\x7C", 5), refus_machine::longueur_differente,
         "longueur 9 dans l'en-tete pour un fichier de 5 octets"},
        {"bon", en_texte(inherente(inst_nop) + arret(), 0x1234), refus_machine::aucun, ""},
    };
    for (const auto& c : table) {
        const auto programme = std::make_unique<programme_machine>();
        const resultat_chargement resultat = charger_octets_machine(c.octets, *programme);
        EXPECT_EQ(c.refus, resultat.refus) << c.nom;
        EXPECT_NE(String::npos, message_refus(resultat).find(c.message)) << c.nom << ": " << message_refus(resultat);
        if (c.refus == refus_machine::aucun) {
            EXPECT_EQ(0x1234, programme->adresse_chargement);
            EXPECT_EQ(4u, programme->octets_places);
            EXPECT_EQ(0x7C, programme->image[0x1234]);
            EXPECT_EQ(0x7A, programme->image[0x1235]);
        }
    }
    // Bytes past $FFFF are not loaded, and not refused.
    const auto programme = std::make_unique<programme_machine>();
    EXPECT_EQ(refus_machine::aucun,
              charger_octets_machine(en_texte(inherente(inst_nop) + arret(), 0xFFFE), *programme).refus);
    EXPECT_EQ(2u, programme->octets_places);
}
