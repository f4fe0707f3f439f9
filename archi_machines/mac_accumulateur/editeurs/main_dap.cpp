// main_dap.cpp — the entry point of the debug adapter: the protocol on the standard input and
// output (pomper_debogage), or its help and version.
#include <cstdlib>
#include <iostream>
#include <string>

#include "adaptateur_debogage.h"

namespace {

// The help or the version written; 1 when the standard output lost it.
int ecrit(std::ostream& sortie)
{
    sortie.flush();
    if (sortie)
        return 0;
    std::cerr << "tarvik-dap : erreur d'ecriture sur la sortie standard" << std::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        const std::string option = argv[1];
        if (argc == 2 && option == "-v") {
            std::cout << "TARVIK-DAP : adaptateur de debogage de la machine a accumulateur  " << TARVIK_VERSION << '\n';
            return ecrit(std::cout);
        }
        if (argc == 2 && option == "-h") {
            std::cout << "syntaxe : tarvik-dap\n"
                         "   adaptateur de debogage (Debug Adapter Protocol) sur l'entree et la sortie standard,\n"
                         "   lance par l'editeur : launch { \"program\": \"prog.acc\" ou \"prog.bin\",\n"
                         "   \"args\": [options de tarvik-simu : -p, -e, -s, -m, -c], \"stopOnEntry\": true }\n";
            return ecrit(std::cout);
        }
        std::cerr << "tarvik-dap : argument inconnu : " << option << " (tarvik-dap -h)" << std::endl;
        return 2;
    }
    std::ios::sync_with_stdio(false);
    const int statut = pomper_debogage(std::cin, std::cout, std::cerr);
    std::cout.flush();
    // The thread that reads the input may still wait on it after disconnect: the process
    // ends without it.
    std::_Exit(statut);
}
