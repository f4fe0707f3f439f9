// tarvik-simu's arguments read into options: numbers, names, and what each option gives.
#include <gtest/gtest.h>

#include "options_simu.h"

TEST(Options, Nombres)
{
    const struct {
        const char* texte;
        uint64_t maximum;
        bool lu;
        uint64_t valeur;
    } cas[] = {
        {"0", 255, true, 0},        {"255", 255, true, 255},     {"256", 255, false, 0},  {"$FF", 255, true, 255},
        {"$ff", 255, true, 255},    {"$100", 255, false, 0},     {"$", 255, false, 0},    {"", 255, false, 0},
        {"-1", 255, false, 0},      {"+1", 255, false, 0},       {" 1", 255, false, 0},   {"1 ", 255, false, 0},
        {"0x10", 255, false, 0},    {"0010", 255, true, 10},     {"$0010", 65535, true, 16},
        {"4294967295", 4294967295u, true, 4294967295u},          {"4294967296", 4294967295u, false, 0},
        {"99999999999999999999999", 4294967295u, false, 0},
    };
    for (const auto& c : cas) {
        uint64_t valeur = 12345;
        EXPECT_EQ(c.lu, lire_nombre(c.texte, c.maximum, valeur)) << c.texte;
        if (c.lu) {
            EXPECT_EQ(c.valeur, valeur) << c.texte;
        }
    }
}

TEST(Options, NomsDesFichiers)
{
    const struct {
        const char* donne;
        const char* machine;
        const char* source;
    } cas[] = {
        {"prog.bin", "prog.bin", "prog.acc"},     {"prog", "prog.bin", "prog.acc"},
        {"prog.acc", "prog.bin", "prog.acc"},     {"a.acc.old", "a.bin", "a.acc"},
        {"dir/x.bin", "dir/x.bin", "dir/x.acc"},  {"x.bin.acc", "x.bin.bin", "x.bin.acc"},
        {".bin", ".bin", ".acc"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(c.machine, nom_fichier_machine(c.donne)) << c.donne;
        EXPECT_EQ(c.source, nom_source_voisine(nom_fichier_machine(c.donne))) << c.donne;
    }
}

TEST(Options, CeQueDonneChaqueOption)
{
    options_simu options;
    String erreur;
    ASSERT_TRUE(lire_options({"-t", "-p", "1000", "-e", "1,$FF", "-e", "3", "-s", "$0200:4,5", "-m", "$10:$20",
                              "-m", "0:1", "prog"},
                             options, erreur))
        << erreur;
    EXPECT_EQ(mode_simu::execution, options.mode);
    EXPECT_TRUE(options.trace);
    EXPECT_EQ(1000u, options.limite);
    EXPECT_EQ((std::vector<uint8_t>{1, 0xFF, 3}), options.entrees);
    ASSERT_EQ(1u, options.poses.size());
    EXPECT_EQ(0x0200, options.poses[0].adresse);
    EXPECT_EQ((std::vector<uint8_t>{4, 5}), options.poses[0].valeurs);
    ASSERT_EQ(2u, options.vidages.size());
    EXPECT_EQ(0x10u, options.vidages[0].adresse);
    EXPECT_EQ(0x20u, options.vidages[0].longueur);
    EXPECT_EQ("prog.bin", options.fichier);

    options_simu defaut;
    ASSERT_TRUE(lire_options({"p.bin"}, defaut, erreur));
    EXPECT_EQ(10000000u, defaut.limite);
    EXPECT_FALSE(defaut.trace);
    EXPECT_TRUE(defaut.entrees.empty());

    options_simu listing;
    ASSERT_TRUE(lire_options({"-l", "-l", "p"}, listing, erreur));
    EXPECT_EQ(mode_simu::listing, listing.mode);
    options_simu fenetre;
    ASSERT_TRUE(lire_options({"-p", "50", "-f", "-s", "1:2", "p.acc"}, fenetre, erreur)) << erreur;
    EXPECT_EQ(mode_simu::fenetre, fenetre.mode);
    EXPECT_EQ(50u, fenetre.limite);
    EXPECT_EQ(1u, fenetre.poses.size());
    EXPECT_EQ("p.bin", fenetre.fichier);
    options_simu aide;
    ASSERT_TRUE(lire_options({"-h", "-zz"}, aide, erreur));
    EXPECT_EQ(mode_simu::aide, aide.mode);
}
