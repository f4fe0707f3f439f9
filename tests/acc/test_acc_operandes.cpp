// Operand decoding — labels, numbers in every form, and the round trip of adresse(int).
#include <gtest/gtest.h>

#include <climits>

#include "outils_acc.h"

using namespace outils_acc;

TEST(adresse_est_etiquette, DernierCaractereDeuxPoints)
{
    const struct { const char* texte; int etiquette; } cas[] = {
        {"boucle:", 1}, {"BOUCLE:", 1}, {":", 1}, {"5:", 1}, {"12", 0}, {"", 0},
        {"X+5", 0}, {"$1F", 0}, {"boucle", 0}, {":a", 0}, {"4294967293", 0},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.etiquette, instr(inst_load, c.texte).adresse_est_etiquette()) << c.texte;
}

TEST(adresse_binaire, ToutesLesFormes)
{
    const struct { const char* texte; int valeur; int indirecte; } cas[] = {
        // Empty: the implementer's choice in acc.h, worth 0.
        {"", 0, 0},
        {"12", 12, 0},
        {"-12", -12, 0},
        {"0", 0, 0},
        {"$1F", 31, 0},
        {"$1f", 31, 0},
        {"$1234", 0x1234, 0},
        {"$FFFF", 0xFFFF, 0},
        {"$FFFFFFFF", -1, 0},
        {"%0101", 5, 0},
        {"%12", 4, 0},
        {"%", 0, 0},
        {"$", 0, 0},
        {"X+12", 12, 1},
        {"X+$1F", 31, 1},
        {"X+%11", 3, 1},
        {"X+-3", -3, 1},
        {"X+", 0, 1},
        // Decimal reading of hex letters: each character is its code minus '0'.
        {"FF", 242, 0},
        {"1A", 27, 0},
        // No marker: a lower-case x, a lone X, a text shorter than two characters.
        {"x+5", 72 * 100 + (-5) * 10 + 5, 0},
        {"X", 'X' - '0', 0},
        {"X5", ('X' - '0') * 10 + 5, 0},
        // Resolved labels are unsigned decimal texts.
        {"4294967293", -3, 0},
        {"4294967295", -1, 0},
        {"2147483648", INT_MIN, 0},
        {"70000", 70000, 0},
    };
    for (const auto& c : cas) {
        const acc_tpe_ligne r = instr(inst_load, c.texte);
        int indirecte = 99;
        EXPECT_EQ(c.valeur, r.adresse_binaire(&indirecte)) << c.texte;
        EXPECT_EQ(c.indirecte, indirecte) << c.texte;
        // The record is not changed.
        EXPECT_EQ(c.texte, r.adresse());
    }
}

TEST(adresse_binaire, EtiquetteNonResolueLueParStol)
{
    const acc_tpe_ligne r = instr(inst_load, "boucle:");
    int indirecte = 1;
    EXPECT_EQ(Stol("boucle:"), r.adresse_binaire(&indirecte));
    EXPECT_EQ(0, indirecte);
}

TEST(adresse_int, TexteDecimalNonSigneEtAllerRetour)
{
    const struct { int valeur; const char* texte; } cas[] = {
        {0, "0"},
        {300, "300"},
        {-1, "4294967295"},
        {-3, "4294967293"},
        {-6, "4294967290"},
        {-15, "4294967281"},
        {65535, "65535"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "2147483648"},
    };
    for (const auto& c : cas) {
        acc_tpe_ligne r = instr(inst_beq, "boucle:");
        r.adresse(c.valeur);
        EXPECT_EQ(c.texte, r.adresse()) << c.valeur;
        EXPECT_EQ(0, r.adresse_est_etiquette());
        int indirecte = 1;
        EXPECT_EQ(c.valeur, r.adresse_binaire(&indirecte)) << c.valeur;
        EXPECT_EQ(0, indirecte);
    }
}
