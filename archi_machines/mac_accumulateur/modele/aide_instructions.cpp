// aide_instructions.cpp — the help of each instruction, its forms made from the instruction table.
#include "aide_instructions.h"

#include <cstdio>

#include "jetons.h"

namespace {

// Cell texts shared by many rows of table_aide; aide_instruction_texte prints them as they stand
// in the flags line.
constexpr const char* selon_a = "selon A";
// Stands in a flag column for a flag the instruction leaves as it was. It differs from "0", which
// tells that the flag is cleared.
constexpr const char* inchange = "-";
// Printed after "cible : " for the instructions est_branche accepts, so one text serves the direct
// and the indexed form.
constexpr const char* branche =
    "PC = adresse de la branche + distance (+ X en indexe) ; l'assembleur ecrit la distance de la branche a "
    "l'etiquette";

// Sized by the instruction count: a row left out is a row of zeros, which the check below refuses.
constexpr aide_instruction table_aide[nombre_instructions] = {
    {inst_load, "A = v, l'octet a l'adresse (en $FF01 : l'octet d'entree)", selon_a, inchange, inchange},
    {inst_loadi, "A = n", selon_a, inchange, inchange},
    {inst_store, "l'octet a l'adresse = A (en $FF00 : une sortie ; en $FF01 : rien)", inchange, inchange, inchange},
    {inst_taxl, "XL = A (l'octet bas de X)", inchange, inchange, inchange},
    {inst_taxh, "XH = A (l'octet haut de X)", inchange, inchange, inchange},
    {inst_txla, "A = XL (l'octet bas de X)", selon_a, inchange, inchange},
    {inst_txha, "A = XH (l'octet haut de X)", selon_a, inchange, inchange},
    {inst_xaxl, "echange A et XL", "selon le nouvel A", inchange, inchange},
    {inst_xaxh, "echange A et XH", "selon le nouvel A", inchange, inchange},
    {inst_mul, "p = A x v (sans signe, 16 bits) ; A = p & $FF", selon_a, inchange, "1 quand p > 255"},
    {inst_muli, "p = A x n (sans signe, 16 bits) ; A = p & $FF", selon_a, inchange, "1 quand p > 255"},
    {inst_add, "r = A + v ; A = r & $FF", selon_a, "debordement signe : A et v de meme signe, A de l'autre",
     "1 quand r > 255 (retenue)"},
    {inst_addi, "r = A + n ; A = r & $FF", selon_a, "debordement signe : A et n de meme signe, A de l'autre",
     "1 quand r > 255 (retenue)"},
    {inst_sub, "r = A - v ; A = r & $FF", selon_a,
     "debordement signe : A et v de signes differents, A du signe de v", "1 quand A < v sans signe (emprunt)"},
    {inst_subi, "r = A - n ; A = r & $FF", selon_a,
     "debordement signe : A et n de signes differents, A du signe de n", "1 quand A < n sans signe (emprunt)"},
    {inst_cmp, "compare A et v : A - v comme SUB, A inchange", "selon A - v",
     "debordement signe de A - v, comme SUB", "1 quand A < v sans signe, comme SUB"},
    {inst_cmpi, "compare A et n : A - n comme SUBI, A inchange", "selon A - n",
     "debordement signe de A - n, comme SUBI", "1 quand A < n sans signe, comme SUBI"},
    {inst_neg, "A = (0 - A) & $FF", selon_a, "1 quand l'ancien A vaut $80", "1 quand l'ancien A n'est pas nul"},
    {inst_and, "A = A et v (bit a bit)", selon_a, "0", inchange},
    {inst_andi, "A = A et n (bit a bit)", selon_a, "0", inchange},
    {inst_or, "A = A ou v (bit a bit)", selon_a, "0", inchange},
    {inst_ori, "A = A ou n (bit a bit)", selon_a, "0", inchange},
    {inst_xor, "A = A ou exclusif v (bit a bit)", selon_a, "0", inchange},
    {inst_xori, "A = A ou exclusif n (bit a bit)", selon_a, "0", inchange},
    {inst_not, "A = A ou exclusif $FF (chaque bit inverse)", selon_a, "0", inchange},
    {inst_asr, "decalage arithmetique a droite : A = A >> 1, le bit 7 garde", selon_a, "0", "l'ancien bit 0"},
    {inst_lsr, "decalage logique a droite : A = A >> 1, le bit 7 a 0", selon_a, "0", "l'ancien bit 0"},
    {inst_lsl, "decalage a gauche : A = (A << 1) & $FF", selon_a, "N ou exclusif C (apres)", "l'ancien bit 7"},
    {inst_beq, "branche quand Z = 1 (egal)", inchange, inchange, inchange},
    {inst_bne, "branche quand Z = 0 (different)", inchange, inchange, inchange},
    {inst_blt, "branche quand N ou exclusif V = 1 (plus petit, avec signe)", inchange, inchange, inchange},
    {inst_ble, "branche quand Z = 1 ou N ou exclusif V = 1 (plus petit ou egal, avec signe)", inchange, inchange,
     inchange},
    {inst_bge, "branche quand N ou exclusif V = 0 (plus grand ou egal, avec signe)", inchange, inchange, inchange},
    {inst_bgt, "branche quand Z = 0 et N ou exclusif V = 0 (plus grand, avec signe)", inchange, inchange, inchange},
    {inst_bc, "branche quand C = 1 (plus petit sans signe apres CMP : une retenue)", inchange, inchange, inchange},
    {inst_bnc, "branche quand C = 0 (plus grand ou egal sans signe apres CMP)", inchange, inchange, inchange},
    {inst_bv, "branche quand V = 1 (debordement signe)", inchange, inchange, inchange},
    {inst_bnv, "branche quand V = 0 (pas de debordement signe)", inchange, inchange, inchange},
    {inst_b, "branche toujours ; vers sa propre adresse (fin: B fin:), arrete la machine", inchange, inchange,
     inchange},
    {inst_nop, "rien", inchange, inchange, inchange},
};

// Checks that row i carries number i, because aide_de indexes the table without searching. A row
// left out in the middle shifts the later ones and fails at the first shifted row; one left out at
// the end leaves number 0 and null texts at index 39. The null tests matter because the texts are
// appended to std::string, which must not be given a null pointer.
constexpr bool aide_dans_l_ordre()
{
    for (int i = 0; i < nombre_instructions; ++i)
        if (table_aide[i].numero != i || table_aide[i].effet == nullptr || table_aide[i].n_z == nullptr
            || table_aide[i].v == nullptr || table_aide[i].c == nullptr)
            return false;
    return true;
}
// A new entry in numero_instruction without its row here, at the same rank, stops the build.
static_assert(aide_dans_l_ordre(), "table_aide: one row per instruction number, in order, every text given");

}  // namespace

