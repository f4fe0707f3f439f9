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
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "boucle_afl.h"
#include "flux_texte.h"
#include "formspp_export.h"
#include "structure_exports.h"

namespace {

// The bytes of an export, as the writers hand them to the file.
String exporter(const std::function<void(std::ostream&)>& ecrire)
{
    std::ostringstream octets;
    ecrire(octets);
    return octets.str();
}

void verifier(const char* genre, const String& defaut)
{
    if (defaut.empty())
        return;
    std::fprintf(stderr, "export %s mal forme : %s\n", genre, defaut.c_str());
    std::abort();
}

}  // namespace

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
        const int nombre = static_cast<int>(lignes.size());
        // On the heap, as its 100000-byte buffer asks.
        std::unique_ptr<OFD_afficheur_filtre_impression> impression(
            new OFD_afficheur_filtre_impression(lignes.data(), nombre));
        OFD_afficheur_filtre_texte texte(lignes.data(), nombre);
        verifier("pdf", defaut_pdf(exporter([&](std::ostream& f) { impression->imprime_pdf(f); })));
        verifier("postscript",
                 defaut_postscript(exporter([&](std::ostream& f) { impression->imprime_postscript(f); })));
        verifier("texte", defaut_texte(exporter([&](std::ostream& f) { texte.imprime(f); }), lignes.size()));
    }
    return 0;
}
