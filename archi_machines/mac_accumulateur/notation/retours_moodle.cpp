// retours_moodle.cpp — the feedback zip made with libzip, and the platform's two files
// written.
#include "retours_moodle.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "ecriture_fichiers.h"

// Builds the feedback zip in memory and writes it, with the filled worksheet, into the results'
// folder. retours_moodle turns the results into named contents, faire_zip turns those into bytes,
// and ecrire_sorties_moodle puts the bytes on disk and gathers the failures. A run that produces
// no zip removes the old one, and retirer_sorties_moodle does the same for both files.
const char* const nom_feuille_remplie = "feuille_moodle.csv";
const char* const nom_archive_retours = "retours_moodle.zip";

namespace {

// 1980-01-01 00:00 in the format's own date and time fields.
const zip_uint16_t date_dos = (0u << 9) | (1u << 5) | 1u;
const zip_uint16_t heure_dos = 0;

String message_zip(zip_error_t* erreur)
{
    // The text is copied before zip_error_fini, which releases the storage it may lie in.
    const String texte = zip_error_strerror(erreur);
    zip_error_fini(erreur);
    return texte;
}

}  // namespace

bool faire_zip(const std::vector<fichier_archive>& fichiers, String& octets, String& erreur)
{
    zip_error_t probleme;
    zip_error_init(&probleme);
    // The archive is written into this buffer, kept after the archive is closed.
    zip_source_t* tampon = zip_source_buffer_create(nullptr, 0, 0, &probleme);
    if (tampon == nullptr) {
        erreur = message_zip(&probleme);
        return false;
    }
    zip_t* archive = zip_open_from_source(tampon, ZIP_TRUNCATE, &probleme);
    if (archive == nullptr) {
        // A failed open does not take the source over, so it is still ours to free.
        zip_source_free(tampon);
        erreur = message_zip(&probleme);
        return false;
    }
    // The archive owns one reference and drops it when closed or discarded; this second one keeps
    // the buffer alive so that its bytes can be read back. Every path below must free it exactly
    // once.
    zip_source_keep(tampon);
    // texte is a String of its own, so the message survives zip_discard, which destroys the
    // archive it came from.
    auto abandonner = [&](const String& texte) {
        erreur = texte;
        zip_discard(archive);
        zip_source_free(tampon);
        return false;
    };
    for (const fichier_archive& f : fichiers) {
        // The bytes are read when the archive is closed: fichiers outlives it.
        zip_source_t* source = zip_source_buffer(archive, f.contenu.data(), f.contenu.size(), 0);
        if (source == nullptr)
            return abandonner(zip_strerror(archive));
        const zip_int64_t index = zip_file_add(archive, f.nom.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes the source over only when it succeeds; after a failure it must be
            // freed here, before the archive is discarded.
            zip_source_free(source);
            return abandonner(f.nom + " : " + zip_strerror(archive));
        }
        const zip_uint64_t numero = static_cast<zip_uint64_t>(index);
        // The fixed date keeps the time of the run out of the bytes. The attributes carry a Unix
        // mode in their upper 16 bits: a regular file, read and write for its owner, read for the
        // others.
        if (zip_file_set_dostime(archive, numero, heure_dos, date_dos, 0) != 0
            || zip_set_file_compression(archive, numero, ZIP_CM_DEFLATE, 9) != 0
            || zip_file_set_external_attributes(archive, numero, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0)
            return abandonner(f.nom + " : " + zip_strerror(archive));
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded, after its
    // message is copied.
    if (zip_close(archive) != 0) {
        const String texte = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(tampon);
        erreur = texte;
        return false;
    }
    octets.clear();
    if (zip_source_open(tampon) != 0) {
        zip_source_free(tampon);
        erreur = "archive vide ou illisible apres ecriture";
        return false;
    }
    char bloc[65536];
    zip_int64_t lus = 0;
    // zip_source_read gives 0 at the end and a negative number on error; lus keeps that last
    // answer for the test made once the source is freed.
    while ((lus = zip_source_read(tampon, bloc, sizeof bloc)) > 0)
        octets.append(bloc, static_cast<std::size_t>(lus));
    zip_source_close(tampon);
    zip_source_free(tampon);
    if (lus < 0) {
        erreur = "archive illisible apres ecriture";
        return false;
    }
    return true;
}

String dossier_retour_moodle(const rendu& rendu)
{
    String nom = rendu.nom;
    // For example "Anne_Marie" with participant 12 gives "Anne Marie_12_assignsubmission_file_".
    for (char& c : nom)
        if (c == '_' || c == '/')
            c = ' ';
    return nom + "_" + rendu.participant + "_assignsubmission_file_";
}

std::vector<fichier_archive> retours_moodle(const exercice& exercice, const std::vector<resultat_etudiant>& resultats)
{
    std::vector<fichier_archive> fichiers;
    for (const resultat_etudiant& r : resultats)
        if (!r.rendu.participant.empty())
            fichiers.push_back({dossier_retour_moodle(r.rendu) + "/retour.txt", texte_retour(exercice, r)});
    return fichiers;
}

bool ecrire_sorties_moodle(const String& dossier, const feuille_moodle& feuille, const exercice& exercice,
                           const std::vector<resultat_etudiant>& resultats, std::vector<String>& echecs,
                           std::vector<const resultat_etudiant*>& sans_ligne, bool& archive_ecrite)
{
    // echecs may already hold failures of earlier writes, so success is judged by whether this
    // call added one.
    const std::size_t avant = echecs.size();
    const String archive = dossier + "/" + nom_archive_retours;
    const std::vector<fichier_archive> fichiers = retours_moodle(exercice, resultats);
    archive_ecrite = false;
    if (fichiers.empty()) {
        // No zip without a file (the format's empty archive is of no use to the platform);
        // an earlier one is not left to be taken for this run's.
        struct stat etat;
        // lstat looks at a symbolic link itself, and unlink then removes the link, not its target.
        if (::lstat(archive.c_str(), &etat) == 0 && !S_ISDIR(etat.st_mode))
            ::unlink(archive.c_str());
    } else {
        String octets, erreur;
        // When the zip was made but not written, erreur stays empty and the failure shows the path
        // alone.
        archive_ecrite = faire_zip(fichiers, octets, erreur) && ecrire_fichier_entier(archive, octets);
        if (!archive_ecrite)
            echecs.push_back(archive + (erreur.empty() ? "" : " (" + erreur + ")"));
    }
    const String remplie = dossier + "/" + nom_feuille_remplie;
    // The worksheet is written even when the zip failed; the two do not depend on each other.
    if (!ecrire_fichier_entier(remplie, remplir_feuille(feuille, exercice, resultats, sans_ligne)))
        echecs.push_back(remplie);
    return echecs.size() == avant;
}

void retirer_sorties_moodle(const String& dossier)
{
    for (const char* nom : {nom_feuille_remplie, nom_archive_retours}) {
        const String chemin = dossier + "/" + nom;
        struct stat etat;
        if (::lstat(chemin.c_str(), &etat) == 0 && !S_ISDIR(etat.st_mode))
            ::unlink(chemin.c_str());
    }
}
