// formspp_affichage.h — the display the form helpers need, FLTK's message box, and the
// forms read queue that every window loop of the library reads.
#ifndef BIBLIO_FORMSPP_AFFICHAGE_H
#define BIBLIO_FORMSPP_AFFICHAGE_H

#include "Stringpp.h"

class Fl_Widget;

// True when an X display can be opened; the first call opens it for FLTK (or takes the one
// FLTK has already opened) and the answer is kept. Without a display no window or box is
// ever attempted, so that batch runs never block: the callers' texts still go to the
// standard streams.
bool affichage_disponible();

// Shows the text literally ('%' included) in FLTK's modal message box and returns when the
// user has closed it; does nothing when no display is available.
void fl_show_Smessages(const String& texte);

// The next widget from the forms read queue, or null. Sleeps until the next event when the
// previous pass read none (precedent null); right after a widget was read it only takes
// what is pending, since others may still be queued and the queue does not wake a wait.
// A window loop calls it with what it returned last: an idle window uses no processor.
Fl_Widget* widget_suivant(Fl_Widget* precedent);

#endif
