// outils_machine.h — small helpers of the machine tests: a program's bytes made into a
// machine, registers and flags set by a few instructions, a machine's state to compare,
// and a sink that keeps the output port's values.
#ifndef TESTS_MACHINE_OUTILS_MACHINE_H
#define TESTS_MACHINE_OUTILS_MACHINE_H

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "decodage.h"
#include "listing.h"
#include "machine.h"
#include "nombres_texte.h"

namespace outils_machine {

typedef std::vector<uint8_t> octets;

// The first byte of an instruction and its operand bytes (a 16-bit operand high first).
inline octets inherente(numero_instruction inst)
{
    return {octet_instruction(inst, mode_inherent)};
}
inline octets immediate(numero_instruction inst, uint8_t valeur)
{
    return {octet_instruction(inst, mode_immediat), valeur};
}
inline octets directe(numero_instruction inst, uint16_t mot)
{
    return {octet_instruction(inst, mode_direct), static_cast<uint8_t>(mot >> 8), static_cast<uint8_t>(mot)};
}
inline octets indexee(numero_instruction inst, uint16_t mot)
{
    return {octet_instruction(inst, mode_indirect), static_cast<uint8_t>(mot >> 8), static_cast<uint8_t>(mot)};
}
// B 0: the stop.
inline octets arret()
{
    return directe(inst_b, 0);
}

inline octets operator+(octets a, const octets& b)
{
    // Byte by byte: GCC 12 optimising wrongly warns of the bounds of a range insert here.
    a.reserve(a.size() + b.size());
    for (const uint8_t octet : b)
        a.push_back(octet);
    return a;
}

// A machine file's content, loaded at that address.
inline std::unique_ptr<programme_machine> programme_de(const octets& contenu, uint16_t adresse = 0)
{
    auto programme = std::make_unique<programme_machine>();
    programme->adresse_chargement = adresse;
    programme->longueur = static_cast<uint32_t>(taille_entete + contenu.size());
    for (std::size_t k = 0; k < contenu.size() && adresse + k < static_cast<std::size_t>(taille_image); ++k) {
        programme->image[adresse + k] = contenu[k];
        ++programme->octets_places;
    }
    return programme;
}

inline std::unique_ptr<machine_acc> machine_de(const octets& contenu, uint16_t adresse = 0)
{
    auto machine = std::make_unique<machine_acc>();
    machine->installer(*programme_de(contenu, adresse));
    return machine;
}

// A source that writes depart, depart - 1, ... 1 to the output port, then stops.
inline String source_a_rebours(int depart)
{
    return "        LOADI " + std::to_string(depart)
           + "\ntour:\n        STORE $FF00\n        SUBI 1\n        BNE tour:\nfin:\n        B fin:\nEND";
}

// A machine with the program a source assembles to (the source must assemble).
inline std::unique_ptr<machine_acc> machine_du_source(const String& source)
{
    const listing_source listing = assembler_texte(source);
    EXPECT_TRUE(listing.assemble) << listing.erreur;
    const String& fichier = listing.fichier_machine;
    return machine_de(octets(fichier.begin() + taille_entete, fichier.end()),
                      static_cast<uint16_t>(static_cast<uint8_t>(fichier[2]) * 256 + static_cast<uint8_t>(fichier[3])));
}

// A program drawn at random, as a source ending with END: every instruction a source can
// write, every mode, operands over their whole range, labels, and a load address anywhere
// (all of it below $FFFF's end).
inline String source_tiree(std::mt19937& tirage)
{
    auto entre = [&](unsigned bas, unsigned haut) { return std::uniform_int_distribution<unsigned>(bas, haut)(tirage); };
    String source = "        ORG $" + hexa(entre(0, 0xFFFF - 40 * 3), 4) + "\n";
    const unsigned lignes = entre(0, 40);
    for (unsigned ligne = 0; ligne < lignes; ++ligne) {
        numero_instruction inst;
        do
            inst = static_cast<numero_instruction>(entre(0, nombre_instructions - 1));
        while (inst == inst_muli);
        const ligne_instruction& l = table_instructions[inst];
        String texte = l.mnemonique;
        if (entre(0, 9) == 0)
            source += "e" + std::to_string(ligne) + ":\n";
        if (l.immediat) {
            texte += " " + std::to_string(entre(0, 255));
        } else if (!l.inherent) {
            if (est_branchement(inst) && entre(0, 1) == 0)
                texte += " e" + std::to_string(entre(0, lignes - 1)) + ":";
            else
                texte += " $" + hexa(entre(0, 0xFFFF), 4) + (entre(0, 2) == 0 ? ",X" : "");
        }
        source += "        " + texte + "\n";
    }
    // Every label used is defined, at the end when its line drew none.
    for (unsigned ligne = 0; ligne < lignes; ++ligne)
        if (source.find("\ne" + std::to_string(ligne) + ":\n") == String::npos)
            source += "e" + std::to_string(ligne) + ":\n";
    return source + "END";
}

// The state a test starts from: A, X, V and C (N and Z follow A).
struct depart {
    uint8_t a;
    uint16_t x;
    bool v;
    bool c;
};

// Instructions that set X, then V and C, then A (and with it N and Z), leaving V and C:
// CMPI 0 and CMPI 1 from 0 give V = 0 with C = 0 or 1; CMPI 1 from $80 gives V = 1, C = 0;
// ADDI $80 to $80 gives V = 1, C = 1.
inline octets preparer(const depart& d)
{
    octets o = immediate(inst_loadi, static_cast<uint8_t>(d.x >> 8)) + inherente(inst_taxh)
               + immediate(inst_loadi, static_cast<uint8_t>(d.x)) + inherente(inst_taxl);
    if (!d.v)
        o = o + immediate(inst_loadi, 0) + immediate(inst_cmpi, d.c ? 1 : 0);
    else if (!d.c)
        o = o + immediate(inst_loadi, 0x80) + immediate(inst_cmpi, 1);
    else
        o = o + immediate(inst_loadi, 0x80) + immediate(inst_addi, 0x80);
    return o + immediate(inst_loadi, d.a);
}

// "NZVC" as four digits.
inline String drapeaux(const machine_acc& m)
{
    return String(1, m.n() ? '1' : '0') + (m.z() ? '1' : '0') + (m.v() ? '1' : '0') + (m.c() ? '1' : '0');
}

// Everything a step can change, to compare states.
struct etat {
    uint8_t a;
    uint16_t x;
    uint16_t pc;
    String nzvc;
    uint64_t pas;
    std::vector<uint8_t> memoire;
    bool operator==(const etat& autre) const
    {
        return std::tie(a, x, pc, nzvc, pas, memoire)
               == std::tie(autre.a, autre.x, autre.pc, autre.nzvc, autre.pas, autre.memoire);
    }
};

inline etat etat_de(const machine_acc& m)
{
    return {m.a(), m.x(), m.pc(), drapeaux(m), m.pas_faits(), std::vector<uint8_t>(m.memoire(), m.memoire() + 65536)};
}

// Keeps every value written to the output port.
class sortie_gardee : public puits_sortie {
public:
    void ecrire(uint8_t valeur) override { valeurs.push_back(valeur); }
    std::vector<uint8_t> valeurs;
};

// A test's name from its case's nom: letters and digits kept, '_' for the rest.
template <class Cas>
String nom_du_cas(const testing::TestParamInfo<Cas>& cas)
{
    String nom = cas.param.nom;
    for (char& caractere : nom)
        if (!isalnum(static_cast<unsigned char>(caractere)))
            caractere = '_';
    return nom;
}

}  // namespace outils_machine

#endif
