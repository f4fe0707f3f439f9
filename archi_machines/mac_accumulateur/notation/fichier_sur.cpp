// fichier_sur.cpp — a file read whole without waiting, its descriptor closed with its scope.
#include "fichier_sur.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "flux_texte.h"

descripteur::~descripteur()
{
    if (fd >= 0)
        ::close(fd);
}

String message_systeme(int numero)
{
    return std::strerror(numero);
}

bool lire_fichier_sur(int dossier, const String& nom, uint64_t taille_max, String& contenu, String& erreur,
                      bool suivre_lien)
{
    // The name looked at before it is opened: a FIFO or a device is never opened.
    int lu = -1;
    const refus_lecture refus = ouvrir_fichier_ordinaire(dossier, nom, suivre_lien, lu);
    // The error number is kept at once, because the calls that follow may change errno before the
    // message for an unreadable file is built.
    const int numero = errno;
    // The descriptor gets its owner before the switch, so that each return below closes it.
    const descripteur ouvert(lu);
    switch (refus) {
    case refus_lecture::aucun:
        break;
    case refus_lecture::lien:
        erreur = "lien symbolique non suivi";
        return false;
    case refus_lecture::introuvable:
        erreur = "fichier introuvable";
        return false;
    case refus_lecture::dossier:
    case refus_lecture::pas_un_fichier:
        erreur = "pas un fichier ordinaire";
        return false;
    case refus_lecture::illisible:
        erreur = "fichier illisible : " + message_systeme(numero);
        return false;
    }
    struct stat etat;
    // These checks bear on the open descriptor, not on the name, so they describe the very file
    // that is read even if the name has since been given to another.
    if (::fstat(ouvert.fd, &etat) != 0) {
        erreur = "fichier illisible : " + message_systeme(errno);
        return false;
    }
    if (!S_ISREG(etat.st_mode)) {
        erreur = "pas un fichier ordinaire";
        return false;
    }
    auto trop_grand = [&](uint64_t taille) {
        erreur = "fichier trop grand : " + std::to_string(taille) + " octets (" + std::to_string(taille_max) + " au plus)";
        return false;
    };
    if (static_cast<uint64_t>(etat.st_size) > taille_max)
        return trop_grand(static_cast<uint64_t>(etat.st_size));
    // A refusal before this point leaves contenu as the caller gave it; a failure after it leaves
    // what was read so far, so contenu counts only when true is returned.
    contenu.clear();
    char bloc[65536];
    while (true) {
        const ssize_t lus = ::read(ouvert.fd, bloc, sizeof bloc);
        if (lus < 0 && errno == EINTR)
            continue;
        if (lus < 0) {
            erreur = "fichier illisible : " + message_systeme(errno);
            return false;
        }
        if (lus == 0)
            return true;
        // The cap is checked after each block, so contenu exceeds it by at most one block (65536
        // bytes) before the refusal.
        contenu.append(bloc, static_cast<std::size_t>(lus));
        // A file that grows while it is read.
        if (contenu.size() > taille_max)
            return trop_grand(contenu.size());
    }
}

String lignes_lf(const String& texte)
{
    String resultat;
    resultat.reserve(texte.size());
    // A '\r' is dropped only when '\n' comes right after it: "a\r\n" gives "a\n", a lone '\r'
    // stays, and "\r\r\n" gives "\r\n".
    for (std::size_t k = 0; k < texte.size(); ++k)
        if (!(texte[k] == '\r' && k + 1 < texte.size() && texte[k + 1] == '\n'))
            resultat += texte[k];
    return resultat;
}
