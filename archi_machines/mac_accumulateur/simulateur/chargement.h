// chargement.h — a machine file made into the machine's initial memory: read with the
// model's read_machine, after the checks that make a file acceptable.
#ifndef SIMULATEUR_CHARGEMENT_H
#define SIMULATEUR_CHARGEMENT_H

#include <array>
#include <cstdint>

#include "acc.h"
#include "flux_texte.h"

// A loaded machine file. The image is the memory the machine starts from: the file's bytes
// from the load address on, 0 everywhere else. Large: keep it on the heap or static. Made
// with new and no initialiser, its image is left to the loader (which sets every byte);
// value-initialised (make_unique, {}), it starts all 0.
struct programme_machine {
    uint16_t adresse_chargement = 0;
    // The file's length, header included (its length field, which the checks made equal to
    // its size).
    uint32_t longueur = taille_entete;
    // The bytes stored: longueur - 4, or fewer when they would pass $FFFF (those are dropped).
    uint32_t octets_places = 0;
    std::array<uint8_t, taille_image> image;
};

// Why a file is refused; aucun when it was loaded.
enum class refus_machine {
    aucun,
    introuvable,         // no such file
    dossier,             // a folder
    pas_un_fichier,      // a device, a pipe...: no size to check the length against
    illisible,           // cannot be opened or read
    trop_court,          // fewer than 4 bytes
    longueur_trop_petite,  // length field below 4
    longueur_differente,   // length field not the file's size
};

struct resultat_chargement {
    refus_machine refus = refus_machine::aucun;
    uint64_t taille_fichier = 0;  // the file's real size, when known
    uint32_t longueur = 0;        // the length field, when read
};

// Loads the file into programme, or says why it is refused (programme is then left in an
// unspecified state). Never more than 65536 bytes are read, whatever the file's size.
resultat_chargement charger_fichier_machine(const String& nom, programme_machine& programme);

// The same checks and loading for a machine file's bytes held in memory (a file opened in a
// web page, a machine file just assembled in process); never refused as a folder, a device or
// unreadable.
resultat_chargement charger_octets_machine(const String& octets, programme_machine& programme);

// What is wrong, in one line without the file's name ("fichier introuvable", "longueur
// 12 dans l'en-tete pour un fichier de 10 octets"...); empty when it was loaded.
String message_refus(const resultat_chargement& resultat);

// A file that could not be opened, as the simulator's readers say it of a machine file and of
// a source alike (refus_ouverture: a link refused is illisible): "pas un fichier ordinaire",
// "lecture impossible", and for a missing file and a folder the texts given, which name the
// kind of file awaited ("source introuvable", "c'est un dossier, pas un fichier machine").
// Empty for a file opened and for the refusals of its bytes.
refus_machine refus_ouverture(refus_lecture refus);
String texte_refus_ouverture(refus_machine refus, const char* introuvable, const char* dossier);

#endif
