// feuille_moodle.h — the course platform's grading worksheet (Moodle's "Download grading
// worksheet", given with -g), read, checked and filled in with the class's totals, then
// written back in its own form for "Upload grading worksheet".
//
// Two layers. The CSV layer reads any comma-separated file as the format has it (fields in
// double quotes holding commas, doubled quotes, line ends; a UTF-8 byte order mark; LF, CR
// LF or CR line ends) and keeps how each byte was written: which fields stood in quotes,
// each row's line end, the mark. Its guarantee: ecrire_csv(lire_csv(octets)) gives back
// exactly the octets, for every file it takes; what it refuses (a quote inside a field
// without quotes, a quote left open, text after a closing quote, bytes that are not UTF-8,
// a NUL byte) is said with the line where it stands.
//
// The worksheet layer finds the columns by their headers as Moodle writes them in English
// or in French ("Identifier" / "Identifiant", "Grade" / "Note", "Maximum Grade" / "Note
// maximale", "Last modified (grade)" / "Derniere modification (note)" with its accent,
// "Feedback comments" / "Feedback par commentaires"), each row's participant's number from
// its identifier ("Participant 123456", the number of the submission's folder name). A
// filled worksheet keeps every row, column and byte as they were but the grade and the
// comment of the participants graded: the platform matches its rows by identifier and by
// "Last modified (grade)", which stay untouched.
#ifndef NOTATION_FEUILLE_MOODLE_H
#define NOTATION_FEUILLE_MOODLE_H

#include <cstdint>
#include <map>
#include <vector>

#include "resultats.h"

// ---- CSV ----

// A field: its text (quotes undone) and whether it stood in double quotes.
struct champ_csv_lu {
    String texte;
    bool guillemets = false;
};

// A row: its fields, the line end that closed it ("\r\n", "\n", "\r", or "" for a last row
// without one) and the file's line where it starts. A line with no byte at all has no field.
struct ligne_csv {
    std::vector<champ_csv_lu> champs;
    String fin;
    std::size_t numero = 0;
};

struct fichier_csv {
    bool marque_utf8 = false;  // EF BB BF at the start
    std::vector<ligne_csv> lignes;
};

// Reads the bytes. False with "ligne N : " and why when they are not a CSV file as above.
bool lire_csv(const String& octets, fichier_csv& csv, String& erreur);
// The bytes again: each field in double quotes (each quote doubled) when it stood in them or
// holds a comma, a quote or a line end; each row's own line end.
String ecrire_csv(const fichier_csv& csv);
// Whether a new field is put in double quotes as Moodle's writer does: when it holds a
// comma, a quote, a blank, a tab, a line end or a backslash.
bool guillemets_moodle(const String& texte);

// ---- The worksheet ----

// The largest worksheet read (16 MiB): a class's is a few hundred rows.
const uint64_t taille_feuille_max = 16u << 20;

struct feuille_moodle {
    fichier_csv csv;
    std::size_t entete = 0;  // the header's row in csv.lignes
    std::size_t identifiant = 0, note = 0, note_max = 0;
    std::size_t commentaires = SIZE_MAX;  // SIZE_MAX without a "Feedback comments" column
    // The participant's number ("123456") and its row in csv.lignes, for every row.
    std::map<String, std::size_t> participants;
};

// Reads a worksheet: a CSV file whose first row that is not empty is the header, holding
// the identifier, grade, maximum grade and last modified (grade) columns; every other row
// that is not empty has as many fields as the header and an identifier ending in digits,
// no two alike. A first line with semicolons and no comma (a spreadsheet that saved the
// file with its own separator) is refused as such. False with "ligne N : " and why ("feuille
// vide : ..." alone for a file without a row).
bool lire_feuille_moodle(const String& octets, feuille_moodle& feuille, String& erreur);

// The worksheet given with -g: the file read (a FIFO or a device never opened, at most
// taille_feuille_max bytes), read as a worksheet, its maximum grade checked against the
// exercise's total. False with why ("fichier introuvable", "ligne 3 : ...").
bool lire_fichier_feuille(const String& chemin, uint64_t total, feuille_moodle& feuille, String& erreur);

// Checks that every row's maximum grade is the exercise's total (a number with "." or ","
// before its decimals, which must be zeros: "10", "10.00", "10,00"). False with "ligne N :
// " and the two numbers: the grader writes the points it counts, never scaled.
bool verifier_note_maximale(const feuille_moodle& feuille, uint64_t total, String& erreur);

// A participant's grade as the worksheet writes its maximum grade on that row: the same
// decimal separator and as many decimals ("7,00" beside "10,00"; "7" beside "10").
String note_comme_maximum(uint64_t note, const String& maximum);

// The short comment of a student's row: the total and the cases failed, by number, or why
// the submission was not graded; the detail is in the feedback file. ASCII words and
// numbers only, no name and no value of a case.
//   "7 / 10 points ; cas echoues : 3, 7 ; detail dans le fichier de retour"
//   "10 / 10 points ; tous les cas reussis"
//   "0 / 10 points ; aucun cas reussi (ne s'assemble pas) ; detail dans le fichier de retour"
String commentaire_moodle(const exercice& exercice, const resultat_etudiant& resultat);

// The worksheet's bytes filled in: for each result whose participant has a row, its grade
// (note_comme_maximum) and, with a comments column, commentaire_moodle; every other byte as
// read. sans_ligne gets the results that have no row (no participant's number, or a number
// the worksheet does not hold), in their order.
String remplir_feuille(const feuille_moodle& feuille, const exercice& exercice,
                       const std::vector<resultat_etudiant>& resultats, std::vector<const resultat_etudiant*>& sans_ligne);

// What the standard error says of a result that has no row, for the teacher to carry its
// total by hand: "participant 100342 (Noah Fontaine) absent de la feuille : 8 / 10 a
// reporter a la main", or "x.acc (x) sans numero de participant : ..." for a submission
// given without the platform's folder.
String message_sans_ligne(const exercice& exercice, const resultat_etudiant& resultat);

#endif
