// Loading a machine file: what is accepted, what is refused and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "machine.h"

namespace fs = std::filesystem;

namespace {

String dossier_essai()
{
    // The static is set on the first call, so the whole test program shares one directory. mkdtemp
    // replaces the X characters in place, which is why it gets the string's own buffer and why
    // modele is returned afterwards.
    static const String dossier = [] {
        String modele = (fs::temp_directory_path() / "tarvik_chargement_XXXXXX").string();
        EXPECT_NE(nullptr, mkdtemp(&modele[0]));
        return modele;
    }();
    return dossier;
}

// The bytes are written as given, header included, so a test can make the length disagree with the
// real size. The stream closes on return, so the file is complete when the caller uses the path.
// An existing file of that name is emptied first.
String fichier_de(const String& nom, const std::vector<uint8_t>& contenu)
{
    const String chemin = dossier_essai() + "/" + nom;
    std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(contenu.data()), static_cast<std::streamsize>(contenu.size()));
    return chemin;
}

}  // namespace

TEST(Chargement, RefusEtMessages)
{
    fs::create_directories(dossier_essai() + "/dossier.bin");
    const struct {
        const char* nom;
        // The files are made while the table is built, so they exist before the loop starts. The
        // first two bytes are the length, high byte first, header included. The order of the
        // checks shows: l0.bin has 5 bytes and a length of 0, both too small and different, and
        // the expected reason is too small. A path that goes through an ordinary file counts as
        // not found.
        String chemin;
        refus_machine refus;
        const char* message;
    } cas[] = {
        {"absent", dossier_essai() + "/absent.bin", refus_machine::introuvable, "fichier introuvable"},
        {"sous un fichier", fichier_de("simple", {0, 4, 0, 0}) + "/x.bin", refus_machine::introuvable,
         "fichier introuvable"},
        {"dossier", dossier_essai() + "/dossier.bin", refus_machine::dossier,
         "c'est un dossier, pas un fichier machine"},
        {"peripherique", "/dev/null", refus_machine::pas_un_fichier, "pas un fichier ordinaire"},
        {"vide", fichier_de("vide.bin", {}), refus_machine::trop_court,
         "fichier trop court : 0 octet, l'en-tete en a 4"},
        // 0 and 1 singular, as French has them.
        {"un octet", fichier_de("un.bin", {0}), refus_machine::trop_court, "fichier trop court : 1 octet, l'en-tete en a 4"},
        {"deux octets", fichier_de("deux.bin", {0, 2}), refus_machine::trop_court,
         "fichier trop court : 2 octets, l'en-tete en a 4"},
        {"trois octets", fichier_de("trois.bin", {0, 3, 0}), refus_machine::trop_court,
         "fichier trop court : 3 octets, l'en-tete en a 4"},
        {"longueur 3", fichier_de("l3.bin", {0, 3, 0, 0}), refus_machine::longueur_trop_petite,
         "longueur 3 dans l'en-tete, 4 au moins"},
        {"longueur 0", fichier_de("l0.bin", {0, 0, 0, 0, 0x7C}), refus_machine::longueur_trop_petite,
         "longueur 0 dans l'en-tete, 4 au moins"},
        {"tronque", fichier_de("tronque.bin", {0, 8, 0, 0, 0x02, 0x01}), refus_machine::longueur_differente,
         "longueur 8 dans l'en-tete pour un fichier de 6 octets"},
        {"trop long", fichier_de("long.bin", {0, 5, 0, 0, 0x7C, 0x7C}), refus_machine::longueur_differente,
         "longueur 5 dans l'en-tete pour un fichier de 6 octets"},
    };
    for (const auto& c : cas) {
        // A new program for each case, so nothing carries over from the case before. It holds the
        // image of the whole 64 KB memory, hence the heap and not the stack.
        auto programme = std::make_unique<programme_machine>();
        const resultat_chargement r = charger_fichier_machine(c.chemin, *programme);
        EXPECT_EQ(c.refus, r.refus) << c.nom;
        EXPECT_EQ(c.message, message_refus(r)) << c.nom;
    }
}

