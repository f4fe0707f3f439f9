// ecriture_fichiers.h — writing files under a name in folders that other users share: which
// symbolic links may be followed, a new file made beside a name, a file opened for writing,
// and a whole file put under a name in one step. No window toolkit.
//
// Students share folders and teachers grade in them: a name there may be a link, a FIFO or a
// folder that someone else made. Every writer of the library keeps two rules:
// - A symbolic link is followed only where the system's protection of links allows it
//   (fs.protected_symlinks), whatever that setting is on the machine: when the folder that
//   holds the link is not both sticky and writable by all, or when the link belongs to the
//   user running the program (effective uid) or to the owner of that folder. A link that
//   may not be followed is a name like any other: it is replaced, never written through.
// - Nothing waits on a reader: a FIFO or a socket is never written as a file; the write
//   fails at once, as for a file that cannot be written.
#ifndef BIBLIO_ECRITURE_FICHIERS_H
#define BIBLIO_ECRITURE_FICHIERS_H

#include <cerrno>
#include <cstddef>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "Stringpp.h"

// The rule above for one link: `lien` and `dossier` as lstat and stat give them for the link
// and the folder that holds it, `utilisateur` the user who would follow it.
bool lien_permis(const struct stat& lien, const struct stat& dossier, uid_t utilisateur);

// Where a write to nom goes: nom itself, or the end of its chain of links followed as long
// as each link may be (see above) for the effective user. `lien` is true when `nom` is then
// a link that may not be followed, to be replaced. False on a loop (more than 40 links), a
// link that cannot be read, or a folder that cannot be looked at.
struct nom_a_ecrire {
    String nom;
    bool lien = false;
};
bool suivre_liens_permis(const String& nom, nom_a_ecrire& resultat);

// The folder part of a name, its final '/' included ("" for a name without one).
String dossier_de(const String& nom);

// Writes every byte, going on after short writes and interruptions; false on a write error.
// Defined here: the log's buffer calls it for every line it flushes.
inline bool ecrire_tout(int descripteur, const char* octets, std::size_t n)
{
    std::size_t ecrits = 0;
    while (ecrits < n) {
        const ssize_t e = ::write(descripteur, octets + ecrits, n - ecrits);
        if (e < 0 && errno == EINTR)
            continue;
        if (e <= 0)
            return false;
        ecrits += static_cast<std::size_t>(e);
    }
    return true;
}

// Flushes what was written to the disk and closes; false when the writing failed (ecrit
// false) or any of this did. A device that cannot be flushed (EINVAL) has received the
// bytes all the same.
bool terminer_fichier(int descripteur, bool ecrit);

// Creates a new file in the folder (a descriptor opened with O_PATH | O_DIRECTORY), with
// O_CREAT | O_EXCL, under a name no other file has: prefixe + 6 random letters or digits +
// ".tmp" (another name is drawn when one exists). Its descriptor, opened for writing, and
// its name in `nom`; -1 with errno set when no file can be made.
int creer_provisoire(int dossier, const char* prefixe, mode_t mode, String& nom);

// The prefix of the library's own new files, renamed onto their names at once.
extern const char* const prefixe_provisoire;

// Opens nom for writing, created (0666 less the umask) or emptied: through the links that
// may be followed; a link that may not be is replaced by a new empty file in one step (a
// new file renamed over it). A folder, a FIFO or a socket is refused without waiting, as is
// a name that cannot be created. The descriptor, blocking, or -1.
int ouvrir_en_ecriture(const String& nom);

// Puts the bytes under nom as a whole new file: written to a new file made exclusively in
// the same folder (see creer_provisoire), flushed to the disk, then renamed onto nom. What
// nom was (a file, a link, wherever it points) is replaced, never written through or
// followed; a folder, a FIFO, a socket or a device named nom is refused and left. A failure at any
// point removes the new file: nom stays as it was; a process that dies on the way leaves
// nom as it was too (and at worst a stray new file, none when a signal ends it after
// retirer_provisoires_sur_signal). The new file has 0666 less the umask. True when nom
// holds the bytes.
bool ecrire_fichier_entier(const String& nom, const String& octets);
// The same with the bytes that `ecrire` writes on the stream it is given (kept in memory
// until they are all written): for writers that write to a stream, as the exports do.
bool ecrire_fichier_entier(const String& nom, const std::function<void(std::ostream&)>& ecrire);

// Installs, for SIGINT, SIGTERM and SIGHUP (unless ignored), a handler that removes the new
// file ecrire_fichier_entier is writing, if any, before the signal ends the process as it
// would have: an interrupted program leaves no stray new file. For a program with a single
// thread writing.
void retirer_provisoires_sur_signal();

#endif
