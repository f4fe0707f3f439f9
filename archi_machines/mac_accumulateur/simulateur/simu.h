// simu.h — tarvik-simu: its command line run from end to end (options, the machine file,
// the run with its texts and exit status, the disassembly, the listing). main only calls
// tarvik_simu_main; the tests link this library.
#ifndef SIMULATEUR_SIMU_H
#define SIMULATEUR_SIMU_H

#include <ostream>

#include "options_simu.h"

extern const char* const tarvik_simu_version;

// Exit statuses: the stop, an invalid instruction, a refused file or a wrong argument, the
// step limit; and, in place of any of them, the standard output lost (a write to it failed).
enum { statut_arret = 0, statut_instruction_invalide = 1, statut_refus = 2, statut_limite = 3, statut_sortie_perdue = 4 };
// The status of a run that met that end: an invalid instruction, the step limit, else the
// stop (what a debugger's run reports as tarvik-simu would).
int statut_de_fin(fin_execution fin);

// Runs what the options ask, texts to sortie (the standard output) and erreurs; the exit
// status. The window toolkit is loaded for -f alone, with the window's module. The first
// write to sortie found to have failed stops everything (a run too, at that step): then
// "tarvik-simu : erreur d'ecriture sur la sortie standard : " and the reason on erreurs
// (message_sortie_perdue), and statut_sortie_perdue.
int executer_simu(const options_simu& options, std::ostream& sortie, std::ostream& erreurs);

// The whole program behind main: the arguments read, then executer_simu on the standard
// streams, the standard output checked (sortie_standard_verifiee); the exit status.
int tarvik_simu_main(int argc, char** argv);

#endif
