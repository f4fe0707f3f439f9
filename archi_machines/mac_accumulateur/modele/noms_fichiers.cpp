// noms_fichiers.cpp — the names of a program's files.
#include "noms_fichiers.h"

// Derives each file name from another by cutting and adding extensions as plain text, without
// looking at the disk.
const char* const extension_source = ".acc";
const char* const extension_machine = ".bin";
const char* const extension_log = ".log";

String nom_de_base(const String& nomf)
{
    const int place_point = find(nomf, extension_source);
    return place_point >= 0 ? my_before(nomf, place_point) : nomf;
}

String nom_fichier_machine(const String& nom)
{
    const std::size_t taille = String(extension_machine).size();
    if (nom.size() >= taille && nom.compare(nom.size() - taille, taille, extension_machine) == 0)
        return nom;
    return nom_de_base(nom) + extension_machine;
}

String nom_source_voisine(const String& nom_bin)
{
    // Only the length of the extension is cut, unchecked, so nom_bin must already end in ".bin":
    // "prog.bin" gives "prog.acc".
    return nom_bin.substr(0, nom_bin.size() - String(extension_machine).size()) + extension_source;
}
