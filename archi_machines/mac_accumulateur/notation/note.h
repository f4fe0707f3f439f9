// note.h — tarvik-note, the grader: its command line, the class graded (each submission
// in a child of its own, several at once), its results written, its messages and exit
// statuses. main only calls tarvik_note_main; the tests link this library.
#ifndef NOTATION_NOTE_H
#define NOTATION_NOTE_H

#include <functional>
#include <vector>

#include "isolation.h"
#include "resultats.h"

extern const char* const tarvik_note_version;

// Exit statuses: the class graded and every result written; the exercise refused (nothing
// graded, nothing written); a wrong argument; a result or the standard output not written.
enum { statut_note = 0, statut_exercice = 1, statut_argument = 2, statut_ecriture = 3 };

enum class mode_note { notation, aide, version };

struct options_note {
    mode_note mode = mode_note::notation;
    String exercice;
    std::vector<String> rendus;
    String dossier = "notes";
    String feuille;           // -g: the course platform's grading worksheet; empty without
    unsigned paralleles = 0;  // -j; 0: every core
    bool fenetre = false;     // -f
    limites_enfant limites;   // -t and -m
};

// Reads the arguments (without the program's name): the exercise first, then the
// submissions, options anywhere ("--" ends them). -h or -v stop the reading at once. False
// with the message (without the program's name) when an argument is wrong.
bool lire_options_note(const std::vector<String>& arguments, options_note& options, String& erreur);

// Grades the submissions (already sorted) against the exercise, each in a child under the
// limits, paralleles at once; fait(number done) after each. The results in the order of
// the submissions. False when a child could not be made (the results then hold what was
// graded, the rest failed with "correction impossible").
bool corriger_rendus(const exercice& exercice, const std::vector<rendu>& rendus, unsigned paralleles,
                     const limites_enfant& limites, std::vector<resultat_etudiant>& resultats,
                     const std::function<void(std::size_t)>& fait);

// The whole program behind main: the arguments, the exercise, the grading, the results,
// the summary on the standard output, the viewer for -f; the exit status.
int tarvik_note_main(int argc, char** argv);

#endif
