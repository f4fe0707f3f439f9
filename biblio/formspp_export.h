// formspp_export.h — a report written as PDF, PostScript or plain text, and the outside
// viewer programs that open the temporary exports. No window toolkit: built on the report
// format (rapport.h) alone.
//
// The writers take the file stream their caller opened and write every line end as CR LF
// themselves (a '\n' inside a text too), counting the bytes they hand it: the PDF's
// cross-reference offsets and stream lengths are those bytes. Give them a stream that
// writes bytes as they come (a std::fstream or std::ofstream opened in binary mode, a
// string stream). The library's ofstream_texte would write each of their CR LF as CR CR LF:
// it is refused when the program is compiled (the overloads taking it are deleted).
// Printed page: 7-point Times-Roman, a line every 10 points from the top (PDF 780, PostScript
// 800, less 10 per line position), columns from x = 40, 5 points per character of width.
// A text line's fields are cut as in print (champs_rapport with saut_impression: the
// character right after each "#" is never printed), each to its column's width; a field
// loses its "(" and ")" and is printed unless it is exactly one space; a backslash is
// written escaped, so every string stays well formed.
#ifndef BIBLIO_FORMSPP_EXPORT_H
#define BIBLIO_FORMSPP_EXPORT_H

#include <cstddef>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "Stringpp.h"
#include "rapport.h"

class ofstream_texte;

// ---- PDF and PostScript -------------------------------------------------------------

// Allocate on the heap (it holds a 100000-byte buffer). The lines are borrowed. The column
// tables start empty (nothing printed for fields, no vertical rules) and are not reset by
// the begin steps: an export starts from what the previous one left until its first
// column line.
class OFD_afficheur_filtre_impression {
public:
    OFD_afficheur_filtre_impression(String* lignes, int nombre);

    int typeligne(const String& ligne);
    // The whole report, paginated by 77 counted lines.
    void imprime_pdf(std::ostream& flux);
    void imprime_postscript(std::ostream& flux);
    // The steps of the two writers. pauses is the number of page breaks so far, this one
    // included; the PDF counts its pages itself. A PDF page's content is kept until the
    // page ends, so that its length is written before it. next_page_pdf and end_pdf called
    // before any begin_pdf write their part all the same, objects never written given the
    // offset 0 in the cross-references: a defined document, not a valid one.
    void begin_pdf(std::ostream& flux);
    void next_page_pdf(std::ostream& flux, int pauses);
    void end_pdf(std::ostream& flux);
    void pdf(std::ostream& flux, const String& ligne);
    void begin_postscript(std::ostream& flux);
    void next_page_postscript(std::ostream& flux, int pauses);
    void end_postscript(std::ostream& flux);
    void postscript(std::ostream& flux, const String& ligne);
    // Refused: the converting stream would double each CR.
    void imprime_pdf(ofstream_texte&) = delete;
    void imprime_postscript(ofstream_texte&) = delete;
    void begin_pdf(ofstream_texte&) = delete;
    void next_page_pdf(ofstream_texte&, int) = delete;
    void end_pdf(ofstream_texte&) = delete;
    void pdf(ofstream_texte&, const String&) = delete;
    void begin_postscript(ofstream_texte&) = delete;
    void next_page_postscript(ofstream_texte&, int) = delete;
    void end_postscript(ofstream_texte&) = delete;
    void postscript(ofstream_texte&, const String&) = delete;

    int vide = 0;
    String* table_lignes;
    int nombre_lignes;
    int postscript_origine_ligne = 800;
    int pdf_origine_ligne = 780;
    int pdf_page_courante = 0;
    int postscript_origine_col = 40;
    int table_colonne[colonnes_max] = {};
    bool table_colonne_trait[colonnes_max] = {};
    char chaine_interm[100000] = {};
    int postscript_ligne = 1;
    int postscript_ligne_trait = 1;

private:
    // Writes the text and a line end, each as CR LF, adding the bytes written to the count.
    void ecrire(std::ostream& flux, const String& texte);
    // The current page's stream as a whole, with its length; then empties it.
    void ecrire_contenu_pdf(std::ostream& flux);
    void ecrire_page_pdf(std::ostream& flux, int page);
    // The cross-reference table: an object's offset noted as it starts (the table grows to
    // take it), and read back as 0 for an object never written (the steps called before
    // begin_pdf still write their part, with such entries).
    void noter_objet(std::size_t objet);
    std::size_t position_objet(std::size_t objet) const;
    // The vertical rules of the open table, into the page content or onto the stream.
    void fermer_table_pdf(const String& retrait);
    void fermer_table_postscript(std::ostream& flux);
    // A column line: "#C" closes the table above (fermer) and starts one at the current
    // line, "#P" starts one at line position 0 without closing; then its widths are read.
    // False for any other line.
    bool table_lue(const String& ligne, const std::function<void()>& fermer);
    // The printed fields of a text line: x and text of each.
    std::vector<std::pair<int, String>> champs_imprimes(const String& ligne) const;
    int x_colonne(int colonne) const;

    std::size_t internal_octets = 0;
    std::vector<std::size_t> internal_objets;
    String internal_contenu;
};

// ---- Plain text ---------------------------------------------------------------------

class OFD_afficheur_filtre_texte {
public:
    OFD_afficheur_filtre_texte(String* lignes, int nombre);

    int typeligne(const String& ligne);
    // Every line in order.
    void imprime(std::ostream& flux);
    // A text line as it is, "#" included; 55 "-" for a column or rule line; then a line
    // end. Every line end is written as CR LF, a '\n' inside the line too.
    void imprime_ligne(std::ostream& flux, const String& ligne);
    // Refused: the converting stream would double each CR.
    void imprime(ofstream_texte&) = delete;
    void imprime_ligne(ofstream_texte&, const String&) = delete;

    int nombre_lignes;
    String* table_lignes;
};

// ---- Outside programs ---------------------------------------------------------------

// Runs the program (looked up in PATH) with the one argument, without a shell, and waits
// for its end. False when it could not be started.
bool lancer_et_attendre(const String& programme, const String& argument);
// The messages of the viewer's exports, French for langue 0, English otherwise.
String message_export(int langue, bool ecrit, const String& nom);

#endif
