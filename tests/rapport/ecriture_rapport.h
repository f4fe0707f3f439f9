// ecriture_rapport.h — a report written by the library's writers through a plain std::fstream
// opened in binary mode, as other programs call them, then read back byte for byte.
#ifndef TESTS_RAPPORT_ECRITURE_RAPPORT_H
#define TESTS_RAPPORT_ECRITURE_RAPPORT_H

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../biblio/octets_fichier.h"
#include "formspp_export.h"

enum class ecrivain { pdf, postscript, texte };

// Writes the report into the file named, with the whole writer of its kind, and reads it back.
inline std::string ecrire_par_fstream(std::vector<String> lignes, ecrivain genre, const std::string& nom)
{
    {
        std::fstream fichier(nom, std::ios::out | std::ios::trunc | std::ios::binary);
        EXPECT_TRUE(fichier.is_open());
        const int nombre = static_cast<int>(lignes.size());
        if (genre == ecrivain::texte) {
            OFD_afficheur_filtre_texte filtre(lignes.data(), nombre);
            filtre.imprime(fichier);
        } else {
            // Allocated on the heap, as its buffer asks.
            auto* filtre = new OFD_afficheur_filtre_impression(lignes.data(), nombre);
            if (genre == ecrivain::pdf)
                filtre->imprime_pdf(fichier);
            else
                filtre->imprime_postscript(fichier);
            delete filtre;
        }
        fichier.close();
        EXPECT_FALSE(fichier.fail());
    }
    return octets(nom);
}

#endif
