// formspp_dialogues.cpp — drawing shortcuts, String wrappers, dialogs, the long-message
// window and the segment hit test.
#include "formspp_dialogues.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/forms.H>

#include "ecriture_fichiers.h"
#include "formspp_affichage.h"

// ---- Drawing shortcuts --------------------------------------------------------------

void fl_ovalf(int x, int y, int w, int h, Fl_Color couleur)
{
    // x and y are the top left corner of the box around the oval, not its centre. The colour stays
    // current in FLTK for whatever is drawn next, as with the other shortcuts here.
    fl_color(couleur);
    fl_pie(x, y, w, h, 0, 360);
}

void fl_ovalf(int x, int y, int w, int h, int couleur)
{
    // The cast selects the Fl_Color overload; with a plain int this function would call itself
    // without end.
    fl_ovalf(x, y, w, h, static_cast<Fl_Color>(couleur));
}

// d is the diameter: the disc fills the square of side d whose top left corner is x, y.
void fl_circf(int x, int y, int d, Fl_Color couleur)
{
    fl_color(couleur);
    fl_pie(x, y, d, d, 0, 360);
}

void fl_circf(int x, int y, int d, int couleur)
{
    fl_circf(x, y, d, static_cast<Fl_Color>(couleur));
}

void fl_rectbound(int x, int y, int w, int h, int couleur)
{
    fl_color(static_cast<Fl_Color>(couleur));
    fl_rectf(x, y, w, h);
    // The outline comes after the fill because both cover the same edge pixels; drawn first, it
    // would be painted over. Black is left as the current colour.
    fl_color(FL_BLACK);
    fl_rect(x, y, w, h);
}

void fl_rectbound(int& x, int& y, int& w, int& h, Fl_Color& couleur)
{
    // The cast to int leads to the overload above. The references are only read: no argument is
    // changed.
    fl_rectbound(x, y, w, h, static_cast<int>(couleur));
}

void fl_line(int x1, int y1, int x2, int y2, Fl_Color couleur)
{
    fl_color(couleur);
    // Four arguments: this is FLTK's own fl_line, drawing in the current colour.
    fl_line(x1, y1, x2, y2);
}

void fl_line(int x1, int y1, int x2, int y2, Fl_Color& couleur)
{
    fl_color(couleur);
    fl_line(x1, y1, x2, y2);
}

// ---- Widget and drawing wrappers ----------------------------------------------------

void fl_set_Sinput(Fl_Widget* champ, const String& texte)
{
    // The cast is not checked: champ must really be an Fl_Input_ or a class derived from it.
    static_cast<Fl_Input_*>(champ)->value(texte.c_str());
}

Fl_Widget* fl_add_Stext(Fl_Boxtype boite, int x, int y, int w, int h, const String& texte)
{
    Fl_Widget* widget = new Fl_FormsText(boite, x, y, w, h);
    // copy_label gives the widget its own copy, so texte may be a temporary. The widget joins the
    // FLTK group being built, which then deletes it.
    widget->copy_label(texte.c_str());
    widget->align(FL_ALIGN_LEFT);
    return widget;
}

void fl_add_browser_Sline(Fl_Widget* browser, const String& texte)
{
    static_cast<Fl_Browser*>(browser)->add(texte.c_str());
}

void fl_replace_browser_Sline(Fl_Widget* browser, int n, const String& texte)
{
    // Browser lines count from 1; FLTK ignores a number outside the list.
    static_cast<Fl_Browser*>(browser)->text(n, texte.c_str());
}

void fl_set_object_Slabel(Fl_Widget* widget, const String& texte, int n)
{
    // A negative n, or one that reaches the end of the text, keeps the whole label: n = 5 on a
    // text of 3 characters cuts nothing.
    const String debut = (n < 0 || static_cast<std::size_t>(n) >= texte.size()) ? texte : my_before(texte, n);
    widget->copy_label(debut.c_str());
}

Fl_Widget* fl_add_bouton(int x, int y, int w, int h, const char* libelle)
{
    // FLTK keeps the pointer to the label without copying it: libelle must live as long as the
    // button, as a literal does.
    Fl_Button* bouton = fl_add_button(FL_NORMAL_BUTTON, x, y, w, h, libelle);
    bouton->labelfont(FL_TIMES);
    bouton->labelsize(12);
    return bouton;
}

void fl_drw_String(Fl_Align alignement, int x, int y, int w, int h, Fl_Color couleur, int taille,
                   Fl_Font police, const String& texte)
{
    // fl_draw measures and aligns with the current font, so it is set first. The final 1 lets FLTK
    // draw its '@' symbols inside the text.
    fl_font(police, taille);
    fl_color(couleur);
    fl_draw(texte.c_str(), x, y, w, h, alignement, nullptr, 1);
}

// ---- Question and input dialogs -----------------------------------------------------

int fl_show_Squestion(const String& question, int)
{
    if (!affichage_disponible())
        return 0;
    // fl_choice returns the index of the button, so "no" in first place gives 0, as does Escape.
    // The "%s" keeps a '%' in the question literal.
    const int reponse = fl_choice("%s", fl_no, fl_yes, nullptr, question.c_str());
    return reponse == 1 ? 1 : 0;
}

// The answer typed and confirmed, or null when the dialog was cancelled or cannot be shown.
static const char* demander(const String& invite, const String& initial)
{
    if (!affichage_disponible())
        return nullptr;
    // The text returned lies in a buffer of FLTK that a later dialog reuses: callers copy or parse
    // it at once.
    return fl_input("%s", initial.c_str(), invite.c_str());
}

