// decodage.h — the machine's 256 possible first bytes, decoded at compile time from the
// assembler's instruction table (acc.h): which bytes are instructions, their instruction
// number, mode and size. The table is the one home of the instruction set; nothing here
// repeats a code or a mnemonic.
#ifndef SIMULATEUR_DECODAGE_H
#define SIMULATEUR_DECODAGE_H

#include <array>
#include <cstdint>

#include "acc.h"

// A first byte: its operation code is the byte >> 2, its mode the byte & 3. A byte is an
// instruction when some row of the table has that code and allows that mode: mode 0 for an
// inherent row, 1 for an immediate row, 2 and 3 for a memory row.
struct octet_decode {
    bool valide;
    numero_instruction inst;  // meaningful when valide
    int mode;
    int taille;  // 1, 2 or 3 bytes; 1 for a byte that is no instruction
};

constexpr bool mode_permis(const ligne_instruction& ligne, int mode)
{
    if (ligne.inherent)
        return mode == mode_inherent;
    if (ligne.immediat)
        return mode == mode_immediat;
    return mode == mode_direct || mode == mode_indirect;
}

constexpr octet_decode decoder_octet(int octet)
{
    const int code = octet >> 2;
    const int mode = octet & 3;
    for (const ligne_instruction& ligne : table_instructions)
        if (ligne.code == code && mode_permis(ligne, mode))
            return {true, ligne.numero, mode, mode == mode_inherent ? 1 : mode == mode_immediat ? 2 : 3};
    return {false, nombre_instructions, mode, 1};
}

inline constexpr std::array<octet_decode, 256> table_decodage = [] {
    std::array<octet_decode, 256> table{};
    for (int octet = 0; octet < 256; ++octet)
        table[static_cast<std::size_t>(octet)] = decoder_octet(octet);
    return table;
}();

// The first byte of an instruction in a mode (the mode must be one it allows).
constexpr uint8_t octet_instruction(numero_instruction inst, int mode)
{
    return static_cast<uint8_t>(table_instructions[inst].code * 4 + mode);
}

// The branches, BEQ to B: their operand is a distance from their own address.
constexpr bool est_branchement(numero_instruction inst)
{
    return inst >= inst_beq && inst <= inst_b;
}

// The instructions that read an operand value: the memory forms of LOAD, MUL, ADD, SUB,
// CMP, AND, OR, XOR (through the input port at its address) and every immediate form.
constexpr bool lit_une_valeur(numero_instruction inst)
{
    switch (inst) {
    case inst_load: case inst_loadi: case inst_mul: case inst_muli: case inst_add: case inst_addi:
    case inst_sub: case inst_subi: case inst_cmp: case inst_cmpi: case inst_and: case inst_andi:
    case inst_or: case inst_ori: case inst_xor: case inst_xori:
        return true;
    default:
        return false;
    }
}

#endif
