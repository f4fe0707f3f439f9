// options_simu.h — tarvik-simu's command line read into options: the mode, the run's
// settings, and the machine file's name. Every wrong argument gives one message line.
#ifndef SIMULATEUR_OPTIONS_SIMU_H
#define SIMULATEUR_OPTIONS_SIMU_H

#include <cstdint>
#include <vector>

#include "Stringpp.h"
#include "noms_fichiers.h"
#include "textes_machine.h"

// What the program does; the window (-f) is a module loaded for it alone.
enum class mode_simu { execution, desassemblage, listing, fenetre, aide, version };

// -m ADR:LONG: adresse + longueur never pass 65536.
struct vidage_demande {
    uint32_t adresse;
    uint32_t longueur;
};

// -s ADR:V,V,...: the values never pass $FFFF.
struct octets_poses {
    uint16_t adresse;
    std::vector<uint8_t> valeurs;
};

struct options_simu {
    mode_simu mode = mode_simu::execution;
    uint64_t limite = machine_acc::limite_par_defaut;
    std::vector<uint8_t> entrees;           // -e, in the order given (several -e follow each other)
    std::vector<octets_poses> poses;        // -s, in the order given
    std::vector<vidage_demande> vidages;    // -m, in the order given
    bool trace = false;                     // -t
    String fichier;                         // the machine file, named as nom_fichier_machine gives it
};

// Reads the arguments (without the program's name): options, then the one file name ("--"
// ends the options). -h or -v stop the reading at once. -d and -l take the file alone, -f
// the file with -p and -s.
// False with the message (without the program's name) when an argument is wrong.
bool lire_options(const std::vector<String>& arguments, options_simu& options, String& erreur);

#endif
