// trace_rapport.cpp — the trace of the last steps, replayed from the history.
#include "trace_rapport.h"

#include <string>

#include "nombres_texte.h"
#include "textes_machine.h"

// Columns of the report, in characters; a field after the first begins with its space.
static const char* const colonnes_titre = "#C 90 ";
static const char* const colonnes_pas = "#C 11 7 10 16 31 12 ";
static const char* const regle = "#T";
static const char* const entete = "pas# adresse# octets# instruction# registres apres le pas# port";

// The instruction comes from before the step and the registers from after it, so the caller must
// fetch the instruction first and pass the machine once it has stepped.
String ligne_rapport_trace(uint64_t numero, const instruction_lue& instruction, const machine_acc& machine,
                           const String& port)
{
    return std::to_string(numero) + "# $" + hexa(instruction.adresse, 4) + "# " + texte_octets(instruction) + "# "
           + texte_instruction(instruction) + "# " + texte_registres(machine) + "# " + port;
}

// Both bounds are inclusive. With no step to show, the caller passes dernier as premier - 1, which
// gives "aucun pas"; before any step that is 1 and 0, so the unsigned subtraction does not wrap.
static String titre_trace(const String& nom_fichier, uint64_t premier, uint64_t dernier, bool tous)
{
    String titre = "Trace de " + nom_fichier + " : ";
    if (dernier < premier)
        return titre + "aucun pas";
    titre += "pas " + std::to_string(premier) + " a " + std::to_string(dernier);
    if (!tous)
        titre += " (les pas precedents ne sont pas montres)";
    return titre;
}

list_String rapport_trace(machine_acc& machine, const signaux_entree& entree, const String& nom_fichier,
                          std::size_t pas_max)
{
    std::size_t nombre = machine.pas_annulables();
    if (nombre > pas_max)
        nombre = pas_max;
    for (std::size_t k = 0; k < nombre; ++k)
        machine.retour();

    // Counted once the steps are undone, so it numbers the first step replayed: with 25000 steps
    // done and 10000 undone it is 15001, and the title runs to 25000. A value of 1 means the trace
    // reaches back to the start.
    const uint64_t premier = machine.pas_faits() + 1;
    list_String lignes;
    lignes.push_back(colonnes_titre);
    lignes.push_back(titre_trace(nom_fichier, premier, premier + nombre - 1, premier == 1));
    lignes.push_back(regle);
    lignes.push_back(colonnes_pas);
    lignes.push_back(entete);
    lignes.push_back(regle);
    for (std::size_t k = 0; k < nombre; ++k) {
        // Fetched before the step, which moves the program counter and may store over these very
        // bytes.
        const instruction_lue instruction = lire_instruction(machine.memoire(), machine.pc());
        machine.pas();
        const changements_pas changements = machine.changements();
        String port;
        // dernier_lu is the byte of this step because it is asked straight after the step; entree
        // must be the source that this machine reads.
        if (changements.entree_lue)
            port = "entree $" + hexa(entree.dernier_lu(), 2);
        else if (changements.sortie_ecrite)
            port = "sortie $" + hexa(machine.octet(machine_acc::port_sortie), 2);
        lignes.push_back(ligne_rapport_trace(machine.pas_faits(), instruction, machine, port));
    }
    return lignes;
}
