// Slices, breakpoints, what a step changed, steps undone, and reset: what a window builds on.
#include <gtest/gtest.h>

#include "outils_machine.h"

using namespace outils_machine;

namespace {

// Reads the input port, writes the output port and memory, uses X: every kind of change a
// step makes.
const char* const source_varie =
    "        LOADI 3\n"
    "        TAXL\n"
    "boucle:\n"
    "        LOAD $FF01\n"
    "        STORE $FF00\n"
    "        STORE $0200,X\n"
    "        STORE modifie:\n"
    "        TXLA\n"
    "        SUBI 1\n"
    "        XAXL\n"
    "        TXLA\n"
    "        BNE boucle:\n"
    "fin:\n"
    "        B fin:\n"
    "modifie:\n"
    "END";

}  // namespace

TEST(Historique, RetourJusquAuDebutRedonneChaqueEtat)
{
    auto machine = machine_du_source(source_varie);
    entree_liste entree({0x11, 0x22, 0x33});
    sortie_gardee sortie;
    machine->source(&entree);
    machine->puits(&sortie);
    std::vector<etat> etats{etat_de(*machine)};
    fin_execution fin;
    while ((fin = machine->pas()) == fin_execution::aucune)
        etats.push_back(etat_de(*machine));
    ASSERT_EQ(fin_execution::arret, fin);
    etats.push_back(etat_de(*machine));
    const std::vector<uint8_t> sorties = sortie.valeurs;
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x22, 0x33}), sorties);
    EXPECT_EQ(etats.size() - 1, machine->pas_annulables());

    for (std::size_t k = etats.size() - 1; k > 0; --k) {
        ASSERT_TRUE(machine->retour());
        EXPECT_TRUE(etats[k - 1] == etat_de(*machine)) << "after undoing step " << k;
        EXPECT_EQ(fin_execution::aucune, machine->fin());
    }
    EXPECT_FALSE(machine->retour());
    EXPECT_EQ(0u, entree.lectures());

    // Run again from the start: the same states, the same input values read again.
    EXPECT_EQ(fin_execution::arret, machine->executer_tranche(1000));
    EXPECT_TRUE(etats.back() == etat_de(*machine));

    // Retour back to the start gives the reset state.
    while (machine->retour()) {
    }
    const etat debut = etat_de(*machine);
    machine->reinitialiser();
    EXPECT_TRUE(debut == etat_de(*machine));
}

TEST(Historique, Borne)
{
    auto machine = machine_de(inherente(inst_nop) + inherente(inst_nop) + inherente(inst_nop) + inherente(inst_nop)
                              + arret());
    machine->capacite_historique(2);
    EXPECT_EQ(fin_execution::arret, machine->executer_tranche(100));
    EXPECT_EQ(2u, machine->pas_annulables());
    EXPECT_TRUE(machine->retour());
    EXPECT_TRUE(machine->retour());
    EXPECT_FALSE(machine->retour());
    EXPECT_EQ(3u, machine->pas_faits());
    EXPECT_EQ(0x0003, machine->pc());
    // The fast run records nothing: the history is emptied.
    EXPECT_EQ(fin_execution::arret, machine->executer());
    EXPECT_FALSE(machine->retour());
}

