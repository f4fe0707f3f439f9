// win_tarvik_interface.cpp — the launcher window (not built yet).
#include "win_tarvik_interface.h"

#include <cstdlib>
#include <iostream>

String choisir_source_fenetre(int, char**)
{
    std::cerr << "tarvik : fenetre non disponible" << std::endl;
    std::exit(1);
}
