// The structure checks of the exports (fuzz/structure_exports.h), which the fuzzing of the
// report's exports relies on: well-formed exports pass, and each kind of fault is found.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flux_texte.h"
#include "formspp_export.h"
#include "structure_exports.h"

namespace {

// The last line ends with CR LF too, so "%%EOF" takes up the last 7 bytes of the fixture.
std::string crlf(const std::vector<std::string>& lignes)
{
    std::string texte;
    for (const auto& ligne : lignes)
        texte += ligne + "\r\n";
    return texte;
}

// A PDF whose second object has the 9-byte stream "(a\)b) Tj", and its cross-references.
const std::string pdf_juste = crlf({"%PDF-1.4",
                                    "1 0 obj", "  << /Type /Catalog >>", "endobj",
                                    "2 0 obj", "  << /Length 9 >>", "stream", "(a\\)b) Tj", "endstream", "endobj",
                                    "xref", "0 3", "0000000000 65535 f", "0000000010 00000 n", "0000000051 00000 n",
                                    "", "trailer", "  << /Size 3 /Root 1 0 R >>", "startxref", "117", "%%EOF"});

// Replaces the first occurrence only. When ancien is absent the test fails and the text comes back
// unchanged, so a case cannot quietly check the sound file instead.
std::string remplacer(std::string texte, const std::string& ancien, const std::string& nouveau)
{
    const std::size_t p = texte.find(ancien);
    EXPECT_NE(std::string::npos, p) << ancien;
    return p == std::string::npos ? texte : texte.replace(p, ancien.size(), nouveau);
}

}  // namespace

TEST(StructureExports, PdfJuste)
{
    // The fixture's own offsets, as its table gives them.
    ASSERT_EQ(10u, pdf_juste.find("1 0 obj"));
    // Counted with two bytes for each CR LF: object 1 starts at 10 and its three lines take 9 + 24
    // + 8, which gives 51.
    ASSERT_EQ(51u, pdf_juste.find("2 0 obj"));
    ASSERT_EQ(117u, pdf_juste.find("xref"));
    EXPECT_EQ("", defaut_pdf(pdf_juste));
}

TEST(StructureExports, ChaqueDefautDuPdfEstTrouve)
{
    // The replacements keep the length of the text, so the other offsets stay right and one fault
    // is left to find. In the open string the only ")" is escaped; in "(a)b)" the first ")" closes
    // the string and the second lies outside. The last column must appear in the answer, so a file
    // refused for another reason fails the case.
    const struct { const char* cas; std::string pdf; const char* defaut; } cas[] = {
        {"a stream one byte longer than its /Length", remplacer(pdf_juste, "/Length 9", "/Length 8"), "/Length 8"},
        {"an entry one byte off its object", remplacer(pdf_juste, "0000000051 00000 n", "0000000052 00000 n"),
         "objet 2"},
        {"startxref off xref", remplacer(pdf_juste, "\r\n117\r\n", "\r\n116\r\n"), "startxref"},
        {"no %%EOF", pdf_juste.substr(0, pdf_juste.size() - 7), "%%EOF"},
        {"a string left open", remplacer(pdf_juste, "(a\\)b) Tj", "(a\\)b\\ Tj"), "chaine non fermee"},
        {"a \")\" outside a string", remplacer(pdf_juste, "(a\\)b) Tj", "(a)b)  Tj"), "hors chaine"},
        {"a LF alone", remplacer(pdf_juste, "endobj\r\n", "endobj\n\n"), "LF sans CR"},
    };
    for (const auto& c : cas)
        EXPECT_NE(std::string::npos, defaut_pdf(c.pdf).find(c.defaut)) << c.cas << ": " << defaut_pdf(c.pdf);
}

TEST(StructureExports, PostScriptEtTexte)
{
    // The "(" in the title comment is never closed and must not count as a string. In the show
    // line the backslash is itself escaped, so the ")" after it does close.
    const std::string postscript = crlf({"%!PS-Adobe-2.0", "%%Title: (tmp.ps", "45 790 moveto (a\\\\) show", "showpage"});
    EXPECT_EQ("", defaut_postscript(postscript));
    // With one backslash the ")" is escaped and the string stays open.
    EXPECT_NE("", defaut_postscript(remplacer(postscript, "(a\\\\)", "(a\\)")));
    EXPECT_NE("", defaut_postscript(remplacer(postscript, "%!PS", "%!XX")));
    // The second argument is the number of lines expected, empty ones included.
    EXPECT_EQ("", defaut_texte(crlf({"a#b", "", "-----"}), 3));
    EXPECT_NE("", defaut_texte(crlf({"a#b", "-----"}), 3));
    EXPECT_NE("", defaut_texte("a#b\r\n-----\n", 2));
}

TEST(StructureExports, ExportsDuRapportLivre)
{
    // The shipped report, read and exported as the viewer does it: all three well formed.
    std::vector<String> lignes;
    ifstream_texte fichier(String(TARVIK_EXEMPLES) + "/rapport_tp.txt");
    for (String ligne; std::getline(fichier, ligne);)
        lignes.push_back(ligne);
    // A file that could not be opened leaves lignes empty; the test stops here rather than judge
    // the exports of an empty report.
    ASSERT_GT(lignes.size(), 77u) << "more than one page";
    EXPECT_EQ("", defaut_exports(lignes));
}
