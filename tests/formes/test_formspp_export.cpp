// The report written as PDF, PostScript and text: the bytes as they land in the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "../rapport/ecriture_rapport.h"
#include "formspp_export.h"

namespace {

using format = ecrivain;

// The report written through a plain binary file stream, as the viewer writes it, read back.
std::string exporter(std::vector<String> lignes, format genre)
{
    // The process id keeps test processes that run at the same time from writing over each other's
    // file. Calls within one process share the name, so the file is removed after each.
    const std::string nom = ::testing::TempDir() + "export_" + std::to_string(getpid());
    std::string octets = ecrire_par_fstream(std::move(lignes), genre, nom);
    std::remove(nom.c_str());
    return octets;
}

// Lines joined with CR LF, each ended by one.
std::string crlf(const std::vector<std::string>& lignes)
{
    std::string texte;
    // An empty element gives a bare CR LF: {"a", ""} becomes "a\r\n\r\n", which is how the
    // expected documents below spell their blank lines.
    for (const auto& ligne : lignes)
        texte += ligne + "\r\n";
    return texte;
}

// The lines of the content stream of the object, without its line ends.
std::vector<std::string> contenu_objet(const std::string& pdf, int objet)
{
    // The leading CR LF ties the number to the start of a line: without it a search for object 1
    // would also match the end of "11 0 obj".
    const std::string debut = "\r\n" + std::to_string(objet) + " 0 obj\r\n";
    std::size_t p = pdf.find(debut);
    if (p == std::string::npos)
        return {"(objet absent)"};
    // Skips the 8 bytes of "stream\r\n". In an empty stream "endstream" comes right there, and the
    // result is an empty vector.
    p = pdf.find("stream\r\n", p) + 8;
    const std::size_t fin = pdf.find("endstream\r\n", p);
    std::vector<std::string> lignes;
    std::istringstream flux(pdf.substr(p, fin - p));
    std::string ligne;
    while (std::getline(flux, ligne)) {
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();
        lignes.push_back(ligne);
    }
    return lignes;
}

// Every cross-reference entry points at its object, startxref at "xref", every /Length is
// the stream's length.
void verifier_structure(const std::string& pdf)
{
    // ASSERT macros return from the function they stand in, so this helper has to return void, and
    // a fatal failure here ends the check but not the calling test.
    const std::size_t marque = pdf.rfind("startxref\r\n");
    ASSERT_NE(std::string::npos, marque);
    const std::size_t xref = std::stoul(pdf.substr(marque + 11));
    ASSERT_EQ(0u, pdf.compare(xref, 6, "xref\r\n"));
    std::istringstream table(pdf.substr(xref + 6, marque - xref - 6));
    std::string ligne;
    int verifies = 0;
    // A line holding only CR is the blank one before "trailer" and ends the table. Until then each
    // turn reads a subsection header, such as "10 2" for objects 10 and 11, then its entries.
    while (std::getline(table, ligne) && ligne != "\r") {
        ASSERT_EQ('\r', ligne.back()) << ligne;
        int premier = 0, nombre = 0;
        ASSERT_EQ(2, std::sscanf(ligne.c_str(), "%d %d", &premier, &nombre)) << ligne;
        for (int objet = premier; objet < premier + nombre; ++objet) {
            ASSERT_TRUE(std::getline(table, ligne));
            // 10 digits, a space, 5 digits, a space, a letter and CR make 19; the LF that getline
            // dropped is the 20th byte.
            ASSERT_EQ(19u, ligne.size()) << "une entree fait 20 octets : " << ligne;
            // Object 0 heads the free list and has no body to look for.
            if (ligne.substr(11) == "65535 f\r")
                continue;
            const std::size_t position = std::stoul(ligne.substr(0, 10));
            const std::string attendu = std::to_string(objet) + " 0 obj\r\n";
            EXPECT_EQ(attendu, pdf.substr(position, attendu.size())) << "objet " << objet;
            ++verifies;
        }
    }
    // The smallest report has objects 1 to 5, 10 and 11, so 7 entries; fewer would mean the loop
    // left the table early.
    EXPECT_GE(verifies, 7);
    for (std::size_t p = pdf.find("/Length "); p != std::string::npos; p = pdf.find("/Length ", p + 1)) {
        const std::size_t longueur = std::stoul(pdf.substr(p + 8));
        const std::size_t donnees = pdf.find("stream\r\n", p) + 8;
        const std::size_t fin = pdf.find("endstream\r\n", donnees);
        // The CR LF before "endstream" is not counted in /Length, hence the 2. An empty stream has
        // no such line end, and subtracting there would wrap to a huge unsigned number instead of
        // 0.
        EXPECT_EQ(fin == donnees ? 0 : fin - 2 - donnees, longueur) << "a l'octet " << p;
    }
}

} // namespace

