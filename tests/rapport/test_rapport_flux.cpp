// The report's writers as another program calls them: a file stream it opened in binary
// mode, the files checked by the outside tools that read them (qpdf, ghostscript), the text
// export byte for byte. Linked with the report layer alone: no window toolkit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <type_traits>
#include <vector>

#include "ecriture_rapport.h"
#include "flux_texte.h"
#include "formspp_export.h"

namespace {

std::string nom_temporaire(const std::string& fin)
{
    return ::testing::TempDir() + "rapport_flux_" + std::to_string(getpid()) + fin;
}

struct resultat_commande {
    int statut;
    std::string sortie;
};

// Runs the command through the shell, its standard error joined to its output.
resultat_commande executer(const std::string& commande)
{
    resultat_commande r{-1, ""};
    FILE* tube = popen((commande + " 2>&1").c_str(), "r");
    if (tube == nullptr)
        return r;
    std::array<char, 4096> tampon;
    std::size_t lus;
    while ((lus = std::fread(tampon.data(), 1, tampon.size(), tube)) > 0)
        r.sortie.append(tampon.data(), lus);
    const int etat = pclose(tube);
    r.statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    return r;
}

// A report of three pages that uses every kind of line: a "#P" table at the top, "#C"
// tables with vertical rules closed on the way and across a page break, horizontal rules,
// fields with parentheses, backslashes, single spaces and empty ones, and a field holding
// a line feed of its own (written as CR LF, inside the string).
std::vector<String> rapport_complet()
{
    std::vector<String> lignes{"#P 30 T12 ", "TITRE (du rapport)#xdate", "#C T8 T20 T10 "};
    for (int i = 1; i <= 170; ++i) {
        if (i % 25 == 0)
            lignes.push_back("#T");
        if (i % 60 == 0)
            lignes.push_back("#C T6 12 T6 ");
        lignes.push_back("l" + std::to_string(i) + "# nom\\" + std::to_string(i) + "# ##(x)");
    }
    lignes.push_back("avec#xfin\nde ligne");
    return lignes;
}

// Every line end of the file is CR LF: no bare LF, no CR doubled.
void verifier_fins_de_ligne(const std::string& octets)
{
    for (std::size_t p = octets.find('\n'); p != std::string::npos; p = octets.find('\n', p + 1)) {
        ASSERT_TRUE(p > 0 && octets[p - 1] == '\r') << "LF seul a l'octet " << p;
        ASSERT_FALSE(p > 1 && octets[p - 2] == '\r') << "CR double a l'octet " << p;
    }
}

} // namespace

TEST(FluxBinaire, PdfVerifieParQpdf)
{
    const std::string nom = nom_temporaire(".pdf");
    const std::string pdf = ecrire_par_fstream(rapport_complet(), ecrivain::pdf, nom);
    verifier_fins_de_ligne(pdf);
    const resultat_commande verification = executer("qpdf --check '" + nom + "'");
    EXPECT_EQ(0, verification.statut) << verification.sortie;
    EXPECT_NE(std::string::npos, verification.sortie.find("No syntax or stream encoding errors found"))
        << verification.sortie;
    const resultat_commande pages = executer("qpdf --show-npages '" + nom + "'");
    EXPECT_EQ("3\n", pages.sortie);
    std::remove(nom.c_str());
}

TEST(FluxBinaire, PdfVideVerifieParQpdf)
{
    const std::string nom = nom_temporaire("_vide.pdf");
    ecrire_par_fstream({}, ecrivain::pdf, nom);
    const resultat_commande verification = executer("qpdf --check '" + nom + "'");
    EXPECT_EQ(0, verification.statut) << verification.sortie;
    EXPECT_EQ("1\n", executer("qpdf --show-npages '" + nom + "'").sortie);
    std::remove(nom.c_str());
}

