// document_source.cpp — a source held for an editor: its lines, positions, changes and words.
#include "document_source.h"

#include <algorithm>
#include <cstring>

namespace {

// Past this many line texts remembered, the words are forgotten and cut again when asked.
constexpr std::size_t lignes_retenues_max = 1u << 20;

// Tells a byte of the form 10xxxxxx, which continues a UTF-8 character, from one that starts a
// character: 0xA9 & 0xC0 is 0x80, so true, while 0x41 gives 0x40.
bool suite_utf8(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The UTF-16 code units of the UTF-8 sequence starting with that byte: 2 for a sequence of
// four bytes (outside the basic plane), else 1.
std::size_t unites_utf16(unsigned char c)
{
    return c >= 0xF0 ? 2 : 1;
}

}  // namespace

document_source::document_source(std::string texte, encodage_positions encodage)
    : internal_texte(std::move(texte))
    , internal_encodage(encodage)
{
    compter_lignes(0);
}

// Keeps the starts up to depuis_ligne and walks the text again from the last one kept. No byte
// before that line's start may have changed, or the starts kept would be wrong.
void document_source::compter_lignes(std::size_t depuis_ligne)
{
    // With five starts and depuis_ligne 2, three are kept and the walk begins at the third; an
    // empty table becomes the single start 0.
    internal_debuts.resize(std::min(depuis_ligne + 1, std::max<std::size_t>(internal_debuts.size(), 1)));
    if (internal_debuts.empty())
        internal_debuts.push_back(0);
    internal_debuts[0] = 0;
    const char* debut = internal_texte.data();
    const std::size_t taille = internal_texte.size();
    std::size_t i = internal_debuts.back();
    while (i < taille) {
        const void* trouve = std::memchr(debut + i, '\n', taille - i);
        if (trouve == nullptr)
            break;
        i = static_cast<std::size_t>(static_cast<const char*>(trouve) - debut) + 1;
        // A start follows each line feed even at the text's end: a text of 4 bytes with line feeds
        // at 1 and 3 gives 0, 2 and 4, so three lines, the last one empty.
        internal_debuts.push_back(i);
    }
    // Both changes of the text end here, so the assembler's copy and its line starts are built
    // again at the next request for them.
    internal_assembleur_a_jour = false;
}

const std::string& document_source::texte_assembleur() const
{
    if (!internal_assembleur_a_jour) {
        internal_texte_assembleur.clear();
        internal_debuts_assembleur.assign(1, 0);
        if (internal_texte.find('\r') == std::string::npos) {
            internal_texte_assembleur = internal_texte;
            internal_debuts_assembleur = internal_debuts;
        } else {
            internal_texte_assembleur.reserve(internal_texte.size());
            for (std::size_t i = 0; i < internal_texte.size(); ++i) {
                const char c = internal_texte[i];
                // Only the CR of a CR LF pair goes; one standing alone stays and keeps its column.
                if (c == '\r' && i + 1 < internal_texte.size() && internal_texte[i + 1] == '\n')
                    continue;
                internal_texte_assembleur.push_back(c);
                if (c == '\n')
                    internal_debuts_assembleur.push_back(internal_texte_assembleur.size());
            }
        }
        internal_assembleur_a_jour = true;
    }
    return internal_texte_assembleur;
}

std::pair<std::size_t, std::size_t> document_source::ligne_colonne_assembleur(std::size_t decalage) const
{
    // Called for its effect: it brings internal_debuts_assembleur up to date before the search
    // below.
    texte_assembleur();
    const auto apres = std::upper_bound(internal_debuts_assembleur.begin(), internal_debuts_assembleur.end(), decalage);
    const auto ligne = static_cast<std::size_t>(apres - internal_debuts_assembleur.begin()) - 1;
    return {ligne, decalage - internal_debuts_assembleur[ligne]};
}

std::string_view document_source::ligne(std::size_t i) const
{
    if (i >= internal_debuts.size())
        return {};
    const std::size_t debut = internal_debuts[i];
    std::size_t fin = i + 1 < internal_debuts.size() ? internal_debuts[i + 1] - 1 : internal_texte.size();
    // The last line has no line feed after it, so a CR at its end remains part of it.
    if (fin > debut && internal_texte[fin - 1] == '\r' && i + 1 < internal_debuts.size())
        --fin;
    return std::string_view(internal_texte).substr(debut, fin - debut);
}

std::size_t document_source::ligne_de(std::size_t decalage) const
{
    const auto apres = std::upper_bound(internal_debuts.begin(), internal_debuts.end(), decalage);
    return static_cast<std::size_t>(apres - internal_debuts.begin()) - 1;
}

std::size_t document_source::decalage(const position_editeur& position) const
{
    if (position.ligne >= internal_debuts.size())
        return internal_texte.size();
    const std::string_view texte = ligne(position.ligne);
    const std::size_t debut = internal_debuts[position.ligne];
    if (internal_encodage == encodage_positions::utf8) {
        std::size_t colonne = std::min(position.caractere, texte.size());
        while (colonne > 0 && colonne < texte.size() && suite_utf8(static_cast<unsigned char>(texte[colonne])))
            --colonne;
        return debut + colonne;
    }
    std::size_t unites = 0;
    std::size_t colonne = 0;
    // Moves by whole characters: after a two-byte character of one unit and a four-byte one of two
    // units, character 3 is byte 6. A count that falls between the two units of a pair ends after
    // that character.
    while (colonne < texte.size() && unites < position.caractere) {
        unites += unites_utf16(static_cast<unsigned char>(texte[colonne]));
        ++colonne;
        while (colonne < texte.size() && suite_utf8(static_cast<unsigned char>(texte[colonne])))
            ++colonne;
    }
    return debut + colonne;
}

std::size_t document_source::caractere(std::size_t numero_ligne, std::size_t colonne) const
{
    const std::string_view texte = ligne(numero_ligne);
    colonne = std::min(colonne, texte.size());
    if (internal_encodage == encodage_positions::utf8)
        return colonne;
    std::size_t unites = 0;
    for (std::size_t i = 0; i < colonne; ++i) {
        const auto c = static_cast<unsigned char>(texte[i]);
        if (!suite_utf8(c))
            unites += unites_utf16(c);
    }
    return unites;
}

position_editeur document_source::position(std::size_t decalage_texte) const
{
    decalage_texte = std::min(decalage_texte, internal_texte.size());
    const std::size_t numero = ligne_de(decalage_texte);
    return {numero, caractere(numero, decalage_texte - internal_debuts[numero])};
}

void document_source::remplacer(std::string texte)
{
    internal_texte = std::move(texte);
    internal_debuts.clear();
    compter_lignes(0);
}

void document_source::remplacer(const position_editeur& debut, const position_editeur& fin, std::string_view texte)
{
    std::size_t de = decalage(debut);
    std::size_t a = decalage(fin);
    if (a < de)
        std::swap(de, a);
    // Found before the text changes, while the starts still describe it; the starts up to this
    // line lie at or before de, so the change cannot move them.
    const std::size_t premiere = ligne_de(de);
    internal_texte.replace(de, a - de, texte);
    compter_lignes(premiere);
}

std::vector<jeton_ligne> document_source::jetons(std::size_t i) const
{
    std::string texte(ligne(i));
    // A CR inside a line (not before its '\n') is a character the scanner refuses, as any other.
    auto trouve = internal_jetons.find(texte);
    if (trouve != internal_jetons.end())
        return trouve->second;
    // The whole memory goes at once; callers receive copies of the lists, so none of theirs is
    // lost.
    if (internal_jetons.size() >= lignes_retenues_max)
        internal_jetons.clear();
    std::vector<jeton_ligne> mots = jetons_ligne(texte);
    return internal_jetons.emplace(std::move(texte), std::move(mots)).first->second;
}
