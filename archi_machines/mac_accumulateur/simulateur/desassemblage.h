// desassemblage.h — instructions read back from memory and written as a source writes them,
// from the instruction table (mnemonics) and the decoding (decodage.h).
#ifndef SIMULATEUR_DESASSEMBLAGE_H
#define SIMULATEUR_DESASSEMBLAGE_H

#include <cstdint>
#include <vector>

#include "chargement.h"
#include "decodage.h"

// The instruction at an address as the machine fetches it: its first byte decoded, then its
// operand bytes (from $0000 again past $FFFF).
struct instruction_lue {
    uint16_t adresse = 0;
    octet_decode decode{};
    uint8_t octets[3] = {0, 0, 0};  // the decode.taille first are the instruction's

    // The one-byte operand (mode 1), and the two-byte one (modes 2 and 3), high byte first.
    uint8_t immediat() const { return octets[1]; }
    uint16_t mot() const { return static_cast<uint16_t>(octets[1] << 8 | octets[2]); }
};
instruction_lue lire_instruction(const uint8_t* memoire, uint16_t adresse);

// The instruction as a source writes it, the mnemonic in capitals: "LOAD $0200", "STORE
// $0200,X", "LOADI $0A", "NOP"; a branch with its distance in signed decimal, as a source
// writes a numeric distance: "BNE -13", "B 16,X", "B 0" (to itself). The immediate multiply,
// which no source line makes, as "MULI $10". Empty for a byte that is no instruction.
String texte_instruction(const instruction_lue& instruction);
// The instruction's bytes in hexadecimal, one space between them: "01 0A".
String texte_octets(const instruction_lue& instruction);

// The program's bytes from its load address, cut as the machine would fetch them one after
// the other: each piece an instruction, a byte that is no instruction, or, last, an
// instruction cut by the file's end. The disassembly and every view of a program read them
// from here.
enum class genre_morceau { instruction, pas_une_instruction, coupee };
struct morceau_programme {
    // For a cut instruction, decode.taille is the count of its bytes that the file has.
    instruction_lue instruction;
    genre_morceau genre = genre_morceau::instruction;
};
std::vector<morceau_programme> decouper_programme(const programme_machine& programme);

// Where a direct branch goes, as the disassembly's comments and the views write it: "vers
// $TTTT", or "arret si pris" for a branch to itself (the stop); empty for any other
// instruction (an indexed branch's target depends on X).
String cible_branchement(const instruction_lue& instruction);

// The program's bytes as a source: "ORG" and its load address, one instruction per line,
// each followed by a comment giving its address and bytes (and a branch's target), then
// "END" with no line end after it, as the grammar wants: tarvik assembles this text back
// to the same machine file whenever every byte belongs to an instruction that a source can
// write. Bytes that cannot be written so (a byte that is no instruction, the immediate
// multiply, an instruction cut by the file's end) are shown in comments, which say so.
String desassembler(const programme_machine& programme);

#endif
