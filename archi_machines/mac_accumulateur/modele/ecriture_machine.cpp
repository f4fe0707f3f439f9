// ecriture_machine.cpp — the machine file written by replacement, or in place.
#include "ecriture_machine.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ecriture_fichiers.h"

namespace {

const char* const prefixe_machine = "tarvik";

// Empties and writes the file itself. Never through a link, and never a FIFO: without a
// reader it fails at once (ENXIO), with one it is refused.
bool ecrire_en_place(int dossier, const String& base, const String& octets)
{
    const int descripteur = openat(dossier, base.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descripteur < 0)
        return false;
    struct stat etat;
    if (fstat(descripteur, &etat) != 0 || S_ISFIFO(etat.st_mode) || S_ISSOCK(etat.st_mode)
        || fcntl(descripteur, F_SETFL, fcntl(descripteur, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(descripteur);
        return false;
    }
    return terminer_fichier(descripteur, ecrire_tout(descripteur, octets.data(), octets.size()));
}

bool ecrire_dans(int dossier, const String& base, const String& octets)
{
    struct stat etat;
    const bool present = fstatat(dossier, base.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT)
        return false;
    // A link here is one that may not be followed: replaced as if no file were there.
    const bool existe = present && !S_ISLNK(etat.st_mode);
    if (existe && (S_ISDIR(etat.st_mode) || S_ISFIFO(etat.st_mode) || S_ISSOCK(etat.st_mode)))
        return false;
    if (existe && !S_ISREG(etat.st_mode))
        return ecrire_en_place(dossier, base, octets);

    String provisoire;
    // In place of a file: private until it holds the bytes and gets that file's permission
    // bits. A new file: 0666 less the umask, as any new file.
    const int descripteur = creer_provisoire(dossier, prefixe_machine, existe ? 0600 : 0666, provisoire);
    if (descripteur < 0) {
        if (existe && (errno == EACCES || errno == EPERM))
            return ecrire_en_place(dossier, base, octets);
        return false;
    }
    bool ecrit = ecrire_tout(descripteur, octets.data(), octets.size());
    // Best effort: a file system without permission bits keeps its own.
    if (ecrit && existe)
        (void)fchmod(descripteur, etat.st_mode & 07777);
    ecrit = terminer_fichier(descripteur, ecrit);
    if (ecrit && renameat(dossier, provisoire.c_str(), dossier, base.c_str()) == 0)
        return true;
    unlinkat(dossier, provisoire.c_str(), 0);
    return false;
}

}  // namespace

bool ecrire_fichier_machine(const String& nom, const String& octets)
{
    nom_a_ecrire cible;
    if (!suivre_liens_permis(nom, cible))
        return false;
    const String dossier_nom = dossier_de(cible.nom);
    const String base = cible.nom.substr(dossier_nom.size());
    if (base.empty())
        return false;
    // The folder is reached once by its name; the files in it by their short names.
    const int dossier = open(dossier_nom.empty() ? "." : dossier_nom.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dossier < 0)
        return false;
    const bool ecrit = ecrire_dans(dossier, base, octets);
    close(dossier);
    return ecrit;
}
