// A source assembled in process as a listing: lines, addresses, bytes, labels, the map from
// addresses to lines, errors that do not end the process, and the match with a machine file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "outils_machine.h"
#include "parse_supl.h"

using namespace outils_machine;
namespace fs = std::filesystem;

TEST(Listing, LignesAdressesOctetsEtEtiquettes)
{
    const listing_source listing = assembler_texte("/* essai */\n"
                                                   "        ORG $0100\n"
                                                   "debut:\n"
                                                   "        LOADI 10\n"
                                                   "boucle:\n"
                                                   "        SUBI 1\tNOP\n"
                                                   "        BNE boucle:\n"
                                                   "fin:\n"
                                                   "        B fin:\n"
                                                   "END");
    ASSERT_TRUE(listing.source_lue);
    ASSERT_TRUE(listing.assemble) << listing.erreur;
    EXPECT_EQ("", listing.erreur);
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The header says $000F = 15, its own 4 bytes plus 11 of code, then the address $0100. BNE at
    // $0105 holds $FFFD, that is -3, back to $0102.
    EXPECT_EQ(String("\x00\x0F\x01\x00\x01\x0A\x29\x01\x7C\x56\xFF\xFD\x7A\x00\x00", 15),
              listing.fichier_machine);
    EXPECT_EQ("   1                     /* essai */\n"
              "   2                             ORG $0100\n"
              "   3                     debut:\n"
              "   4 $0100  01 0A                LOADI 10\n"
              "   5                     boucle:\n"
              "   6 $0102  29 01 7C             SUBI 1\tNOP\n"
              "   7 $0105  56 FF FD             BNE boucle:\n"
              "   8                     fin:\n"
              "   9 $0108  7A 00 00             B fin:\n"
              "  10                     END\n"
              "etiquettes :\n"
              "  debut: $0100\n"
              "  boucle: $0102\n"
              "  fin: $0108\n",
              texte_listing(listing));
    // The map from addresses to the lines' indexes: instruction starts only.
    const struct {
        // Indexes count from 0, so the fourth line is 3. $0101 is LOADI's operand and gives -1,
        // while $0104 is the NOP, second on its line, and gives the same index as $0102.
        uint16_t adresse;
        int ligne;
    } cas[] = {{0x0100, 3}, {0x0101, -1}, {0x0102, 5}, {0x0104, 5}, {0x0105, 6}, {0x0108, 8}, {0x0000, -1}, {0xFFFF, -1}};
    for (const auto& c : cas)
        EXPECT_EQ(c.ligne, ligne_a_l_adresse(listing.lignes_par_adresse, c.adresse)) << c.adresse;
}

TEST(Listing, ErreursDuSourceSansFinDuProcessus)
{
    const struct {
        const char* nom;
        String source;
        const char* erreur;
    } cas[] = {
        // The assembler's message on one line: its lines without their spaces around, joined
        // by one space, the empty ones left out.
        {"caractere", "LOAD 5\nNOP\n?", "ERREUR ligne 3 : instruction non reconnue : ? Est-ce une etiquette ?"},
        {"syntaxe", "LOAD 5\nLOAD LOAD\nEND",
         "ERREUR de syntaxe en ligne 2 : tentative de decodage de la chaine debutant par \"LOAD\" peut-etre est-ce "
         "une etiquette ne finissant pas par \":\" ?"},
        {"END absent", "LOAD 5\n", "ERREUR de syntaxe en ligne 2 : La fin de programme \"END\" est peut-etre manquante ?"},
        {"etiquette double", "a:\na:\nEND", "ERREUR ligne 2: etiquette \"a:\" deja definie!"},
        {"etiquette inconnue", "B nulle:\nEND", "ERREUR ligne 1 : etiquette \"nulle:\" introuvable!"},
        {"jeton trop long", String(20000, '1') + "\nEND", "input buffer overflow, can't enlarge buffer because scanner uses REJECT"},
        {"trop long", [] {
             // Each LOAD takes 3 bytes, so 22000 of them make 66000, and the 4 bytes of the header
             // give the 66004 of the message. The limit of 65535 is the largest value the header's
             // two length bytes can hold.
             String s;
             for (int k = 0; k < 22000; ++k)
                 s += "LOAD 1\n";
             return s + "END";
         }(),
         "ERREUR programme trop long : 66004 octets pour 65535 au plus"},
    };
    for (const auto& c : cas) {
        const listing_source listing = assembler_texte(c.source);
        // The source counts as read even when it does not assemble: reading and assembling are
        // reported apart.
        EXPECT_TRUE(listing.source_lue) << c.nom;
        EXPECT_FALSE(listing.assemble) << c.nom;
        EXPECT_EQ(c.erreur, listing.erreur) << c.nom;
        // No label remains after an error, even where one was already defined, as a: is before its
        // second definition.
        EXPECT_TRUE(listing.etiquettes.empty()) << c.nom;
        // The assembler is left ready: no current parser, errors end the process again.
        EXPECT_EQ(nullptr, pacc_parser) << c.nom;
        EXPECT_EQ(nullptr, installer_fin_erreur_source(nullptr)) << c.nom;
    }
    // And it assembles the next source.
    EXPECT_TRUE(assembler_texte("NOP\nEND").assemble);
}

