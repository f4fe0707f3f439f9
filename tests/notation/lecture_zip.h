// lecture_zip.h — a zip read back with libzip for the tests: each entry's name and bytes.
#ifndef TESTS_NOTATION_LECTURE_ZIP_H
#define TESTS_NOTATION_LECTURE_ZIP_H

#include <gtest/gtest.h>

#include <vector>
#include <zip.h>

#include "retours_moodle.h"

// The entries in the zip's order, the archive checked whole (ZIP_CHECKCONS); a failure to
// open or read one fails the test.
inline std::vector<fichier_archive> relire_zip(const String& octets)
{
    std::vector<fichier_archive> fichiers;
    zip_error_t erreur;
    zip_error_init(&erreur);
    zip_source_t* source = zip_source_buffer_create(octets.data(), octets.size(), 0, &erreur);
    zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &erreur);
    EXPECT_NE(nullptr, archive) << zip_error_strerror(&erreur);
    if (archive == nullptr) {
        zip_source_free(source);
        return fichiers;
    }
    for (zip_int64_t k = 0; k < zip_get_num_entries(archive, 0); ++k) {
        const zip_uint64_t numero = static_cast<zip_uint64_t>(k);
        zip_stat_t etat;
        EXPECT_EQ(0, zip_stat_index(archive, numero, 0, &etat));
        zip_file_t* entree = zip_fopen_index(archive, numero, 0);
        EXPECT_NE(nullptr, entree);
        String contenu(static_cast<std::size_t>(etat.size), '\0');
        if (entree != nullptr) {
            EXPECT_EQ(static_cast<zip_int64_t>(etat.size), zip_fread(entree, &contenu[0], etat.size));
            zip_fclose(entree);
        }
        fichiers.push_back({etat.name, contenu});
    }
    zip_close(archive);
    return fichiers;
}

#endif
