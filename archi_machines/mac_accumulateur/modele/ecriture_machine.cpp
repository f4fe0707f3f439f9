// ecriture_machine.cpp — the machine file written by replacement, or in place.
#include "ecriture_machine.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Symbolic links followed at most, as the system does.
const int liens_max = 40;
// Names drawn at most before giving up the new file (each clash is one existing file).
const int tirages_max = 100;
const char* const prefixe_provisoire = "tarvik";
const char* const suffixe_provisoire = ".tmp";
const int lettres_aleatoires = 6;
const char lettres[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The folder part of a name, its final '/' included ("" for a name without one).
String dossier_de(const String& nom)
{
    const String::size_type barre = nom.rfind('/');
    return barre == String::npos ? String() : nom.substr(0, barre + 1);
}

// Follows nom's chain of symbolic links to the name of what it designates (which may not
// exist yet). False on a loop or a link that cannot be read.
bool suivre_liens(String& nom)
{
    for (int i = 0; i < liens_max; ++i) {
        struct stat etat;
        if (lstat(nom.c_str(), &etat) != 0 || !S_ISLNK(etat.st_mode))
            return true;
        char lien[PATH_MAX];
        const ssize_t longueur = readlink(nom.c_str(), lien, sizeof lien);
        if (longueur <= 0 || longueur == static_cast<ssize_t>(sizeof lien))
            return false;
        const String cible(lien, static_cast<String::size_type>(longueur));
        nom = cible[0] == '/' ? cible : dossier_de(nom) + cible;
    }
    return false;
}

// Writes every byte to the descriptor, going on after short writes and interruptions.
bool ecrire_tout(int descripteur, const String& octets)
{
    String::size_type ecrits = 0;
    while (ecrits < octets.size()) {
        const ssize_t n = write(descripteur, octets.data() + ecrits, octets.size() - ecrits);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        ecrits += static_cast<String::size_type>(n);
    }
    return true;
}

// Flushes what was written to the disk and closes; false when the writing failed (ecrit
// false) or any of this did. A device that cannot be flushed (EINVAL) has received the
// bytes all the same.
bool terminer(int descripteur, bool ecrit)
{
    if (ecrit && fsync(descripteur) != 0 && errno != EINVAL)
        ecrit = false;
    if (close(descripteur) != 0)
        ecrit = false;
    return ecrit;
}

bool ecrire_en_place(int dossier, const String& base, const String& octets)
{
    const int descripteur = openat(dossier, base.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return descripteur >= 0 && terminer(descripteur, ecrire_tout(descripteur, octets));
}

String nom_provisoire(std::mt19937& hasard)
{
    std::uniform_int_distribution<int> lettre(0, static_cast<int>(sizeof lettres) - 2);
    String nom = prefixe_provisoire;
    for (int i = 0; i < lettres_aleatoires; ++i)
        nom += lettres[lettre(hasard)];
    return nom + suffixe_provisoire;
}

std::mt19937 hasard_neuf()
{
    unsigned graine = 0;
    if (getrandom(&graine, sizeof graine, 0) != static_cast<ssize_t>(sizeof graine))
        graine = static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(getpid());
    return std::mt19937(graine);
}

// Creates a new file in the folder under a free name; its descriptor, or -1 with errno set.
int creer_provisoire(int dossier, mode_t mode, String& nom)
{
    std::mt19937 hasard = hasard_neuf();
    for (int i = 0; i < tirages_max; ++i) {
        nom = nom_provisoire(hasard);
        const int descripteur = openat(dossier, nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descripteur >= 0 || errno != EEXIST)
            return descripteur;
    }
    return -1;
}

bool ecrire_dans(int dossier, const String& base, const String& octets)
{
    struct stat etat;
    const bool existe = fstatat(dossier, base.c_str(), &etat, 0) == 0;
    if (!existe && errno != ENOENT)
        return false;
    if (existe && S_ISDIR(etat.st_mode))
        return false;
    if (existe && !S_ISREG(etat.st_mode))
        return ecrire_en_place(dossier, base, octets);

    String provisoire;
    // In place of a file: private until it holds the bytes and gets that file's permission
    // bits. A new file: 0666 less the umask, as any new file.
    const int descripteur = creer_provisoire(dossier, existe ? 0600 : 0666, provisoire);
    if (descripteur < 0) {
        if (existe && (errno == EACCES || errno == EPERM))
            return ecrire_en_place(dossier, base, octets);
        return false;
    }
    bool ecrit = ecrire_tout(descripteur, octets);
    // Best effort: a file system without permission bits keeps its own.
    if (ecrit && existe)
        (void)fchmod(descripteur, etat.st_mode & 07777);
    ecrit = terminer(descripteur, ecrit);
    if (ecrit && renameat(dossier, provisoire.c_str(), dossier, base.c_str()) == 0)
        return true;
    unlinkat(dossier, provisoire.c_str(), 0);
    return false;
}

}  // namespace

bool ecrire_fichier_machine(const String& nom, const String& octets)
{
    String cible = nom;
    if (!suivre_liens(cible))
        return false;
    const String dossier_nom = dossier_de(cible);
    const String base = cible.substr(dossier_nom.size());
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