// Assembler with the program beside it: one parse gives the assembler's texts and files and
// the listing, each as the separate calls give it.
TEST(Listing, AssemblageEtListingDUneAnalyse)
{
    // Besides a source that assembles, the cases take an ORG placed after an instruction and
    // errors from the grammar, from an unknown label and from the scanner, so that both results
    // are compared on failures too.
    const struct {
        const char* nom;
        String source;
    } cas[] = {
        {"assemble", "/* x */\n        ORG $0100\ndebut:\n        LOADI 10\tNOP\nfin:\n        B fin:\nEND"},
        {"avertissement", "        LOADI 1\n        ORG $0100\nfin:\n        B fin:\nEND"},
        {"erreur", "LOAD 5\nLOAD LOAD\nEND"},
        {"etiquette inconnue", "B nulle:\nEND"},
        {"scanner", String(20000, '1') + "\nEND"},
    };
    for (const auto& c : cas) {
        // The counter runs over the whole process, so it is read before the calls and compared by
        // difference. The combined call must add exactly 1.
        const unsigned long avant = analyses_faites();
        const assemblage_liste les_deux = assembler_avec_listing(c.source, "prog");
        EXPECT_EQ(avant + 1, analyses_faites()) << c.nom;
        const resultat_assemblage seul = assembler_en_memoire(c.source, "prog");
        EXPECT_EQ(seul.statut, les_deux.assemblage.statut) << c.nom;
        EXPECT_EQ(seul.sortie, les_deux.assemblage.sortie) << c.nom;
        EXPECT_EQ(seul.erreurs, les_deux.assemblage.erreurs) << c.nom;
        EXPECT_EQ(seul.ligne_erreur, les_deux.assemblage.ligne_erreur) << c.nom;
        EXPECT_EQ(seul.log, les_deux.assemblage.log) << c.nom;
        EXPECT_EQ(seul.machine, les_deux.assemblage.machine) << c.nom;
        const listing_source listing = assembler_texte(c.source);
        EXPECT_EQ(listing.assemble, les_deux.listing.assemble) << c.nom;
        EXPECT_EQ(listing.erreur, les_deux.listing.erreur) << c.nom;
        EXPECT_EQ(listing.fichier_machine, les_deux.listing.fichier_machine) << c.nom;
        // Comparing the formatted texts covers the lines and the labels at once. The map from
        // addresses to lines is not part of that text, so it is compared on its own just below.
        EXPECT_EQ(texte_listing(listing), texte_listing(les_deux.listing)) << c.nom;
        EXPECT_EQ(listing.lignes_par_adresse, les_deux.listing.lignes_par_adresse) << c.nom;
        // Each of the separate calls parses once too.
        EXPECT_EQ(avant + 3, analyses_faites()) << c.nom;
    }
    EXPECT_EQ(String("generation de prog.bin\n"), assembler_avec_listing("NOP\nEND", "prog").assemblage.sortie);
}

