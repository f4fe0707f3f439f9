// vues_simu.cpp — the program and memory lists of the simulator's window.
#include "vues_simu.h"

#include <cstdint>

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "decodage.h"
#include "desassemblage.h"
#include "nombres_texte.h"

// Both lists: a fixed-pitch font, and rows of a fixed height, so that a row's place is
// known without measuring the others.
static const Fl_Font police_listes = FL_COURIER;
static const Fl_Fontsize taille_listes = 13;
static const int hauteur_rangee = 17;
// The program view's gutter: the breakpoint's disc, then the current line's arrow.
static const int largeur_marge = 28;
static const int octets_par_rangee = 16;
// 65536 / 16 gives 4096 rows, the last one starting at $FFF0.
static const int nombre_rangees = 65536 / octets_par_rangee;

static const Fl_Color couleur_bande = fl_rgb_color(200, 220, 255);
// The line of the remark chosen in the list of the checks' remarks.
static const Fl_Color couleur_remarque = fl_rgb_color(255, 200, 150);
static const Fl_Color couleur_ecrit_fond = fl_rgb_color(255, 240, 140);
static const Fl_Color couleur_modifie = fl_rgb_color(0, 60, 200);
static const Fl_Color couleur_ecrit = fl_rgb_color(200, 0, 0);

// Items are row numbers plus one, so that no row is the null item.
static void* item_de(int rangee)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(rangee) + 1);
}
static int rangee_de(void* item)
{
    // Undoes item_de: item 1 is row 0. A null item would come out as -1, so callers test for null
    // first where it can occur.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(item) - 1);
}

// The width of one character of the lists' font (a display is there when lists draw).
static int largeur_caractere()
{
    // The font has to be selected before fl_width can measure in it, and it stays selected for
    // whatever is drawn next.
    fl_font(police_listes, taille_listes);
    // fl_width returns a fraction; adding 0.5 before the cast rounds it, so 7.8 becomes 8 pixels
    // and not 7.
    return static_cast<int>(fl_width('0') + 0.5);
}

// ---- Rows ---------------------------------------------------------------------------

liste_rangees::liste_rangees(int x, int y, int w, int h) : Fl_Browser_(x, y, w, h)
{
    type(FL_NORMAL_BROWSER);
    color(FL_WHITE);
    textfont(police_listes);
    textsize(taille_listes);
}

int liste_rangees::rangee_sous(int y)
{
    void* item = find_item(y);
    return item != nullptr ? rangee_de(item) : -1;
}

void liste_rangees::redessiner_rangee(int n)
{
    // The bounds test lets callers pass -1 for "no mark", or a row of an emptied list, without
    // building an item for it.
    if (n >= 0 && n < nombre())
        redraw_line(item_de(n));
}

bool liste_rangees::rangee_montree(int n) const
{
    return n >= 0 && n < nombre() && displayed(item_de(n));
}

void liste_rangees::rangee_en_haut(int n)
{
    // All rows have one height, so the scroll offset is a product: row 10 goes to pixel 170. A
    // negative row means the top.
    position(n > 0 ? n * hauteur_rangee : 0);
}

void liste_rangees::montrer_rangee(int n)
{
    if (n >= 0 && n < nombre() && !displayed(item_de(n)))
        display(item_de(n));
}

void* liste_rangees::item_first() const
{
    // Null tells the browser that the list is empty; no row is then drawn, which is why the
    // drawing methods can use the session without testing it.
    return nombre() > 0 ? item_de(0) : nullptr;
}

void* liste_rangees::item_next(void* item) const
{
    const int suivante = rangee_de(item) + 1;
    return suivante < nombre() ? item_de(suivante) : nullptr;
}

void* liste_rangees::item_prev(void* item) const
{
    const int precedente = rangee_de(item) - 1;
    return precedente >= 0 ? item_de(precedente) : nullptr;
}

void* liste_rangees::item_last() const
{
    return nombre() > 0 ? item_de(nombre() - 1) : nullptr;
}

int liste_rangees::item_height(void*) const
{
    return hauteur_rangee;
}

int liste_rangees::item_width(void*) const
{
    return largeur();
}

void liste_rangees::item_draw(void* item, int x, int y, int w, int h) const
{
    dessiner_rangee(rangee_de(item), x, y, w, h);
}

