// exercice.h — an exercise as a teacher writes it by hand, and its reader: a title, then
// cases, each with its name, its points, its inputs (bytes put into memory, the input
// port's values, the step limit), what it expects after the run (bytes in memory, the
// values written to the output port, the end, registers, at most a number of steps), a
// feedback sentence and whether it is hidden. The reader takes the text, or reads the file
// as the grader reads every file (fichier_sur.h) and then its text.
//
// The text is UTF-8 (a byte order mark at its start skipped), one statement a line (LF or
// CR LF line ends; a CR alone is refused), a keyword first (the table in exercice.cpp):
//
//   titre Somme de cinq octets
//   enonce Rangez a $0110 la somme des octets     the statement's lines, in order (repeatable)
//   fichier somme.acc                  the file the student hands in
//   depart                             a starting source, its lines as they are, up to
//     LDA #0                           fin_depart alone on its line
//   fin_depart
//   cas "petits nombres" 4
//     memoire $0100 : 1,2,3,4,5      bytes put before the run, as tarvik-simu -s
//     entree 3,4                     input port values, as -e
//     pas 100000                     step limit, as -p (10000000 without it)
//     attendu $0110 : 15             bytes expected after the run
//     sortie 1,2,3                   output port values, in order ("sortie aucune": none)
//     fin arret                      arret | invalide | limite (arret without it)
//     registres A=$0F X=$0000        any of A X N Z V C, each once
//     pas_max 200                    at most that many steps
//     retour La somme doit etre rangee a $0110.
//     cache                          counts, but the student sees no values
//     interdit lecture_non_ecrite    the case fails when that run-time check remarks
//                                    (verifications.h; repeatable, one check each)
//
// enonce, fichier and depart come before the first case and are what the exercise's page
// shows and saves; the grading does not look at them.
// Numbers are read as tarvik-simu reads its options (one home: options_simu.h). "#"
// begins a comment, except in the text of titre, enonce and retour, in a case's quoted
// name and in the lines of depart.
// Any line the reader cannot take refuses the whole exercise: "ligne N : " and why.
#ifndef NOTATION_EXERCICE_H
#define NOTATION_EXERCICE_H

#include <cstdint>
#include <optional>
#include <vector>

#include "options_simu.h"
#include "texte_utf8.h"

// The end a case expects; arret when the case says none.
enum class fin_attendue { arret, invalide, limite };

// "arret", "instruction invalide", "limite de pas".
const char* texte_fin(fin_attendue fin);

// Registers and flags a case expects after the run; those not given are not looked at.
struct registres_attendus {
    std::optional<uint8_t> a;
    std::optional<uint16_t> x;
    std::optional<bool> n, z, v, c;
};

struct cas_exercice {
    String nom;
    uint32_t points = 0;
    // The line of its "cas", from 1.
    int ligne = 0;
    // ---- Inputs ----
    std::vector<octets_poses> memoire;  // in the order given, a later one wins
    std::vector<uint8_t> entrees;       // the input port's values, then 0
    uint64_t limite = machine_acc::limite_par_defaut;
    // ---- Expectations (one at least) ----
    std::vector<octets_poses> attendus;  // no address twice
    bool sortie_donnee = false;
    std::vector<uint8_t> sortie;         // the whole sequence written to the output port
    bool fin_donnee = false;
    fin_attendue fin = fin_attendue::arret;  // looked at even when not given
    registres_attendus registres;
    std::optional<uint64_t> pas_max;
    // ---- For the student ----
    String retour;  // shown when the case fails; may be empty
    bool cache = false;
    // The run-time checks whose remark fails the case (interdit), in the order given.
    std::vector<verification> interdits;
};

struct exercice {
    String titre;
    // ---- For the exercise's page, not graded ----
    std::vector<String> enonce;  // the statement's lines, in order
    String fichier;              // the name the student hands in ("somme.acc"); empty when not given
    String depart;               // the starting source, each line ended by '\n'; empty when none
    std::vector<cas_exercice> cas;
    uint64_t total_points() const;
};

// Reads the exercise's text. False with "ligne N : ..." in erreur at the first line that
// cannot be taken (an unknown word, a bad number, a statement out of place or given twice,
// a case without expectation, a case name given twice, no title before the first case, no
// case, text that is not UTF-8, a depart without its fin_depart, a file name that is not
// NOM.acc); exercice is then left unspecified.
bool lire_exercice(const String& texte, exercice& exercice, String& erreur);

// An exercise file larger than this is refused, not read (4 MiB).
const uint64_t taille_exercice_max = 4u << 20;

// The exercise file at chemin (a name the person gave: a symbolic link is followed), read
// whole (lire_fichier_sur, CR LF read as LF), then its text (lire_exercice). False with
// why, the file's reason or "ligne N : ...", without the file's name.
bool lire_fichier_exercice(const String& chemin, exercice& exercice, String& erreur);

#endif