TEST(Historique, TranchesQuiFontLeTourDeLAnneau)
{
    // A history of 7 steps, slices of 5: the ring's end falls inside slices.
    auto machine = machine_du_source("        LOADI 0\nboucle:\n        ADDI 1\n        CMPI 40\n        BNE boucle:\n"
                                     "fin:\n        B fin:\nEND");
    machine->capacite_historique(7);
    std::vector<uint8_t> valeurs_a;
    fin_execution fin;
    do {
        fin = machine->executer_tranche(5);
        valeurs_a.push_back(machine->a());
    } while (fin == fin_execution::aucune);
    ASSERT_EQ(fin_execution::arret, fin);
    EXPECT_EQ(1u + 40 * 3 + 1, machine->pas_faits());
    EXPECT_EQ(7u, machine->pas_annulables());
    // Undone: the stop, then BNE, CMPI, ADDI of the last turn, then the previous turn's.
    const uint16_t pcs[] = {0x0009, 0x0006, 0x0004, 0x0002, 0x0006, 0x0004, 0x0002};
    const uint8_t as[] = {40, 40, 40, 39, 39, 39, 38};
    for (int k = 0; k < 7; ++k) {
        ASSERT_TRUE(machine->retour()) << k;
        EXPECT_EQ(pcs[k], machine->pc()) << k;
        EXPECT_EQ(as[k], machine->a()) << k;
    }
    EXPECT_FALSE(machine->retour());
}

// A slice whose last step lands on a breakpoint stops there: the next slice, started on it,
// would leave it, and the breakpoint would be missed.
TEST(Tranches, UneTrancheFinieSurUnPointDArretLeDit)
{
    auto machine = machine_du_source("        LOADI 0\nboucle:\n        ADDI 1\n        CMPI 3\n        BNE boucle:\n"
                                     "fin:\n        B fin:\nEND");
    machine->point_arret(0x0004, true);
    EXPECT_EQ(fin_execution::point_arret, machine->executer_tranche(2));
    EXPECT_EQ(0x0004, machine->pc());
    EXPECT_EQ(2u, machine->pas_faits());
    // The next one leaves it and meets it again a turn later.
    EXPECT_EQ(fin_execution::point_arret, machine->executer_tranche(3));
    EXPECT_EQ(0x0004, machine->pc());
    EXPECT_EQ(5u, machine->pas_faits());
    // At the limit too, the breakpoint is said; the limit then ends the next slice.
    machine->reinitialiser();
    machine->limite(2);
    EXPECT_EQ(fin_execution::point_arret, machine->executer_tranche(10));
    EXPECT_EQ(fin_execution::limite_pas, machine->executer_tranche(10));
    EXPECT_EQ(2u, machine->pas_faits());
}

TEST(Tranches, PasEtPointsDArret)
{
    auto machine = machine_du_source("        LOADI 0\nboucle:\n        ADDI 1\n        CMPI 3\n        BNE boucle:\n"
                                     "fin:\n        B fin:\nEND");
    // A slice that runs its steps without an end.
    EXPECT_EQ(fin_execution::aucune, machine->executer_tranche(2));
    EXPECT_EQ(2u, machine->pas_faits());
    // PC is on CMPI, given a breakpoint: a slice leaves it, and stops before it next time.
    EXPECT_EQ(0x0004, machine->pc());
    machine->point_arret(0x0004, true);
    EXPECT_TRUE(machine->point_arret(0x0004));
    EXPECT_EQ(fin_execution::point_arret, machine->executer_tranche(100));
    EXPECT_EQ(0x0004, machine->pc());
    EXPECT_EQ(5u, machine->pas_faits());
    EXPECT_EQ(fin_execution::point_arret, machine->executer_tranche(100));
    EXPECT_EQ(0x0004, machine->pc());
    EXPECT_EQ(8u, machine->pas_faits());
    // One step leaves it too.
    EXPECT_EQ(fin_execution::aucune, machine->pas());
    EXPECT_EQ(0x0006, machine->pc());
    machine->effacer_points_arret();
    EXPECT_FALSE(machine->point_arret(0x0004));
    EXPECT_EQ(fin_execution::arret, machine->executer_tranche(100));
    EXPECT_EQ(3, machine->a());
    // The fast run ignores breakpoints.
    machine->reinitialiser();
    machine->point_arret(0x0004, true);
    EXPECT_EQ(fin_execution::arret, machine->executer());
    // The limit holds in slices: never a step past it.
    machine->reinitialiser();
    machine->limite(5);
    machine->effacer_points_arret();
    EXPECT_EQ(fin_execution::aucune, machine->executer_tranche(3));
    EXPECT_EQ(fin_execution::limite_pas, machine->executer_tranche(3));
    EXPECT_EQ(5u, machine->pas_faits());
    EXPECT_EQ(fin_execution::limite_pas, machine->executer_tranche(3));
    EXPECT_EQ(5u, machine->pas_faits());
}

