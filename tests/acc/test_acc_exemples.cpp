// The teaching examples of examples/: each NAME.acc, assembled through the whole model
// (parse, replace, put_machine), gives exactly its hand-computed NAME.bin.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "parse_supl.h"
#include "tarvik.h"

namespace {

std::string contenu(const std::string& nom)
{
    std::ifstream f(nom, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class Exemple : public testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(Exemple, AssembleEnSonFichierMachine)
{
    const std::string nom = GetParam();
    const std::string source = contenu(std::string(TARVIK_EXEMPLES) + "/" + nom + ".acc");
    const std::string attendu = contenu(std::string(TARVIK_EXEMPLES) + "/" + nom + ".bin");
    ASSERT_FALSE(source.empty());
    ASSERT_GE(attendu.size(), 4u);

    // Assembled in a scratch directory, so that no log lands beside the examples.
    const std::string base = testing::TempDir() + "tarvik_exemple_" + nom;
    {
        std::ofstream copie(base + ".acc", std::ios::binary);
        copie << source;
    }
    acc_tpen_fichier* programme = parse(base);
    // The run leaves no current parser behind it.
    EXPECT_EQ(nullptr, pacc_parser);
    ASSERT_NE(nullptr, programme);
    programme->replace();
    std::ostringstream sortie(std::ios::out | std::ios::binary);
    programme->put_machine(sortie);
    EXPECT_EQ(attendu, sortie.str());
    EXPECT_EQ(static_cast<int>(attendu.size()), programme->taille_machine());
    // The length field tells the file's size.
    EXPECT_EQ(attendu.size(), static_cast<unsigned char>(attendu[0]) * 256u + static_cast<unsigned char>(attendu[1]));
    delete programme;
    std::remove((base + ".acc").c_str());
    std::remove((base + ".log").c_str());
}

INSTANTIATE_TEST_SUITE_P(Exemples, Exemple, testing::Values("somme", "produit", "maximum", "rebours", "compteur"));
