// Stringpp_noms.cpp — file names, variable names, letters, LaTeX text, and directory paths.
#include "Stringpp.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

namespace {

bool lettre_ascii(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool chiffre(char c)
{
    return c >= '0' && c <= '9';
}

// The rules shared by both variable-name checks once the first character has been accepted:
// letters, digits and '_' in between, a letter or a digit at the end. A name of one
// character has nothing in between.
bool suite_de_nom(const String& texte)
{
    const auto interieur = [](char c) { return lettre_ascii(c) || chiffre(c) || c == '_'; };
    const char dernier = texte.back();
    return (lettre_ascii(dernier) || chiffre(dernier))
           && (texte.size() < 2 || std::all_of(texte.begin() + 1, texte.end() - 1, interieur));
}

} // namespace

String supress_filename_extension(const String& nom)
{
    const std::size_t barre = nom.rfind('/');
    const std::size_t point = nom.rfind('.');
    if (point == String::npos || (barre != String::npos && point < barre))
        return nom;
    if (point + 1 == nom.size())
        return nom.substr(0, point);
    if (nom[point + 1] == '\\' || nom[point + 1] == '/')
        return nom;
    if (point > 0 && nom[point - 1] == '.')
        return nom;
    return nom.substr(0, point);
}

bool checkvarname(const String& texte)
{
    return !texte.empty() && lettre_ascii(texte[0]) && suite_de_nom(texte);
}

bool checkvarname_with_pre_underscore(const String& texte)
{
    return !texte.empty() && (lettre_ascii(texte[0]) || texte[0] == '_') && suite_de_nom(texte);
}

bool check_ISO_8859_1_alphabetical_letter(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 65 && u <= 90) || (u >= 97 && u <= 122) || u == 181 || (u >= 192 && u <= 214)
           || (u >= 217 && u <= 246) || (u >= 249 && u <= 253) || u == 255;
}

String latex_String_filter(const String& texte)
{
    return substitute_string(texte, "_", "\\_");
}

String my_current_directory()
{
    char tampon[1025];
    if (getcwd(tampon, sizeof tampon) == nullptr)
        return String();
    return substitute_char(String(tampon), '\\', '/');
}

String relative_directory_path(const String& cible, const String& base)
{
    const String reference = base.empty() ? my_current_directory() : base;
    std::cerr << "demarrage " << cible << "|" << reference << '\n';
    String resultat = ".";
    if (cible != reference) {
        // Walk the common leading components; stop at the first difference, or when both
        // paths are exhausted (their empty components would compare equal forever).
        String reste_cible = cible;
        String reste_reference = reference;
        while (!reste_cible.empty() || !reste_reference.empty()) {
            String suite_cible;
            String suite_reference;
            if (next_record(reste_cible, '/', suite_cible)
                != next_record(reste_reference, '/', suite_reference))
                break;
            reste_cible = suite_cible;
            reste_reference = suite_reference;
        }
        std::cerr << "intermediaire: " << reste_cible << "|" << reste_reference << '\n';

        if (reste_cible.empty() && reste_reference.empty())
            resultat = ".";
        else if (reste_cible == cible && (cible.empty() || cible[0] != '/'))
            resultat = cible;
        else {
            resultat.clear();
            if (!reste_reference.empty()) {
                for (int i = char_occurences(reste_reference, '/'); i > 0; --i)
                    resultat += "../";
                resultat += "..";
            }
            if (!reste_cible.empty())
                resultat += reste_reference.empty() ? reste_cible : "/" + reste_cible;
        }
    }
    std::cerr << "--> " << resultat << '\n';
    return resultat;
}