// Pages take object numbers from 10 in pairs, page then contents, so 6 to 9 stay unused and the
// table has two subsections; /Size 12 is the highest number plus one. Object 1 starts at 10, after
// the bytes of "%PDF-1.4\r\n"; object 11 starts at 645 and takes 58 bytes, which puts xref at 703.
TEST(ExportPdf, RapportVideUnePage)
{
    const std::string pdf = exporter({}, format::pdf);
    const std::string attendu = crlf({
        "%PDF-1.4",
        "1 0 obj", "  << /Type /Catalog", "     /Outlines 2 0 R", "     /Pages 3 0 R", "  >>", "endobj", "",
        "2 0 obj", "  << /Type /Outlines", "     /Count 0", "  >>", "endobj", "",
        "3 0 obj", "  << /Type /Pages", "     /Kids [", "10 0 R", "         ]", "     /Count 1", "  >>", "endobj", "",
        "4 0 obj", "   [/PDF /Text]", "endobj", "",
        "5 0 obj", "  << /Type /Font", "     /Subtype /Type1", "     /Name /F1", "     /BaseFont /Times-Roman",
        "     /Encoding /WinAnsiEncoding", "  >>", "endobj", "",
        "10 0 obj", "  << /Type /Page", "     /Parent 3 0 R", "     /MediaBox [0 0 612 792]", "     /Contents 11 0 R",
        "     /Resources << /ProcSet 4 0 R", "                   /Font << /F1 5 0 R >>", "                >>", "  >>",
        "endobj", "",
        "11 0 obj", "  << /Length 0 >>", "stream", "endstream", "endobj", "",
        "xref", "0 6", "0000000000 65535 f", "0000000010 00000 n", "0000000097 00000 n", "0000000159 00000 n",
        "0000000252 00000 n", "0000000288 00000 n", "10 2", "0000000431 00000 n", "0000000645 00000 n",
        "", "trailer", "  << /Size 12", "     /Root 1 0 R", "  >>", "startxref", "703", "%%EOF"});
    EXPECT_EQ(attendu, pdf);
    verifier_structure(pdf);
}

// A page holds 77 rows, from y = 770 down to 10 in steps of 10, and the column line takes none, so
// the 78th row opens a second page. That adds objects 12 and 13, hence "10 4" and /Size 14.
TEST(ExportPdf, SoixanteDixHuitLignesDeuxPages)
{
    std::vector<String> lignes{"#C 10 "};
    for (int i = 1; i <= 78; ++i)
        lignes.push_back("l" + std::to_string(i));
    const std::string pdf = exporter(lignes, format::pdf);
    EXPECT_NE(std::string::npos, pdf.find("     /Kids [\r\n10 0 R\r\n         12 0 R\r\n         ]\r\n     /Count 2\r\n"));
    EXPECT_NE(std::string::npos, pdf.find("\r\n10 4\r\n"));
    EXPECT_NE(std::string::npos, pdf.find("  << /Size 14\r\n"));
    EXPECT_NE(std::string::npos, pdf.find("     /Contents 13 0 R\r\n"));
    const auto page1 = contenu_objet(pdf, 11);
    ASSERT_EQ(77u * 5, page1.size());
    EXPECT_EQ("     45 770 Td", page1[2]);
    // Each printed field is 5 lines of content with Td third, so index 77 * 5 - 3 = 382 is the Td
    // of the last row.
    EXPECT_EQ("     45 10 Td", page1[77 * 5 - 3]);
    EXPECT_EQ((std::vector<std::string>{"   BT", "     /F1 7 Tf", "     45 770 Td", "(l78) Tj", "   ET"}),
              contenu_objet(pdf, 13));
    verifier_structure(pdf);
}

