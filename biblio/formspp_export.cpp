// formspp_export.cpp — PDF, PostScript and text writers of a report, and the outside programs.
#include "formspp_export.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <iterator>

#include <spawn.h>
#include <sys/wait.h>

// Turns a report held as an array of lines into PDF, PostScript or plain text on a stream, and
// runs an outside program on request. For the two printed forms a begin step is followed by a walk
// over the lines, with a page step before each line that starts a new page, then an end step. The
// line position, the column widths and the top of the open table are members that these steps
// share, so they must run in that order. PostScript goes straight to the stream, while a PDF
// page's drawing is gathered in internal_contenu until the page ends. The PDF's cross-references
// rest on a running count of the bytes written.
extern char** environ;

namespace {

// Points between two baselines. A line's y is the origin less this times its position: position 77
// falls at 780 - 770 = 10 in the PDF and at 800 - 770 = 30 in PostScript.
const int hauteur_ligne = 10;
const int points_par_caractere = 5;
const int longueur_tirets = 55;

String nombre(long valeur)
{
    // The conversion takes an unsigned 32-bit value, so the sign is written apart and the
    // magnitude must fit in 32 bits.
    return valeur < 0 ? "-" + unslong2S(static_cast<uint32_t>(-valeur)) : unslong2S(static_cast<uint32_t>(valeur));
}

// A field as the printed outputs show it: without parentheses, a backslash doubled.
String texte_imprime(const String& champ)
{
    String texte;
    for (char c : champ) {
        // Parentheses delimit strings in both PDF and PostScript, so a lone one in a field would
        // end the string early or leave it open. The field a(b)\c comes out as ab\\c.
        if (c == '(' || c == ')')
            continue;
        if (c == '\\')
            texte += '\\';
        texte += c;
    }
    return texte;
}

// Writes the text, each '\n' in it as CR LF, then CR LF: the count of bytes written.
std::size_t ecrire_ligne_crlf(std::ostream& flux, const String& texte)
{
    std::size_t debut = 0;
    for (std::size_t p = texte.find('\n'); p != String::npos; p = texte.find('\n', debut)) {
        flux.write(texte.data() + debut, static_cast<std::streamsize>(p - debut));
        flux.write("\r\n", 2);
        debut = p + 1;
    }
    flux.write(texte.data() + debut, static_cast<std::streamsize>(texte.size() - debut));
    flux.write("\r\n", 2);
    // One byte per character, one more for the CR added at each inner newline, two for the final
    // line end: "a", newline, "b" gives 3 + 2 + 1 = 6.
    return texte.size() + 2 + static_cast<std::size_t>(std::count(texte.begin(), texte.end(), '\n'));
}

// Ten digits with leading zeros.
String decalage(std::size_t octets)
{
    char texte[32];
    // A cross-reference entry has a fixed size of 20 bytes: these ten digits, the eight characters
    // of " 00000 n" and the CR LF.
    std::snprintf(texte, sizeof texte, "%010zu", octets);
    return texte;
}

} // namespace

// ---- PDF and PostScript -------------------------------------------------------------

OFD_afficheur_filtre_impression::OFD_afficheur_filtre_impression(String* lignes, int nombre)
    : table_lignes(lignes), nombre_lignes(nombre)
{
}

int OFD_afficheur_filtre_impression::typeligne(const String& ligne)
{
    return type_ligne_rapport(ligne);
}

void OFD_afficheur_filtre_impression::ecrire(std::ostream& flux, const String& texte)
{
    // The PDF offsets are read from this count, so a write to the stream that went round this
    // method would shift the offsets noted after it.
    internal_octets += ecrire_ligne_crlf(flux, texte);
}

int OFD_afficheur_filtre_impression::x_colonne(int colonne) const
{
    int somme = 0;
    // Adds up the widths of the columns to the left: with widths 10 and 20, column 2 starts at 40
    // + 5 x 30 = 190. The bound on m lets callers pass colonnes_max to get the right edge of the
    // table.
    for (int m = 0; m < colonne && m < colonnes_max; ++m)
        somme += table_colonne[m];
    return postscript_origine_col + points_par_caractere * somme;
}

std::vector<std::pair<int, String>> OFD_afficheur_filtre_impression::champs_imprimes(const String& ligne) const
{
    std::vector<std::pair<int, String>> resultat;
    for (const champ_rapport& champ : champs_rapport(ligne, table_colonne, saut_impression)) {
        const String texte = texte_imprime(champ.texte);
        // Tested after the parentheses are removed, so a field "( )" is skipped as well. Printed
        // text starts 5 points, one character, inside its column's left edge.
        if (texte != " ")
            resultat.emplace_back(x_colonne(champ.colonne) + points_par_caractere, texte);
    }
    return resultat;
}

