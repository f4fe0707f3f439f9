// Golden tests: every source of the cas folder is assembled by the real program.
//
// Beside NAME.acc: NAME.err (the exact standard error, empty when absent), NAME.statut
// (the exit status, 0 when absent), NAME.trace (the log, written here with LF line ends).
// The machine file expected is NAME.bin, or else the bytes the source carries in its
// comments: "/* entete = 00 08 00 00 */" for the header and "/* = 02 00 05 */" after each
// instruction. A source with neither must leave no machine file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "execution.h"

namespace fs = std::filesystem;

namespace {

const String dossier_cas = String(TARVIK_SOURCES_TESTS) + "/cli/cas";

std::vector<String> noms_des_cas()
{
    std::vector<String> noms;
    for (const auto& entree : fs::directory_iterator(dossier_cas))
        if (entree.path().extension() == ".acc")
            noms.push_back(entree.path().stem().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

String lire_si_present(const String& nom, const String& defaut)
{
    return fichier_existe(nom) ? lire_fichier(nom) : defaut;
}

// The expected bytes written in the source's comments, header first; empty when none.
String octets_en_commentaire(const String& source)
{
    static const std::regex commentaire(R"(/\* *(entete)? *= *([0-9A-Fa-f ]+)\*/)");
    String entete, instructions;
    for (std::sregex_iterator i(source.begin(), source.end(), commentaire), fin; i != fin; ++i) {
        String octets;
        std::istringstream chiffres((*i)[2].str());
        for (String octet; chiffres >> octet;)
            octets += static_cast<char>(Stouhex(octet));
        ((*i)[1].matched ? entete : instructions) += octets;
    }
    return entete.empty() ? String() : entete + instructions;
}

String avec_crlf(const String& texte)
{
    return std::regex_replace(texte, std::regex("\n"), "\r\n");
}

class Cas : public testing::TestWithParam<String> {};

}  // namespace

TEST_P(Cas, AssembleCommePrevu)
{
    const String nom = GetParam();
    const String base = dossier_cas + "/" + nom;
    const String dossier = dossier_temporaire();
    const String source = lire_fichier(base + ".acc");
    ecrire_fichier(dossier + "/" + nom + ".acc", source);

    const resultat_execution r = executer_tarvik({nom + ".acc"}, dossier);

    const String bin_attendu = lire_si_present(base + ".bin", octets_en_commentaire(source));
    EXPECT_EQ(std::stoi(lire_si_present(base + ".statut", "0")), r.statut);
    EXPECT_EQ(lire_si_present(base + ".err", ""), r.erreur);
    EXPECT_EQ(bin_attendu.empty() ? "" : "generation de " + nom + ".bin\n", r.sortie);
    if (bin_attendu.empty()) {
        EXPECT_FALSE(fichier_existe(dossier + "/" + nom + ".bin"));
    } else {
        EXPECT_EQ(bin_attendu, lire_fichier(dossier + "/" + nom + ".bin"));
    }
    if (fichier_existe(base + ".trace")) {
        EXPECT_EQ(avec_crlf(lire_fichier(base + ".trace")), lire_fichier(dossier + "/" + nom + ".log"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, Cas, testing::ValuesIn(noms_des_cas()),
                         [](const testing::TestParamInfo<String>& cas) { return cas.param; });
