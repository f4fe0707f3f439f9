// The run-time checks: each check on a small program that makes its mistake gives exactly its
// remark, with its step and line, run to its end and by slices alike; the remarks counted
// once per (check, address) and bounded; the examples give none; and random programs end in
// the same state, outputs and end with and without the checks.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "outils_machine.h"
#include "textes_machine.h"
#include "verifications.h"

using namespace outils_machine;

namespace {

struct cas_verification {
    const char* nom;
    String source;
    std::vector<uint8_t> entrees;  // the input port's list
    uint64_t limite;
    fin_execution fin;
    std::vector<String> remarques;  // ligne_remarque of each, in order
};

std::vector<String> lignes(const machine_acc& machine, const listing_source* listing)
{
    std::vector<String> resultat;
    for (const remarque& r : machine.remarques())
        resultat.push_back(ligne_remarque(r, listing));
    return resultat;
}

class Verifications : public testing::TestWithParam<cas_verification> {};

TEST_P(Verifications, DonneSaRemarqueEtAucuneAutre)
{
    const cas_verification& cas = GetParam();
    const listing_source listing = assembler_texte(cas.source);
    ASSERT_TRUE(listing.assemble) << listing.erreur;
    for (bool par_tranches : {false, true}) {
        SCOPED_TRACE(par_tranches ? "par tranches" : "d'une traite");
        auto machine = machine_du_source(cas.source);
        machine->verifier(true);
        entree_liste entree(cas.entrees);
        machine->source(&entree);
        machine->limite(cas.limite);
        fin_execution fin;
        if (par_tranches)
            do
                fin = machine->executer_tranche(3);
            while (fin == fin_execution::aucune);
        else
            fin = machine->executer();
        EXPECT_EQ(cas.fin, fin);
        EXPECT_EQ(cas.remarques, lignes(*machine, &listing));
    }
}

const cas_verification cas_verifications[] = {
    {"somme_jamais_mise_a_zero",
     "        LOADI 5\n        ADD $0080\n        STORE $0081\nfin:\n        B fin:\nEND",
     {}, 100, fin_execution::arret,
     {"lecture_non_ecrite : pas 2, $0002 (ligne 2) : lecture de l'octet $0080, que rien n'a ecrit avant (il vaut 0 "
      "seulement parce que la memoire part de 0)"}},
    {"code_ecrase",
     "        LOADI 0\n        STORE $0001\nfin:\n        B fin:\nEND",
     {}, 100, fin_execution::arret,
     {"ecriture_dans_le_code : pas 2, $0002 (ligne 2) : ecriture en $0001, dans l'instruction de la ligne 1 : le "
      "programme modifie son propre code"}},
    {"apres_la_derniere_instruction",
     "        LOADI 1\nEND",
     {}, 100, fin_execution::instruction_invalide,
     {"hors_du_code : pas 2, apres $0000 (ligne 1) : instruction prise en $0002, ou le programme n'en a pas (apres sa "
      "derniere instruction, ou dans des donnees)"}},
    {"branchement_au_milieu",
     "        LOADI 1\n        TAXL\n        B $0003,X\n        LOADI 0\nfin:\n        B fin:\nEND",
     {}, 100, fin_execution::instruction_invalide,
     {"milieu_instruction : pas 4, apres $0003 (ligne 3) : instruction prise en $0007, au milieu de l'instruction de "
      "la ligne 4 (un branchement mal dirige ?)"}},
    {"ecriture_du_port_d_entree",
     "        LOADI 3\n        STORE $FF01\nfin:\n        B fin:\nEND",
     {}, 100, fin_execution::arret,
     {"ecriture_port_entree : pas 2, $0002 (ligne 2) : ecriture sur le port d'entree $FF01, que la machine ignore"}},
    {"entree_lue_apres_sa_fin",
     "tour:\n        LOAD $FF01\n        BNE tour:\n        LOAD $FF01\nfin:\n        B fin:\nEND",
     {5}, 100, fin_execution::arret,
     {"entree_epuisee : pas 5, $0006 (ligne 4) : lecture du port d'entree $FF01 apres la fin de ses valeurs et le 0 "
      "qui la suit"}},
    {"boucle_sans_fin",
     "        LOADI 1\n        STORE $0080\natt:\n        LOAD $0080\n        CMPI 0\n        BNE att:\nfin:\n"
     "        B fin:\nEND",
     {}, 100, fin_execution::limite_pas,
     {"boucle_sans_fin : boucle sans fin : les lignes 4 a 6 se repetent a l'identique depuis le pas 3"}},
    // Counted once: the same read ten times is one remark.
    {"lecture_repetee",
     "        LOADI 10\n        STORE $0081\ntour:\n        LOAD $0080\n        LOAD $0081\n        SUBI 1\n"
     "        STORE $0081\n        BNE tour:\nfin:\n        B fin:\nEND",
     {}, 1000, fin_execution::arret,
     {"lecture_non_ecrite : pas 3, $0005 (ligne 4) : lecture de l'octet $0080, que rien n'a ecrit avant (il vaut 0 "
      "seulement parce que la memoire part de 0) (10 fois)"}},
    // A loop that counts down through memory it wrote, to a limit it cannot reach: it writes
    // at each turn, so it is no loop that repeats the same state.
    {"boucle_qui_ecrit",
     "        LOADI 0\n        STORE $0080\ntour:\n        LOAD $0080\n        ADDI 1\n        STORE $0080\n"
     "        B tour:\nEND",
     {}, 100, fin_execution::limite_pas, {}},
    // The stop on 0 reads that 0 once: no remark.
    {"arret_sur_le_zero",
     "tour:\n        LOAD $FF01\n        BNE tour:\nfin:\n        B fin:\nEND",
     {4, 2}, 100, fin_execution::arret, {}},
};

INSTANTIATE_TEST_SUITE_P(Machine, Verifications, testing::ValuesIn(cas_verifications),
                         nom_du_cas<cas_verification>);

// Without the listing, the remark names addresses alone.
TEST(Verifications, SansListingLesAdressesSeules)
{
    auto machine = machine_du_source(cas_verifications[0].source);
    machine->verifier(true);
    EXPECT_EQ(fin_execution::arret, machine->executer());
    EXPECT_EQ(std::vector<String>{"lecture_non_ecrite : pas 2, $0002 : lecture de l'octet $0080, que rien n'a ecrit avant "
                                  "(il vaut 0 seulement parce que la memoire part de 0)"},
              lignes(*machine, nullptr));
}

// Bytes put before the run count as written; reset starts the remarks again.
TEST(Verifications, OctetsPosesEtRemiseAZero)
{
    auto machine = machine_du_source(cas_verifications[0].source);
    machine->verifier(true);
    EXPECT_EQ(fin_execution::arret, machine->executer());
    EXPECT_EQ(1u, machine->remarques().size());
    const uint8_t octet = 7;
    machine->reinitialiser();
    EXPECT_TRUE(machine->remarques().empty());
    machine->poser_octets(0x0080, &octet, 1);
    EXPECT_EQ(fin_execution::arret, machine->executer());
    EXPECT_TRUE(machine->remarques().empty());
    EXPECT_EQ(12, machine->octet(0x0081));
}

// A new (check, address) beyond the bound is counted, not kept.
TEST(Verifications, RemarquesBornees)
{
    verifications v;
    v.preparer(programme_machine{}, {}, registres_machine{});
    for (uint32_t k = 0; k < 65536; ++k) {
        v.remarquer(verification::lecture_non_ecrite, k + 1, static_cast<uint16_t>(k), 0);
        v.remarquer(verification::lecture_non_ecrite, k + 2, static_cast<uint16_t>(k), 0);
    }
    EXPECT_EQ(verifications::remarques_gardees, v.remarques().size());
    EXPECT_EQ(2u, v.remarques().back().fois);
    EXPECT_EQ(2 * (65536 - verifications::remarques_gardees), v.non_gardees());
}

// A loop over the whole memory, reading every byte by X: one remark for its one read, with
// its count.
TEST(Verifications, UneBouclePourToutLaMemoire)
{
    // X from 0 up: LOAD $0000,X reads each byte of memory; X's high byte goes up when its
    // low byte comes back to 0; the run ends at the limit.
    auto machine = machine_du_source("tour:\n        LOAD $0000,X\n        TXLA\n        ADDI 1\n        TAXL\n"
                                     "        BNE tour:\n        TXHA\n        ADDI 1\n        TAXH\n        B tour:\nEND");
    machine->verifier(true);
    // One pass: 5 steps for each low byte of X, 4 more for each high byte.
    machine->limite(65536 * 5 + 256 * 4);
    EXPECT_EQ(fin_execution::limite_pas, machine->executer());
    ASSERT_EQ(1u, machine->remarques().size());
    const remarque& r = machine->remarques()[0];
    EXPECT_EQ(verification::lecture_non_ecrite, r.sorte);
    // Every byte but the program's 17 and the input port.
    EXPECT_EQ(65536u - 17 - 1, r.fois);
}

// The examples, run as their README runs them (test_simu_exemples runs its commands with
// -c): the ones that need no data give no remark.
TEST(Verifications, ExemplesSansDonnees)
{
    for (const char* nom : {"rebours", "compteur"}) {
        SCOPED_TRACE(nom);
        std::ifstream fichier(String(TARVIK_EXEMPLES) + "/" + nom + ".acc");
        std::stringstream texte;
        texte << fichier.rdbuf();
        const String source = texte.str();
        auto machine = machine_du_source(source);
        machine->verifier(true);
        entree_liste entree({3, 4, 0});
        machine->source(&entree);
        EXPECT_EQ(fin_execution::arret, machine->executer());
        EXPECT_TRUE(machine->remarques().empty());
    }
}

// Random programs (the disassembly tests' generator), with input values and bytes put, end
// in the same state, outputs and end with the checks as without, run whole and by slices.
TEST(Verifications, NeChangentAucuneCourse)
{
    std::mt19937 tirage(20261218);
    std::size_t remarques = 0;
    for (int programme = 0; programme < 300; ++programme) {
        const String source = source_tiree(tirage);
        SCOPED_TRACE(source);
        const uint8_t poses[] = {static_cast<uint8_t>(tirage()), static_cast<uint8_t>(tirage())};
        const uint16_t adresse_poses = static_cast<uint16_t>(tirage());
        std::vector<etat> etats;
        std::vector<std::vector<uint8_t>> sorties;
        std::vector<fin_execution> fins;
        for (int k = 0; k < 4; ++k) {
            const bool verifiee = k % 2 == 1, par_tranches = k >= 2;
            auto machine = machine_du_source(source);
            machine->verifier(verifiee);
            entree_liste entree({1, 2, 3});
            sortie_gardee sortie;
            machine->source(&entree);
            machine->puits(&sortie);
            machine->poser_octets(adresse_poses, poses, 2);
            machine->limite(500);
            fin_execution fin;
            if (par_tranches)
                do
                    fin = machine->executer_tranche(7);
                while (fin == fin_execution::aucune);
            else
                fin = machine->executer();
            etats.push_back(etat_de(*machine));
            sorties.push_back(sortie.valeurs);
            fins.push_back(fin);
            if (verifiee)
                remarques += machine->remarques().size();
            else
                EXPECT_TRUE(machine->remarques().empty());
        }
        for (int k = 1; k < 4; ++k) {
            EXPECT_TRUE(etats[0] == etats[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(sorties[0], sorties[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(fins[0], fins[static_cast<std::size_t>(k)]) << k;
        }
    }
    // Random programs make mistakes: the checks ran.
    EXPECT_GT(remarques, 100u);
}

// The identifiers, read back.
TEST(Verifications, Identifiants)
{
    for (int k = 0; k < nombre_verifications; ++k) {
        verification sorte;
        ASSERT_TRUE(lire_identifiant_verification(identifiant_verification(static_cast<verification>(k)), sorte));
        EXPECT_EQ(k, static_cast<int>(sorte));
    }
    verification sorte;
    EXPECT_FALSE(lire_identifiant_verification("lecture", sorte));
}

}  // namespace
