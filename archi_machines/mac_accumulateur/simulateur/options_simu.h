// options_simu.h — tarvik-simu's command line read into options: the mode, the run's
// settings, and the machine file's name. Every wrong argument gives one message line. With
// it, the reading of a command line against a table of options, which the simulator's and
// the grader's command lines share: the same names, values, ends of options and messages.
#ifndef SIMULATEUR_OPTIONS_SIMU_H
#define SIMULATEUR_OPTIONS_SIMU_H

#include <cstdint>
#include <functional>
#include <vector>

#include "Stringpp.h"
#include "noms_fichiers.h"
#include "textes_machine.h"

// What the program does; the window (-f) is a module loaded for it alone.
enum class mode_simu { execution, desassemblage, listing, fenetre, aide, version };

// -m ADR:LONG: vidage_demande (textes_machine.h).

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
    bool verifications = false;             // -c: the run's checks, their remarks on the error stream
    String fichier;                         // the machine file, named as nom_fichier_machine gives it
};

// The readers of the run's settings, one home for the command line and for every program
// that takes the same settings elsewhere (the grader's exercise files): the same numbers
// (lire_nombre), the same ranges, the same texts.
// "V,V,...": each value from 0 to 255, decimal or hexadecimal after '$'; false on an empty
// or wrong value, which fautive then holds. The values are added to octets.
bool lire_octets(const String& texte, std::vector<uint8_t>& octets, String& fautive);
// The same list, false with the message (without the option's name) when wrong:
// "valeur invalide : "V" (de 0 a 255, ou de $00 a $FF)".
bool lire_liste_octets(const String& texte, std::vector<uint8_t>& octets, String& erreur);
// -s's "ADR:V,V,...": the address from 0 to $FFFF, the values as lire_octets reads them,
// never passing $FFFF. False with the message (without the option's name) when wrong.
bool lire_octets_poses(const String& texte, octets_poses& poses, String& erreur);
// -p's step limit: decimal only, from 1 to 4294967295. False with the message (without the
// option's name) when wrong.
bool lire_limite_pas(const String& texte, uint64_t& limite, String& erreur);

// ---- A command line read against a table of options ----

// An option: its name ("-p"); whether it takes the argument that follows as its value (any
// argument, "-x" too); whether it ends the reading (-h, -v: the arguments after it left
// unread); what it does, false with the whole message when its value is wrong (the value is
// empty for an option without one).
struct option_ligne {
    const char* nom;
    bool avec_valeur;
    bool finale;
    std::function<bool(const String& valeur, String& erreur)> lire;
};

// An option taking a decimal number from minimum to maximum (lire_decimal), handed to poser;
// wrong, its message names the option, what the number is, the value, its unit and its
// range: "-j : nombre invalide : 0 (en decimal, de 1 a 1024)" for ("-j", "nombre", "en
// decimal", 1, 1024).
option_ligne option_decimale(const char* nom, const char* quoi, const char* unite, uint64_t minimum, uint64_t maximum,
                             std::function<void(uint64_t)> poser);

enum class lecture_ligne { complete, arretee, refusee };

// Reads the arguments (without the program's name) in order: "--" ends the options; "-" and
// every argument that does not begin with '-' (the empty one too) is a name, added to noms;
// every other is read by its option. With options_apres_noms, options may follow names (the
// grader's); without, the first name ends the options, every argument after it being a name
// (the simulator's). arretee at an option that ends the reading; refusee with the message:
// "option inconnue : -x", "valeur manquante apres -p", or the option's own.
lecture_ligne lire_ligne_de_commande(const std::vector<String>& arguments, const std::vector<option_ligne>& options,
                                     bool options_apres_noms, std::vector<String>& noms, String& erreur);

// ---- tarvik-simu's ----

// Reads the arguments (without the program's name): options, then the one file name ("--"
// ends the options). -h or -v stop the reading at once. -d and -l take the file alone, -f
// the file with -p and -s.
// False with the message (without the program's name) when an argument is wrong.
bool lire_options(const std::vector<String>& arguments, options_simu& options, String& erreur);

#endif
