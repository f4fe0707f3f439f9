// grammaire.cpp — the VS Code extension's highlighting, made at build from the assembler
// itself: tarvik-grammaire DOSSIER writes DOSSIER/tarvik.tmLanguage.json (the TextMate
// grammar) and DOSSIER/language-configuration.json (comments and words).
//
// Nothing of the language is written here twice. The mnemonics are the rows of the
// instruction table (acc.h); which of them has a form is asked of the assembler (a line of
// the mnemonic alone, then END, assembled in memory); every character class (the characters
// of a name, the digits of a number, its prefixes and the base each gives, the characters a
// comment may hold, the blanks, the separators) is found by handing the scanner each
// character in a small word and reading what it made of it (jetons.h). The three fixed words
// of the language that no table holds (ORG, END, X) are named below and checked the same way.
//
// The grammar tokenizes as the scanner does: at each place the longest word wins, and the
// earlier rule on a tie, so that "LOADX" is LOAD then X, "ADD" an instruction but "ADDA" a
// number, "LOAD:" a label; a character that no rule takes is invalid. A label alone on its
// line (a tab ends a line as a line feed does) is a definition, elsewhere a use.
//
// tarvik-grammaire -v writes the project's version, the extension's. tarvik-grammaire -m
// writes the table's mnemonics, one a line, and tarvik-grammaire -j FILE
// each line of FILE cut by the scanner (one JSON array a line of [start, length, kind]), for
// the tests that compare the grammar's words with the scanner's.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "acc.h"
#include "assemblage.h"
#include "jetons.h"

