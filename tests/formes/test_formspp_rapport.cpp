// The report line format: line kinds, column lines, pagination, screen lines and pages.
#include <gtest/gtest.h>

#include <vector>

#include "formspp_visionneuse.h"

namespace {

// Numbering starts at 1, so "ligne 78" lies at index 77. No line starts with "#", so each one
// counts towards a page.
std::vector<String> lignes_texte(int nombre)
{
    std::vector<String> lignes;
    for (int i = 1; i <= nombre; ++i)
        lignes.push_back("ligne " + std::to_string(i));
    return lignes;
}

// Copies the list into a vector so that a case can compare it with a plain initializer.
std::vector<int> debuts(std::vector<String>& lignes)
{
    const list_int liste = debuts_de_page(lignes.data(), static_cast<int>(lignes.size()));
    return std::vector<int>(liste.begin(), liste.end());
}

// FLTK browser format codes: fixed font, then size 12, the space ending the number. These 7
// characters count in the line lengths below: 161 = 7 + 154.
const String prefixe = "@f@S12 ";

} // namespace

TEST(FormatRapport, GenreDesLignes)
{
    // Only the first two characters decide: "#Tout" is a rule like "#T", while a lone "#" or a
    // lower-case "c" leaves plain text, kind 0.
    const struct { const char* nom; String ligne; int genre; } cas[] = {
        {"vide", "", 0},
        {"un_diese", "#", 0},
        {"un_caractere", "C", 0},
        {"regle", "#T", 3},
        {"regle_suivie", "#Tout", 3},
        {"colonnes_C", "#C 10 ", 1},
        {"colonnes_P", "#P 10 ", 2},
        {"autre_lettre", "#X 10", 0},
        {"minuscule", "#c 10 ", 0},
        {"diese_au_milieu", "a#C", 0},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(c.genre, type_ligne_rapport(c.ligne)) << c.nom;
        OFD_afficheur_filtre_affichage filtre(nullptr, 0);
        EXPECT_EQ(c.genre, filtre.typeligne(c.ligne)) << c.nom;
    }
}

TEST(FormatRapport, LignesDeColonnes)
{
    // A width counts once a space ends it, so "#C 12" declares nothing. "T" marks the column whose
    // width is being read or comes next: "20 10T" and "20 T10" both mark index 1. A zero takes no
    // column, and a huge number is held at largeur_colonne_max without upsetting the 3 after it.
    // Widths past the fifteenth are dropped with their marks.
    const struct {
        const char* nom;
        String ligne;
        std::vector<int> largeurs;
        std::vector<int> traits;
    } cas[] = {
        {"trois_colonnes", "#C 20 10T 35 ", {20, 10, 35}, {1}},
        {"T_avant_le_nombre", "#C 20 T10 ", {20, 10}, {1}},
        {"T_en_tete", "#CT 5 ", {5}, {0}},
        {"nombre_final_sans_espace", "#C 12", {}, {}},
        {"zero_ne_declare_rien", "#C 0 5 ", {5}, {}},
        {"espaces_multiples", "#P  7   8 ", {7, 8}, {}},
        {"autres_caracteres_ignores", "#C 1x2 ", {12}, {}},
        {"seize_colonnes", "#C 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 T17 ",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}},
        {"nombre_immense", "#C 99999999999999999999 3 ", {largeur_colonne_max, 3}, {}},
    };
    for (const auto& c : cas) {
        int largeurs[colonnes_max];
        bool traits[colonnes_max];
        for (int m = 0; m < colonnes_max; ++m) {
            // Neither value is expected of any column, or only of a marked one, so an entry that
            // lire_colonnes leaves unwritten shows up: unused columns must be reset to 0 and
            // false.
            largeurs[m] = -1;
            traits[m] = true;
        }
        lire_colonnes(c.ligne, largeurs, traits);
        for (int m = 0; m < colonnes_max; ++m) {
            const int attendue = m < static_cast<int>(c.largeurs.size()) ? c.largeurs[static_cast<std::size_t>(m)] : 0;
            bool trait = false;
            for (int t : c.traits)
                trait = trait || t == m;
            EXPECT_EQ(attendue, largeurs[m]) << c.nom << " colonne " << m;
            EXPECT_EQ(trait, traits[m]) << c.nom << " colonne " << m;
        }
    }
}

TEST(Pagination, SeptanteSeptLignesComptees)
{
    std::vector<String> vide;
    EXPECT_EQ(std::vector<int>{0}, debuts(vide));

    auto une_page = lignes_texte(77);
    EXPECT_EQ(std::vector<int>{0}, debuts(une_page));

    auto deux_pages = lignes_texte(78);
    EXPECT_EQ((std::vector<int>{0, 77}), debuts(deux_pages));

    // A column line right after the 77th counted line opens the next page.
    auto colonnes_apres = lignes_texte(78);
    colonnes_apres.insert(colonnes_apres.begin() + 77, "#C 10 ");
    EXPECT_EQ((std::vector<int>{0, 77}), debuts(colonnes_apres));

    // Rule lines count, column lines do not: 100 text lines with a column line every 10.
    std::vector<String> tableaux;
    // Page 0 takes the texts i = 0 to 76 and the eight column lines before i = 0, 10, ... 70, so
    // the next page starts at 77 + 8 = 85.
    for (int i = 0; i < 100; ++i) {
        if (i % 10 == 0)
            tableaux.push_back("#C 10 ");
        tableaux.push_back("texte");
    }
    EXPECT_EQ((std::vector<int>{0, 85}), debuts(tableaux));
    // The first rule is the 77th counted line; the second, at index 77, opens page 1.
    auto regles = lignes_texte(76);
    regles.push_back("#T");
    regles.push_back("#T");
    EXPECT_EQ((std::vector<int>{0, 77}), debuts(regles));

    auto trois_pages = lignes_texte(2 * 77 + 1);
    EXPECT_EQ((std::vector<int>{0, 77, 154}), debuts(trois_pages));
}

