// rapport_fuzz.cpp — the report's exports built for the coverage-guided fuzzer.
//
// Each input is a report file, read as the viewer reads one (a line at a time, CR LF or LF);
// its PDF, PostScript and text exports are written as `visionneuse_rapport --exports`
// writes them (one printing filter for the PDF then the PostScript) and their structure is
// checked (structure_exports.h). A fault is written on the standard error and ends the
// process with abort, which the fuzzer records as a crash. Persistent mode as in
// main_fuzz.cpp: up to 1000 inputs per forked process.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "boucle_afl.h"
#include "flux_texte.h"
#include "structure_exports.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage : rapport_fuzz RAPPORT\n");
        return 2;
    }
    const String rapport = argv[1];
    __AFL_INIT();
    while (__AFL_LOOP(1000)) {
        std::vector<String> lignes;
        {
            ifstream_texte fichier(rapport);
            for (String ligne; std::getline(fichier, ligne);)
                lignes.push_back(ligne);
        }
        const String defaut = defaut_exports(lignes);
        if (!defaut.empty()) {
            std::fprintf(stderr, "export mal forme : %s\n", defaut.c_str());
            std::abort();
        }
    }
    return 0;
}