namespace {

using json = nlohmann::ordered_json;

const char* const nom_programme = "tarvik-grammaire";

// The words of the language outside the instruction table, each with the kind the scanner
// must give it.
struct mot_fixe {
    const char* texte;
    genre_jeton genre;
};
const mot_fixe mots_fixes[] = {
    {"ORG", genre_jeton::directive},
    {"END", genre_jeton::directive},
    {"X", genre_jeton::registre},
};

// The kind of the one word the scanner makes of the whole text, or nothing when it makes
// another count of words or leaves part of the text to blanks.
std::optional<genre_jeton> un_seul_mot(const String& texte)
{
    const std::vector<jeton_ligne> jetons = jetons_ligne(texte);
    if (jetons.size() != 1 || jetons[0].debut != 0 || jetons[0].longueur != texte.size())
        return std::nullopt;
    return jetons[0].genre;
}

// The characters of one byte (a line feed left out: it ends the scanner's line) for which
// the scanner makes of avant + c + apres one word of the kind.
String caracteres_tels_que(const String& avant, const String& apres, genre_jeton genre)
{
    String ensemble;
    for (int c = 1; c < 256; ++c) {
        if (c == '\n')
            continue;
        const String texte = avant + String(1, static_cast<char>(c)) + apres;
        if (un_seul_mot(texte) == genre)
            ensemble += static_cast<char>(c);
    }
    return ensemble;
}

// A set of characters as a regular expression's class, in ranges where they follow each
// other; the characters that mean something in a class escaped, those that cannot be
// printed written by their code.
String classe(const String& ensemble, bool contraire = false)
{
    auto echapper = [](unsigned char c) -> String {
        if (c < 0x20 || c >= 0x7f) {
            std::ostringstream code;
            code << "\\x{" << std::hex << static_cast<int>(c) << '}';
            return code.str();
        }
        if (String("\\[]^-&").find(static_cast<char>(c)) != String::npos)
            return "\\" + String(1, static_cast<char>(c));
        return String(1, static_cast<char>(c));
    };
    std::vector<unsigned char> octets(ensemble.begin(), ensemble.end());
    std::sort(octets.begin(), octets.end());
    String texte = contraire ? "[^" : "[";
    for (std::size_t i = 0; i < octets.size();) {
        std::size_t j = i;
        while (j + 1 < octets.size() && octets[j + 1] == octets[j] + 1)
            ++j;
        texte += echapper(octets[i]);
        if (j >= i + 2)
            texte += "-";
        if (j > i)
            texte += echapper(octets[j]);
        i = j + 1;
    }
    return texte + "]";
}

String en_minuscules(String mot)
{
    for (char& c : mot)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return mot;
}

[[noreturn]] void refuser(const String& raison)
{
    std::cerr << nom_programme << " : " << raison << '\n';
    std::exit(1);
}

// A word of the grammar: its text and its scope.
struct mot_grammaire {
    String texte;
    String portee;
};

// The language as the assembler gives it, every part checked against the scanner.
struct langage {
    String nom;           // the characters of a label's name
    String chiffres;      // the digits of a number
    String commentaire;   // the characters a comment may hold between "/*" and "*/"
    String blancs;        // what the scanner skips between words
    String separateurs;   // what ends an instruction as a line end does (a tab)
    String virgules;
    std::map<char, String> bases;  // each prefix of a number and the base it gives
    String base_sans_prefixe;
    std::vector<mot_grammaire> mots;
};

// The base that a number's value gives: 16, 2 or 10 for its text "10" after the prefix.
String base_de(const String& prefixe)
{
    int indirecte = 0;
    const acc_tpe_ligne ligne(0, ordre_instruction, inst_load, prefixe + "10");
    switch (ligne.adresse_binaire(&indirecte)) {
    case 16: return "hex";
    case 2: return "binary";
    case 10:
    case -10: return "decimal";
    default: refuser("base inconnue pour le prefixe \"" + prefixe + "\"");
    }
}

// Whether the mnemonic alone on its line, then END, assembles: whether the language has a
// form of it.
bool a_une_forme(const char* mnemonique)
{
    return assembler_en_memoire(String(mnemonique) + "\nEND", "forme").statut == 0;
}

langage lire_langage()
{
    langage l;
    l.nom = caracteres_tels_que("a", ":", genre_jeton::etiquette);
    l.chiffres = caracteres_tels_que("0", "", genre_jeton::nombre);
    l.commentaire = caracteres_tels_que("/*", "*/", genre_jeton::commentaire);
    l.separateurs = caracteres_tels_que("", "", genre_jeton::separateur);
    l.virgules = caracteres_tels_que("", "", genre_jeton::virgule);
    for (int c = 1; c < 256; ++c)
        if (c != '\n' && jetons_ligne(String(1, static_cast<char>(c))).empty())
            l.blancs += static_cast<char>(c);
    for (char c : caracteres_tels_que("", "0", genre_jeton::nombre))
        if (l.chiffres.find(c) == String::npos)
            l.bases[c] = base_de(String(1, c));
    l.base_sans_prefixe = base_de("");
    if (l.nom.empty() || l.chiffres.empty() || l.commentaire.empty() || l.bases.empty())
        refuser("le scanner ne donne pas les classes de caracteres attendues");

    // Each word in capitals and in lower case, as the scanner takes them; the mnemonics in
    // the table's order.
    auto ajouter = [&l](const String& mot, genre_jeton attendu, const String& portee) {
        for (const String& forme : {mot, en_minuscules(mot)}) {
            if (un_seul_mot(forme) != attendu)
                refuser("le scanner ne prend pas \"" + forme + "\" comme attendu");
            l.mots.push_back({forme, portee});
        }
    };
    for (const ligne_instruction& instruction : table_instructions) {
        String portee = "keyword.other.instruction.tarvik";
        if (!a_une_forme(instruction.mnemonique))
            portee = "invalid.illegal.no-form.tarvik";
        else if (instruction.numero >= premiere_instruction_relative && !instruction.inherent)
            portee = "keyword.control.branch.tarvik";
        ajouter(instruction.mnemonique, genre_jeton::instruction, portee);
    }
    for (const mot_fixe& mot : mots_fixes)
        ajouter(mot.texte, mot.genre,
                mot.genre == genre_jeton::directive ? "keyword.other.directive.tarvik" : "variable.language.register.tarvik");
    return l;
}

// Every word in one pattern, the longest first, each in its own group: at one place the
// longest word is taken whatever its kind ("XOR" and not "X"). A word made only of digits
// gives way to the longer number that goes on after it ("ADDA", "BCD").
json motif_mots(const langage& l)
{
    std::vector<mot_grammaire> mots = l.mots;
    std::stable_sort(mots.begin(), mots.end(),
                     [](const mot_grammaire& a, const mot_grammaire& b) { return a.texte.size() > b.texte.size(); });
    String expression;
    json groupes = json::object();
    int groupe = 0;
    for (const mot_grammaire& mot : mots) {
        const bool tout_chiffres = mot.texte.find_first_not_of(l.chiffres) == String::npos;
        expression += (groupe == 0 ? "(" : "|(") + mot.texte + ")";
        if (tout_chiffres)
            expression += "(?!" + classe(l.chiffres) + ")";
        groupes[std::to_string(++groupe)] = {{"name", mot.portee}};
    }
    return {{"comment", "the mnemonics of the instruction table, the directives and the register"},
            {"match", expression},
            {"captures", groupes}};
}

json grammaire(const langage& l)
{
    const String nom = classe(l.nom) + "+:";
    json motifs = json::array();
    motifs.push_back({{"comment", "what the scanner skips as a comment, to the last end on the line"},
                      {"name", "comment.block.tarvik"},
                      {"match", "/\\*" + classe(l.commentaire) + "*\\*/"}});
    motifs.push_back({{"comment", "a label alone on its line, its definition"},
                      {"match", "(?:^|(?<=" + classe(l.separateurs) + "))" + classe(l.blancs) + "*(" + nom + ")"},
                      {"captures", {{"1", {{"name", "entity.name.label.tarvik"}}}}}});
    motifs.push_back({{"comment", "a label where it is used"}, {"name", "variable.other.label.tarvik"}, {"match", nom}});
    motifs.push_back(motif_mots(l));
    for (const auto& [prefixe, base] : l.bases)
        motifs.push_back({{"name", "constant.numeric." + base + ".tarvik"},
                          {"match", classe(String(1, prefixe)) + classe(l.chiffres) + "+"}});
    motifs.push_back({{"name", "constant.numeric." + l.base_sans_prefixe + ".tarvik"}, {"match", classe(l.chiffres) + "+"}});
    motifs.push_back({{"name", "punctuation.separator.operand.tarvik"}, {"match", classe(l.virgules)}});
    motifs.push_back({{"comment", "a character that no rule of the scanner takes"},
                      {"name", "invalid.illegal.character.tarvik"},
                      {"match", classe(l.blancs + l.separateurs, true)}});
    return {{"$schema", "https://raw.githubusercontent.com/martinring/tmlanguage/master/tmlanguage.json"},
            {"name", "Tarvik (acc)"},
            {"scopeName", "source.tarvik"},
            {"fileTypes", {"acc"}},
            {"patterns", motifs}};
}

json configuration_langage(const langage& l)
{
    String prefixes;
    for (const auto& paire : l.bases)
        prefixes += paire.first;
    return {{"comments", {{"blockComment", {"/*", "*/"}}}},
            {"brackets", json::array()},
            {"autoClosingPairs", json::array()},
            {"surroundingPairs", json::array()},
            {"wordPattern", classe(prefixes) + "?" + classe(l.nom) + "+:?"}};
}

void ecrire(const String& chemin, const json& contenu)
{
    std::ofstream fichier(chemin, std::ios::binary);
    fichier << contenu.dump(2) << '\n';
    if (!fichier.flush())
        refuser("ecriture impossible de " + chemin);
}

const char* nom_genre(genre_jeton genre)
{
    switch (genre) {
    case genre_jeton::instruction: return "instruction";
    case genre_jeton::registre: return "registre";
    case genre_jeton::directive: return "directive";
    case genre_jeton::nombre: return "nombre";
    case genre_jeton::etiquette: return "etiquette";
    case genre_jeton::virgule: return "virgule";
    case genre_jeton::separateur: return "separateur";
    case genre_jeton::commentaire: return "commentaire";
    case genre_jeton::invalide: return "invalide";
    }
    return "";
}

int ecrire_jetons(const char* chemin)
{
    std::ifstream fichier(chemin, std::ios::binary);
    if (!fichier)
        refuser(String("lecture impossible de ") + chemin);
    String ligne;
    while (std::getline(fichier, ligne)) {
        json mots = json::array();
        for (const jeton_ligne& jeton : jetons_ligne(ligne))
            mots.push_back({jeton.debut, jeton.longueur, nom_genre(jeton.genre)});
        std::cout << mots.dump() << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const String usage = String("usage : ") + nom_programme + " DOSSIER | -v | -m | -j FICHIER";
    if (argc == 2 && String(argv[1]) == "-v") {
        std::cout << TARVIK_VERSION << '\n';
        return 0;
    }
    if (argc == 2 && String(argv[1]) == "-m") {
        for (const ligne_instruction& instruction : table_instructions)
            std::cout << instruction.mnemonique << '\n';
        return 0;
    }
    if (argc == 3 && String(argv[1]) == "-j")
        return ecrire_jetons(argv[2]);
    if (argc != 2 || argv[1][0] == '-')
        refuser(usage);
    const langage l = lire_langage();
    const String dossier = argv[1];
    ecrire(dossier + "/tarvik.tmLanguage.json", grammaire(l));
    ecrire(dossier + "/language-configuration.json", configuration_langage(l));
    return 0;
}