// The reference is to the static table, so it stays valid for the whole run. The number is not
// checked: it must be below nombre_instructions, which is itself one past the last row.
const aide_instruction& aide_de(numero_instruction numero)
{
    return table_aide[numero];
}

namespace {

// The numbers from premiere_instruction_relative on run from BEQ to NOP. The inherent flag takes
// NOP out, as it has no operand and no target.
bool est_branche(numero_instruction numero)
{
    return numero >= premiere_instruction_relative && !table_instructions[numero].inherent;
}

// The operand as a form writes it, in the mode given.
std::string operande(numero_instruction numero, int mode)
{
    switch (mode) {
    case mode_immediat: return "n";
    case mode_direct: return est_branche(numero) ? "etiquette:" : "adresse";
    case mode_indirect: return est_branche(numero) ? "distance,X" : "adresse,X";
    // Reached for mode_inherent: the empty text tells ecriture to write the mnemonic alone.
    default: return "";
    }
}

// Mnemonic and operand as in "ADDI n"; without an operand no space follows the mnemonic, as in
// "NEG".
std::string ecriture(numero_instruction numero, int mode)
{
    const std::string texte = operande(numero, mode);
    return std::string(table_instructions[numero].mnemonique) + (texte.empty() ? "" : " " + texte);
}

// Builds one line of the forms list in fixed columns: the mode's name from column 2, the written
// form from column 12, the first byte and the size from column 32. ADD in direct mode gives
// "direct", "ADD adresse", then "octet $26, 3 octets".
std::string forme(numero_instruction numero, int mode, const char* nom)
{
    char octet[8];
    // The mode fills the low two bits under the operation code: ADD direct is 9 * 4 + 2 = 38, or
    // $26. The highest code, 31, keeps the value within two hexadecimal digits.
    std::snprintf(octet, sizeof octet, "$%02X", table_instructions[numero].code * 4 + mode);
    std::string ligne = "  " + std::string(nom);
    // resize pads with spaces but would also cut a longer text. The longest mode name passed takes
    // 10 characters with its indent.
    ligne.resize(12, ' ');
    ligne += ecriture(numero, mode);
    // The widest form, "STORE adresse,X", ends at 27, so nothing is cut here either.
    ligne.resize(32, ' ');
    // One byte for the operation, plus none, one immediate byte or a 16-bit operand: the sizes
    // taille_instruction declares.
    const int taille = mode == mode_inherent ? 1 : mode == mode_immediat ? 2 : 3;
    return ligne + "octet " + octet + ", " + std::to_string(taille) + (taille == 1 ? " octet\n" : " octets\n");
}

// The mode that stands for the instruction in its summary. A memory instruction has two modes and
// gives the direct one; mode_indirect is never returned.
int premier_mode(numero_instruction numero)
{
    const ligne_instruction& ligne = table_instructions[numero];
    return ligne.inherent ? mode_inherent : ligne.immediat ? mode_immediat : mode_direct;
}

}  // namespace