// Ghostscript reads the document without a message, and finds its three pages.
TEST(FluxBinaire, PostScriptLuParGhostscript)
{
    const std::string nom = nom_temporaire(".ps");
    verifier_fins_de_ligne(ecrire_par_fstream(rapport_complet(), ecrivain::postscript, nom));
    const resultat_commande rendu = executer("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + nom + "'");
    EXPECT_EQ(0, rendu.statut) << rendu.sortie;
    std::istringstream lignes(rendu.sortie);
    std::string ligne;
    int pages = 0;
    while (std::getline(lignes, ligne)) {
        if (ligne.rfind("%%BoundingBox: ", 0) == 0)
            ++pages;
        else
            EXPECT_EQ(0u, ligne.rfind("%%HiResBoundingBox: ", 0)) << "message de ghostscript : " << ligne;
    }
    EXPECT_EQ(3, pages) << rendu.sortie;
    std::remove(nom.c_str());
}

TEST(FluxBinaire, TexteOctetPourOctet)
{
    const std::string tirets(55, '-');
    const struct { const char* nom; std::vector<String> lignes; std::string octets; } cas[] = {
        {"rapport_vide", {}, ""},
        {"lignes_et_tirets", {"#C 3 ", "a#b", "#T", "#P 2 ", ""},
         tirets + "\r\na#b\r\n" + tirets + "\r\n" + tirets + "\r\n\r\n"},
        {"fin_de_ligne_dans_une_ligne", {"a\nb", "\n"}, "a\r\nb\r\n\r\n\r\n"},
        {"retour_chariot_garde", {"a\r", "\rb"}, "a\r\r\n\rb\r\n"},
        {"octets_hors_ascii", {"\xe9t\xe9#\xff"}, "\xe9t\xe9#\xff\r\n"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.octets, ecrire_par_fstream(c.lignes, ecrivain::texte, nom_temporaire(".txt"))) << c.nom;
    std::remove(nom_temporaire(".txt").c_str());
}

// The steps called one by one on the caller's stream make the same document as the whole
// writer, and qpdf finds it sound: the byte count goes on from step to step.
TEST(FluxBinaire, EtapesAppeleesUneAUne)
{
    // Two pages, as the begin step counts them from the lines.
    std::vector<String> lignes(78, "ligne");
    const std::string nom = nom_temporaire("_etapes.pdf");
    {
        std::fstream fichier(nom, std::ios::out | std::ios::trunc | std::ios::binary);
        auto* filtre = new OFD_afficheur_filtre_impression(lignes.data(), static_cast<int>(lignes.size()));
        filtre->begin_pdf(fichier);
        filtre->pdf(fichier, "#C 10 T10 ");
        filtre->pdf(fichier, "premiere# page");
        filtre->next_page_pdf(fichier, 1);
        filtre->pdf(fichier, "seconde# page");
        filtre->pdf(fichier, "#T");
        filtre->end_pdf(fichier);
        delete filtre;
    }
    const resultat_commande verification = executer("qpdf --check '" + nom + "'");
    EXPECT_EQ(0, verification.statut) << verification.sortie;
    EXPECT_EQ("2\n", executer("qpdf --show-npages '" + nom + "'").sortie);
    verifier_fins_de_ligne(octets(nom));

    const std::string nom_ps = nom_temporaire("_etapes.ps");
    {
        std::fstream fichier(nom_ps, std::ios::out | std::ios::trunc | std::ios::binary);
        auto* filtre = new OFD_afficheur_filtre_impression(lignes.data(), static_cast<int>(lignes.size()));
        filtre->begin_postscript(fichier);
        filtre->postscript(fichier, "#C 10 T10 ");
        filtre->postscript(fichier, "premiere# page");
        filtre->next_page_postscript(fichier, 1);
        filtre->postscript(fichier, "seconde# page");
        filtre->end_postscript(fichier);
        delete filtre;
        OFD_afficheur_filtre_texte texte(lignes.data(), 0);
        texte.imprime_ligne(fichier, "%% fin");
    }
    const std::string postscript = octets(nom_ps);
    verifier_fins_de_ligne(postscript);
    EXPECT_EQ("showpage\r\n%% fin\r\n", postscript.substr(postscript.size() - 18));
    const resultat_commande rendu = executer("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + nom_ps + "'");
    EXPECT_EQ(0, rendu.statut) << rendu.sortie;
    std::remove(nom.c_str());
    std::remove(nom_ps.c_str());
}

namespace {

// Whether each writer compiles with a stream of each kind: a row's call is made in the
// return type of a generic lambda, so that a refused stream leaves it not invocable.
struct appel_ecrivain {
    const char* nom;
    bool fstream;
    bool ofstream_binaire;
    bool flux_chaine;
    bool ofstream_texte_;
};

template <class Filtre, class Appel>
appel_ecrivain appel(const char* nom, Appel)
{
    return {nom, std::is_invocable_v<Appel, std::fstream&, Filtre&>, std::is_invocable_v<Appel, std::ofstream&, Filtre&>,
            std::is_invocable_v<Appel, std::ostringstream&, Filtre&>, std::is_invocable_v<Appel, ofstream_texte&, Filtre&>};
}

using impression = OFD_afficheur_filtre_impression;
using texte = OFD_afficheur_filtre_texte;

} // namespace

// The library's converting stream would double each CR the writers write: every writer
// refuses it when the program is compiled, and takes the standard streams.
TEST(FluxBinaire, FluxConvertissantRefuseALaCompilation)
{
    const appel_ecrivain cas[] = {
        appel<impression>("imprime_pdf", [](auto& f, auto& e) -> decltype(e.imprime_pdf(f)) {}),
        appel<impression>("imprime_postscript", [](auto& f, auto& e) -> decltype(e.imprime_postscript(f)) {}),
        appel<impression>("begin_pdf", [](auto& f, auto& e) -> decltype(e.begin_pdf(f)) {}),
        appel<impression>("next_page_pdf", [](auto& f, auto& e) -> decltype(e.next_page_pdf(f, 1)) {}),
        appel<impression>("end_pdf", [](auto& f, auto& e) -> decltype(e.end_pdf(f)) {}),
        appel<impression>("pdf", [](auto& f, auto& e) -> decltype(e.pdf(f, String())) {}),
        appel<impression>("begin_postscript", [](auto& f, auto& e) -> decltype(e.begin_postscript(f)) {}),
        appel<impression>("next_page_postscript", [](auto& f, auto& e) -> decltype(e.next_page_postscript(f, 1)) {}),
        appel<impression>("end_postscript", [](auto& f, auto& e) -> decltype(e.end_postscript(f)) {}),
        appel<impression>("postscript", [](auto& f, auto& e) -> decltype(e.postscript(f, String())) {}),
        appel<texte>("imprime", [](auto& f, auto& e) -> decltype(e.imprime(f)) {}),
        appel<texte>("imprime_ligne", [](auto& f, auto& e) -> decltype(e.imprime_ligne(f, String())) {}),
    };
    for (const auto& c : cas) {
        EXPECT_TRUE(c.fstream) << c.nom;
        EXPECT_TRUE(c.ofstream_binaire) << c.nom;
        EXPECT_TRUE(c.flux_chaine) << c.nom;
        EXPECT_FALSE(c.ofstream_texte_) << c.nom;
    }
}
