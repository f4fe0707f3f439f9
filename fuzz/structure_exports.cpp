// structure_exports.cpp — line ends, strings, cross-references and stream lengths of the exports.
#include "structure_exports.h"

#include <cctype>
#include <memory>
#include <sstream>

#include "formspp_export.h"

namespace {

const String fin_de_ligne = "\r\n";

// The offset counts bytes from 0 in the export being checked, so it can be looked up directly in a
// dump of that text.
String a_l_octet(const String& defaut, std::size_t position)
{
    return defaut + " (octet " + std::to_string(position) + ")";
}

String defaut_fins_de_ligne(const String& texte)
{
    // Each LF must have a CR just before it; an LF at offset 0 has none and is refused. A CR
    // without an LF is not looked at.
    for (std::size_t p = texte.find('\n'); p != String::npos; p = texte.find('\n', p + 1))
        if (p == 0 || texte[p - 1] != '\r')
            return a_l_octet("LF sans CR", p);
    // The loop has already proved that every LF follows a CR, so a final LF is enough to show a
    // final CR LF. An empty text passes.
    if (!texte.empty() && texte.back() != '\n')
        return a_l_octet("derniere ligne sans fin", texte.size());
    return String();
}

String defaut_chaines(const String& texte)
{
    int profondeur = 0;
    std::size_t ouverture = 0;
    for (std::size_t p = 0; p < texte.size(); ++p) {
        const char c = texte[p];
        if (profondeur == 0) {
            if (c == '%') {
                // Leaves p on the LF that ends the comment, so parentheses in comments are never
                // counted. This is done only at depth 0, since a % inside a string is an ordinary
                // character.
                p = texte.find('\n', p);
                if (p == String::npos)
                    break;
            } else if (c == '(') {
                profondeur = 1;
                // Kept for the outermost parenthesis only, so an unclosed string is reported where
                // it begins and not at a nested one.
                ouverture = p;
            } else if (c == ')') {
                return a_l_octet("\")\" hors chaine", p);
            }
        } else if (c == '\\') {
            // Skips the escaped byte: in "(a\)b)" the first ")" leaves the depth at 1 and the last
            // one closes the string.
            ++p;
        } else if (c == '(') {
            ++profondeur;
        } else if (c == ')') {
            --profondeur;
        }
    }
    return profondeur == 0 ? String() : a_l_octet("chaine non fermee", ouverture);
}

bool commence_par(const String& texte, std::size_t position, const String& debut)
{
    // The bound comes first because compare throws out_of_range past the end, and positions here
    // may come from numbers read in the PDF.
    return position <= texte.size() && texte.compare(position, debut.size(), debut) == 0;
}

// The decimal number at position (digits only), moving position past it; false when none
// or one too long to be an offset.
bool lire_nombre(const String& texte, std::size_t& position, std::size_t& valeur)
{
    const std::size_t debut = position;
    valeur = 0;
    while (position < texte.size() && std::isdigit(static_cast<unsigned char>(texte[position])) && position - debut < 12)
        valeur = valeur * 10 + static_cast<std::size_t>(texte[position++] - '0');
    // The loop stops after 12 digits, so a run of 12 or more is refused and 11 is the longest
    // accepted.
    return position > debut && position - debut < 12;
}

// The object whose "N 0 obj" line starts at debut: its stream, if it has one, is as long
// as its /Length says.
String defaut_objet(const String& pdf, std::size_t objet, std::size_t debut)
{
    const String entete = std::to_string(objet) + " 0 obj" + fin_de_ligne;
    if (!commence_par(pdf, debut, entete))
        return a_l_octet("l'entree de l'objet " + std::to_string(objet) + " ne mene pas a son debut", debut);
    std::size_t p = debut + entete.size();
    const String longueur_debut = "  << /Length ";
    // An object is taken to have a stream only when this exact text follows its first line; with
    // anything else there is no length to check.
    if (!commence_par(pdf, p, longueur_debut))
        return String();
    p += longueur_debut.size();
    std::size_t longueur = 0;
    const String longueur_fin = " >>" + fin_de_ligne + "stream" + fin_de_ligne;
    if (!lire_nombre(pdf, p, longueur) || !commence_par(pdf, p, longueur_fin))
        return a_l_octet("/Length de l'objet " + std::to_string(objet) + " mal forme", p);
    const std::size_t donnees = p + longueur_fin.size();
    // Empty data leaves a single line end between "stream" and "endstream", already consumed with
    // longueur_fin, so a second one is not expected.
    const String fin = longueur == 0 ? "endstream" + fin_de_ligne : fin_de_ligne + "endstream" + fin_de_ligne;
    // Bounding the length first keeps the sum from wrapping round to a position inside the text.
    if (longueur > pdf.size() || !commence_par(pdf, donnees + longueur, fin))
        return a_l_octet("/Length " + std::to_string(longueur) + " de l'objet " + std::to_string(objet) + " faux", donnees);
    return String();
}

}  // namespace

