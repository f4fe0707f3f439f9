// formspp_visionneuse.cpp — a report's screen rendering, the viewer window and its exports.
#include "formspp_visionneuse.h"

#include <climits>
#include <functional>
#include <iterator>

#include <unistd.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

#include "formspp_affichage.h"
#include "formspp_dialogues.h"
#include "ecriture_fichiers.h"
#include "formspp_export.h"

// ---- Screen rendering ---------------------------------------------------------------

static const char* const prefixe_ecran = "@f@S12 ";
static const std::size_t longueur_ligne_ecran = 161;

// Works on the text that OFD_afficheur_filtre_affichage::visu_page builds, taking one record off
// the front of reste at each turn; an empty page gives an empty list.
list_String lignes_ecran(const String& page)
{
    list_String lignes;
    const String prefixe = prefixe_ecran;
    String reste = page;
    while (!reste.empty()) {
        String ligne = next_record(reste, '\n', reste);
        const bool texte = ligne.compare(0, prefixe.size(), prefixe) == 0;
        lignes.push_back(ligne.substr(0, longueur_ligne_ecran));
        std::size_t suite = longueur_ligne_ecran;
        while (suite < ligne.size()) {
            // The prefix repeated on a continuation counts toward the 161 characters, so a text
            // line advances by 161 - 7 = 154 at each turn. A prefixed line of 400 characters is
            // cut into 161, 154 and 85, the last two pieces each behind a new prefix.
            const std::size_t place = texte ? longueur_ligne_ecran - prefixe.size() : longueur_ligne_ecran;
            lignes.push_back((texte ? prefixe : String()) + ligne.substr(suite, place));
            suite += place;
        }
    }
    return lignes;
}

OFD_afficheur_filtre_affichage::OFD_afficheur_filtre_affichage(String* lignes, int nombre)
    : nombre_lignes(nombre), table_lignes(lignes)
{
}

int OFD_afficheur_filtre_affichage::typeligne(const String& ligne)
{
    return type_ligne_rapport(ligne);
}

// Column lines change the tables by which later text lines are cut, so the lines of a page have to
// be rendered in report order.
String OFD_afficheur_filtre_affichage::visu_ligne(const String& ligne)
{
    switch (typeligne(ligne)) {
    case ligne_colonnes_C:
    case ligne_colonnes_P:
        lire_colonnes(ligne, table_colonne, table_colonne_trait);
        return String();
    case ligne_regle_T:
        return String(122, '-');
    default:
        break;
    }
    String resultat = prefixe_ecran;
    for (const champ_rapport& champ : champs_rapport(ligne, table_colonne, saut_ecran)) {
        resultat += champ.texte;
        // champs_rapport has already cut texte to largeur, so the unsigned subtraction cannot
        // wrap: "ab" in a column of 5 receives 3 spaces, a full field none.
        if (champ.ferme)
            resultat.append(static_cast<std::size_t>(champ.largeur) - champ.texte.size(), ' ');
    }
    return resultat;
}

String OFD_afficheur_filtre_affichage::visu_page(int p)
{
    buffer.clear();
    const list_int debuts = debuts_de_page(table_lignes, nombre_lignes);
    // debuts holds at least the entry 0, so page 0 of an empty report passes this test and the
    // loop below simply adds nothing.
    if (p < 0 || static_cast<std::size_t>(p) >= debuts.size())
        return buffer;
    auto debut = debuts.begin();
    std::advance(debut, p);
    int compte = 0;
    // Must stop by the same count as debuts_de_page, or pages would overlap or leave lines out. A
    // page with 2 column lines takes 79 report lines; a column line that follows the 77th counted
    // line opens the next page instead.
    for (int j = *debut; j < nombre_lignes && compte < lignes_par_page; ++j) {
        buffer += visu_ligne(table_lignes[j]);
        // Added even when visu_ligne returned the empty text, so a column line shows as a blank
        // line on the screen although it does not count toward the 77.
        buffer += '\n';
        if (ligne_comptee(table_lignes[j]))
            ++compte;
    }
    return buffer;
}

int OFD_afficheur_filtre_affichage::nb_pages()
{
    // Cannot go below 0, since the list has at least one entry. The report is walked again at each
    // call; nothing is cached.
    return static_cast<int>(debuts_de_page(table_lignes, nombre_lignes).size()) - 1;
}

// ---- The viewer window --------------------------------------------------------------