// One line without a line end, such as "LOADI n : A = n". It also opens the full help, so a change
// here shows in both.
std::string resume_instruction(numero_instruction numero)
{
    return ecriture(numero, premier_mode(numero)) + " : " + aide_de(numero).effet;
}

// Assembles the full help: summary, forms, target for a branch, then flags. Each line after the
// summary brings its own line end.
std::string aide_instruction_texte(numero_instruction numero)
{
    const ligne_instruction& ligne = table_instructions[numero];
    const aide_instruction& aide = aide_de(numero);
    std::string texte = resume_instruction(numero) + "\nformes :\n";
    if (ligne.inherent) {
        texte += forme(numero, mode_inherent, "inherent");
    } else if (ligne.immediat) {
        texte += forme(numero, mode_immediat, "immediat");
    } else {
        // With both table flags at 0 the instruction takes a 16-bit operand, hence two forms that
        // differ in their first byte: $26 and $27 for ADD.
        texte += forme(numero, mode_direct, "direct");
        texte += forme(numero, mode_indirect, "indexe");
    }
    if (est_branche(numero))
        texte += std::string("cible : ") + branche + "\n";
    texte += std::string("drapeaux : N Z ") + aide.n_z + " ; V " + aide.v + " ; C " + aide.c + "\n";
    // MULI has a row and a form like the other immediate instructions, so the note is needed to
    // tell the reader that no source line yields it.
    if (numero == inst_muli)
        texte += "aucune ligne de source ne fait cette forme : le scanner connait le mot, la grammaire non\n";
    return texte;
}

// Gives the full help for a word that is exactly one mnemonic, and an empty string for anything
// else, so a caller can test the result with empty().
std::string aide_mnemonique(std::string_view mot)
{
    // The word as the scanner cuts it: one mnemonic, nothing else.
    if (mot.empty() || mot.find('\n') != std::string_view::npos)
        return {};
    const std::vector<jeton_ligne> jetons = jetons_ligne(String(mot));
    // The count is tested first, so jetons[0] exists when it is read. The length must equal the
    // whole word, which refuses a lone token that covers only part of it. The kind is settled
    // before numero serves as an index in aide_de, which does not check it.
    if (jetons.size() != 1 || jetons[0].genre != genre_jeton::instruction || jetons[0].longueur != mot.size())
        return {};
    return aide_instruction_texte(jetons[0].numero);
}
