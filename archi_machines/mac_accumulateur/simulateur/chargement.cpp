// chargement.cpp — checking and loading a machine file.
#include "chargement.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <sys/stat.h>

resultat_chargement charger_fichier_machine(const String& nom, programme_machine& programme)
{
    resultat_chargement resultat;
    struct stat etat;
    if (stat(nom.c_str(), &etat) != 0) {
        resultat.refus = errno == ENOENT || errno == ENOTDIR ? refus_machine::introuvable : refus_machine::illisible;
        return resultat;
    }
    if (S_ISDIR(etat.st_mode)) {
        resultat.refus = refus_machine::dossier;
        return resultat;
    }
    if (!S_ISREG(etat.st_mode)) {
        resultat.refus = refus_machine::pas_un_fichier;
        return resultat;
    }
    std::ifstream f(nom, std::ios::binary);
    if (!f.is_open()) {
        resultat.refus = refus_machine::illisible;
        return resultat;
    }
    resultat.taille_fichier = static_cast<uint64_t>(etat.st_size);
    unsigned char entete[taille_entete];
    if (!f.read(reinterpret_cast<char*>(entete), taille_entete)) {
        // Fewer than 4 bytes could be read: a short file, or a read error.
        resultat.refus = f.bad() || resultat.taille_fichier >= taille_entete ? refus_machine::illisible
                                                                               : refus_machine::trop_court;
        return resultat;
    }
    resultat.longueur = entete[0] * 256u + entete[1];
    if (resultat.longueur < taille_entete) {
        resultat.refus = refus_machine::longueur_trop_petite;
        return resultat;
    }
    if (resultat.longueur != resultat.taille_fichier) {
        resultat.refus = refus_machine::longueur_differente;
        return resultat;
    }
    // The model's reader, from the start of the file.
    f.seekg(0);
    list_acc_tpe_ligne aucune_ligne;
    acc_tpen_fichier lecteur(aucune_ligne);
    const unsigned places = lecteur.read_machine(f, reinterpret_cast<char*>(programme.image.data()));
    programme.adresse_chargement = static_cast<uint16_t>(entete[2] * 256u + entete[3]);
    programme.longueur = resultat.longueur;
    programme.octets_places = places;
    // Every byte the length announces, up to $FFFF, must have been read: a file cut while
    // it was read is refused like a file whose length is wrong.
    const uint32_t attendus = std::min<uint32_t>(resultat.longueur - taille_entete,
                                                 taille_image - programme.adresse_chargement);
    if (places != attendus) {
        resultat.refus = f.bad() ? refus_machine::illisible : refus_machine::longueur_differente;
        resultat.taille_fichier = taille_entete + places;
    }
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
        return "fichier introuvable";
    case refus_machine::dossier:
        return "c'est un dossier, pas un fichier machine";
    case refus_machine::pas_un_fichier:
        return "pas un fichier ordinaire";
    case refus_machine::illisible:
        return "lecture impossible";
    case refus_machine::trop_court:
        return "fichier trop court : " + taille + " octets, l'en-tete en a 4";
    case refus_machine::longueur_trop_petite:
        return "longueur " + longueur + " dans l'en-tete, 4 au moins";
    case refus_machine::longueur_differente:
        return "longueur " + longueur + " dans l'en-tete pour un fichier de " + taille + " octets";
    }
    return String();
}
