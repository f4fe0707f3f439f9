// aide_instructions.h — the help of each instruction, for the editors (the language server's
// hover and completion, the web page's editor): its forms (modes, first bytes, sizes), what
// it does and the flags it sets. One row per instruction number, beside the instruction
// table (acc.h): the forms are made from the table itself, never written twice; what a row
// says of the machine is what the simulator does (a test runs every instruction and checks
// the flags that a row says unchanged or cleared). No window toolkit: plain texts, French
// without accents as the program's other texts.
#ifndef MODELE_AIDE_INSTRUCTIONS_H
#define MODELE_AIDE_INSTRUCTIONS_H

#include <string>
#include <string_view>

#include "acc.h"

// What an instruction does and how it leaves each flag. A flag's text is "-" when the
// instruction leaves it unchanged, "0" when it always clears it, else how it is set.
struct aide_instruction {
    numero_instruction numero;
    const char* effet;
    const char* n_z;
    const char* v;
    const char* c;
};

// The row of an instruction. The rows are checked at compile time, one per instruction
// number, in order, so that a mnemonic added to the table without its help does not build.
const aide_instruction& aide_de(numero_instruction numero);

// The help of one instruction, several lines ended by '\n':
//   "ADDI n : A = A + n, l'octet immediat"
//   "formes :"
//   "  immediat  ADDI n  octet $25, 2 octets"
//   "drapeaux : N Z selon A ; V ... ; C ..."
// then a remark for MULI (known to the scanner, made by no source line).
std::string aide_instruction_texte(numero_instruction numero);

// The help of a mnemonic as the scanner reads it (all in capitals or all in lower case:
// "ADD", "add"); empty for a word that is no mnemonic ("Add", "ORG", "fin:").
std::string aide_mnemonique(std::string_view mot);

// The first line of the help: the mnemonic, its operand and what it does.
std::string resume_instruction(numero_instruction numero);

#endif
