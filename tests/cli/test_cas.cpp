// Golden tests: every source of the cas folder is assembled by the real program, and in
// process by the model's assembly in memory, which must give the same texts and bytes.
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

#include "assemblage.h"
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

// What a run gave: its status, streams, and machine file and log (absent: empty, as absent).
struct rendu_cas {
    int statut;
    String sortie;
    String erreur;
    bool bin_present;
    String bin;
    String log;
};

// Checks a run against the case's golden files.
void verifier_cas(const String& nom, const rendu_cas& r)
{
    const String base = dossier_cas + "/" + nom;
    const String bin_attendu = lire_si_present(base + ".bin", octets_en_commentaire(lire_fichier(base + ".acc")));
    EXPECT_EQ(std::stoi(lire_si_present(base + ".statut", "0")), r.statut);
    EXPECT_EQ(lire_si_present(base + ".err", ""), r.erreur);
    EXPECT_EQ(bin_attendu.empty() ? "" : "generation de " + nom + ".bin\n", r.sortie);
    if (bin_attendu.empty()) {
        EXPECT_FALSE(r.bin_present);
    } else {
        EXPECT_EQ(bin_attendu, r.bin);
    }
    if (fichier_existe(base + ".trace")) {
        EXPECT_EQ(avec_crlf(lire_fichier(base + ".trace")), r.log);
    }
}

}  // namespace

TEST_P(Cas, AssembleCommePrevu)
{
    const String nom = GetParam();
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/" + nom + ".acc", lire_fichier(dossier_cas + "/" + nom + ".acc"));

    const resultat_execution r = executer_tarvik({nom + ".acc"}, dossier);

    const String bin = dossier + "/" + nom + ".bin";
    verifier_cas(nom, {r.statut, r.sortie, r.erreur, fichier_existe(bin), lire_si_present(bin, ""),
                       lire_si_present(dossier + "/" + nom + ".log", "")});
}

// The assembly in process gives what the program gives, without a file.
TEST_P(Cas, AssembleEnMemoireCommeLeProgramme)
{
    const String nom = GetParam();
    // The source's text as the program reads it: CR LF as one line end.
    const String source = std::regex_replace(lire_fichier(dossier_cas + "/" + nom + ".acc"), std::regex("\r\n"), "\n");

    const resultat_assemblage r = assembler_en_memoire(source, nom);

    verifier_cas(nom, {r.statut, r.sortie, r.erreurs, !r.machine.empty(), r.machine, r.log});
}

INSTANTIATE_TEST_SUITE_P(Sources, Cas, testing::ValuesIn(noms_des_cas()),
                         [](const testing::TestParamInfo<String>& cas) { return cas.param; });
