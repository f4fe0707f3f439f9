// options_note.h — tarvik-note's command line read into options: the mode, the exercise and
// the submissions, the results' folder, the course platform's worksheet, the children's number and limits. Read as the
// simulator's command line is (lire_ligne_de_commande), options anywhere among the names;
// every wrong argument gives one message line.
#ifndef NOTATION_OPTIONS_NOTE_H
#define NOTATION_OPTIONS_NOTE_H

#include <vector>

#include "isolation.h"

// page: -w, the exercise's web page written (page_exercice.h), nothing graded.
enum class mode_note { notation, page, aide, version };

struct options_note {
    mode_note mode = mode_note::notation;
    String exercice;
    std::vector<String> rendus;
    String dossier = "notes";  // with -w, the page's file name when -o is given
    bool dossier_donne = false;
    String feuille;           // -g: the course platform's grading worksheet; empty without
    unsigned paralleles = 0;  // -j; 0: every core
    bool fenetre = false;     // -f
    limites_enfant limites;   // -t and -m
};

// Reads the arguments (without the program's name): the exercise first, then the
// submissions (none with -w), options anywhere ("--" ends them). -h or -v stop the reading at once. False
// with the message (without the program's name) when an argument is wrong.
bool lire_options_note(const std::vector<String>& arguments, options_note& options, String& erreur);

#endif