String fl_show_Sinput(const String& invite, const String& initial)
{
    const char* reponse = demander(invite, initial);
    // A cancelled dialog and an empty answer confirmed both give an empty String; the caller
    // cannot tell them apart.
    return reponse == nullptr ? String() : String(reponse);
}

// The field preset to the initial value written with the format; the answer read back with
// it, or the initial value. The largest double takes 309 digits before the point in fixed
// notation: the buffer holds every value.
template <class Nombre>
static Nombre demander_nombre(const String& invite, Nombre initial, const char* format)
{
    // The one format serves both printf and scanf, so it must match Nombre in both: "%d" for int,
    // "%lf" for double. A double of 2.5 is preset as 2.500000.
    char texte[400];
    std::snprintf(texte, sizeof texte, format, initial);
    const char* reponse = demander(invite, texte);
    Nombre valeur = initial;
    // Only the start of the answer has to be a number: "12 cm" gives 12, while "cm" gives the
    // initial value.
    if (reponse == nullptr || std::sscanf(reponse, format, &valeur) != 1)
        return initial;
    return valeur;
}

int fl_show_int(const char* invite, int initial)
{
    return demander_nombre(String(invite == nullptr ? "" : invite), initial, "%d");
}

double fl_show_double(const String& invite, double initial)
{
    return demander_nombre(invite, initial, "%lf");
}

double fl_show_double(const char* invite, double initial)
{
    return fl_show_double(String(invite == nullptr ? "" : invite), initial);
}

// ---- Long message -------------------------------------------------------------------

static const char* const titre_messages = "Messages";
static const char* const libelle_quitter = "Quit";
static const char* const libelle_enregistrer = "save";
static const char* const titre_enregistrement = "save message";
static const char* const motif_enregistrement = "*.txt";

list_String lignes_message(const String& texte)
{
    list_String lignes;
    String reste;
    // The first record is taken outside the loop, so that an empty text still gives one line.
    lignes.push_back(next_record(texte, '\n', reste));
    while (!reste.empty())
        lignes.push_back(next_record(reste, '\n', reste));
    return lignes;
}

bool enregistrer_message(const String& nom, const String& texte)
{
    // The line ends are converted beforehand because ecrire_fichier_entier writes the bytes as
    // given; if it fails, a file already under that name keeps its contents.
    return ecrire_fichier_entier(nom, substitute_string(texte, "\n", "\r\n"));
}

int largeur_messages(int colonnes)
{
    // Six pixels a column plus 10 of margin: 80 columns give 490. The cap is 357913939 columns,
    // whose width 2147483644 still fits in an int; a negative count gives 10.
    const int colonnes_au_plus = (INT_MAX - 10) / 6;
    return 6 * std::clamp(colonnes, 0, colonnes_au_plus) + 10;
}

void fl_show_Sbigmessages(const String& texte, int colonnes)
{
    if (!affichage_disponible())
        return;
    const int largeur = largeur_messages(colonnes);
    Fl_Window* fenetre = new Fl_Window(largeur, 570, titre_messages);
    fenetre->set_modal();
    Fl_Multi_Browser* liste = new Fl_Multi_Browser(5, 10, largeur - 10, 500);
    Fl_Button* bouton_quitter = new Fl_Button(250, 530, 50, 30, libelle_quitter);
    Fl_Button* bouton_enregistrer = new Fl_Button(80, 530, 50, 30, libelle_enregistrer);
    // Closes the group, so that widgets created later do not land in this window.
    fenetre->end();
    for (const String& ligne : lignes_message(texte))
        fl_add_browser_Sline(liste, ligne);
    fenetre->show();

    Fl_Widget* lu = nullptr;
    for (;;) {
        // The widgets have no callback, so FLTK queues them for this loop. Passing back the last
        // one read decides between sleeping and only checking; a click in the list is read here
        // too and changes nothing.
        lu = widget_suivant(lu);
        if (lu == bouton_enregistrer) {
            const char* nom = fl_show_file_selector(titre_enregistrement, "", motif_enregistrement, "");
            if (nom != nullptr)
                enregistrer_message(nom, texte);
        }
        // The close control and Escape hide the window and queue it: taken as "Quit".
        if (lu == bouton_quitter || lu == fenetre)
            break;
    }
    fenetre->hide();
    // Deletes the list and both buttons with it, as children of the window.
    delete fenetre;
}

// ---- Hit test -----------------------------------------------------------------------

static bool entre(double v, double a, double b)
{
    // The bounds are included and may come in either order: 5 is between 8 and 2.
    return (a <= v && v <= b) || (b <= v && v <= a);
}

bool point_dans_segment(double x, double y, double x1, double y1, double x2, double y2, double t)
{
    const double epsilon = 1e-10;
    // Near vertical, the distance is simply the gap in x. The comparison with t is strict, so t =
    // 0 never hits, even on the line itself.
    if (std::fabs(x1 - x2) <= epsilon)
        return entre(y, y1, y2) && std::fabs(x - x1) < t;
    if (std::fabs(y1 - y2) <= epsilon)
        return entre(x, x1, x2) && std::fabs(y - y1) < t;
    // A sloped segment is hit only inside the box of its two ends: a point just past an end
    // misses, even when closer than t.
    if (!entre(x, x1, x2) || !entre(y, y1, y2))
        return false;
    const double longueur = std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2));
    if (longueur <= epsilon)
        return false;
    // Distance to the line: the cross product over the length. For (0,0)-(4,4) and the point (1,2)
    // it is 4 / 5.66, about 0.71: a hit with t = 1, a miss with t = 0.5.
    const double distance = std::fabs((x - x1) * (y1 - y2) - (y - y1) * (x1 - x2)) / longueur;
    return distance < t;
}
