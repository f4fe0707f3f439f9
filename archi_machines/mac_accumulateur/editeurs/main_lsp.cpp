// main_lsp.cpp — tarvik-lsp: the language server on its standard input and output. Moves the
// frames between the streams and the server (serveur_langage.h); a frame the reader refuses
// is dropped with a line on the standard error.
#include <cstring>
#include <iostream>

#include "serveur_langage.h"
#include "trames.h"

namespace {

const char* const aide = "usage : tarvik-lsp [-h | -v]\n"
                         "serveur de langage (LSP 3.17) des sources .acc, sur l'entree et la sortie standard\n";

// The help or the version written; 1 when the standard output lost it.
int ecrit(std::ostream& sortie)
{
    sortie.flush();
    if (sortie)
        return 0;
    std::cerr << "tarvik-lsp : erreur d'ecriture sur la sortie standard" << std::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "-v") == 0) {
        std::cout << "tarvik-lsp " TARVIK_VERSION "\n";
        return ecrit(std::cout);
    }
    if (argc == 2 && std::strcmp(argv[1], "-h") == 0) {
        std::cout << aide;
        return ecrit(std::cout);
    }
    if (argc > 1) {
        std::cerr << "option inconnue : " << argv[1] << "\n" << aide;
        return 2;
    }
    std::ios::sync_with_stdio(false);
    serveur_langage serveur(std::cerr);
    for (;;) {
        const trames::trame lue = trames::lire_trame(std::cin);
        if (lue.quoi == trames::trame::nature::fin) {
            if (!lue.raison.empty())
                std::cerr << "tarvik-lsp : " << lue.raison << std::endl;
            // The client went away without exit.
            return 1;
        }
        if (lue.quoi == trames::trame::nature::refusee) {
            std::cerr << "tarvik-lsp : message ignore : " << lue.raison << std::endl;
            continue;
        }
        // Bytes already read past this message: another one is on its way, and the diagnostics
        // of the documents it changes may wait for it.
        const bool suite_en_attente = std::cin.rdbuf()->in_avail() > 0;
        for (const nlohmann::json& message : serveur.recevoir(lue.corps, suite_en_attente))
            if (!trames::ecrire_trame(std::cout, serveur_langage::texte(message))) {
                // The editor is gone or the output is full: nothing more can reach it.
                std::cerr << "tarvik-lsp : erreur d'ecriture sur la sortie standard" << std::endl;
                return 1;
            }
        if (serveur.termine())
            return serveur.statut_sortie();
    }
}
