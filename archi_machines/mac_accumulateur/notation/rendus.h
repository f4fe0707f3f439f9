// rendus.h — finding the submissions and reading their sources safely: a submission is a
// .acc file, or a folder holding one (as a course platform's "download all submissions"
// unpacks them: one folder per student, named after the student). Nothing is ever written
// beside a submission, no symbolic link inside a submission's folder is followed, nothing
// waits on a FIFO or a device, and no file is read past a size cap.
#ifndef NOTATION_RENDUS_H
#define NOTATION_RENDUS_H

#include <cstdint>
#include <vector>

#include "correction.h"
#include "fichier_sur.h"

// A source larger than this is reported, not read (1 MiB).
const uint64_t taille_source_max = 1u << 20;

// A submission as given on the command line: its path, its student's name and the
// participant's number the course platform put in the folder's name (empty when none).
struct rendu {
    String chemin;
    String nom;
    String participant;
};

// The student's name for a submission's path (see nom_etudiant_dossier and
// nom_etudiant_fichier), made fit for the outputs (texte_affichable, composer_accents),
// blanks at both ends gone; a name left empty is the path's last part (or "?").
String nom_etudiant(const String& chemin, bool dossier);
// A folder's name as a course platform makes it, "Prenom Nom_123456_assignsubmission_file_":
// the part before the first "_" + digits + "_"; else the whole name.
String nom_etudiant_dossier(const String& nom);
// The participant's number in a folder's name as a course platform makes it, the digits of
// the first "_" + digits + "_" after the name ("123456" in "Prenom Nom_123456_onlinetext_");
// empty when there is none.
String numero_participant_dossier(const String& nom);
// A file's name without a final ".acc" (in any case).
String nom_etudiant_fichier(const String& nom);
// The last part of a path, trailing "/" ignored.
String dernier_element(const String& chemin);

// Resolves one command-line argument into a submission. False with the message when the
// path does not exist (a FIFO, a device, a file of any kind exists: what it is is reported
// when its source is read).
bool trouver_rendu(const String& chemin, rendu& rendu, String& erreur);

// Submissions sorted by the student's name, then by participant's number, then by path:
// the order of every output.
void trier_rendus(std::vector<rendu>& rendus);

// One submission per participant's number (a course platform gives one folder for each kind
// of submission, "..._assignsubmission_file_" and "..._onlinetext_"): of the folders of one
// number, the first in path order that holds a .acc file directly is kept, else the first;
// the others are left out. Submissions without a number are all kept. The order is kept.
void un_rendu_par_participant(std::vector<rendu>& rendus);

// What reading a submission's source gave: the text (line ends made '\n', as the assembler
// reads a source) and the file's name, or the reason it cannot be graded.
struct source_rendu {
    bool lue = false;
    String fichier;
    String texte;
    raison_echec probleme;
};

// A .acc file given itself, or the one .acc file (any case of ".acc") directly in the
// folder given. Refused with their reason: a submission that is itself a symbolic link (a
// file's or a folder's, never followed), no .acc file, several, a symbolic link (never
// followed), a folder or anything but a regular file named .acc, a file larger than
// taille_max (not read), a binary file (a NUL byte), a file that cannot be read, a
// submission that is neither a file nor a folder (a FIFO, a device: never opened to wait).
source_rendu lire_source(const String& chemin, uint64_t taille_max = taille_source_max);

// Each Latin letter followed by a combining accent (the decomposed form that some systems
// give names in) made the one character of the composed form, for the letters of ISO 8859-1
// and Latin Extended-A ("Chloe" and U+0301 gives "Chloé"); every other byte unchanged.
String composer_accents(const String& texte);

// A text made fit for the outputs: bytes that are not UTF-8 taken as ISO 8859-1 and written
// in UTF-8, control characters made "?".
String texte_affichable(const String& texte);

#endif
