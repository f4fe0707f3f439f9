// main_fuzz_simu.cpp — the simulator's command line built for the coverage-guided fuzzer.
//
// One input of the fuzzer is: a byte of settings, a byte n, n input values, then a machine
// file. The settings choose the trace (bit 0), the disassembly (bit 1), and whether the
// file's length field is made equal to its size first (bit 2), so that most files pass
// the loader's checks and reach the run, while the others test the checks. The machine file
// is written beside the input as prog.bin; tarvik_simu_main then runs as the program does,
// with the values on the input port, a dump of the first 64 bytes, and a step limit that
// keeps each run short. Its outputs go where the fuzzer sends them. Each forked process
// runs up to 1000 inputs in a row (persistent mode): a run ends by returning, never by exit.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "boucle_afl.h"
#include "simu.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string entree_fuzz = argv[1];
    const std::string dossier = entree_fuzz.substr(0, entree_fuzz.rfind('/') + 1);
    const std::string machine = dossier + "prog.bin";
    __AFL_INIT();
    int statut = 0;
    while (__AFL_LOOP(1000)) {
        std::ifstream f(entree_fuzz, std::ios::binary);
        const std::string donnees((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        const unsigned reglages = donnees.size() > 0 ? static_cast<unsigned char>(donnees[0]) : 0;
        const std::size_t n = donnees.size() > 1 ? static_cast<unsigned char>(donnees[1]) : 0;
        const std::size_t debut_fichier = std::min(donnees.size(), 2 + n);
        std::string valeurs;
        for (std::size_t k = 2; k < debut_fichier; ++k)
            valeurs += (valeurs.empty() ? "" : ",") + std::to_string(static_cast<unsigned char>(donnees[k]));
        std::string octets_machine = donnees.substr(debut_fichier);
        if ((reglages & 4) && octets_machine.size() >= 2 && octets_machine.size() <= 65535) {
            octets_machine[0] = static_cast<char>(octets_machine.size() >> 8);
            octets_machine[1] = static_cast<char>(octets_machine.size());
        }
        std::ofstream(machine, std::ios::binary | std::ios::trunc) << octets_machine;

        std::vector<std::string> arguments = {"tarvik-simu"};
        if (reglages & 2) {
            arguments.push_back("-d");
        } else {
            // The trace writes a line a step: fewer steps then.
            arguments.insert(arguments.end(), {"-p", (reglages & 1) ? "2000" : "200000", "-m", "0:64"});
            if (reglages & 1)
                arguments.push_back("-t");
            if (!valeurs.empty())
                arguments.insert(arguments.end(), {"-e", valeurs});
        }
        arguments.push_back(machine);
        std::vector<char*> argv_simu;
        for (std::string& argument : arguments)
            argv_simu.push_back(&argument[0]);
        argv_simu.push_back(nullptr);
        statut = tarvik_simu_main(static_cast<int>(argv_simu.size() - 1), argv_simu.data());
    }
    return statut;
}
