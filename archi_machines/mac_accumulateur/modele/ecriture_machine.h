// ecriture_machine.h — writing the machine file under its name: an existing machine file is
// replaced whole or left as it was, except where it can only be rewritten in place (below).
//
// ecrire_fichier_machine(nom, octets) writes the bytes, unchanged, to the file that nom
// designates: nom itself, or the end of its chain of symbolic links (the links stay, their
// target gets the bytes). It returns true when every byte reached that file.
//
// Links are followed only where they may be (ecriture_fichiers.h, as the system's
// protection of links in shared folders has it): a link in a sticky folder writable by all
// that belongs neither to the user running the program nor to the folder's owner is not
// followed but replaced by the new machine file, where the folder lets it be replaced; the
// file it points to is never touched.
//
// - Replacement (the usual way): the bytes go to a new file in the target's own folder,
//   named "tarvik" + 6 random letters or digits + ".tmp" and created exclusively (another
//   name is drawn when one exists), so that no leftover file, from a killed run or any
//   other, can block a run, and the name is short whatever the length of nom. The file
//   is written through the descriptor that created it, given the permission bits of the
//   file it replaces (a new machine file gets 0666 less the umask, as any new file),
//   flushed to the disk, and renamed over the target in one step. A failure at any point
//   removes it and leaves the target as it was; a crash leaves the old file or the new
//   one whole, never an empty or partial one (at worst a stray "tarvik*.tmp" file). The
//   new file is a new file: a hard link to the old one keeps the old bytes.
// - In place: when the folder refuses new files (permission) but the target exists and can
//   be written, the target itself is emptied and written. Every write is still checked and
//   a failure reported, but a failure there (disk full, file size limit) can leave it
//   partial.
// - A target that is not a regular file: a folder, a FIFO or a socket is refused at once (no
//   wait for a reader); a device such as /dev/null is written in place, never replaced by a
//   file. Writes in place never go through a link.
#ifndef MODELE_ECRITURE_MACHINE_H
#define MODELE_ECRITURE_MACHINE_H

#include "Stringpp.h"

bool ecrire_fichier_machine(const String& nom, const String& octets);

#endif