TEST(Chargement, FichierIllisible)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const String chemin = fichier_de("illisible.bin", {0, 5, 0, 0, 0x7C});
    // The file exists with a correct header, but its rights are gone, so the failure comes at
    // opening and must not be reported as a missing file.
    fs::permissions(chemin, fs::perms::none);
    auto programme = std::make_unique<programme_machine>();
    const resultat_chargement r = charger_fichier_machine(chemin, *programme);
    EXPECT_EQ(refus_machine::illisible, r.refus);
    EXPECT_EQ("lecture impossible", message_refus(r));
}

TEST(Chargement, OctetsALAdresseDeChargement)
{
    auto programme = std::make_unique<programme_machine>();
    const resultat_chargement r =
        charger_fichier_machine(fichier_de("ok.bin", {0x00, 0x07, 0x01, 0x00, 0x01, 0x05, 0x7C}), *programme);
    ASSERT_EQ(refus_machine::aucun, r.refus);
    EXPECT_EQ("", message_refus(r));
    EXPECT_EQ(0x0100, programme->adresse_chargement);
    // longueur counts the header and octets_places does not: 7 - 4 = 3.
    EXPECT_EQ(7u, programme->longueur);
    EXPECT_EQ(3u, programme->octets_places);
    EXPECT_EQ(0x01, programme->image[0x0100]);
    EXPECT_EQ(0x05, programme->image[0x0101]);
    EXPECT_EQ(0x7C, programme->image[0x0102]);
    // The three bytes loaded are all non-zero, so a count of exactly 3 over the image shows that
    // the header was not copied and that the rest is zero.
    std::size_t non_nuls = 0;
    for (uint8_t octet : programme->image)
        non_nuls += octet != 0;
    EXPECT_EQ(3u, non_nuls);
}

TEST(Chargement, OctetsAuDelaDeFFFFNonPlaces)
{
    auto programme = std::make_unique<programme_machine>();
    const resultat_chargement r =
        charger_fichier_machine(fichier_de("bord.bin", {0x00, 0x08, 0xFF, 0xFE, 0x11, 0x22, 0x33, 0x44}), *programme);
    // A program that runs past the end of memory is accepted. Of the four bytes from $FFFE, two
    // fit; the others are dropped and do not wrap around, or $0000 would hold $33.
    ASSERT_EQ(refus_machine::aucun, r.refus);
    EXPECT_EQ(2u, programme->octets_places);
    EXPECT_EQ(0x11, programme->image[0xFFFE]);
    EXPECT_EQ(0x22, programme->image[0xFFFF]);
    EXPECT_EQ(0x00, programme->image[0x0000]);
}

TEST(Chargement, EnTeteSeul)
{
    auto programme = std::make_unique<programme_machine>();
    // A length of 4 is the smallest accepted: the load address is kept and no byte is placed.
    ASSERT_EQ(refus_machine::aucun, charger_fichier_machine(fichier_de("seul.bin", {0, 4, 0x12, 0x34}), *programme).refus);
    EXPECT_EQ(0x1234, programme->adresse_chargement);
    EXPECT_EQ(0u, programme->octets_places);
}

// The machine loads a file straight into its starting memory; a refused one leaves it
// without program.
TEST(Chargement, DansLaMachine)
{
    machine_acc machine;
    ASSERT_EQ(refus_machine::aucun,
              machine.charger(fichier_de("machine.bin", {0x00, 0x06, 0x01, 0x00, 0x01, 0x05})).refus);
    EXPECT_EQ(0x0100, machine.adresse_chargement());
    // Execution starts at the load address, with no separate entry point.
    EXPECT_EQ(0x0100, machine.pc());
    EXPECT_EQ(0x01, machine.octet(0x0100));
    EXPECT_EQ(0x05, machine.octet(0x0101));
    const uint8_t donnee = 0x42;
    // Bytes put in this way belong to the starting memory, so the reset that follows keeps them.
    machine.poser_octets(0x0200, &donnee, 1);
    machine.reinitialiser();
    EXPECT_EQ(0x42, machine.octet(0x0200));
    // The header says 9 for a file of 4 bytes. After this refusal the earlier program, its address
    // and the byte put at $0200 are all gone.
    EXPECT_EQ(refus_machine::longueur_differente, machine.charger(fichier_de("court.bin", {0x00, 0x09, 0x00, 0x00})).refus);
    EXPECT_EQ(0x0000, machine.adresse_chargement());
    EXPECT_EQ(0x00, machine.octet(0x0100));
    EXPECT_EQ(0x00, machine.octet(0x0200));
}
