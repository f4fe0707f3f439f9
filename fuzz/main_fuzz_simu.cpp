// main_fuzz_simu.cpp — the simulator's command line built for the coverage-guided fuzzer.
//
// One input of the fuzzer is: a byte of settings, a byte n, n input values, the options'
// texts the settings ask for, then a machine file. The settings choose:
//   bit 0  the trace (-t);
//   bit 1  the disassembly (-d, which takes the file alone: the other bits but 2 are then
//          left out, their fields are not read);
//   bit 2  the file's length field made equal to its size first, so that most files pass
//          the loader's checks and reach the run, while the others test the checks;
//   bit 3  -m with a text of the input;
//   bit 4  -s with a text of the input;
//   bit 5  -p with a text of the input;
//   bit 6  -e with a text of the input, besides the n values;
//   bit 7  -m with ADR and LONG from 6 bytes of the input (ADR 16 bits, LONG 32 bits, high
//          bytes first), written "$AAAA:LONG": lengths past 65536 - ADR and far past.
// A text is a byte k, then k bytes (cut at a NUL, as the program's arguments would be), given
// as they are to the real option reader: out-of-range and malformed values reach it, and
// only those it takes reach the run. Without bit 3 or 7, "-m 0:64". The step limit keeps
// each run short: 200000 steps, 2000 with the trace; a -p of the input that the reader takes
// as more is followed by "-p" and that bound (a repeated -p takes the last).
// The machine file is written beside the input as prog.bin; tarvik_simu_main then runs as
// the program does. Its outputs go where the fuzzer sends them. Each forked process runs up
// to 1000 inputs in a row (persistent mode): a run ends by returning, never by exit.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "boucle_afl.h"
#include "nombres_texte.h"
#include "simu.h"

namespace {

// The input read from its start, field by field; past its end every field is empty.
class lecture_entree {
public:
    explicit lecture_entree(const std::string& donnees) : internal_donnees(donnees) {}
    unsigned octet()
    {
        return internal_place < internal_donnees.size() ? static_cast<unsigned char>(internal_donnees[internal_place++])
                                                        : 0;
    }
    std::string octets(std::size_t n)
    {
        const std::size_t debut = std::min(internal_place, internal_donnees.size());
        internal_place = std::min(internal_donnees.size(), debut + n);
        return internal_donnees.substr(debut, internal_place - debut);
    }
    // A byte k, then k bytes, cut at the first NUL.
    std::string texte()
    {
        const std::string brut = octets(octet());
        return brut.substr(0, brut.find('\0'));
    }
    std::string reste() { return octets(internal_donnees.size()); }
    // n bytes as a number, high bytes first.
    uint64_t nombre(std::size_t n)
    {
        uint64_t valeur = 0;
        for (char octet : octets(n))
            valeur = valeur << 8 | static_cast<unsigned char>(octet);
        return valeur;
    }

private:
    const std::string& internal_donnees;
    std::size_t internal_place = 0;
};

}  // namespace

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
        lecture_entree lecture(donnees);
        const unsigned reglages = lecture.octet();
        const bool desassemblage = (reglages & 2) != 0;
        const bool trace = (reglages & 1) != 0;
        std::string valeurs;
        for (unsigned k = 0, n = lecture.octet(); k < n; ++k)
            valeurs += (valeurs.empty() ? "" : ",") + std::to_string(lecture.octet());

        std::vector<std::string> arguments = {"tarvik-simu"};
        if (desassemblage) {
            arguments.push_back("-d");
        } else {
            const uint64_t limite = trace ? 2000 : 200000;
            bool vidage = false;
            if (reglages & 8) {
                arguments.insert(arguments.end(), {"-m", lecture.texte()});
                vidage = true;
            }
            if (reglages & 16)
                arguments.insert(arguments.end(), {"-s", lecture.texte()});
            if (reglages & 32) {
                const std::string texte = lecture.texte();
                arguments.insert(arguments.end(), {"-p", texte});
                uint64_t lue;
                if (!lire_nombre(texte, 4294967295u, lue) || lue > limite)
                    arguments.insert(arguments.end(), {"-p", std::to_string(limite)});
            } else {
                arguments.insert(arguments.end(), {"-p", std::to_string(limite)});
            }
            if (reglages & 64)
                arguments.insert(arguments.end(), {"-e", lecture.texte()});
            if (reglages & 128) {
                const uint64_t adresse = lecture.nombre(2);
                const uint64_t longueur = lecture.nombre(4);
                arguments.insert(arguments.end(),
                                 {"-m", "$" + hexa(static_cast<unsigned>(adresse), 4) + ":" + std::to_string(longueur)});
                vidage = true;
            }
            if (!vidage)
                arguments.insert(arguments.end(), {"-m", "0:64"});
            if (trace)
                arguments.push_back("-t");
            if (!valeurs.empty())
                arguments.insert(arguments.end(), {"-e", valeurs});
        }

        std::string octets_machine = lecture.reste();
        if ((reglages & 4) && octets_machine.size() >= 2 && octets_machine.size() <= 65535) {
            octets_machine[0] = static_cast<char>(octets_machine.size() >> 8);
            octets_machine[1] = static_cast<char>(octets_machine.size());
        }
        std::ofstream(machine, std::ios::binary | std::ios::trunc) << octets_machine;

        arguments.push_back(machine);
        std::vector<char*> argv_simu;
        for (std::string& argument : arguments)
            argv_simu.push_back(&argument[0]);
        argv_simu.push_back(nullptr);
        statut = tarvik_simu_main(static_cast<int>(argv_simu.size() - 1), argv_simu.data());
    }
    return statut;
}