int liste_rangees::full_height() const
{
    // Computed from the row count, so the browser need not walk the items to size its scrollbar:
    // 4096 memory rows make 69632 pixels.
    return nombre() * hauteur_rangee;
}

int liste_rangees::full_width() const
{
    return largeur();
}

int liste_rangees::incr_height() const
{
    return hauteur_rangee;
}

// ---- Program view ---------------------------------------------------------------------

vue_programme::vue_programme(int x, int y, int w, int h) : liste_rangees(x, y, w, h)
{
}

int vue_programme::nombre() const
{
    return internal_seance != nullptr ? static_cast<int>(internal_seance->lignes().size()) : 0;
}

int vue_programme::largeur() const
{
    // With 8-pixel characters and a longest line of 40, this is 28 + 320 + 4 = 352 pixels. The
    // length counts bytes, so a multibyte character only makes the list wider than needed.
    return largeur_marge + static_cast<int>(internal_plus_longue) * largeur_caractere() + 4;
}

void vue_programme::montrer(const seance_simu* seance)
{
    internal_seance = seance;
    // The marks are indexes into the previous session's lines and would point at unrelated ones in
    // the new list.
    internal_courante = -1;
    internal_remarquee = -1;
    internal_cliquee = -1;
    internal_plus_longue = 0;
    if (seance != nullptr)
        for (const ligne_programme& ligne : seance->lignes())
            if (ligne.texte.size() > internal_plus_longue)
                internal_plus_longue = ligne.texte.size();
    // Items are only row numbers, so the browser cannot tell the new list from the old one by
    // itself; this makes it drop what it remembers before the scroll positions are reset.
    new_list();
    position(0);
    hposition(0);
    redraw();
}

// Moves a line's mark (-1: none) and scrolls the line into view when it is not: a third
// down the list, so that the lines after it show too.
void vue_programme::deplacer_marque(int& marquee, int ligne)
{
    // An unchanged mark does not scroll, so the list stays where the user has moved it.
    if (ligne == marquee)
        return;
    // The old row is redrawn before marquee is overwritten, since its number is lost afterwards
    // and its band would stay on screen.
    redessiner_rangee(marquee);
    marquee = ligne >= 0 && ligne < nombre() ? ligne : -1;
    if (marquee < 0)
        return;
    if (!rangee_montree(marquee)) {
        int x, y, w, h;
        bbox(x, y, w, h);
        // With an inner height of 340 pixels, 340 / 17 / 3 leaves 6 rows above the marked one.
        // Near the start the result is negative and the list goes to its top.
        rangee_en_haut(marquee - h / hauteur_rangee / 3);
    }
    redessiner_rangee(marquee);
}

void vue_programme::ligne_courante(int ligne)
{
    deplacer_marque(internal_courante, ligne);
}

void vue_programme::ligne_remarquee(int ligne)
{
    deplacer_marque(internal_remarquee, ligne);
}

int vue_programme::handle(int evenement)
{
    const bool gauche = Fl::event_button() == FL_LEFT_MOUSE;
    if (gauche && (evenement == FL_PUSH || evenement == FL_DRAG || evenement == FL_RELEASE)) {
        int x, y, w, h;
        bbox(x, y, w, h);
        // Only the row area is handled here; the scrollbars, the keyboard and other buttons keep
        // the base class's behaviour.
        if (Fl::event_inside(x, y, w, h)) {
            if (evenement == FL_PUSH) {
                const int rangee = rangee_sous(Fl::event_y());
                if (rangee >= 0) {
                    // Stored before the callback runs, because the callback reads it through
                    // ligne_cliquee(). A click below the last row changes nothing and calls
                    // nothing.
                    internal_cliquee = rangee;
                    do_callback();
                }
            }
            // The click that set a breakpoint selects nothing.
            return 1;
        }
    }
    return Fl_Browser_::handle(evenement);
}

