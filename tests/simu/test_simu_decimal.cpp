// The decimal-only numbers: counts, limits and points, which "$" does not give.
#include <gtest/gtest.h>

#include "nombres_texte.h"

// At each caller's bounds (-p and pas_max: 1 to 4294967295, points: 0 to 1000, tarvik-note's
// -j: 1 to 1024, -m: 16 to 1048576): the bounds, one outside each, the same value in
// hexadecimal, and what no number is.
TEST(Decimal, Bornes)
{
    const struct {
        String texte;
        uint64_t minimum, maximum;
        bool lu;
        uint64_t valeur;
    } cas[] = {
        {"1", 1, 4294967295u, true, 1},
        {"4294967295", 1, 4294967295u, true, 4294967295u},
        {"0", 1, 4294967295u, false, 0},
        {"4294967296", 1, 4294967295u, false, 0},
        {"$1", 1, 4294967295u, false, 0},
        {"$FFFFFFFF", 1, 4294967295u, false, 0},
        {"0", 0, 1000, true, 0},
        {"1000", 0, 1000, true, 1000},
        {"1001", 0, 1000, false, 0},
        {"$0", 0, 1000, false, 0},
        {"$3E8", 0, 1000, false, 0},
        {"1024", 1, 1024, true, 1024},
        {"1025", 1, 1024, false, 0},
        {"15", 16, 1048576, false, 0},
        {"16", 16, 1048576, true, 16},
        {"1048576", 16, 1048576, true, 1048576},
        {"$10", 16, 1048576, false, 0},
        {"007", 1, 1024, true, 7},
        {"", 0, 1000, false, 0},
        {"$", 0, 1000, false, 0},
        {"-1", 0, 1000, false, 0},
        {"+1", 0, 1000, false, 0},
        {" 1", 0, 1000, false, 0},
        {"1 ", 0, 1000, false, 0},
        {"1e3", 0, 1000, false, 0},
    };
    for (const auto& c : cas) {
        uint64_t valeur = 12345;
        EXPECT_EQ(c.lu, lire_decimal(c.texte, c.minimum, c.maximum, valeur))
            << "\"" << c.texte << "\" from " << c.minimum << " to " << c.maximum;
        if (c.lu) {
            EXPECT_EQ(c.valeur, valeur) << c.texte;
        }
    }
}
