// ecriture_fichiers.cpp — links followed where they may be, new files beside a name, whole files.
#include "ecriture_fichiers.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <pthread.h>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sstream>
#include <unistd.h>

const char* const prefixe_provisoire = "biblio";

namespace {

// The new file that ecrire_fichier_entier is writing, for the handler of the signals that
// end the process: its folder and its name, valid while actif is 1.
volatile sig_atomic_t provisoire_actif = 0;
int provisoire_dossier = -1;
char provisoire_nom[128];

// Removes the new file being written, if any, then lets the signal end the process as it
// would have: its default action put back, the signal raised again takes it once the
// handler returns. Only async-signal-safe calls.
void retirer_provisoire_puis_finir(int numero)
{
    if (provisoire_actif != 0)
        unlinkat(provisoire_dossier, provisoire_nom, 0);
    struct sigaction defaut = {};
    defaut.sa_handler = SIG_DFL;
    sigemptyset(&defaut.sa_mask);
    sigaction(numero, &defaut, nullptr);
    raise(numero);
}

// Holds off SIGINT, SIGTERM and SIGHUP while the new file and its mark could disagree (made
// but not yet marked, renamed but still marked): a signal sent meanwhile waits, then is
// taken as soon as they agree, and the handler finds the file it must remove.
class signaux_retenus {
public:
    signaux_retenus()
    {
        sigset_t retenus;
        sigemptyset(&retenus);
        for (int numero : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&retenus, numero);
        pthread_sigmask(SIG_BLOCK, &retenus, &internal_avant);
    }
    ~signaux_retenus() { pthread_sigmask(SIG_SETMASK, &internal_avant, nullptr); }
    signaux_retenus(const signaux_retenus&) = delete;
    signaux_retenus& operator=(const signaux_retenus&) = delete;

private:
    sigset_t internal_avant;
};

// Marks the new file as being written (when its name fits), or no longer.
void marquer_provisoire(int dossier, const String& nom)
{
    if (nom.size() >= sizeof provisoire_nom)
        return;
    provisoire_actif = 0;
    provisoire_dossier = dossier;
    nom.copy(provisoire_nom, nom.size());
    provisoire_nom[nom.size()] = '\0';
    provisoire_actif = 1;
}

}  // namespace

void retirer_provisoires_sur_signal()
{
    struct sigaction action = {};
    action.sa_handler = retirer_provisoire_puis_finir;
    sigemptyset(&action.sa_mask);
    for (int numero : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction avant;
        // A signal ignored when the program started stays ignored.
        if (sigaction(numero, nullptr, &avant) == 0 && avant.sa_handler != SIG_IGN)
            sigaction(numero, &action, nullptr);
    }
}

