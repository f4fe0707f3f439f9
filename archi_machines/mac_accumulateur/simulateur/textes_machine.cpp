// textes_machine.cpp — the machine's texts.
#include "textes_machine.h"

#include <string>

String texte_registres(const machine_acc& machine)
{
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
    texte.resize(17, ' ');
    texte += texte_instruction(instruction);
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
        for (uint32_t k = ligne; k < longueur && k < ligne + 16; ++k)
            texte += " " + hexa(machine.octet(static_cast<uint16_t>(adresse + k)), 2);
        texte += '\n';
    }
    return texte;
}

bool lire_nombre(const String& texte, uint64_t maximum, uint64_t& valeur)
{
    const bool hexadecimal = !texte.empty() && texte[0] == '$';
    const std::size_t debut = hexadecimal ? 1 : 0;
    if (texte.size() == debut)
        return false;
    const uint64_t base = hexadecimal ? 16 : 10;
    valeur = 0;
    for (std::size_t k = debut; k < texte.size(); ++k) {
        const char c = texte[k];
        uint64_t chiffre;
        if (c >= '0' && c <= '9')
            chiffre = static_cast<uint64_t>(c - '0');
        else if (hexadecimal && c >= 'a' && c <= 'f')
            chiffre = static_cast<uint64_t>(c - 'a' + 10);
        else if (hexadecimal && c >= 'A' && c <= 'F')
            chiffre = static_cast<uint64_t>(c - 'A' + 10);
        else
            return false;
        // valeur * base + chiffre <= maximum, never computed past maximum: a digit larger than
        // the maximum is refused first, so that maximum - chiffre cannot wrap.
        if (chiffre > maximum || valeur > (maximum - chiffre) / base)
            return false;
        valeur = valeur * base + chiffre;
    }
    return true;
}

bool lire_decimal(const String& texte, uint64_t minimum, uint64_t maximum, uint64_t& valeur)
{
    return !texte.empty() && texte[0] != '$' && lire_nombre(texte, maximum, valeur) && valeur >= minimum;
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