TEST(Changements, CeQueChaquePasAChange)
{
    auto machine = machine_du_source(source_varie);
    entree_liste entree({0x80});
    machine->source(&entree);
    EXPECT_FALSE(machine->changements().pas_enregistre);

    // LOADI 3: A and Z... A from 0 to 3, Z stays 0 (reset: N = Z = 0).
    machine->pas();
    changements_pas c = machine->changements();
    EXPECT_TRUE(c.pas_enregistre);
    EXPECT_EQ(0x0000, c.adresse);
    EXPECT_TRUE(c.a);
    EXPECT_FALSE(c.x || c.n || c.z || c.v || c.c || c.ecriture || c.entree_lue);
    // TAXL: X.
    machine->pas();
    c = machine->changements();
    EXPECT_TRUE(c.x);
    EXPECT_FALSE(c.a);
    // LOAD $FF01: A and N from the input, read.
    machine->pas();
    c = machine->changements();
    EXPECT_TRUE(c.a && c.n && c.entree_lue);
    EXPECT_FALSE(c.z || c.ecriture);
    // STORE $FF00: the output port's byte, written.
    machine->pas();
    c = machine->changements();
    EXPECT_TRUE(c.ecriture && c.sortie_ecrite);
    EXPECT_EQ(0xFF00, c.adresse_ecrite);
    EXPECT_EQ(0x00, c.ancien_octet);
    EXPECT_FALSE(c.a || c.n);
    // STORE $0200,X: $0203.
    machine->pas();
    c = machine->changements();
    EXPECT_TRUE(c.ecriture);
    EXPECT_FALSE(c.sortie_ecrite);
    EXPECT_EQ(0x0203, c.adresse_ecrite);
    // After retour, the changes are those of the step now last.
    machine->retour();
    c = machine->changements();
    EXPECT_EQ(0xFF00, c.adresse_ecrite);
    EXPECT_TRUE(c.sortie_ecrite);
}

// The breakpoints are counted (a slice without any runs a loop that looks at none): set twice
// they count once, and the slices stop again as soon as one is set.
TEST(Tranches, PointsDArretComptes)
{
    auto machine = machine_du_source("        LOADI 0\nboucle:\n        ADDI 1\n        CMPI 3\n        BNE boucle:\n"
                                     "fin:\n        B fin:\nEND");
    machine->point_arret(0x0004, true);
    machine->point_arret(0x0004, true);
    machine->point_arret(0x0002, true);
    machine->point_arret(0x0004, false);
    EXPECT_EQ(fin_execution::point_arret, machine->executer_tranche(100));
    EXPECT_EQ(0x0002, machine->pc());
    machine->point_arret(0x0002, false);
    machine->point_arret(0x0002, false);
    EXPECT_EQ(fin_execution::arret, machine->executer_tranche(100));
    machine->reinitialiser();
    machine->point_arret(0x0006, true);
    EXPECT_EQ(fin_execution::point_arret, machine->executer_tranche(100));
    EXPECT_EQ(0x0006, machine->pc());
    // Removing one never set leaves the others.
    machine->reinitialiser();
    machine->point_arret(0x0004, false);
    EXPECT_EQ(fin_execution::point_arret, machine->executer_tranche(100));
    EXPECT_EQ(0x0006, machine->pc());
    machine->effacer_points_arret();
    machine->reinitialiser();
    EXPECT_EQ(fin_execution::arret, machine->executer_tranche(100));
    machine->point_arret(0x0006, true);
    machine->reinitialiser();
    EXPECT_EQ(fin_execution::point_arret, machine->executer_tranche(100));
}
