// visionneuse_rapport.cpp — shows a report file page by page in the library's viewer, or
// writes its PDF, PostScript and text exports.
//
//   visionneuse_rapport RAPPORT [COMMANDE_PDF [LANGUE]]   the viewer (LANGUE 0 French, 1 English)
//   visionneuse_rapport --exports RAPPORT                 tmp.pdf, tmp.ps and tmp.txt, no window
//
// A report file holds one report line per line (CR LF or LF): "#C" and "#P" lines give
// column widths, "#T" lines are rules, the others are text with "#"-separated fields.
#include <iostream>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include "ecriture_fichiers.h"
#include "flux_texte.h"
#include "formspp.h"

static const char* const nom_programme = "visionneuse_rapport";

static bool lire_rapport(const String& nom, list_String& lignes)
{
    ifstream_texte fichier(nom);
    if (!fichier.is_open())
        return false;
    String ligne;
    while (std::getline(fichier, ligne))
        lignes.push_back(ligne);
    return true;
}

// The writers write their CR LF line ends themselves; each export is put under its name as a
// whole new file, what stood there (a link included) replaced, never written through.
static bool ecrire(const String& nom, OFD_afficheur_filtre_impression* impression, OFD_afficheur_filtre_texte* texte,
                   bool pdf)
{
    const bool ecrit = ecrire_fichier_entier(nom, [&](std::ostream& fichier) {
        if (impression != nullptr && pdf)
            impression->imprime_pdf(fichier);
        else if (impression != nullptr)
            impression->imprime_postscript(fichier);
        else
            texte->imprime(fichier);
    });
    if (!ecrit)
        std::cerr << nom_programme << " : " << nom << " non ecrit" << std::endl;
    return ecrit;
}

static int exporter(const String& nom)
{
    list_String lignes;
    if (!lire_rapport(nom, lignes)) {
        std::cerr << nom_programme << " : rapport illisible : " << nom << std::endl;
        return 1;
    }
    String* tableau = array_convert(lignes);
    const int nombre = static_cast<int>(lignes.size());
    auto* impression = new OFD_afficheur_filtre_impression(tableau, nombre);
    OFD_afficheur_filtre_texte texte(tableau, nombre);
    bool ecrits = ecrire("tmp.pdf", impression, nullptr, true);
    ecrits = ecrire("tmp.ps", impression, nullptr, false) && ecrits;
    ecrits = ecrire("tmp.txt", nullptr, &texte, false) && ecrits;
    delete impression;
    delete[] tableau;
    return ecrits ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc == 3 && String(argv[1]) == "--exports")
        return exporter(argv[2]);
    if (argc < 2 || argc > 4) {
        std::cerr << "usage : " << nom_programme << " RAPPORT [COMMANDE_PDF [LANGUE]]" << std::endl
                  << "        " << nom_programme << " --exports RAPPORT" << std::endl;
        return 2;
    }
    const String nom = argv[1];
    const String commande = argc > 2 ? argv[2] : "";
    const int langue = argc > 3 ? Stol(argv[3]) : 0;
    list_String lignes;
    if (!lire_rapport(nom, lignes)) {
        std::cerr << nom_programme << " : rapport illisible : " << nom << std::endl;
        return 1;
    }
    if (!affichage_disponible()) {
        std::cerr << nom_programme << " : aucun affichage X disponible (DISPLAY)" << std::endl;
        return 1;
    }
    fl_message_title_default(nom_programme);

    // The calling window, shown first: it stays disabled while the viewer runs.
    Fl_Window principale(360, 60, "rapport");
    Fl_Box legende(10, 10, 340, 40);
    legende.copy_label(("rapport : " + nom).c_str());
    principale.end();
    principale.show();

    OFD_afficheur afficheur(&principale, langue);
    // The report's file name, without its folder, as the title.
    String titre;
    last_record(nom, '/', titre);
    afficheur.activation(lignes, titre.empty() ? nom : titre, commande);
    return 0;
}