// An empty field is still printed as "()", while one holding a single space is left out. A
// vertical rule closed by a new column line is indented by 4 spaces, one closed at the end of the
// document by 6.
TEST(ExportPdf, ChampsImprimes)
{
    // Text starts at x = 45 and rules at x = 40, with 5 units per character of width: after "#C 5
    // 5 " the second field is at 45 + 25 = 70, and the rule for "#C 10 20 " ends at 40 + 150 =
    // 190. The T in "#C 10 T10 " draws a vertical rule before that column, at 40 + 50 = 90, from
    // 10 above the first row (780) to the last row (750).
    const struct { const char* nom; std::vector<String> lignes; std::vector<std::string> contenu; } cas[] = {
        {"caractere_apres_diese_saute", {"#C 5 5 ", "a#bc"},
         {"   BT", "     /F1 7 Tf", "     45 770 Td", "(a) Tj", "   ET",
          "   BT", "     /F1 7 Tf", "     70 770 Td", "(c) Tj", "   ET"}},
        {"parentheses_otees", {"#C 5 ", "(x)"}, {"   BT", "     /F1 7 Tf", "     45 770 Td", "(x) Tj", "   ET"}},
        {"un_espace_non_imprime", {"#C 5 5 ", " #  "}, {}},
        // Two "#": three fields, all empty, the last one in a column without width.
        {"champ_vide_imprime", {"#C 5 5 ", "##"},
         {"   BT", "     /F1 7 Tf", "     45 770 Td", "() Tj", "   ET",
          "   BT", "     /F1 7 Tf", "     70 770 Td", "() Tj", "   ET",
          "   BT", "     /F1 7 Tf", "     95 770 Td", "() Tj", "   ET"}},
        {"parentheses_comptees_dans_la_largeur", {"#C 3 ", "(ab)"},
         {"   BT", "     /F1 7 Tf", "     45 770 Td", "(ab) Tj", "   ET"}},
        {"barre_oblique_inverse_echappee", {"#C 9 ", "a\\b\\"},
         {"   BT", "     /F1 7 Tf", "     45 770 Td", "(a\\\\b\\\\) Tj", "   ET"}},
        {"sans_colonnes_chaine_vide", {"abc"}, {"   BT", "     /F1 7 Tf", "     45 770 Td", "() Tj", "   ET"}},
        {"ligne_P_au_dessus_de_la_page", {"#P 4 ", "haut"},
         {"   BT", "     /F1 7 Tf", "     45 780 Td", "(haut) Tj", "   ET"}},
        {"regle_horizontale", {"#C 10 20 ", "#T"}, {"    40 770 m", "    190 770 l", "       S"}},
        {"regles_verticales_du_tableau", {"#C 10 T10 ", "a", "b", "c", "#C 4 "},
         {"   BT", "     /F1 7 Tf", "     45 770 Td", "(a) Tj", "   ET",
          "   BT", "     /F1 7 Tf", "     45 760 Td", "(b) Tj", "   ET",
          "   BT", "     /F1 7 Tf", "     45 750 Td", "(c) Tj", "   ET",
          "    90 750 m", "    90 780 l", "       S"}},
        {"regle_fermee_en_fin_de_document", {"#C T10 ", "a"},
         {"   BT", "     /F1 7 Tf", "     45 770 Td", "(a) Tj", "   ET", "      40 770 m", "      40 780 l", "       S"}},
    };
    for (const auto& c : cas) {
        const std::string pdf = exporter(c.lignes, format::pdf);
        EXPECT_EQ(c.contenu, contenu_objet(pdf, 11)) << c.nom;
        verifier_structure(pdf);
    }
}

// A table goes on across the page break: its rules are drawn to the foot of the first page
// and start again at the top of the next.
TEST(ExportPdf, TableurAuSautDePage)
{
    // 77 of the 78 rows fill page 1, so its rule runs from 780 to 10; the one row left gives page
    // 2 a rule from 780 to 770.
    std::vector<String> lignes{"#C T10 "};
    for (int i = 1; i <= 78; ++i)
        lignes.push_back("l");
    const std::string pdf = exporter(lignes, format::pdf);
    const auto page1 = contenu_objet(pdf, 11);
    EXPECT_EQ((std::vector<std::string>{"    40 10 m", "    40 780 l", "       S"}),
              std::vector<std::string>(page1.end() - 3, page1.end()));
    const auto page2 = contenu_objet(pdf, 13);
    EXPECT_EQ((std::vector<std::string>{"      40 770 m", "      40 780 l", "       S"}),
              std::vector<std::string>(page2.end() - 3, page2.end()));
    verifier_structure(pdf);
}

