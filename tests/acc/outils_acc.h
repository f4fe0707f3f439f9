// outils_acc.h — small helpers shared by the model tests: building records and programs,
// and running put_machine into a byte string.
#ifndef TESTS_ACC_OUTILS_ACC_H
#define TESTS_ACC_OUTILS_ACC_H

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "acc.h"

namespace outils_acc {

// An instruction line of source line `source` (the record counts one more).
inline acc_tpe_ligne instr(int inst, const String& operande = "", int source = 1)
{
    return acc_tpe_ligne(source + 1, ordre_instruction, inst, operande);
}
inline acc_tpe_ligne org(const String& operande, int source = 1)
{
    return acc_tpe_ligne(source + 1, ordre_directive, directive_org, operande);
}
inline acc_tpe_ligne etiquette(const String& nom, int source = 1)
{
    return acc_tpe_ligne(source + 1, ordre_etiquette, ordre_etiquette, nom);
}
inline acc_tpe_ligne vide(int source = 1)
{
    return acc_tpe_ligne(source + 1, ordre_ligne_vide, ordre_ligne_vide, "");
}

// A program from its lines, numbering the source lines 1, 2, 3 ... in order.
inline acc_tpen_fichier programme(std::initializer_list<acc_tpe_ligne> lignes)
{
    list_acc_tpe_ligne liste;
    int source = 1;
    for (const acc_tpe_ligne& l : lignes) {
        liste.push_back(acc_tpe_ligne(source + 1, l.tpe_ordre(), l.inst(), l.adresse()));
        ++source;
    }
    return acc_tpen_fichier(liste);
}

// The bytes put_machine writes, read back as unsigned values.
inline std::vector<int> octets(acc_tpen_fichier& p)
{
    std::ostringstream sortie(std::ios::out | std::ios::binary);
    p.put_machine(sortie);
    const std::string texte = sortie.str();
    std::vector<int> resultat;
    for (char c : texte)
        resultat.push_back(static_cast<unsigned char>(c));
    return resultat;
}

// The operands of the instruction lines, in order.
inline std::vector<String> operandes(const acc_tpen_fichier& p)
{
    std::vector<String> resultat;
    for (const acc_tpe_ligne& l : p.sequence())
        if (l.tpe_ordre() == ordre_instruction)
            resultat.push_back(l.adresse());
    return resultat;
}

}  // namespace outils_acc

#endif
