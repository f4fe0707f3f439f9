// The output port's writes kept as the command line prints them: in order, the oldest
// dropped past the bound and counted, taken once.
#include <gtest/gtest.h>

#include "journal_sorties.h"
#include "outils_machine.h"

using namespace outils_machine;

TEST(JournalSorties, LesEcrituresCommeLaLigneDeCommandeLesEcrit)
{
    auto machine = machine_du_source(source_a_rebours(3));
    journal_sorties journal;
    machine->puits(&journal);
    machine->executer();
    EXPECT_EQ(0u, journal.perdues());
    EXPECT_EQ("sortie $03 (3)\nsortie $02 (2)\nsortie $01 (1)\n", journal.prendre());
    EXPECT_EQ("", journal.prendre()) << "taken once";
}

TEST(JournalSorties, LesPlusAnciennesSontComptees)
{
    journal_sorties journal(2);
    for (int valeur : {1, 2, 3, 255})
        journal.ecrire(static_cast<uint8_t>(valeur));
    EXPECT_EQ(2u, journal.perdues());
    EXPECT_EQ("sortie $03 (3)\nsortie $FF (255)\n", journal.prendre());
    EXPECT_EQ(0u, journal.perdues());
    journal.ecrire(9);
    journal.effacer();
    EXPECT_EQ("", journal.prendre());
}
