// The input port's byte from the window's signals: pulses read once, held signals kept,
// bytes given back by Retour read again, and dropped when the person changes the signals.
#include <gtest/gtest.h>

#include "outils_machine.h"
#include "signaux_entree.h"

using namespace outils_machine;

namespace {

// Reads the input port into A, then stores it at $0200, $0201 and $0202 in turn.
const char* const source_lectures =
    "        LOAD $FF01\n"
    "        STORE $0200\n"
    "        LOAD $FF01\n"
    "        STORE $0201\n"
    "        LOAD $FF01\n"
    "        STORE $0202\n"
    "fin:\n"
    "        B fin:\n"
    "END";

}  // namespace

TEST(SignauxEntree, UneImpulsionEstLueUneFoisUnSignalMaintenuToujours)
{
    signaux_entree entree;
    // Bits 0 and 3 set, bit 3 held: the first read takes both, the next ones bit 3 alone.
    entree.signaux(0x09, 0x08);
    EXPECT_EQ(0x09, entree.lire());
    EXPECT_EQ(0x08, entree.niveau()) << "the pulse read is cleared, the held signal stays";
    EXPECT_EQ(0x08, entree.lire());
    EXPECT_EQ(0x08, entree.lire());
    EXPECT_EQ(0x08, entree.maintenus());
}

TEST(SignauxEntree, RetourRendLOctetQueLePasRefaitRelit)
{
    auto machine = machine_du_source(source_lectures);
    signaux_entree entree;
    machine->source(&entree);
    entree.signaux(0x01, 0x00);
    machine->pas();  // reads $01, the pulse is gone
    machine->pas();
    entree.signaux(entree.niveau(), entree.maintenus());
    machine->pas();  // reads $00
    machine->pas();
    EXPECT_EQ(0x01, machine->octet(0x0200));
    EXPECT_EQ(0x00, machine->octet(0x0201));

    // Back to the first read, then forward: the same bytes, though the panel shows none.
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(machine->retour());
    EXPECT_EQ(2u, entree.rendus());
    EXPECT_EQ(0x00, entree.niveau());
    for (int k = 0; k < 4; ++k)
        machine->pas();
    EXPECT_EQ(0x01, machine->octet(0x0200));
    EXPECT_EQ(0x00, machine->octet(0x0201));
    EXPECT_EQ(0u, entree.rendus());
}

TEST(SignauxEntree, UnSignalChangeApresRetourRemplaceLesOctetsRendus)
{
    auto machine = machine_du_source(source_lectures);
    signaux_entree entree;
    machine->source(&entree);
    entree.signaux(0x05, 0x05);
    machine->pas();
    ASSERT_TRUE(machine->retour());
    EXPECT_EQ(1u, entree.rendus());
    // The same signals keep the byte given back; other signals drop it.
    entree.signaux(0x05, 0x05);
    EXPECT_EQ(1u, entree.rendus());
    entree.signaux(0x80, 0x80);
    EXPECT_EQ(0u, entree.rendus());
    machine->pas();
    EXPECT_EQ(0x80, machine->a());
}

TEST(SignauxEntree, InitOublieLesLecturesEtGardeLesSignaux)
{
    auto machine = machine_du_source(source_lectures);
    signaux_entree entree;
    machine->source(&entree);
    entree.signaux(0x42, 0x42);
    machine->pas();
    ASSERT_TRUE(machine->retour());
    machine->reinitialiser();
    EXPECT_EQ(0u, entree.rendus());
    EXPECT_EQ(0x42, entree.niveau());
    EXPECT_EQ(0x00, entree.dernier_lu());
}

TEST(SignauxEntree, LesLecturesGardeesSontBornees)
{
    signaux_entree entree(2);
    entree.signaux(0x01, 0x01);
    entree.lire();
    entree.signaux(0x02, 0x02);
    entree.lire();
    entree.signaux(0x03, 0x03);
    entree.lire();
    // Three reads undone: the two kept come back, the oldest gives what the signals show.
    entree.annuler_lecture();
    entree.annuler_lecture();
    entree.annuler_lecture();
    EXPECT_EQ(0x03, entree.lire());
    EXPECT_EQ(0x02, entree.lire());
    EXPECT_EQ(0x03, entree.lire());
}

TEST(SignauxEntree, UneListeEstLueCommeLesValeursDeE)
{
    auto machine = machine_du_source(source_lectures);
    signaux_entree entree;
    machine->source(&entree);
    entree.signaux(0xFF, 0xFF);
    entree.valeurs({5, 7});
    EXPECT_TRUE(entree.liste());
    // One value a read, then 0: the signals are not read.
    machine->executer_tranche(100);
    EXPECT_EQ(5, machine->octet(0x0200));
    EXPECT_EQ(7, machine->octet(0x0201));
    EXPECT_EQ(0, machine->octet(0x0202));
    // Retour gives the last value read back, and a change of the signals keeps it.
    ASSERT_TRUE(machine->retour());
    ASSERT_TRUE(machine->retour());
    ASSERT_TRUE(machine->retour());
    ASSERT_TRUE(machine->retour());
    entree.signaux(0x01, 0x00);
    EXPECT_EQ(1u, entree.rendus());
    machine->executer_tranche(100);
    EXPECT_EQ(7, machine->octet(0x0201));
    EXPECT_EQ(0, machine->octet(0x0202));
    // Init reads the list from its start.
    machine->reinitialiser();
    machine->executer_tranche(2);
    EXPECT_EQ(5, machine->octet(0x0200));
    // An empty list gives the port back to the signals.
    entree.valeurs({});
    EXPECT_FALSE(entree.liste());
    machine->reinitialiser();
    machine->executer_tranche(2);
    EXPECT_EQ(0x01, machine->octet(0x0200));
}

// A list is spent as the command line's is: after its values and the 0 that follows them;
// a byte given back by Retour is read again at its place, before the end; the signals never
// end.
TEST(SignauxEntree, UneListeEstEpuiseeCommeLaListeDeE)
{
    signaux_entree entree;
    entree_liste attendue({5, 7});
    entree.valeurs({5, 7});
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(attendue.epuisee(), entree.epuisee()) << k;
        EXPECT_EQ(attendue.lire(), entree.lire()) << k;
    }
    EXPECT_TRUE(entree.epuisee());
    // The last two reads given back: the next is the 0 after the list, then past it.
    entree.annuler_lecture();
    entree.annuler_lecture();
    EXPECT_FALSE(entree.epuisee());
    entree.lire();
    EXPECT_TRUE(entree.epuisee());
    entree.recommencer();
    EXPECT_FALSE(entree.epuisee());
    entree.valeurs({});
    for (int k = 0; k < 3; ++k)
        entree.lire();
    EXPECT_FALSE(entree.epuisee());
}
