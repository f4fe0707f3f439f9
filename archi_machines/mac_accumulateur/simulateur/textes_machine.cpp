// textes_machine.cpp — the machine's texts.
#include "textes_machine.h"

#include <string>

#include "nombres_texte.h"

// Turns the machine's state into texts and writes the end of a run. texte_registres ends both the
// state line and the trace line, so the two show registers and flags alike. ecrire_fin_course goes
// through ecrire_fin, which sends the end's message to one stream and the state line to the other,
// then adds the dumps asked for.
String texte_registres(const machine_acc& machine)
{
    // Gives a char, so that + appends the digit itself to the text.
    const auto chiffre = [](bool drapeau) { return drapeau ? '1' : '0'; };
    return "A=$" + hexa(machine.a(), 2) + " X=$" + hexa(machine.x(), 4) + " N=" + chiffre(machine.n())
           + " Z=" + chiffre(machine.z()) + " V=" + chiffre(machine.v()) + " C=" + chiffre(machine.c());
}

String ligne_etat(const machine_acc& machine)
{
    return "arret a $" + hexa(machine.pc(), 4) + " apres " + std::to_string(machine.pas_faits()) + " pas : "
           + texte_registres(machine);
}

String message_fin(const machine_acc& machine, fin_execution fin)
{
    switch (fin) {
    // Relies on pc still standing on the refused byte when the run ends.
    case fin_execution::instruction_invalide:
        return "instruction invalide $" + hexa(machine.octet(machine.pc()), 2) + " a l'adresse $"
               + hexa(machine.pc(), 4);
    case fin_execution::limite_pas:
        return "limite de " + std::to_string(machine.limite()) + " pas atteinte a l'adresse $" + hexa(machine.pc(), 4);
    default:
        return String();
    }
}

String ligne_sortie(uint8_t valeur)
{
    return "sortie $" + hexa(valeur, 2) + " (" + std::to_string(valeur) + ")";
}

String ligne_trace(const instruction_lue& instruction, const machine_acc& machine)
{
    String texte = "$" + hexa(instruction.adresse, 4) + "  " + texte_octets(instruction);
    // "$PPPP", two spaces and three bytes take 15 characters; padding to 17 leaves two spaces
    // before the instruction.
    texte.resize(17, ' ');
    texte += texte_instruction(instruction);
    // An instruction text that already reaches column 33 is kept whole, with one space after it,
    // and the registers shift right.
    if (texte.size() < 33)
        texte.resize(33, ' ');
    else
        texte += ' ';
    return texte + texte_registres(machine);
}

String vidage(const machine_acc& machine, uint32_t adresse, uint32_t longueur)
{
    String texte;
    for (uint32_t ligne = 0; ligne < longueur; ligne += 16) {
        texte += "$" + hexa(adresse + ligne, 4) + ":";
        // k counts from the start of the dump, so the last line may be short: 20 bytes give 16,
        // then 4.
        for (uint32_t k = ligne; k < longueur && k < ligne + 16; ++k)
            texte += " " + hexa(machine.octet(static_cast<uint16_t>(adresse + k)), 2);
        texte += '\n';
    }
    return texte;
}

void ecrire_fin(const machine_acc& machine, fin_execution fin, std::ostream& sortie, std::ostream& erreurs)
{
    const String message = message_fin(machine, fin);
    if (!message.empty()) {
        sortie.flush();
        erreurs << message << std::endl;
    }
    sortie << ligne_etat(machine) << '\n';
}

void ecrire_fin_course(const machine_acc& machine, fin_execution fin, const std::vector<vidage_demande>& vidages,
                       std::ostream& sortie, std::ostream& erreurs)
{
    ecrire_fin(machine, fin, sortie, erreurs);
    for (const vidage_demande& demande : vidages)
        sortie << vidage(machine, demande.adresse, demande.longueur);
}
