// messages.h — a text for the user: written on a stream, then shown in a box when the
// program has a way to show one.
#ifndef BIBLIO_MESSAGES_H
#define BIBLIO_MESSAGES_H

#include <ostream>

#include "Stringpp.h"

// Shows a text in a modal box and returns when the user has closed it.
typedef void (*afficheur_messages)(const String& texte);

// The displayer that signaler uses from now on; null (the start) shows nothing, so that a
// program without windows never blocks. A program with windows installs fl_show_Smessages
// or a displayer of its own.
void installer_afficheur(afficheur_messages afficheur);

// Writes the text and a line end on the stream and flushes it, then shows the text with
// the installed displayer: the stream has it even when the box never closes.
void signaler(std::ostream& flux, const String& texte);

#endif
