// jetons.h — a line of source cut into words by the assembler's own scanner (lex_acc.l), for
// an editor's highlighting: each word where it lies, with what the scanner takes it for. No
// copy of the scanner's rules: a character it refuses is refused here, a comment is what it
// skips as one.
//
// The scanner's process-wide state (its line counter, acclineno, which a new scanner resets;
// the function that source errors go to) is kept and put back around the call, and the
// call's scanner is its own: an assembly under way on the same thread, between two of its
// tokens, goes on as if nothing happened.
#ifndef MODELE_JETONS_H
#define MODELE_JETONS_H

#include <cstddef>
#include <vector>

#include "acc.h"

enum class genre_jeton {
    instruction,  // a mnemonic of the instruction table (numero says which)
    registre,     // X
    directive,    // ORG, END
    nombre,       // [$%-] and hexadecimal digits
    etiquette,    // a name and its colon
    virgule,
    separateur,   // a tab, which separates instructions as a line end does
    commentaire,  // what the scanner skips other than spaces: "/*" ... "*/"
    invalide,     // a character that no rule takes (the assembler stops there)
};

struct jeton_ligne {
    std::size_t debut;     // in bytes, from the line's start
    std::size_t longueur;  // in bytes
    genre_jeton genre;
    numero_instruction numero;  // for an instruction
};

// The words of one line (no line feed in it), in their order; spaces are in none of them.
std::vector<jeton_ligne> jetons_ligne(const String& ligne);

#endif