bool OFD_afficheur_filtre_impression::table_lue(const String& ligne, const std::function<void()>& fermer)
{
    switch (typeligne(ligne)) {
    case ligne_colonnes_C:
        // Must come before lire_colonnes: the closing step draws with the old table's columns and
        // its old top, both replaced just below. The column line itself takes no line position.
        fermer();
        postscript_ligne_trait = postscript_ligne;
        break;
    case ligne_colonnes_P:
        postscript_ligne = 0;
        break;
    default:
        return false;
    }
    lire_colonnes(ligne, table_colonne, table_colonne_trait);
    return true;
}

// Pages: the report walked by the pagination rule, calling the page break step at each.
static void parcourir(OFD_afficheur_filtre_impression& filtre, const std::function<void(int)>& pause,
                      const std::function<void(const String&)>& ligne)
{
    // The list needs at least one entry, since the first is stepped over: page one is opened by
    // the begin step and calls for no break. The single forward cursor also needs the starts in
    // increasing order.
    const list_int debuts = debuts_de_page(filtre.table_lignes, filtre.nombre_lignes);
    auto prochain = std::next(debuts.begin());
    int pauses = 0;
    for (int j = 0; j < filtre.nombre_lignes; ++j) {
        if (prochain != debuts.end() && *prochain == j) {
            pause(++pauses);
            ++prochain;
        }
        ligne(filtre.table_lignes[j]);
    }
}

void OFD_afficheur_filtre_impression::imprime_pdf(std::ostream& flux)
{
    begin_pdf(flux);
    parcourir(*this, [&](int pauses) { next_page_pdf(flux, pauses); },
              [&](const String& ligne) { pdf(flux, ligne); });
    end_pdf(flux);
}

void OFD_afficheur_filtre_impression::imprime_postscript(std::ostream& flux)
{
    begin_postscript(flux);
    parcourir(*this, [&](int pauses) { next_page_postscript(flux, pauses); },
              [&](const String& ligne) { postscript(flux, ligne); });
    end_postscript(flux);
}

// ---- PDF ----------------------------------------------------------------------------

void OFD_afficheur_filtre_impression::begin_pdf(std::ostream& flux)
{
    // The list of pages is written ahead of the pages, so their number is needed now. It comes
    // from the same debuts_de_page that parcourir breaks on, which keeps the references in step
    // with the page objects written later.
    const int pages = static_cast<int>(debuts_de_page(table_lignes, nombre_lignes).size());
    postscript_ligne = 1;
    postscript_ligne_trait = 1;
    pdf_page_courante = 0;
    // Offsets are counted from the header written below, so the count restarts with each document.
    internal_octets = 0;
    internal_contenu.clear();
    // Objects 1 to 5 are the fixed ones; page k, from 0, takes object 10 + 2k and its content 11 +
    // 2k. Three pages use 10 to 15, hence 16 slots.
    internal_objets.assign(static_cast<std::size_t>(10 + 2 * pages), 0);

    ecrire(flux, "%PDF-1.4");
    noter_objet(1);
    for (const char* ligne : {"1 0 obj", "  << /Type /Catalog", "     /Outlines 2 0 R", "     /Pages 3 0 R",
                              "  >>", "endobj", ""})
        ecrire(flux, ligne);
    noter_objet(2);
    for (const char* ligne : {"2 0 obj", "  << /Type /Outlines", "     /Count 0", "  >>", "endobj", ""})
        ecrire(flux, ligne);
    noter_objet(3);
    for (const char* ligne : {"3 0 obj", "  << /Type /Pages", "     /Kids ["})
        ecrire(flux, ligne);
    for (int k = 0; k < pages; ++k)
        ecrire(flux, (k == 0 ? String() : String(9, ' ')) + nombre(10 + 2 * k) + " 0 R");
    ecrire(flux, String(9, ' ') + "]");
    ecrire(flux, "     /Count " + nombre(pages));
    for (const char* ligne : {"  >>", "endobj", ""})
        ecrire(flux, ligne);
    noter_objet(4);
    for (const char* ligne : {"4 0 obj", "   [/PDF /Text]", "endobj", ""})
        ecrire(flux, ligne);
    noter_objet(5);
    for (const char* ligne : {"5 0 obj", "  << /Type /Font", "     /Subtype /Type1", "     /Name /F1",
                              "     /BaseFont /Times-Roman", "     /Encoding /WinAnsiEncoding", "  >>", "endobj", ""})
        ecrire(flux, ligne);
    // Opens the first page, so that pdf() can add content at once; the later pages are opened by
    // next_page_pdf.
    ecrire_page_pdf(flux, 0);
}

