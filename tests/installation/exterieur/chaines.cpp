// chaines.cpp — uses the string layer of the installed library: numbers, text editing,
// a CR LF text file, and a message with no displayer installed (no box, never blocks).
#include <iostream>

#include "Stringpp.h"
#include "flux_texte.h"
#include "messages.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const String fichier = argv[1];
    {
        ofstream_texte sortie(fichier);
        sortie << "ligne un\nligne deux\n";
        sortie.close();
    }
    ifstream_texte entree(fichier);
    String premiere;
    std::getline(entree, premiere);
    signaler(std::cout, hex4toS(0x1a2b) + " " + unslong2S(Stouhex("1F")) + " " + upcase(premiere));
    return 0;
}
