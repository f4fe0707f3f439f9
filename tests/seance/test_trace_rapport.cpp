// The trace of the last steps as a report: its lines, and the machine left as it was by
// the replay that writes them.
#include <gtest/gtest.h>

#include "outils_machine.h"
#include "trace_rapport.h"

using namespace outils_machine;

namespace {

// The branch to itself at $000B ends the run as step 5. Steps 3 and 4 are both STORE, one to the
// output port and one to plain memory, so only the first may show a port.
const char* const source_ports =
    "        LOAD $FF01\n"
    "        ADDI 1\n"
    "        STORE $FF00\n"
    "        STORE $0200\n"
    "fin:\n"
    "        B fin:\n"
    "END";

}  // namespace

TEST(TraceRapport, UneLigneParPasAvecLesPortsEtLaMachineInchangee)
{
    auto machine = machine_du_source(source_ports);
    signaux_entree entree;
    machine->source(&entree);
    // Nothing is held, so $41 is a pulse that the first LOAD clears. A replay reading the panel
    // afresh would find $00 and could not give A=$41 again.
    entree.signaux(0x41, 0x00);
    EXPECT_EQ(fin_execution::arret, machine->executer_tranche(100));
    const etat avant = etat_de(*machine);

    const list_String lignes = rapport_trace(*machine, entree, "prog.bin");
    // Registers are shown after each step: $41 read, then $42 from the ADDI on. A step without a
    // port still ends with an empty last cell.
    const std::vector<String> attendues = {
        "#C 90 ",
        "Trace de prog.bin : pas 1 a 5",
        "#T",
        "#C 11 7 10 16 31 12 ",
        "pas# adresse# octets# instruction# registres apres le pas# port",
        "#T",
        "1# $0000# 02 FF 01# LOAD $FF01# A=$41 X=$0000 N=0 Z=0 V=0 C=0# entree $41",
        "2# $0003# 25 01# ADDI $01# A=$42 X=$0000 N=0 Z=0 V=0 C=0# ",
        "3# $0005# 06 FF 00# STORE $FF00# A=$42 X=$0000 N=0 Z=0 V=0 C=0# sortie $42",
        "4# $0008# 06 02 00# STORE $0200# A=$42 X=$0000 N=0 Z=0 V=0 C=0# ",
        "5# $000B# 7A 00 00# B 0# A=$42 X=$0000 N=0 Z=0 V=0 C=0# ",
    };
    EXPECT_EQ(attendues, std::vector<String>(lignes.begin(), lignes.end()));
    EXPECT_TRUE(etat_de(*machine) == avant) << "the replay leaves the machine as it was";
    EXPECT_EQ(5u, machine->pas_annulables()) << "and its history";
    EXPECT_EQ(0x00, entree.niveau()) << "the pulse read stays read";
}

TEST(TraceRapport, LesDerniersPasSeulsEtAucunPas)
{
    auto machine = machine_du_source(source_ports);
    signaux_entree entree;
    machine->source(&entree);
    // The title is the second line, after the first "#C" line.
    EXPECT_EQ("Trace de prog.bin : aucun pas", *std::next(rapport_trace(*machine, entree, "prog.bin").begin()));
    machine->executer_tranche(100);
    const list_String lignes = rapport_trace(*machine, entree, "prog.bin", 2);
    // Six heading lines, then the two steps asked for.
    EXPECT_EQ(8u, lignes.size());
    EXPECT_EQ("Trace de prog.bin : pas 4 a 5 (les pas precedents ne sont pas montres)", *std::next(lignes.begin()));
    // Found at position 0: steps keep their number in the run.
    EXPECT_EQ(0u, lignes.back().find("5# $000B"));
}
