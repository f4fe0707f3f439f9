// vues_simu.h — the two lists of the simulator's window, drawn from the session as they
// scroll (no text is kept per row, so that a refresh costs the visible rows only): the
// program's lines with their breakpoints and the current line, and the memory, 16 bytes a
// row.
#ifndef FENETRE_VUES_SIMU_H
#define FENETRE_VUES_SIMU_H

#include <cstdint>

#include <FL/Fl_Browser_.H>

#include "seance_simu.h"

// A list of rows of one height in a fixed-pitch font, each drawn by the subclass from its
// number (items are row numbers; nothing is kept per row).
class liste_rangees : public Fl_Browser_ {
public:
    liste_rangees(int x, int y, int w, int h);

protected:
    // The rows there are, and the widest row's width in pixels.
    virtual int nombre() const = 0;
    virtual int largeur() const = 0;
    // Draws row n in the box x, y, w, h.
    virtual void dessiner_rangee(int n, int x, int y, int w, int h) const = 0;
    // The row under the pixel ordinate y, or -1.
    int rangee_sous(int y);
    void redessiner_rangee(int n);
    bool rangee_montree(int n) const;
    // Scrolls so that row n is at the top, or is shown.
    void rangee_en_haut(int n);
    void montrer_rangee(int n);

    void* item_first() const override;
    void* item_next(void* item) const override;
    void* item_prev(void* item) const override;
    void* item_last() const override;
    int item_height(void* item) const override;
    int item_width(void* item) const override;
    void item_draw(void* item, int x, int y, int w, int h) const override;
    int full_height() const override;
    int full_width() const override;
    int incr_height() const override;
};

// The program's lines. In the gutter a red disc marks a breakpoint; the current line (the
// instruction at PC) lies on a blue band with an arrow. A click on a line is reported
// through the widget queue (the default callback), ligne_cliquee() then telling which line
// it was.
class vue_programme : public liste_rangees {
public:
    vue_programme(int x, int y, int w, int h);

    // The session's lines, shown from the top; the session must outlive the view.
    void montrer(const seance_simu* seance);
    // Moves the current line's mark (-1: none) and scrolls it into view when it is not.
    void ligne_courante(int ligne);
    // Marks the line of the remark chosen (-1: none), a band of its own under the current
    // line's, and scrolls it into view when it is not.
    void ligne_remarquee(int ligne);
    // The line of the last click, -1 when none.
    int ligne_cliquee() const { return internal_cliquee; }
    // Redraws one line (after its breakpoint changed).
    void redessiner_ligne(int ligne) { redessiner_rangee(ligne); }

    int handle(int evenement) override;

protected:
    int nombre() const override;
    int largeur() const override;
    void dessiner_rangee(int n, int x, int y, int w, int h) const override;

private:
    void deplacer_marque(int& marquee, int ligne);

    const seance_simu* internal_seance = nullptr;
    int internal_courante = -1;
    int internal_remarquee = -1;
    int internal_cliquee = -1;
    std::size_t internal_plus_longue = 0;
};

// The 65536 bytes of memory, 16 a row ("$AAAA: BB BB ..."): a byte that differs from the
// memory the run started from in blue, the byte the last step wrote in red on a yellow
// ground, the bytes of the instruction at PC on a blue ground.
class vue_memoire : public liste_rangees {
public:
    vue_memoire(int x, int y, int w, int h);

    // The session shown; it must outlive the view.
    void montrer(const seance_simu* seance);
    // Redraws, each byte with the session's marks (the last step's write, a byte changed, PC).
    void rafraichir();
    // The row of the address at the top.
    void aller_a(uint16_t adresse);
    // Scrolls only when the address's row is not shown.
    void rendre_visible(uint16_t adresse);

protected:
    int nombre() const override;
    int largeur() const override;
    void dessiner_rangee(int n, int x, int y, int w, int h) const override;

private:
    const seance_simu* internal_seance = nullptr;
};

#endif