void vue_programme::dessiner_rangee(int n, int x, int y, int w, int h) const
{
    const std::size_t ligne = static_cast<std::size_t>(n);
    // A line that is both current and remarked gets the blue band alone.
    if (n == internal_remarquee && n != internal_courante) {
        fl_color(couleur_remarque);
        fl_rectf(x, y, w, h);
    }
    if (n == internal_courante) {
        fl_color(couleur_bande);
        fl_rectf(x, y, w, h);
        // The arrow, after the breakpoint's place.
        fl_color(FL_BLUE);
        const int milieu = y + h / 2;
        fl_polygon(x + 15, milieu - 5, x + 15, milieu + 5, x + 23, milieu);
    }
    if (internal_seance->point_arret(ligne)) {
        fl_color(FL_RED);
        // In a 17-pixel row the 11-pixel disc starts 3 pixels down. It ends at x + 13, before the
        // arrow at x + 15, so both can show on one line.
        fl_pie(x + 2, y + (h - 11) / 2, 11, 11, 0, 360);
    }
    fl_font(police_listes, taille_listes);
    fl_color(internal_seance->lignes()[ligne].instruction ? FL_FOREGROUND_COLOR : FL_DARK3);
    // fl_draw takes the baseline, so the descent is kept free above the row's bottom edge.
    fl_draw(internal_seance->lignes()[ligne].texte.c_str(), x + largeur_marge, y + h - fl_descent() - 1);
}

// ---- Memory view ----------------------------------------------------------------------

vue_memoire::vue_memoire(int x, int y, int w, int h) : liste_rangees(x, y, w, h)
{
}

int vue_memoire::nombre() const
{
    return internal_seance != nullptr ? nombre_rangees : 0;
}

// With 8-pixel characters this is 54 * 8 + 6 = 438, exactly where the ground of the last byte ends
// in dessiner_rangee.
int vue_memoire::largeur() const
{
    // "$AAAA:" then " BB" for each byte.
    return (6 + 3 * octets_par_rangee) * largeur_caractere() + 6;
}

void vue_memoire::montrer(const seance_simu* seance)
{
    internal_seance = seance;
    new_list();
    position(0);
    rafraichir();
}

void vue_memoire::rafraichir()
{
    redraw();
}

void vue_memoire::aller_a(uint16_t adresse)
{
    rangee_en_haut(adresse / octets_par_rangee);
}

void vue_memoire::rendre_visible(uint16_t adresse)
{
    montrer_rangee(adresse / octets_par_rangee);
}

void vue_memoire::dessiner_rangee(int rangee, int x, int y, int, int h) const
{
    const machine_acc& machine = internal_seance->machine();
    fl_font(police_listes, taille_listes);
    const int car = largeur_caractere();
    const int base = y + h - fl_descent() - 1;
    // The last row gives 4095 * 16 = 65520, and adding up to 15 reaches $FFFF, so neither cast to
    // 16 bits wraps.
    const uint16_t premiere = static_cast<uint16_t>(rangee * octets_par_rangee);
    fl_color(FL_DARK3);
    fl_draw(("$" + hexa(premiere, 4) + ":").c_str(), x + 2, base);
    for (int k = 0; k < octets_par_rangee; ++k) {
        const uint16_t adresse = static_cast<uint16_t>(premiere + k);
        // The address takes 6 columns and a blank, then each byte takes 3: at 8 pixels a
        // character, byte 0 starts at x + 58 and byte 1 at x + 82.
        const int gauche = x + 2 + (7 + 3 * k) * car;
        const unsigned marques = internal_seance->marques_octet(adresse);
        const bool ecrit = (marques & octet_ecrit) != 0;
        if (ecrit || (marques & octet_pc) != 0) {
            fl_color(ecrit ? couleur_ecrit_fond : couleur_bande);
            // The ground starts half a character early and is as wide as the step between bytes,
            // so the bytes of one instruction form an unbroken band.
            fl_rectf(gauche - car / 2, y, 3 * car, h);
        }
        const uint8_t octet = machine.octet(adresse);
        // The last write wins over a mere change, in the text as in the ground; a changed byte at
        // PC keeps its blue text on the band.
        fl_color(ecrit ? couleur_ecrit : (marques & octet_modifie) != 0 ? couleur_modifie : FL_FOREGROUND_COLOR);
        // Chosen again for each byte, or the bold of a written byte would carry over to those
        // after it.
        fl_font(ecrit ? FL_COURIER_BOLD : police_listes, taille_listes);
        fl_draw(hexa(octet, 2).c_str(), gauche, base);
    }
}
