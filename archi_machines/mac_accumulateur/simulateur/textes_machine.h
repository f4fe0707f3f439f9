// textes_machine.h — the machine's texts, as the command line prints them and a window
// shows them: the final state line, the end messages, output events, trace lines, dumps.
// Hexadecimal in capitals, counts in decimal.
#ifndef SIMULATEUR_TEXTES_MACHINE_H
#define SIMULATEUR_TEXTES_MACHINE_H

#include <ostream>
#include <vector>

#include "desassemblage.h"
#include "machine.h"

// "arret a $PPPP apres S pas : A=$AA X=$XXXX N=n Z=z V=v C=c"
String ligne_etat(const machine_acc& machine);
// "A=$AA X=$XXXX N=n Z=z V=v C=c": the registers and flags.
String texte_registres(const machine_acc& machine);
// What an end says on the standard error: "instruction invalide $BB a l'adresse $PPPP",
// "limite de N pas atteinte a l'adresse $PPPP"; empty for the other ends.
String message_fin(const machine_acc& machine, fin_execution fin);
// Writes an end as the command line and the window both do: the end's message, if any, on
// erreurs once what sortie holds is flushed, then the final state line on sortie.
void ecrire_fin(const machine_acc& machine, fin_execution fin, std::ostream& sortie, std::ostream& erreurs);
// "sortie $VV (d)"
String ligne_sortie(uint8_t valeur);
// One step: "$PPPP  BB BB BB  INSTRUCTION     A=$AA X=$XXXX N=n Z=z V=v C=c", the
// instruction as it was fetched before the step, the registers and flags after it: the
// bytes from the 8th character, the instruction from the 18th, the registers from the 34th.
String ligne_trace(const instruction_lue& instruction, const machine_acc& machine);
// longueur bytes of memory as stored from adresse (no port is read), 16 a line:
// "$AAAA: BB BB ...", each line ended by '\n'. adresse + longueur must not pass 65536.
String vidage(const machine_acc& machine, uint32_t adresse, uint32_t longueur);

// -m ADR:LONG: adresse + longueur never pass 65536.
struct vidage_demande {
    uint32_t adresse;
    uint32_t longueur;
};
// The end of a run as tarvik-simu writes it and the window and the web page show it: the
// end (ecrire_fin), then the memory asked by -m on sortie, in their order.
void ecrire_fin_course(const machine_acc& machine, fin_execution fin, const std::vector<vidage_demande>& vidages,
                       std::ostream& sortie, std::ostream& erreurs);

#endif
