// document_source.h — a source open in an editor, as the language server holds it: its text,
// where its lines begin, the editor's positions turned into byte offsets and back, the
// editor's changes applied (whole or by range), and each line cut into words by the
// assembler's scanner (jetons.h), remembered by the line's text.
//
// Guarantees:
// - lines end at '\n' only, as the assembler counts them; a CR before it belongs to no line's
//   words (the assembler reads CR LF as one line end); texte_assembleur() is the text with
//   its CR LF pairs read as '\n', with the same lines and the same columns in them;
// - a position is (line, character), the character counted in UTF-16 code units or in bytes
//   (the encoding agreed at initialize); any position is accepted: a line past the end is the
//   end of the text, a character past the line's end is the line's end, a character in the
//   middle of a UTF-8 sequence is its start;
// - a change by range replaces exactly the bytes between its two positions, so that many
//   small changes to a large text cost what they touch plus one walk over the line starts.
#ifndef DOCUMENT_SOURCE_H
#define DOCUMENT_SOURCE_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "jetons.h"

struct position_editeur {
    std::size_t ligne = 0;
    std::size_t caractere = 0;
};

enum class encodage_positions { utf16, utf8 };

class document_source {
public:
    document_source(std::string texte, encodage_positions encodage);

    const std::string& texte() const { return internal_texte; }
    // The text as the assembler reads it from the file: CR LF as '\n'.
    const std::string& texte_assembleur() const;
    // The line and the column (in bytes) of an offset in texte_assembleur().
    std::pair<std::size_t, std::size_t> ligne_colonne_assembleur(std::size_t decalage) const;
    std::size_t nombre_lignes() const { return internal_debuts.size(); }
    // Line i without its '\n' nor the CR before it.
    std::string_view ligne(std::size_t i) const;
    std::size_t debut_ligne(std::size_t i) const { return internal_debuts[i]; }
    // The line holding the byte at that offset.
    std::size_t ligne_de(std::size_t decalage) const;

    std::size_t decalage(const position_editeur& position) const;
    position_editeur position(std::size_t decalage) const;
    // A column of line i in bytes, and the editor's character of it.
    std::size_t caractere(std::size_t ligne, std::size_t colonne) const;

    void remplacer(std::string texte);
    void remplacer(const position_editeur& debut, const position_editeur& fin, std::string_view texte);

    // The words of line i, cut by the assembler's scanner.
    std::vector<jeton_ligne> jetons(std::size_t i) const;

private:
    void compter_lignes(std::size_t depuis_ligne);

    std::string internal_texte;
    encodage_positions internal_encodage;
    std::vector<std::size_t> internal_debuts;
    mutable std::string internal_texte_assembleur;
    mutable std::vector<std::size_t> internal_debuts_assembleur;
    mutable bool internal_assembleur_a_jour = false;
    // The words of each line's text seen so far; emptied when it grows too large.
    mutable std::unordered_map<std::string, std::vector<jeton_ligne>> internal_jetons;
};

#endif
