// formspp_visionneuse.h — a report's screen rendering, and the modal viewer window
// OFD_afficheur that shows it page by page and writes its exports. Built on the report
// format (rapport.h) and the export writers (formspp_export.h).
#ifndef BIBLIO_FORMSPP_VISIONNEUSE_H
#define BIBLIO_FORMSPP_VISIONNEUSE_H

#include "Stringpp.h"
#include "list.h"
#include "rapport.h"

class Fl_Widget;
class Fl_Window;
class OFD_afficheur_filtre_impression;
class OFD_afficheur_filtre_texte;

// ---- Screen rendering ---------------------------------------------------------------

// The browser lines of a page text: cut at each newline (a final newline ends the last
// line), each cut to at most 161 characters. A longer text line goes on in the next
// browser lines, each starting again with the fixed-pitch prefix; no character is lost.
list_String lignes_ecran(const String& page);

class OFD_afficheur_filtre_affichage {
public:
    // The lines are borrowed: they must outlive the filter.
    OFD_afficheur_filtre_affichage(String* lignes, int nombre);

    int typeligne(const String& ligne);
    // A column line is read into the tables and gives the empty text; a rule line gives
    // 122 "-"; a text line gives "@f@S12 " (fixed-pitch font, size 12, then a shown space)
    // followed by its fields, each ended by a "#" cut and padded to its column's width, the
    // last one cut and not padded; a field of a column without width shows nothing.
    String visu_ligne(const String& ligne);
    // The screen text of page p (from 0): each line's text followed by a newline; the
    // empty text for a page past the end. The column tables go on from the last column
    // line rendered, whichever page it was on.
    String visu_page(int p);
    // The index of the last page (0 for one page, and for an empty report).
    int nb_pages();

    String buffer;
    // Zero widths and no marks until a column line is rendered: text shows the prefix only.
    int table_colonne[colonnes_max] = {};
    bool table_colonne_trait[colonnes_max] = {};
    int nombre_lignes;
    String* table_lignes;
};

// ---- The viewer window --------------------------------------------------------------

// A window 800 x 500 with the report's title, a page indicator, the page's lines, buttons
// for the previous and next pages, a page entry with its small button, the PDF and text
// exports and the close button; French texts for langue 0, English otherwise. Built
// hidden; shown by each activation. Owns its window and filters.
class OFD_afficheur {
public:
    // The calling window must not be null: it is deactivated while the viewer runs.
    OFD_afficheur(Fl_Window* appelant, int langue);
    ~OFD_afficheur();
    OFD_afficheur(const OFD_afficheur&) = delete;
    OFD_afficheur& operator=(const OFD_afficheur&) = delete;

    // Shows the report from its first page, modal, and returns when the user closes the
    // viewer: its close button, or the window manager's close control or Escape, which end
    // it alike. The lines must stay valid during the call; null lines (an empty list) show
    // nothing. commande is the PDF viewer program run on "tmp.pdf"; empty: none. Without a
    // display nothing is shown and the call returns at once.
    void activation(String* lignes, int nombre, const String& titre_rapport, const String& commande);
    void activation(list_String& lignes, const String& titre_rapport, const String& commande);
    // Shows page_courante.
    void visu_page();
    // One page back or forward, or to page n (from 0), when that page exists.
    void page_precedente();
    void page_suivante();
    void page_numero(int n);
    // The exports, written with the writers of formspp_export.h: "tmp.pdf", then opened
    // with commande_pdf when there is one (else a message says it was written); "tmp.txt"
    // and a message. Each is put under its name as a whole new file (ecrire_fichier_entier:
    // what stood there, a link included, is replaced, never written through; a folder or a
    // FIFO there is refused at once). A file that cannot be written whole is reported and
    // the name left as it was.
    // imprime_tmp_pdf and imprime_tmp_ps run the viewer program on "tmp.pdf" (commande_pdf)
    // or "tmp.ps" ("ghostview"), wait for it, then delete the file.
    void fichier_pdf();
    void fichier_texte();
    void imprime_tmp_pdf();
    void imprime_tmp_ps();

    int langue;
    int page_courante = 0;
    OFD_afficheur_filtre_affichage* filtre_aff = nullptr;
    OFD_afficheur_filtre_impression* filtre_imp = nullptr;
    OFD_afficheur_filtre_texte* filtre_text = nullptr;
    String commande_pdf;
    Fl_Window* afficheur_form;
    Fl_Window* appelant;
    Fl_Widget* titre;
    Fl_Widget* afficheur_page;
    Fl_Widget* browser;
    Fl_Widget* bouton_page_precedente;
    Fl_Widget* bouton_page_suivante;
    Fl_Widget* bouton_annuler;
    Fl_Widget* bouton_fichier_pdf;
    Fl_Widget* bouton_fichier_texte;
    Fl_Widget* champs_input_page;
    Fl_Widget* bouton_valid_page;
    void* vdata;
    long ldata;
};

#endif