TEST(Listing, SourceLuCommeLAssembleurLeLit)
{
    const String dossier = testing::TempDir();
    {
        // The inner block closes the stream, so the content is on disk before the assembler opens
        // it. Binary mode writes the \r\n pairs unchanged.
        std::ofstream f(dossier + "/crlf.acc", std::ios::binary);
        f << "NOP\r\nfin:\r\nB fin:\r\nEND";
    }
    const listing_source listing = assembler_source(dossier + "/crlf.acc");
    ASSERT_TRUE(listing.assemble) << listing.erreur;
    ASSERT_EQ(4u, listing.lignes.size());
    // The carriage return is not kept in the line's text. Without ORG the code starts at 0, so
    // this branch, after a one-byte NOP, is at $0001.
    EXPECT_EQ("B fin:", listing.lignes[2].texte);
    EXPECT_EQ(0x0001, listing.lignes[2].adresse);
    EXPECT_FALSE(assembler_source(dossier + "/absent.acc").source_lue);
    EXPECT_FALSE(assembler_source(dossier).source_lue);
}

TEST(Listing, MemeMachine)
{
    const listing_source listing = assembler_texte("ORG $10\nLOADI 1\nfin:\nB fin:\nEND");
    ASSERT_TRUE(listing.assemble);
    // The content has no header; the load address is passed beside it. arret() is a branch on
    // itself, the same bytes as B fin: in the source.
    const octets contenu = immediate(inst_loadi, 1) + arret();
    EXPECT_TRUE(meme_machine(listing, *programme_de(contenu, 0x10)));
    // Each refusal changes one thing: the load address, one operand byte, an added byte at the
    // end, and last a source that does not assemble, which matches no program.
    EXPECT_FALSE(meme_machine(listing, *programme_de(contenu, 0x11)));
    EXPECT_FALSE(meme_machine(listing, *programme_de(immediate(inst_loadi, 2) + arret(), 0x10)));
    EXPECT_FALSE(meme_machine(listing, *programme_de(contenu + inherente(inst_nop), 0x10)));
    EXPECT_FALSE(meme_machine(assembler_texte("?"), *programme_de(contenu, 0x10)));
}

// A source that is not read says why, as the machine file's refusals do; a FIFO is refused
// at once.
TEST(Listing, SourceRefuseeAvecSaRaison)
{
    const String dossier = testing::TempDir() + "/tarvik_listing_refus";
    // The name is the same on each run, so what an interrupted run left is removed first: mkfifo
    // and create_symlink fail when their path already exists.
    fs::remove_all(dossier);
    fs::create_directories(dossier + "/dossier.acc");
    // Opening a FIFO to read normally waits for a writer, and nothing here writes to it. The
    // refusal must therefore come without such a wait.
    ASSERT_EQ(0, mkfifo((dossier + "/fifo.acc").c_str(), 0666));
    // The link's target is its own name, so following it never ends and the system reports an
    // error. The entry exists, which is why the expected refusal is illisible and not introuvable.
    fs::create_symlink("boucle.acc", dossier + "/boucle.acc");
    // On Linux this file opens, but a read at offset 0 fails because nothing is mapped there. It
    // reaches the failure of the read itself, after a successful open.
    fs::create_symlink("/proc/self/mem", dossier + "/memoire.acc");
    const struct {
        String nom;
        refus_lecture refus;
        const char* texte;
    } cas[] = {
        {dossier + "/absent.acc", refus_lecture::introuvable, "source introuvable"},
        {dossier + "/dossier.acc", refus_lecture::dossier, "c'est un dossier"},
        {dossier + "/fifo.acc", refus_lecture::pas_un_fichier, "pas un fichier ordinaire"},
        {dossier + "/boucle.acc", refus_lecture::illisible, "lecture impossible"},
        {dossier + "/memoire.acc", refus_lecture::illisible, "lecture impossible"},
    };
    // A wait ends the test program instead.
    alarm(60);
    for (const auto& c : cas) {
        const listing_source listing = assembler_source(c.nom);
        EXPECT_FALSE(listing.source_lue) << c.nom;
        EXPECT_EQ(c.refus, listing.refus) << c.nom;
        EXPECT_EQ(c.texte, texte_refus_source(listing)) << c.nom;
        EXPECT_FALSE(listing.assemble) << c.nom;
    }
    // Cancels the pending alarm; left running, it could end the program during a later test.
    alarm(0);
    // A source given as text has no refusal and an empty reason, the state the refused cases are
    // told apart from.
    const listing_source lu = assembler_texte("NOP\nEND");
    EXPECT_EQ(refus_lecture::aucun, lu.refus);
    EXPECT_EQ("", texte_refus_source(lu));
    fs::remove_all(dossier);
}
