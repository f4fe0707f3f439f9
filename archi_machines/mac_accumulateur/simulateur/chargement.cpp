// chargement.cpp — checking and loading a machine file.
#include "chargement.h"

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "flux_texte.h"

namespace {

// The checks of the header, for a file of taille bytes that begins with it: at least the
// header, its length field at least 4 and equal to the size. True when they pass.
bool entete_accepte(const unsigned char* entete, uint64_t taille, resultat_chargement& resultat)
{
    resultat.taille_fichier = taille;
    if (taille < static_cast<uint64_t>(taille_entete)) {
        resultat.refus = refus_machine::trop_court;
        return false;
    }
    resultat.longueur = lire_entete(entete).longueur;
    if (resultat.longueur < taille_entete)
        resultat.refus = refus_machine::longueur_trop_petite;
    else if (resultat.longueur != taille)
        resultat.refus = refus_machine::longueur_differente;
    return resultat.refus == refus_machine::aucun;
}

// Reads an accepted file, from its start, with the model's reader. Every byte the length
// announces, up to $FFFF, must come: a file cut while it was read is refused like a file
// whose length is wrong.
void lire_programme(std::istream& f, const unsigned char* entete, programme_machine& programme,
                    resultat_chargement& resultat)
{
    list_acc_tpe_ligne aucune_ligne;
    acc_tpen_fichier lecteur(aucune_ligne);
    const unsigned places = lecteur.read_machine(f, reinterpret_cast<char*>(programme.image.data()));
    programme.adresse_chargement = lire_entete(entete).adresse_chargement;
    programme.longueur = resultat.longueur;
    programme.octets_places = places;
    const uint32_t attendus = std::min<uint32_t>(resultat.longueur - taille_entete,
                                                 taille_image - programme.adresse_chargement);
    if (places != attendus) {
        resultat.refus = f.bad() ? refus_machine::illisible : refus_machine::longueur_differente;
        resultat.taille_fichier = taille_entete + places;
    }
}

// The file's first bytes, as many as its size says but never more than 65536 (a longer file
// cannot match its 16-bit length field, and is refused from its size); false on a read error.
bool lire_debut(int descripteur, String& octets)
{
    char bloc[8192];
    while (octets.size() < static_cast<std::size_t>(taille_image)) {
        const std::size_t voulus = std::min(sizeof bloc, static_cast<std::size_t>(taille_image) - octets.size());
        const ssize_t lus = ::read(descripteur, bloc, voulus);
        if (lus < 0 && errno == EINTR)
            continue;
        if (lus < 0)
            return false;
        if (lus == 0)
            break;
        octets.append(bloc, static_cast<std::size_t>(lus));
    }
    return true;
}

}  // namespace

refus_machine refus_ouverture(refus_lecture refus)
{
    switch (refus) {
    case refus_lecture::aucun:
        return refus_machine::aucun;
    case refus_lecture::introuvable:
        return refus_machine::introuvable;
    case refus_lecture::dossier:
        return refus_machine::dossier;
    case refus_lecture::pas_un_fichier:
        return refus_machine::pas_un_fichier;
    case refus_lecture::illisible:
    case refus_lecture::lien:
        break;
    }
    return refus_machine::illisible;
}

String texte_refus_ouverture(refus_machine refus, const char* introuvable, const char* dossier)
{
    switch (refus) {
    case refus_machine::introuvable:
        return introuvable;
    case refus_machine::dossier:
        return dossier;
    case refus_machine::pas_un_fichier:
        return "pas un fichier ordinaire";
    case refus_machine::illisible:
        return "lecture impossible";
    default:
        return String();
    }
}

resultat_chargement charger_fichier_machine(const String& nom, programme_machine& programme)
{
    resultat_chargement resultat;
    int descripteur;
    if ((resultat.refus = refus_ouverture(ouvrir_fichier_ordinaire(nom, descripteur))) != refus_machine::aucun)
        return resultat;
    String octets;
    struct stat etat;
    if (fstat(descripteur, &etat) != 0 || !lire_debut(descripteur, octets))
        resultat.refus = refus_machine::illisible;
    ::close(descripteur);
    if (resultat.refus != refus_machine::aucun)
        return resultat;
    const uint64_t taille = static_cast<uint64_t>(etat.st_size);
    if (octets.size() < static_cast<std::size_t>(taille_entete)) {
        // Fewer than 4 bytes came: a short file, or one cut since it was looked at.
        resultat.taille_fichier = taille;
        resultat.refus = taille >= taille_entete ? refus_machine::illisible : refus_machine::trop_court;
        return resultat;
    }
    const auto entete = reinterpret_cast<const unsigned char*>(octets.data());
    if (!entete_accepte(entete, taille, resultat))
        return resultat;
    std::istringstream f(octets);
    lire_programme(f, entete, programme, resultat);
    return resultat;
}

resultat_chargement charger_octets_machine(const String& octets, programme_machine& programme)
{
    resultat_chargement resultat;
    const auto entete = reinterpret_cast<const unsigned char*>(octets.data());
    if (!entete_accepte(entete, octets.size(), resultat))
        return resultat;
    std::istringstream f(octets);
    lire_programme(f, entete, programme, resultat);
    return resultat;
}

String message_refus(const resultat_chargement& resultat)
{
    const String longueur = unslong2S(resultat.longueur);
    const String taille = std::to_string(resultat.taille_fichier);
    switch (resultat.refus) {
    case refus_machine::aucun:
        return String();
    case refus_machine::introuvable:
    case refus_machine::dossier:
    case refus_machine::pas_un_fichier:
    case refus_machine::illisible:
        return texte_refus_ouverture(resultat.refus, "fichier introuvable", "c'est un dossier, pas un fichier machine");
    case refus_machine::trop_court:
        // 0 and 1 are singular in French.
        return "fichier trop court : " + taille + (resultat.taille_fichier > 1 ? " octets" : " octet")
               + ", l'en-tete en a 4";
    case refus_machine::longueur_trop_petite:
        return "longueur " + longueur + " dans l'en-tete, 4 au moins";
    case refus_machine::longueur_differente:
        return "longueur " + longueur + " dans l'en-tete pour un fichier de " + taille + " octets";
    }
    return String();
}