namespace {

// The two tables below are filled by position, so a member added or moved here has to be matched
// in both.
struct textes_afficheur {
    const char* page_suivante;
    const char* page_precedente;
    const char* annuler;
    const char* fichier_pdf;
    const char* fichier_texte;
};

const textes_afficheur textes_francais = {"page suivante", "page precedente", "ANNULER", "fichier pdf",
                                          "fichier texte"};
const textes_afficheur textes_anglais = {"next page", "previous page", "CANCEL", "pdf file", "text file"};

const int longueur_titre = 81;
const int longueur_indicateur = 25;

} // namespace

OFD_afficheur::OFD_afficheur(Fl_Window* appelant_, int langue_)
    : langue(langue_), appelant(appelant_), vdata(nullptr), ldata(0)
{
    const textes_afficheur& textes = langue == 0 ? textes_francais : textes_anglais;
    afficheur_form = new Fl_Window(800, 500);
    afficheur_form->box(FL_NO_BOX);
    // The window itself has no box and draws no background; this full-size box supplies it, and is
    // created first so that the other widgets are drawn over it.
    new Fl_Box(FL_UP_BOX, 0, 0, 800, 500, "");
    Fl_Browser* liste = new Fl_Browser(10, 50, 780, 370);
    liste->type(FL_HOLD_BROWSER);
    liste->box(FL_DOWN_BOX);
    liste->color(FL_BACKGROUND_COLOR);
    browser = liste;
    titre = new Fl_FormsText(FL_NO_BOX, 230, 20, 310, 20, "");
    titre->align(FL_ALIGN_INSIDE);
    titre->labelfont(FL_HELVETICA_BOLD);
    titre->labelsize(14);
    afficheur_page = new Fl_FormsText(FL_NO_BOX, 80, 20, 120, 20, "");
    afficheur_page->align(FL_ALIGN_LEFT);
    bouton_page_suivante = fl_add_bouton(270, 430, 100, 20, textes.page_suivante);
    bouton_page_precedente = fl_add_bouton(270, 460, 100, 20, textes.page_precedente);
    bouton_annuler = fl_add_bouton(40, 430, 70, 50, textes.annuler);
    bouton_fichier_pdf = fl_add_bouton(460, 430, 100, 50, textes.fichier_pdf);
    bouton_fichier_texte = fl_add_bouton(660, 430, 100, 50, textes.fichier_texte);
    champs_input_page = new Fl_Input(150, 445, 40, 20, "");
    bouton_valid_page = fl_add_button(FL_NORMAL_BUTTON, 190, 445, 20, 20, "");
    // Ended as a plain group: the forms layer's end would turn the places upside down
    // (its y counts from the bottom), and they are given from the top.
    afficheur_form->end();
}

OFD_afficheur::~OFD_afficheur()
{
    // FLTK deletes a window's children with it, so the widget pointers are not deleted one by one.
    // The filters are still null if no report was ever shown, which delete accepts.
    delete afficheur_form;
    delete filtre_aff;
    delete filtre_imp;
    delete filtre_text;
}

void OFD_afficheur::activation(String* lignes, int nombre, const String& titre_rapport, const String& commande)
{
    if (!affichage_disponible())
        return;
    // Comes after the display test, so that the early return leaves the caller active; from here
    // on, null lines or not, control reaches the activate at the end.
    appelant->deactivate();
    if (lignes != nullptr) {
        commande_pdf = commande;
        page_courante = 0;
        // Filters are made anew for each report, so the column tables start again from zero widths
        // instead of keeping those of the report shown before.
        delete filtre_aff;
        delete filtre_imp;
        delete filtre_text;
        filtre_aff = new OFD_afficheur_filtre_affichage(lignes, nombre);
        filtre_imp = new OFD_afficheur_filtre_impression(lignes, nombre);
        filtre_text = new OFD_afficheur_filtre_texte(lignes, nombre);
        // Needs the new filtre_aff and page_courante already back at 0; the first page is thus in
        // place before the window appears.
        visu_page();
        fl_set_object_Slabel(titre, titre_rapport, longueur_titre);
        afficheur_form->set_modal();
        fl_show_form(afficheur_form, FL_PLACE_MOUSE, FL_TRANSIENT, "");

        Fl_Widget* lu = nullptr;
        for (;;) {
            lu = widget_suivant(lu);
            if (lu == nullptr)
                continue;
            if (lu == bouton_page_precedente)
                page_precedente();
            else if (lu == bouton_page_suivante)
                page_suivante();
            else if (lu == bouton_fichier_pdf)
                fichier_pdf();
            else if (lu == bouton_fichier_texte)
                fichier_texte();
            else if (lu == bouton_valid_page) {
                // The page typed counts from 1; any text is read as a number.
                const long long n = static_cast<long long>(Stol(static_cast<Fl_Input*>(champs_input_page)->value())) - 1;
                // A typed 1 gives index 0. A typed 0 gives -1, which passes this range test for
                // the conversion to int and is then refused by page_numero.
                if (n >= INT_MIN)
                    page_numero(static_cast<int>(n));
            }
            // The close control and Escape hide the window and queue it: taken as the
            // close button.
            if (lu == bouton_annuler || lu == afficheur_form)
                break;
        }
        // Hidden and not deleted: the same window serves the next activation.
        afficheur_form->hide();
    }
    appelant->activate();
}

