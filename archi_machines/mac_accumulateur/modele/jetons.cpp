// jetons.cpp — a line cut into words by the assembler's scanner.
#include "jetons.h"

#include <cctype>
#include <sstream>

#include "assemblage.h"
#include "lex_acc.h"
#include "parse_acc.h"

namespace {

// The scanner's process-wide state, put back when the call ends, however it ends.
class etat_scanner_garde {
public:
    etat_scanner_garde() : internal_ligne(acclineno), internal_colonne(acccolonne) {}
    ~etat_scanner_garde()
    {
        acclineno = internal_ligne;
        acccolonne = internal_colonne;
    }
    etat_scanner_garde(const etat_scanner_garde&) = delete;
    etat_scanner_garde& operator=(const etat_scanner_garde&) = delete;

private:
    int internal_ligne;
    long internal_colonne;
};

// The instruction of a mnemonic's text (all in capitals or all in lower case, as the
// scanner took it).
numero_instruction instruction_de(const char* texte, std::size_t longueur)
{
    String mot(texte, longueur);
    for (char& c : mot)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const ligne_instruction& ligne : table_instructions)
        if (mot == ligne.mnemonique)
            return ligne.numero;
    return nombre_instructions;
}

genre_jeton genre_de(int jeton)
{
    switch (jeton) {
    case TOKEN_X:
        return genre_jeton::registre;
    case TOKEN_ORG:
    case TOKEN_END:
        return genre_jeton::directive;
    case TOKEN_NOMBRE:
        return genre_jeton::nombre;
    case TOKEN_ETIQUETTE:
        return genre_jeton::etiquette;
    case TOKEN_VIRGULE:
        return genre_jeton::virgule;
    case TOKEN_NOUVLIGNE:
        return genre_jeton::separateur;
    default:
        return genre_jeton::instruction;
    }
}

// What lies between two words (or before the first, after the last): spaces and comments,
// the only text the scanner skips; from its first character that is not a space to its last,
// one comment.
void noter_entre(const String& ligne, std::size_t debut, std::size_t fin, std::vector<jeton_ligne>& jetons)
{
    while (debut < fin && ligne[debut] == ' ')
        ++debut;
    while (fin > debut && ligne[fin - 1] == ' ')
        --fin;
    if (debut < fin)
        jetons.push_back({debut, fin - debut, genre_jeton::commentaire, nombre_instructions});
}

}  // namespace

std::vector<jeton_ligne> jetons_ligne(const String& ligne)
{
    const etat_scanner_garde garde;
    const erreurs_en_exception en_exception;
    std::vector<jeton_ligne> jetons;
    std::istringstream entree(ligne);
    std::ostringstream perdue;
    accFlexLexer scanner(&entree, &perdue);
    // Where the scanner stands in the line: what its rules have matched since it began.
    const long depart = acccolonne;
    std::size_t fin_precedent = 0;
    for (;;) {
        int jeton = 0;
        bool refuse = false;
        try {
            jeton = scanner.yylex();
        } catch (const erreur_source& erreur) {
            // A character no rule takes (the rule matched it, then stopped the assembly); a
            // failure of the scanner itself (a word too long) leaves the rest of the line.
            if (erreur.statut != 1) {
                std::size_t debut = fin_precedent;
                while (debut < ligne.size() && ligne[debut] == ' ')
                    ++debut;
                if (debut < ligne.size())
                    jetons.push_back({debut, ligne.size() - debut, genre_jeton::invalide, nombre_instructions});
                return jetons;
            }
            refuse = true;
        }
        if (!refuse && jeton == 0)
            break;
        const std::size_t fin = static_cast<std::size_t>(acccolonne - depart);
        const std::size_t longueur = refuse ? 1 : static_cast<std::size_t>(scanner.YYLeng());
        const std::size_t debut = fin - longueur;
        noter_entre(ligne, fin_precedent, debut, jetons);
        const genre_jeton genre = refuse ? genre_jeton::invalide : genre_de(jeton);
        jetons.push_back({debut, longueur, genre,
                          genre == genre_jeton::instruction ? instruction_de(scanner.YYText(), longueur)
                                                            : nombre_instructions});
        fin_precedent = fin;
    }
    noter_entre(ligne, fin_precedent, ligne.size(), jetons);
    return jetons;
}