TEST(Pagination, NombreDePagesEtPages)
{
    // nb_pages gives the index of the last page, not a count: 77 lines give 0, 78 give 1.
    const struct { const char* nom; int lignes; int dernier_index; } cas[] = {
        {"vide", 0, 0}, {"une_ligne", 1, 0}, {"page_pleine", 77, 0}, {"une_de_plus", 78, 1}, {"trois", 155, 2},
    };
    for (const auto& c : cas) {
        auto lignes = lignes_texte(c.lignes);
        OFD_afficheur_filtre_affichage filtre(lignes.data(), c.lignes);
        EXPECT_EQ(c.dernier_index, filtre.nb_pages()) << c.nom;
    }

    auto lignes = lignes_texte(78);
    // The column line is not counted but shows as an empty screen line, hence 77 + 1 = 78 newlines
    // on page 0.
    lignes.insert(lignes.begin(), "#C 12 ");
    OFD_afficheur_filtre_affichage filtre(lignes.data(), static_cast<int>(lignes.size()));
    const String premiere = filtre.visu_page(0);
    EXPECT_EQ(78, std::count(premiere.begin(), premiere.end(), '\n'));
    EXPECT_EQ("\n" + prefixe + "ligne 1\n", premiere.substr(0, prefixe.size() + 9));
    // Page 1 has no column line of its own: the width 12 declared on page 0 still applies,
    // otherwise the prefix would stand alone.
    EXPECT_EQ(prefixe + "ligne 78\n", filtre.visu_page(1));
    EXPECT_EQ(prefixe + "ligne 78\n", filtre.buffer);
    EXPECT_EQ("", filtre.visu_page(2));
    EXPECT_EQ("", filtre.visu_page(-1));
    EXPECT_EQ("", filtre.buffer);
}

TEST(EcranRapport, LignesVues)
{
    // Fields are cut or padded to their widths, but the last one is never padded: with 5, 3 and
    // 10, "abcdefg#xy#z" gives "abcde", "xy " and "z". A field without a width vanishes. "##" is
    // three empty fields, the first two padded to 2 spaces each.
    const struct { const char* nom; String colonnes; String ligne; String attendu; } cas[] = {
        {"coupe_complete_derniere_libre", "#C 5 3 10 ", "abcdefg#xy#z", prefixe + "abcdexy z"},
        {"troisieme_colonne_sans_largeur", "#C 5 3 ", "abcdefg#xy#z", prefixe + "abcdexy "},
        {"sans_diese", "#C 4 ", "abcdef", prefixe + "abcd"},
        {"champs_vides", "#C 2 2 2 ", "##", prefixe + "    "},
        {"colonne_P", "#P 3 3 ", "a#b", prefixe + "a  b"},
        {"regle", "#C 3 ", "#T", String(122, '-')},
        {"ligne_vide", "#C 3 ", "", prefixe},
        {"au_dela_de_quinze", "#C 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ", "a#b#c#d#e#f#g#h#i#j#k#l#m#n#o#p#q",
         prefixe + "abcdefghijklmno"},
    };
    for (const auto& c : cas) {
        // A new filter for each case, because the widths stay in the object; the column line must
        // therefore be shown before the text line.
        OFD_afficheur_filtre_affichage filtre(nullptr, 0);
        EXPECT_EQ("", filtre.visu_ligne(c.colonnes)) << c.nom;
        EXPECT_EQ(c.attendu, filtre.visu_ligne(c.ligne)) << c.nom;
    }
    // Before any column line: the prefix alone. The widths then stay until the next one.
    OFD_afficheur_filtre_affichage filtre(nullptr, 0);
    EXPECT_EQ(prefixe, filtre.visu_ligne("abc#def"));
    filtre.visu_ligne("#C 2 ");
    EXPECT_EQ(prefixe + "ab", filtre.visu_ligne("abc"));
    EXPECT_EQ(prefixe + "xy", filtre.visu_ligne("xyz"));
}

TEST(EcranRapport, LignesDuNavigateur)
{
    const String longue = prefixe + String(154, 'a') + String(154, 'b') + "c";
    // A line is cut at 161 characters. One that starts with the prefix gets it again on each
    // continuation, leaving room for 154 characters of text; any other is cut as it is, 200 dashes
    // into 161 and 39.
    const struct { const char* nom; String page; std::vector<String> attendu; } cas[] = {
        {"page_vide", "", {}},
        {"lignes_et_vide", "un\n\ndeux\n", {"un", "", "deux"}},
        {"sans_fin_de_ligne", "un", {"un"}},
        {"juste_161", prefixe + String(154, 'x') + "\n", {prefixe + String(154, 'x')}},
        {"texte_long_continue_avec_le_prefixe", longue + "\nfin\n",
         {prefixe + String(154, 'a'), prefixe + String(154, 'b'), prefixe + "c", "fin"}},
        {"autre_ligne_longue_coupee", String(200, '-') + "\n", {String(161, '-'), String(39, '-')}},
    };
    for (const auto& c : cas) {
        const list_String lignes = lignes_ecran(c.page);
        EXPECT_EQ(c.attendu, std::vector<String>(lignes.begin(), lignes.end())) << c.nom;
    }
}