String defaut_pdf(const String& pdf)
{
    // Line ends go first because the string check relies on LF to find where a comment stops.
    String defaut = defaut_fins_de_ligne(pdf);
    if (defaut.empty())
        defaut = defaut_chaines(pdf);
    if (!defaut.empty())
        return defaut;
    const String fin = fin_de_ligne + "%%EOF" + fin_de_ligne;
    const String marque = "startxref" + fin_de_ligne;
    const std::size_t p_marque = pdf.rfind(marque);
    if (pdf.size() < fin.size() || pdf.compare(pdf.size() - fin.size(), fin.size(), fin) != 0 || p_marque == String::npos)
        return a_l_octet("fin sans startxref ni %%EOF", pdf.size());
    std::size_t p = p_marque + marque.size();
    std::size_t xref = 0;
    // The number must stop exactly where fin begins, 9 bytes before the end, so nothing can stand
    // between the offset and %%EOF.
    if (!lire_nombre(pdf, p, xref) || p + fin.size() != pdf.size())
        return a_l_octet("startxref mal forme", p_marque);
    const String entete = "xref" + fin_de_ligne;
    if (!commence_par(pdf, xref, entete))
        return a_l_octet("startxref ne mene pas a xref", xref);
    p = xref + entete.size();
    int en_usage = 0;
    // Sections "first count" and their entries of 20 bytes, up to the empty line before "trailer".
    while (!commence_par(pdf, p, fin_de_ligne + "trailer")) {
        std::size_t premier = 0, nombre = 0;
        // The increment steps over the space, and is reached only once that space has been
        // confirmed.
        if (!lire_nombre(pdf, p, premier) || !commence_par(pdf, p, " ") || !lire_nombre(pdf, ++p, nombre)
            || !commence_par(pdf, p, fin_de_ligne))
            return a_l_octet("section de la table xref mal formee", p);
        p += fin_de_ligne.size();
        // A section "0 3" describes objects 0, 1 and 2. Each entry is 10 digits, 8 bytes such as "
        // 00000 n" and CR LF, hence 20.
        for (std::size_t objet = premier; objet < premier + nombre; ++objet, p += 20) {
            // Checked before the other fields so that they lie inside the text; it also stops an
            // oversized count at the end of the file.
            if (p + 20 > pdf.size() || pdf.compare(p + 18, 2, fin_de_ligne) != 0)
                return a_l_octet("entree de la table xref mal formee", p);
            // A free entry leads to no object, so its offset is not followed and it does not count
            // as in use.
            if (pdf.compare(p + 10, 8, " 65535 f") == 0)
                continue;
            std::size_t q = p;
            std::size_t position = 0;
            // Requiring q at p + 10 demands exactly ten digits: "0000000017" gives 17, while "17"
            // is refused.
            if (!lire_nombre(pdf, q, position) || q != p + 10 || pdf.compare(p + 10, 8, " 00000 n") != 0)
                return a_l_octet("entree de la table xref mal formee", p);
            defaut = defaut_objet(pdf, objet, position);
            if (!defaut.empty())
                return defaut;
            ++en_usage;
        }
    }
    // A table holding only free entries would pass every check above without one object having
    // been verified.
    return en_usage > 0 ? String() : a_l_octet("aucun objet dans la table xref", xref);
}

String defaut_postscript(const String& postscript)
{
    String defaut = defaut_fins_de_ligne(postscript);
    if (defaut.empty())
        defaut = defaut_chaines(postscript);
    if (defaut.empty() && !commence_par(postscript, 0, "%!PS"))
        defaut = a_l_octet("pas d'en-tete %!PS", 0);
    return defaut;
}

String defaut_texte(const String& texte, std::size_t lignes_rapport)
{
    String defaut = defaut_fins_de_ligne(texte);
    std::size_t lignes = 0;
    for (char c : texte)
        lignes += c == '\n' ? 1 : 0;
    // Three report lines need exactly three LF; an empty report matches an empty text.
    if (defaut.empty() && lignes != lignes_rapport)
        defaut = a_l_octet(std::to_string(lignes) + " lignes pour " + std::to_string(lignes_rapport), texte.size());
    return defaut;
}

String defaut_exports(std::vector<String>& lignes)
{
    const int nombre = static_cast<int>(lignes.size());
    // On the heap, as its 100000-byte buffer asks.
    std::unique_ptr<OFD_afficheur_filtre_impression> impression(
        new OFD_afficheur_filtre_impression(lignes.data(), nombre));
    OFD_afficheur_filtre_texte texte(lignes.data(), nombre);
    std::ostringstream pdf, postscript, txt;
    // Both calls use the same filter object, so the PostScript is produced from whatever state the
    // PDF export left in it.
    impression->imprime_pdf(pdf);
    impression->imprime_postscript(postscript);
    texte.imprime(txt);
    String defaut = defaut_pdf(pdf.str());
    if (!defaut.empty())
        return "pdf : " + defaut;
    defaut = defaut_postscript(postscript.str());
    if (!defaut.empty())
        return "postscript : " + defaut;
    defaut = defaut_texte(txt.str(), lignes.size());
    // The prefix is added only to a real fault, because the caller treats any non-empty text as
    // one and aborts.
    return defaut.empty() ? defaut : "texte : " + defaut;
}