void OFD_afficheur::activation(list_String& lignes, const String& titre_rapport, const String& commande)
{
    // Null for an empty list, which the other activation takes as nothing to show and delete[]
    // accepts. The array is released only after that call returns, because the filters read it
    // while the viewer runs.
    String* tableau = array_convert(lignes);
    activation(tableau, static_cast<int>(lignes.size()), titre_rapport, commande);
    delete[] tableau;
}

// filtre_aff must be set, which activation does before its first call. The page is rendered afresh
// each time, and the list, the indicator and the entry are updated together so that they agree on
// the page.
void OFD_afficheur::visu_page()
{
    Fl_Browser* liste = static_cast<Fl_Browser*>(browser);
    liste->clear();
    for (const String& ligne : lignes_ecran(filtre_aff->visu_page(page_courante)))
        fl_add_browser_Sline(liste, ligne);
    liste->show();
    // Both numbers are indexes from 0 raised by 1: page_courante 0 with nb_pages() 2 reads "page 1
    // / 3".
    const String indicateur = "page " + unslong2S(static_cast<uint32_t>(page_courante + 1)) + " / "
                              + unslong2S(static_cast<uint32_t>(filtre_aff->nb_pages() + 1)) + "    ";
    fl_set_object_Slabel(afficheur_page, indicateur, longueur_indicateur);
    fl_set_Sinput(champs_input_page, unslong2S(static_cast<uint32_t>(page_courante + 1)));
}

void OFD_afficheur::page_precedente()
{
    if (page_courante > 0) {
        --page_courante;
        visu_page();
    }
}

void OFD_afficheur::page_suivante()
{
    // nb_pages() is the last index, not a count, hence the strict test: with 3 pages it is 2, and
    // page 2 goes no further.
    if (page_courante < filtre_aff->nb_pages()) {
        ++page_courante;
        visu_page();
    }
}

void OFD_afficheur::page_numero(int n)
{
    // An index outside the report changes nothing, so the page on show and page_courante stay in
    // step.
    if (n >= 0 && n <= filtre_aff->nb_pages()) {
        page_courante = n;
        visu_page();
    }
}

// ---- The viewer's exports -----------------------------------------------------------

static const char* const nom_pdf = "tmp.pdf";
static const char* const nom_texte = "tmp.txt";
static const char* const nom_postscript = "tmp.ps";
static const char* const visionneuse_postscript = "ghostview";

void OFD_afficheur::fichier_pdf()
{
    if (filtre_imp == nullptr)
        return;
    // On failure the return keeps the viewer program from being run on a file this export did not
    // write.
    if (!ecrire_fichier_entier(nom_pdf, [&](std::ostream& flux) { filtre_imp->imprime_pdf(flux); })) {
        fl_show_Smessages(message_export(langue, false, nom_pdf));
        return;
    }
    // With a command, tmp.pdf is only a passing file that imprime_tmp_pdf deletes; without one it
    // stays for the user, who is told its name.
    if (!commande_pdf.empty())
        imprime_tmp_pdf();
    else
        fl_show_Smessages(message_export(langue, true, nom_pdf));
}

void OFD_afficheur::fichier_texte()
{
    if (filtre_text == nullptr)
        return;
    // No early return is needed here: ecrit only selects the message.
    const bool ecrit = ecrire_fichier_entier(nom_texte, [&](std::ostream& flux) { filtre_text->imprime(flux); });
    fl_show_Smessages(message_export(langue, ecrit, nom_texte));
}

void OFD_afficheur::imprime_tmp_pdf()
{
    // The wait has to come before the unlink, since the program is given the file by name.
    lancer_et_attendre(commande_pdf, nom_pdf);
    unlink(nom_pdf);
}

void OFD_afficheur::imprime_tmp_ps()
{
    lancer_et_attendre(visionneuse_postscript, nom_postscript);
    unlink(nom_postscript);
}