void OFD_afficheur_filtre_impression::noter_objet(std::size_t objet)
{
    if (objet >= internal_objets.size())
        internal_objets.resize(objet + 1, 0);
    // Holds the position of the next byte to be written, so the call must come right before the
    // object's "n 0 obj" line.
    internal_objets[objet] = internal_octets;
}

std::size_t OFD_afficheur_filtre_impression::position_objet(std::size_t objet) const
{
    return objet < internal_objets.size() ? internal_objets[objet] : 0;
}

void OFD_afficheur_filtre_impression::ecrire_page_pdf(std::ostream& flux, int page)
{
    const std::size_t objet = static_cast<std::size_t>(10 + 2 * page);
    noter_objet(objet);
    ecrire(flux, nombre(static_cast<long>(objet)) + " 0 obj");
    for (const char* ligne : {"  << /Type /Page", "     /Parent 3 0 R", "     /MediaBox [0 0 612 792]"})
        ecrire(flux, ligne);
    // Refers forward to the content object, which is written only when the page ends;
    // ecrire_contenu_pdf must arrive at the same number, 11 + 2 x page.
    ecrire(flux, "     /Contents " + nombre(static_cast<long>(objet + 1)) + " 0 R");
    for (const char* ligne : {"     /Resources << /ProcSet 4 0 R", "                   /Font << /F1 5 0 R >>",
                              "                >>", "  >>", "endobj", ""})
        ecrire(flux, ligne);
}

void OFD_afficheur_filtre_impression::ecrire_contenu_pdf(std::ostream& flux)
{
    const std::size_t objet = static_cast<std::size_t>(11 + 2 * pdf_page_courante);
    // The stream's bytes, CR LF counted as two, less the line end before "endstream".
    std::size_t longueur = internal_contenu.size();
    for (char c : internal_contenu)
        if (c == '\n')
            ++longueur;
    // Each piece of content ends with a newline, just counted as two bytes, and the stream length
    // leaves that last line end out. Content of only "       S" and its newline counts 9 + 1 - 2 =
    // 8. An empty page keeps length 0, which the test protects from wrapping below zero.
    if (longueur > 0)
        longueur -= 2;
    noter_objet(objet);
    ecrire(flux, nombre(static_cast<long>(objet)) + " 0 obj");
    ecrire(flux, "  << /Length " + nombre(static_cast<long>(longueur)) + " >>");
    ecrire(flux, "stream");
    if (!internal_contenu.empty()) {
        // The content ends with its line end: written as it is.
        internal_contenu.pop_back();
        ecrire(flux, internal_contenu);
    }
    internal_contenu.clear();
    for (const char* ligne : {"endstream", "endobj", ""})
        ecrire(flux, ligne);
}

void OFD_afficheur_filtre_impression::fermer_table_pdf(const String& retrait)
{
    // The extra line height puts the bottom at the baseline of the last line drawn and the top one
    // line above the first. A table opened at position 5 and closed at position 8 has baselines
    // 730, 720 and 710, and its rules run from 710 up to 740.
    const int y_bas = pdf_origine_ligne - hauteur_ligne * postscript_ligne + hauteur_ligne;
    const int y_haut = pdf_origine_ligne - hauteur_ligne * postscript_ligne_trait + hauteur_ligne;
    for (int m = 0; m < colonnes_max; ++m) {
        if (!table_colonne_trait[m])
            continue;
        const String x = nombre(x_colonne(m));
        internal_contenu += retrait + x + " " + nombre(y_bas) + " m\n";
        internal_contenu += retrait + x + " " + nombre(y_haut) + " l\n";
        internal_contenu += "       S\n";
    }
}

void OFD_afficheur_filtre_impression::next_page_pdf(std::ostream& flux, int)
{
    // The rules belong to the page being ended, so they are added before its content is written,
    // and the content is written before the page number moves on, as its object number derives
    // from it. The column tables are kept: a table cut by the break goes on from position 1 of the
    // new page.
    fermer_table_pdf("    ");
    ecrire_contenu_pdf(flux);
    ++pdf_page_courante;
    ecrire_page_pdf(flux, pdf_page_courante);
    postscript_ligne = 1;
    postscript_ligne_trait = 1;
}

