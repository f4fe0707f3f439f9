// retours_moodle.h — what -g writes for the course platform (Moodle) beside the other
// results: the filled grading worksheet (feuille_moodle.h), and the students' feedback files
// as one zip for "Upload multiple feedback files in a zip".
//
// The zip holds, for each student with a participant's number, a folder named as the
// platform's "download all submissions" names it, "NAME_123456_assignsubmission_file_", with
// the feedback in it as retour.txt: the platform takes the number after the first "_" of a
// folder's name as the participant, the two words after it as the plugin the file belongs
// to, and keeps the rest of the path as the feedback file's name. The name itself is not
// read by the platform; its "_" would shift the number, so each becomes a blank, as the
// platform's own download does.
//
// The zip is made by libzip in memory, then put under its name whole by the safe writer
// (ecriture_fichiers.h), as every result is: the same files give the same bytes (every entry
// dated 1980-01-01 00:00, the format's first day, and deflated), names in UTF-8 and flagged
// so.
#ifndef NOTATION_RETOURS_MOODLE_H
#define NOTATION_RETOURS_MOODLE_H

#include <vector>

#include "feuille_moodle.h"

// The names in the results' folder.
extern const char* const nom_feuille_remplie;   // "feuille_moodle.csv"
extern const char* const nom_archive_retours;   // "retours_moodle.zip"

struct fichier_archive {
    String nom;
    String contenu;
};

// The zip's bytes, the files (at least one: libzip writes no archive without a file) in the
// order given. False with libzip's message.
bool faire_zip(const std::vector<fichier_archive>& fichiers, String& octets, String& erreur);

// The folder of a participant's feedback in the zip: "NAME_123456_assignsubmission_file_",
// NAME with its "_" and "/" made blanks.
String dossier_retour_moodle(const rendu& rendu);

// The zip's files: FOLDER/retour.txt holding texte_retour, for each result with a
// participant's number, in the results' order.
std::vector<fichier_archive> retours_moodle(const exercice& exercice, const std::vector<resultat_etudiant>& resultats);

// Writes DOSSIER/retours_moodle.zip and DOSSIER/feuille_moodle.csv (remplir_feuille), each
// whole; archive_ecrite tells whether the zip was: no result with a participant's number
// makes no zip (an earlier one is removed). False when one could not be written; echecs
// then names it. sans_ligne as remplir_feuille gives it.
bool ecrire_sorties_moodle(const String& dossier, const feuille_moodle& feuille, const exercice& exercice,
                           const std::vector<resultat_etudiant>& resultats, std::vector<String>& echecs,
                           std::vector<const resultat_etudiant*>& sans_ligne, bool& archive_ecrite);

// Removes the two files of an earlier run with -g from the folder (a link removed itself,
// never followed; a folder of that name left), so that a run without -g leaves no worksheet
// or zip whose marks are not this run's.
void retirer_sorties_moodle(const String& dossier);

#endif
