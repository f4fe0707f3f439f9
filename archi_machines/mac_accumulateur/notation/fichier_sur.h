// fichier_sur.h — a file the grader reads, read whole and safely: an exercise file and a
// submission's source alike. A FIFO or a device is never opened (nothing waits on it), a
// symbolic link is followed only where the person named the file, and no file is read past
// a size cap, even one that grows while it is read. With it, the descriptor that closes
// itself and the system's text for an error number, which the readers of folders share.
#ifndef NOTATION_FICHIER_SUR_H
#define NOTATION_FICHIER_SUR_H

#include <cstdint>

#include "Stringpp.h"

// A descriptor closed with its scope (none when negative).
struct descripteur {
    int fd;
    explicit descripteur(int d) : fd(d) {}
    ~descripteur();
    descripteur(const descripteur&) = delete;
    descripteur& operator=(const descripteur&) = delete;
};

// The system's text for an error number ("Permission denied").
String message_systeme(int numero);

// A regular file read whole, never waiting: nom in the folder (a descriptor; AT_FDCWD for
// the current one) looked at first, so that a FIFO or a device is never opened, then opened
// with O_NONBLOCK, and O_NOFOLLOW unless suivre_lien (a name the person gave), and checked
// a regular file of at most taille_max bytes (ouvrir_fichier_ordinaire). False with the
// reason: "lien symbolique non suivi", "pas un fichier ordinaire", "fichier trop grand : N
// octets (M au plus)", "fichier introuvable", "fichier illisible : " and the system's.
bool lire_fichier_sur(int dossier, const String& nom, uint64_t taille_max, String& contenu, String& erreur,
                      bool suivre_lien = false);

// CR LF read as '\n', every other byte unchanged, as text files are read.
String lignes_lf(const String& texte);

#endif