void OFD_afficheur_filtre_impression::end_pdf(std::ostream& flux)
{
    fermer_table_pdf("      ");
    ecrire_contenu_pdf(flux);
    // Taken after the last object and before the "xref" line, because startxref must give the
    // offset of that very line.
    const std::size_t debut_xref = internal_octets;
    const int pages = pdf_page_courante + 1;
    ecrire(flux, "xref");
    // The table is in two sections, objects 0 to 5 here and the pages from 10 on below, since
    // numbers 6 to 9 are not used.
    ecrire(flux, "0 6");
    ecrire(flux, "0000000000 65535 f");
    for (std::size_t objet = 1; objet <= 5; ++objet)
        ecrire(flux, decalage(position_objet(objet)) + " 00000 n");
    ecrire(flux, "10 " + nombre(2 * pages));
    for (std::size_t objet = 10; objet < static_cast<std::size_t>(10 + 2 * pages); ++objet)
        ecrire(flux, decalage(position_objet(objet)) + " 00000 n");
    ecrire(flux, "");
    ecrire(flux, "trailer");
    // The highest object number plus one: with three pages the last object is 15 and the size 16.
    ecrire(flux, "  << /Size " + nombre(10 + 2 * pages));
    ecrire(flux, "     /Root 1 0 R");
    ecrire(flux, "  >>");
    ecrire(flux, "startxref");
    ecrire(flux, nombre(static_cast<long>(debut_xref)));
    ecrire(flux, "%%EOF");
}

void OFD_afficheur_filtre_impression::pdf(std::ostream&, const String& ligne)
{
    // Column lines only change the table state and draw no text, so they end here.
    if (table_lue(ligne, [&] { fermer_table_pdf("    "); }))
        return;
    switch (typeligne(ligne)) {
    case ligne_regle_T: {
        // The rule runs from the left margin to the right edge of the last column, on the baseline
        // of the current position, and uses up that position like a line of text.
        const String y = nombre(pdf_origine_ligne - hauteur_ligne * postscript_ligne);
        internal_contenu += "    " + nombre(postscript_origine_col) + " " + y + " m\n";
        internal_contenu += "    " + nombre(x_colonne(colonnes_max)) + " " + y + " l\n";
        internal_contenu += "       S\n";
        ++postscript_ligne;
        return;
    }
    default:
        break;
    }
    const String y = nombre(pdf_origine_ligne - hauteur_ligne * postscript_ligne);
    for (const auto& champ : champs_imprimes(ligne)) {
        // Td moves relative to the current text position, which BT sets back to the origin. A text
        // object for each field therefore lets x and y be given as page coordinates.
        internal_contenu += "   BT\n";
        internal_contenu += "     /F1 7 Tf\n";
        internal_contenu += "     " + nombre(champ.first) + " " + y + " Td\n";
        internal_contenu += "(" + champ.second + ") Tj\n";
        internal_contenu += "   ET\n";
    }
    // Advances even when no field was printed, so an empty report line still leaves its blank
    // space on the page.
    ++postscript_ligne;
}

// ---- PostScript ---------------------------------------------------------------------

static const char* const police_postscript[] = {"a4", "/Times-Roman findfont", "7 scalefont", "setfont"};

void OFD_afficheur_filtre_impression::begin_postscript(std::ostream& flux)
{
    postscript_ligne = 1;
    postscript_ligne_trait = 1;
    for (const char* ligne : {"%!PS-Adobe-2.0", "%%Creator: quenbar", "%%Title: tmp.ps", "%%Pages: 1",
                              "%%PageOrder: Ascend", "%%BoundingBox: 0 0 612 792", "%%DocumentPaperSizes: a4",
                              "%%EndComments"})
        ecrire(flux, ligne);
    for (const char* ligne : police_postscript)
        ecrire(flux, ligne);
}

