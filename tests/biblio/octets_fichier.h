// A file's bytes read and written whole, for the tests of the files the library writes.
#ifndef TESTS_BIBLIO_OCTETS_FICHIER_H
#define TESTS_BIBLIO_OCTETS_FICHIER_H

#include <fstream>
#include <iterator>
#include <string>

// Every byte of the file (none when it cannot be read).
inline std::string octets(const std::string& nom)
{
    std::ifstream f(nom, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void ecrire_octets(const std::string& nom, const std::string& texte)
{
    std::ofstream f(nom, std::ios::binary);
    f << texte;
}

#endif
