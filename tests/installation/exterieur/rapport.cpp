// rapport.cpp — uses the report layer of the installed library alone (no window toolkit):
// a two-page report written as PDF through a file stream opened here in binary mode.
#include <fstream>
#include <vector>

#include "formspp_export.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::vector<String> lignes{"#C T10 T20 "};
    for (int i = 1; i <= 80; ++i)
        lignes.push_back("ligne " + unslong2S(static_cast<uint32_t>(i)) + "# (valeur)");
    std::fstream fichier(argv[1], std::ios::out | std::ios::trunc | std::ios::binary);
    auto* filtre = new OFD_afficheur_filtre_impression(lignes.data(), static_cast<int>(lignes.size()));
    filtre->imprime_pdf(fichier);
    delete filtre;
    fichier.close();
    return fichier.fail() ? 1 : 0;
}
