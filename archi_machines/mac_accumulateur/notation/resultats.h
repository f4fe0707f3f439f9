// resultats.h — what the grader writes for a class: notes.csv (a row per student, for a
// spreadsheet and a course platform's grade import), retours/NAME.txt (each student's
// feedback) and the class report (library report lines, exported as rapport.pdf and
// rapport.txt). Every file is put under its name whole (written new, then renamed), so that
// a grader interrupted leaves no file half-written.
//
// Texts are UTF-8 with CR LF line ends (the system's text files), rapport.pdf excepted: its
// font's encoding is ISO 8859-1, into which the report's lines are turned.
#ifndef NOTATION_RESULTATS_H
#define NOTATION_RESULTATS_H

#include <vector>

#include "rendus.h"
#include "texte_utf8.h"

// A student's result: the submission and its grading, every case with its result.
struct resultat_etudiant {
    ::rendu rendu;
    correction_rendu correction;
};

// ---- notes.csv ----

// A field as a CSV file holds it: in double quotes (each one inside doubled) when it holds
// a comma, a double quote, a line end, or blanks at either end; else as it is.
String champ_csv(const String& texte);
// A text that a spreadsheet would take for a formula (its first character "=", "+", "-" or
// "@") with a "'" before it, which shows it as text; else as it is.
String sans_formule(const String& texte);
// The header "nom,participant,total,CASE,..." then a row per student: name (sans_formule),
// participant's
// number (empty when none), total, each case's points (its points or 0), in the order of
// resultats; comma separators, CR LF line ends.
String notes_csv(const exercice& exercice, const std::vector<resultat_etudiant>& resultats);

// ---- retours/ ----

// A student's feedback: the exercise's title, the total, the file graded or why nothing
// was, then each case passed or failed with its reasons and its feedback sentence; a hidden
// case shows neither its name nor its reasons, only passed or failed and its sentence.
String texte_retour(const exercice& exercice, const resultat_etudiant& resultat);
// The feedback files' names, one per name in order, each "NAME.txt": "/" and control
// characters made "_", a leading "." made "_", cut to 200 bytes (whole UTF-8 characters),
// and made distinct (regardless of ASCII case) by " (2)", " (3)"... in the order given.
std::vector<String> noms_retours(const std::vector<String>& noms);

// ---- The class report ----

// The report's lines (UTF-8): the title, the table of students and cases (points) with
// each case's pass rate, the cases, the totals' spread (minimum, maximum, mean, median and
// a histogram), the most common reasons of failure, and each student's failed cases with
// every reason, hidden cases included.
std::vector<String> rapport_classe(const exercice& exercice, const std::vector<resultat_etudiant>& resultats);
// The report's lines are turned into the PDF font's encoding by en_latin1 (texte_utf8.h).

// A report line as the PDF prints it: ISO 8859-1, its parentheses (which the printed
// outputs drop from fields) shown as brackets.
String pour_impression(const String& ligne);

// ---- Writing ----

// Makes the folder if needed and checks, before any grading, that a new file can be made
// in it and in its retours/ when there is one (made later, with the results, otherwise):
// retours/ must be a folder of its own, a symbolic link there is refused, never followed. False with why ("n/retours : lien symbolique non suivi", "n :
// Permission denied"...).
bool preparer_dossier_resultats(const String& dossier, String& erreur);

// Makes the folder and its retours/ if needed, then writes every file, and removes from
// retours/ every feedback file (a name ending in .txt, what is not a folder) that this run
// did not write: no feedback of an earlier run is left beside the new ones. False when one
// could not be written whole; echecs then names each (the others are written).
bool ecrire_resultats(const String& dossier, const exercice& exercice, const std::vector<resultat_etudiant>& resultats,
                      std::vector<String>& echecs);

#endif