// Rows start at y = 790 here, and the row after "#P" is at 800. "#T" under widths 5 and 5 draws
// from 40 to 40 + 50 = 90. The backslash is doubled because a single one starts an escape in a
// PostScript string.
TEST(ExportPostScript, Document)
{
    const std::string entete = crlf({"%!PS-Adobe-2.0", "%%Creator: quenbar", "%%Title: tmp.ps", "%%Pages: 1",
                                     "%%PageOrder: Ascend", "%%BoundingBox: 0 0 612 792", "%%DocumentPaperSizes: a4",
                                     "%%EndComments", "a4", "/Times-Roman findfont", "7 scalefont", "setfont"});
    EXPECT_EQ(entete + "showpage\r\n", exporter({}, format::postscript));
    EXPECT_EQ(entete + crlf({"45 790 moveto (a) show", "70 790 moveto (c) show",
                             "newpath 40 780 moveto 90 780 lineto stroke ",
                             "45 800 moveto (x\\\\y) show",
                             "newpath 65 800 moveto 65 800 lineto stroke ", "showpage"}),
              exporter({"#C 5 T5 ", "a#bc", "#T", "#P 5 T5 ", "(x\\y)"}, format::postscript));

    // With no column line the total width is 0, so each rule goes from 40 to 40. 77 rows fill the
    // page, 790 down to 30; the 78th comes after showpage and a repeated font setup, back at 790.
    std::vector<String> lignes;
    for (int i = 1; i <= 78; ++i)
        lignes.push_back("#T");
    const std::string document = exporter(lignes, format::postscript);
    EXPECT_NE(std::string::npos,
              document.find(crlf({"newpath 40 30 moveto 40 30 lineto stroke ", "showpage", "%%page : 1 1", "a4",
                                  "/Times-Roman findfont", "7 scalefont", "setfont",
                                  "newpath 40 790 moveto 40 790 lineto stroke ", "showpage"})));
}

// A line that starts with #C, #T or #P becomes 55 dashes, while a "#" further on is written as it
// is. An empty line gives a bare CR LF, and a report of no lines an empty file.
TEST(ExportTexte, LignesEtTirets)
{
    EXPECT_EQ(std::string(55, '-') + "\r\na#b\r\n" + std::string(55, '-') + "\r\n" + std::string(55, '-') + "\r\n\r\n",
              exporter({"#C 3 ", "a#b", "#T", "#P 2 ", ""}, format::texte));
    EXPECT_EQ("", exporter({}, format::texte));
}

// The column tables are not reset by the begin steps: a second export starts from the
// widths the first one left, until its first column line.
TEST(ExportPdf, TablesGardeesDUnExportALAutre)
{
    std::vector<String> lignes{"abc", "#C 2 "};
    // One filter has to serve both exports. The first meets "abc" with no width set and prints
    // "()", then reads "#C 2 "; the second starts with that width of 2 and prints "ab".
    auto* filtre = new OFD_afficheur_filtre_impression(lignes.data(), 2);
    std::ostringstream premier, second;
    filtre->imprime_pdf(premier);
    filtre->imprime_pdf(second);
    delete filtre;
    EXPECT_NE(std::string::npos, premier.str().find("\r\n() Tj\r\n"));
    EXPECT_NE(std::string::npos, second.str().find("\r\n(ab) Tj\r\n"));
}

// Language 0 gives French, 1 and 2 both English; the flag picks the wording for success or
// failure.
TEST(ExportMessages, FrancaisEtAnglais)
{
    EXPECT_EQ("generation du fichier tmp.pdf", message_export(0, true, "tmp.pdf"));
    EXPECT_EQ("generation of tmp.txt file", message_export(1, true, "tmp.txt"));
    EXPECT_EQ("pas de generation du fichier tmp.txt", message_export(0, false, "tmp.txt"));
    EXPECT_EQ("no generation of tmp.pdf file", message_export(2, false, "tmp.pdf"));
}