namespace {

// Symbolic links followed at most, as the system does.
const int liens_max = 40;
// Names drawn at most before giving up the new file (each clash is one existing file).
const int tirages_max = 100;
const char* const suffixe_provisoire = ".tmp";
const int lettres_aleatoires = 6;
const char lettres[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Openings tried at most when the name changes under the opening (a link made meanwhile).
const int essais_ouverture = 4;

bool flot_ou_prise(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISSOCK(mode);
}

String nom_provisoire(const char* prefixe, std::mt19937& hasard)
{
    std::uniform_int_distribution<int> lettre(0, static_cast<int>(sizeof lettres) - 2);
    String nom = prefixe;
    for (int i = 0; i < lettres_aleatoires; ++i)
        nom += lettres[lettre(hasard)];
    return nom + suffixe_provisoire;
}

std::mt19937 hasard_neuf()
{
    // getentropy: the system's random bytes, in the C libraries of Linux and of WebAssembly.
    unsigned graine = 0;
    if (getentropy(&graine, sizeof graine) != 0)
        graine = static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(getpid());
    return std::mt19937(graine);
}

// The folder of nom, opened to reach its files by their short names; -1 when it cannot be.
int ouvrir_dossier(const String& dossier_nom)
{
    return open(dossier_nom.empty() ? "." : dossier_nom.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// A new empty file renamed over the link `base` of the folder: its descriptor, or -1.
int remplacer_lien(const String& nom)
{
    const String dossier_nom = dossier_de(nom);
    const String base = nom.substr(dossier_nom.size());
    const int dossier = ouvrir_dossier(dossier_nom);
    if (dossier < 0)
        return -1;
    String provisoire;
    int descripteur = creer_provisoire(dossier, prefixe_provisoire, 0666, provisoire);
    if (descripteur >= 0 && renameat(dossier, provisoire.c_str(), dossier, base.c_str()) != 0) {
        unlinkat(dossier, provisoire.c_str(), 0);
        close(descripteur);
        descripteur = -1;
    }
    close(dossier);
    return descripteur;
}

}  // namespace

bool lien_permis(const struct stat& lien, const struct stat& dossier, uid_t utilisateur)
{
    const bool partage = (dossier.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !partage || lien.st_uid == utilisateur || lien.st_uid == dossier.st_uid;
}

String dossier_de(const String& nom)
{
    const String::size_type barre = nom.rfind('/');
    return barre == String::npos ? String() : nom.substr(0, barre + 1);
}

bool suivre_liens_permis(const String& nom, nom_a_ecrire& resultat)
{
    String courant = nom;
    for (int i = 0; i <= liens_max; ++i) {
        struct stat lien;
        if (lstat(courant.c_str(), &lien) != 0 || !S_ISLNK(lien.st_mode)) {
            resultat = nom_a_ecrire{courant, false};
            return true;
        }
        const String dossier_nom = dossier_de(courant);
        struct stat dossier;
        if (stat(dossier_nom.empty() ? "." : dossier_nom.c_str(), &dossier) != 0)
            return false;
        if (!lien_permis(lien, dossier, geteuid())) {
            resultat = nom_a_ecrire{courant, true};
            return true;
        }
        if (i == liens_max)
            return false;
        char cible[PATH_MAX];
        const ssize_t longueur = readlink(courant.c_str(), cible, sizeof cible);
        if (longueur <= 0 || longueur == static_cast<ssize_t>(sizeof cible))
            return false;
        const String suite(cible, static_cast<String::size_type>(longueur));
        courant = suite[0] == '/' ? suite : dossier_nom + suite;
    }
    return false;
}

bool terminer_fichier(int descripteur, bool ecrit)
{
    if (ecrit && fsync(descripteur) != 0 && errno != EINVAL)
        ecrit = false;
    if (close(descripteur) != 0)
        ecrit = false;
    return ecrit;
}

int creer_provisoire(int dossier, const char* prefixe, mode_t mode, String& nom)
{
    std::mt19937 hasard = hasard_neuf();
    for (int i = 0; i < tirages_max; ++i) {
        nom = nom_provisoire(prefixe, hasard);
        const int descripteur = openat(dossier, nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descripteur >= 0 || errno != EEXIST)
            return descripteur;
    }
    return -1;
}

int ouvrir_en_ecriture(const String& nom)
{
    for (int essai = 0; essai < essais_ouverture; ++essai) {
        nom_a_ecrire cible;
        if (!suivre_liens_permis(nom, cible))
            return -1;
        if (cible.lien)
            return remplacer_lien(cible.nom);
        // Not a link when looked at: one made since is not followed (ELOOP), but looked at
        // again. A FIFO without a reader fails here (ENXIO) instead of waiting for one.
        const int descripteur =
            open(cible.nom.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (descripteur < 0 && errno == ELOOP)
            continue;
        if (descripteur < 0)
            return -1;
        struct stat etat;
        if (fstat(descripteur, &etat) != 0 || flot_ou_prise(etat.st_mode)
            || fcntl(descripteur, F_SETFL, fcntl(descripteur, F_GETFL) & ~O_NONBLOCK) != 0) {
            close(descripteur);
            return -1;
        }
        return descripteur;
    }
    return -1;
}

bool ecrire_fichier_entier(const String& nom, const String& octets)
{
    const String dossier_nom = dossier_de(nom);
    const String base = nom.substr(dossier_nom.size());
    if (base.empty())
        return false;
    const int dossier = ouvrir_dossier(dossier_nom);
    if (dossier < 0)
        return false;
    struct stat etat;
    bool ecrit = false;
    // A device is left as a FIFO is: renamed over, its entry would be lost (as root, /dev/null
    // itself).
    if (fstatat(dossier, base.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0
        || !(flot_ou_prise(etat.st_mode) || S_ISCHR(etat.st_mode) || S_ISBLK(etat.st_mode))) {
        String provisoire;
        int descripteur;
        {
            const signaux_retenus retenus;
            descripteur = creer_provisoire(dossier, prefixe_provisoire, 0666, provisoire);
            if (descripteur >= 0)
                marquer_provisoire(dossier, provisoire);
        }
        if (descripteur >= 0) {
            const bool rempli = terminer_fichier(descripteur, ecrire_tout(descripteur, octets.data(), octets.size()));
            const signaux_retenus retenus;
            ecrit = rempli && renameat(dossier, provisoire.c_str(), dossier, base.c_str()) == 0;
            if (!ecrit)
                unlinkat(dossier, provisoire.c_str(), 0);
            provisoire_actif = 0;
        }
    }
    close(dossier);
    return ecrit;
}

bool ecrire_fichier_entier(const String& nom, const std::function<void(std::ostream&)>& ecrire)
{
    std::ostringstream octets;
    ecrire(octets);
    return octets.good() && ecrire_fichier_entier(nom, octets.str());
}
