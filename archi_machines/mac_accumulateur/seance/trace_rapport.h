// trace_rapport.h — the last steps of a run as a report for the library's viewer (its line
// format: "#C" column lines, "#T" rules, fields separated by "# " so that the printed
// outputs, which skip the character after each "#", lose only that space): for each step its
// number, address, bytes and instruction, the registers and flags after it, and the byte it
// read from the input port or wrote to the output port.
#ifndef SEANCE_TRACE_RAPPORT_H
#define SEANCE_TRACE_RAPPORT_H

#include <cstddef>

#include "desassemblage.h"
#include "list.h"
#include "machine.h"
#include "signaux_entree.h"

// The steps a trace shows at most: 10000 lines, 130 pages.
const std::size_t pas_trace_max = 10000;

// The trace of the last steps still in the machine's history, pas_max at most, titled with
// the file's name. They are undone, then done again one by one, each line written after its
// step: the run being deterministic and the input bytes given back to the source being read
// again, the machine ends in the state it had, its history and step count included.
list_String rapport_trace(machine_acc& machine, const signaux_entree& entree, const String& nom_fichier,
                          std::size_t pas_max = pas_trace_max);

// One step's line of the report: the instruction as fetched before the step, the machine
// after it; port is "entree $VV", "sortie $VV" or empty.
String ligne_rapport_trace(uint64_t numero, const instruction_lue& instruction, const machine_acc& machine,
                           const String& port);

#endif