void OFD_afficheur_filtre_impression::fermer_table_postscript(std::ostream& flux)
{
    // Same geometry as fermer_table_pdf, from the PostScript origin. The rules go directly to the
    // stream, as no length has to be announced before them.
    const String y_bas = nombre(postscript_origine_ligne - hauteur_ligne * postscript_ligne + hauteur_ligne);
    const String y_haut = nombre(postscript_origine_ligne - hauteur_ligne * postscript_ligne_trait + hauteur_ligne);
    for (int m = 0; m < colonnes_max; ++m) {
        if (!table_colonne_trait[m])
            continue;
        const String x = nombre(x_colonne(m));
        ecrire(flux, "newpath " + x + " " + y_bas + " moveto " + x + " " + y_haut + " lineto stroke ");
    }
}

void OFD_afficheur_filtre_impression::next_page_postscript(std::ostream& flux, int pauses)
{
    // The rules must be drawn before showpage, which puts out the page and clears it for the next.
    fermer_table_postscript(flux);
    ecrire(flux, "showpage");
    ecrire(flux, "%%page : " + nombre(pauses) + " " + nombre(pauses));
    for (const char* ligne : police_postscript)
        ecrire(flux, ligne);
    postscript_ligne = 1;
    postscript_ligne_trait = 1;
}

void OFD_afficheur_filtre_impression::end_postscript(std::ostream& flux)
{
    fermer_table_postscript(flux);
    // Without this last showpage the final page would be drawn but never put out.
    ecrire(flux, "showpage");
}

void OFD_afficheur_filtre_impression::postscript(std::ostream& flux, const String& ligne)
{
    if (table_lue(ligne, [&] { fermer_table_postscript(flux); }))
        return;
    switch (typeligne(ligne)) {
    case ligne_regle_T: {
        const String y = nombre(postscript_origine_ligne - hauteur_ligne * postscript_ligne);
        ecrire(flux, "newpath " + nombre(postscript_origine_col) + " " + y + " moveto "
                         + nombre(x_colonne(colonnes_max)) + " " + y + " lineto stroke ");
        ++postscript_ligne;
        return;
    }
    default:
        break;
    }
    const String y = nombre(postscript_origine_ligne - hauteur_ligne * postscript_ligne);
    // Each field gets its own moveto with page coordinates, so its place does not depend on the
    // width of the text shown before it.
    for (const auto& champ : champs_imprimes(ligne))
        ecrire(flux, nombre(champ.first) + " " + y + " moveto (" + champ.second + ") show");
    ++postscript_ligne;
}

// ---- Plain text ---------------------------------------------------------------------

OFD_afficheur_filtre_texte::OFD_afficheur_filtre_texte(String* lignes, int nombre)
    : nombre_lignes(nombre), table_lignes(lignes)
{
}

int OFD_afficheur_filtre_texte::typeligne(const String& ligne)
{
    return type_ligne_rapport(ligne);
}

void OFD_afficheur_filtre_texte::imprime(std::ostream& flux)
{
    // No pagination and no column state here: each line is written independently of the others.
    for (int j = 0; j < nombre_lignes; ++j)
        imprime_ligne(flux, table_lignes[j]);
}

void OFD_afficheur_filtre_texte::imprime_ligne(std::ostream& flux, const String& ligne)
{
    ecrire_ligne_crlf(flux, typeligne(ligne) == ligne_texte ? ligne : String(longueur_tirets, '-'));
}

// ---- Outside programs ---------------------------------------------------------------

bool lancer_et_attendre(const String& programme, const String& argument)
{
    if (programme.empty())
        return false;
    // posix_spawnp takes its arguments as pointers to non-const characters, hence the writable,
    // NUL-terminated copies. They live until the function returns; the first argument is the
    // program's own name, by convention, and the null pointer ends the list.
    std::vector<char> nom(programme.begin(), programme.end());
    nom.push_back('\0');
    std::vector<char> parametre(argument.begin(), argument.end());
    parametre.push_back('\0');
    char* arguments[] = {nom.data(), parametre.data(), nullptr};
    pid_t processus = 0;
    // The error is returned as a number, with 0 for success, and is not to be looked for in errno.
    if (posix_spawnp(&processus, nom.data(), nullptr, nullptr, arguments, environ) != 0)
        return false;
    int statut = 0;
    // A signal can interrupt the wait before the program ends, so the call is repeated in that
    // case alone; another error leaves the loop. The status is not examined: a program that
    // started and then failed still gives true.
    while (waitpid(processus, &statut, 0) < 0 && errno == EINTR) {
    }
    return true;
}

String message_export(int langue, bool ecrit, const String& nom)
{
    if (langue == 0)
        return (ecrit ? "generation du fichier " : "pas de generation du fichier ") + nom;
    return (ecrit ? "generation of " : "no generation of ") + nom + " file";
}
