// formspp_dialogues.h — String front ends of FLTK: drawing shortcuts, widget and drawing
// wrappers, modal question and input dialogs, the long-message window, and the hit test
// for drawn segments.
//
// Every function taking a String hands FLTK the String's own NUL-terminated text (c_str:
// the text ends at its first NUL byte); FLTK copies what it keeps. Colours are FLTK colour indexes (56 is FL_BLACK).
// Without a display (affichage_disponible() false) no dialog is shown and none blocks:
// each returns the answer of a cancelled dialog, stated below.
#ifndef BIBLIO_FORMSPP_DIALOGUES_H
#define BIBLIO_FORMSPP_DIALOGUES_H

#include <FL/Enumerations.H>

#include "Stringpp.h"
#include "list.h"

class Fl_Widget;

// ---- Drawing shortcuts --------------------------------------------------------------
// Called where FLTK allows drawing (in a draw() or after make_current()), in the current
// window's pixels. Each sets the colour, draws, and leaves that colour current;
// fl_rectbound leaves FL_BLACK current.

// Fills the ellipse inscribed in the box x, y, w, h.
void fl_ovalf(int x, int y, int w, int h, Fl_Color couleur);
void fl_ovalf(int x, int y, int w, int h, int couleur);
// Fills the circle inscribed in the square box x, y, d, d: x, y is the box's top-left
// corner and d the diameter (not a centre and a radius).
void fl_circf(int x, int y, int d, Fl_Color couleur);
void fl_circf(int x, int y, int d, int couleur);
// Fills the rectangle in the colour, then outlines it in FL_BLACK.
void fl_rectbound(int x, int y, int w, int h, int couleur);
void fl_rectbound(int& x, int& y, int& w, int& h, Fl_Color& couleur);
// A line from x1, y1 to x2, y2 in the colour. With a non-const Fl_Color variable both
// forms match equally: call it through a constant, a cast, or the form wanted by name.
void fl_line(int x1, int y1, int x2, int y2, Fl_Color couleur);
void fl_line(int x1, int y1, int x2, int y2, Fl_Color& couleur);

// ---- Widget and drawing wrappers ----------------------------------------------------

// Sets the value of an input widget (an Fl_Input_).
void fl_set_Sinput(Fl_Widget* champ, const String& texte);
// Creates a forms text widget in the current group, with that box and the text as its
// label, aligned left; the widget keeps its own copy of the label.
Fl_Widget* fl_add_Stext(Fl_Boxtype boite, int x, int y, int w, int h, const String& texte);
// Appends the text as the browser's new last line.
void fl_add_browser_Sline(Fl_Widget* browser, const String& texte);
// Replaces the text of the browser's line n (lines count from 1).
void fl_replace_browser_Sline(Fl_Widget* browser, int n, const String& texte);
// Sets the label to a copy of the first n characters of the text; n negative or not
// smaller than the length gives the whole text, 0 an empty label.
void fl_set_object_Slabel(Fl_Widget* widget, const String& texte, int n);
// A normal button of the forms layer in the current group, its label in Times 12: the
// buttons of the library's windows (the viewer, the simulator panels).
Fl_Widget* fl_add_bouton(int x, int y, int w, int h, const char* libelle);
// Sets font and size, then colour, then draws the text in the box with the alignment
// (FLTK symbols such as @-> drawn as symbols). Font and colour stay current.
void fl_drw_String(Fl_Align alignement, int x, int y, int w, int h, Fl_Color couleur, int taille,
                   Fl_Font police, const String& texte);

// ---- Question and input dialogs -----------------------------------------------------
// Modal; each returns once the user has answered. Prompts and questions are shown
// literally, '%' included.

// "Yes" gives 1; "No", Escape and the close control give 0 (also 0 without a display).
// The int is accepted and not used.
int fl_show_Squestion(const String& question, int inutilise = 0);
// The text in the field when confirmed; the empty text when cancelled, whatever the
// initial text (also without a display).
String fl_show_Sinput(const String& invite, const String& initial);
// The field is preset to the initial value ("%d"); the answer is read back with "%d".
// Cancelled, or an answer that does not begin with a number: the initial value.
int fl_show_int(const char* invite, int initial);
// As fl_show_int with doubles: preset in fixed notation with six decimals (2.5 shows as
// 2.500000, every finite value fits), read back with "%lf".
double fl_show_double(const char* invite, double initial);
double fl_show_double(const String& invite, double initial);

// ---- Long message -------------------------------------------------------------------

// Shows the text in a modal window "Messages" 6 x colonnes + 10 pixels wide, one list line
// per line of the text (a final newline adds no empty line, an empty text shows one empty
// line). "save" asks for a file and writes the text there as passed, each newline as CR LF
// and no line end added; a file that cannot be written is left alone and the window stays.
// Returns on "Quit", or on the window manager's close control or Escape, which end it
// alike. The buttons do not move with the width: below 50 columns "Quit" lies outside
// the window and the close control is the way out.
void fl_show_Sbigmessages(const String& texte, int colonnes);
// The width of that window: 6 x colonnes + 10, the columns taken from 0 up to the most that
// keeps the width an int.
int largeur_messages(int colonnes);
// The list lines of the long-message window, as cut above.
list_String lignes_message(const String& texte);
// Writes the text into the file, each newline as CR LF, as a whole new file put under the
// name (ecrire_fichier_entier: a link there is replaced, never followed); false when it
// cannot be written whole, the file under the name then left as it was.
bool enregistrer_message(const String& nom, const String& texte);

// ---- Hit test -----------------------------------------------------------------------

// True when the point x, y lies within the tolerance t of the segment x1, y1 - x2, y2,
// strictly (a point at exactly t is outside). Vertical and horizontal segments (within
// 1e-10) test the span along the segment and the distance across it; a sloped segment
// first needs the point inside its bounding box (t does not widen it), then the distance
// to its line.
bool point_dans_segment(double x, double y, double x1, double y1, double x2, double y2, double t);

#endif
