// fenetre_simu.cpp — the simulator's window: layout and display.
#include "fenetre_simu.h"

#include <cstring>
#include <string>
#include <utility>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>

#include "desassemblage.h"
#include "nombres_texte.h"

// Lays out one fixed-size window and copies the session's state into it. The constructor creates
// the widgets in their places; afterwards afficher pushes titles, registers, memory, ports, status
// and remarks from a seance_simu, touching most widgets only when their content differs, so it can
// be called after each step or slice. In the other direction, lire_demande turns a widget taken
// from FLTK's queue into a request, and the small readers (lire_signaux, vitesse, adresse_tapee,
// ligne_cliquee, remarque_choisie) give the caller the details. Nothing here runs the machine.
static const int largeur_fenetre = 980;
static const int hauteur_fenetre = 745;
// The ports' window: the input panel (400 pixels wide), then the output panel (240), eight
// rows each ((220 - 85) / 16 rows of outputs).
static const int x_ports = 10;
// The program and memory views end at 410 (70 + 340 and 170 + 240), and the ports' window runs
// from 420 to 640, just above the remarks' title at 645. Moving one of these means moving the
// others.
static const int y_ports = 420;
// Serves both as the input panel's width and as the x where the output panel starts; 400 + 240
// gives largeur_ports.
static const int largeur_entrees = 400;
static const int largeur_ports = 640;
static const int hauteur_ports = 220;
// One row per bit of a uint8_t port. The loops shift by this count and size the lamp array with
// it, so it cannot exceed 8 without widening the port types.
static const int nombre_signaux = 8;
static const char* const titre_sorties = "Sortie $FF00";

// The buttons of the top row, in order: label, x, shortcut, tooltip.
struct bouton_simu {
    // FLTK keeps the pointers given for a label and a tooltip instead of copying the text, so both
    // strings must live as long as the button; the literals below do.
    const char* libelle;
    int x;
    int raccourci;
    const char* aide;
};
// The constructor pairs this table with its places array by index. Adding, removing or reordering
// an entry here needs the same change there, or a press would be taken for another button's.
static const bouton_simu boutons[] = {
    {"Ouvrir", 10, FL_CTRL + 'o', "Ouvrir un fichier machine (Ctrl+O)"},
    {"Pas", 105, 'p', "Executer une instruction (P)"},
    {"Retour", 185, 'r', "Defaire le dernier pas (R)"},
    {"Lancer", 265, 'l', "Executer jusqu'a une fin, un point d'arret ou Arret (L)"},
    {"Arret", 345, FL_Escape, "Arreter l'execution (Echap)"},
    {"Init", 425, 'i', "Remettre la machine a son depart (I)"},
    {"Trace", 520, 't', "Voir les derniers pas dans la visionneuse (T)"},
    {"Quitter", 890, FL_CTRL + 'q', "Quitter (Ctrl+Q)"},
};
static const int largeur_bouton = 75;

static const Fl_Color fond_change = fl_rgb_color(255, 240, 140);

// Creates the button in FLTK's current group, so it must be called between the window's creation
// and its end(). No callback is set: FLTK's default one puts the pressed button in the queue.
static Fl_Button* creer_bouton(const bouton_simu& modele)
{
    Fl_Button* bouton = new Fl_Button(modele.x, 10, largeur_bouton, 30, modele.libelle);
    bouton->labelfont(FL_HELVETICA_BOLD);
    bouton->shortcut(modele.raccourci);
    bouton->tooltip(modele.aide);
    return bouton;
}

// The label is drawn to the left of the field, outside its rectangle, so x must leave room for it.
// The label's pointer is kept, not copied.
static Fl_Output* creer_registre(int x, int y, int w, const char* libelle)
{
    Fl_Output* champ = new Fl_Output(x, y, w, 25, libelle);
    champ->labelfont(FL_HELVETICA_BOLD);
    champ->textfont(FL_COURIER_BOLD);
    champ->textsize(14);
    return champ;
}

// A box centres its label by default; the alignment moves it to the left edge inside the box, and
// the clipping keeps a long title, such as the program's origin, from running over its neighbours.
static Fl_Box* creer_titre(int x, int y, int w, const char* texte)
{
    Fl_Box* titre = new Fl_Box(x, y, w, 20, texte);
    titre->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    titre->labelfont(FL_HELVETICA_BOLD);
    return titre;
}

// The Escape key stops a run (Arret's shortcut) and never closes the window; the close
// control is queued like a button, and the loop quits.
static void rappel_fenetre(Fl_Widget* fenetre, void*)
{
    // While Arret is inactive FLTK does not offer it the shortcut, so Escape reaches the window,
    // which would treat it as a request to close.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    // The widget's default callback only queues the window, where the window's own default would
    // also hide it. lire_demande then reads the window as demande::quitter.
    Fl_Widget::default_callback(fenetre, nullptr);
}

fenetre_simu::fenetre_simu()
{
    // Creating the window makes it the current group: each widget created from here on becomes its
    // child, until end() is called.
    internal_fenetre = new Fl_Double_Window(largeur_fenetre, hauteur_fenetre, "tarvik-simu");
    internal_fenetre->callback(rappel_fenetre);
    // Same order as the boutons table: entry k of the table creates the button stored through
    // places[k].
    Fl_Button** places[] = {&internal_ouvrir, &internal_pas, &internal_retour, &internal_lancer,
                            &internal_arret, &internal_init, &internal_trace, &internal_quitter};
    for (std::size_t k = 0; k < sizeof boutons / sizeof boutons[0]; ++k)
        *places[k] = creer_bouton(boutons[k]);
    internal_vitesse = new Fl_Choice(680, 12, 140, 26, "Vitesse");
    internal_vitesse->labelfont(FL_HELVETICA_BOLD);
    internal_vitesse->tooltip("Pas par seconde de Lancer");
    // The entries are added in the table's order, so that the chosen index can be used directly in
    // vitesses_simu by vitesse().
    for (int k = 0; k < nombre_vitesses_simu; ++k)
        internal_vitesse->add(vitesses_simu[k].libelle);
    internal_vitesse->value(0);

    internal_titre_programme_boite = creer_titre(10, 48, 490, "Programme");
    internal_programme = new vue_programme(10, 70, 490, 340);

    creer_titre(510, 48, 200, "Registres");
    internal_registre_a = creer_registre(530, 70, 105, "A");
    internal_registre_x = creer_registre(660, 70, 70, "X");
    internal_registre_pc = creer_registre(770, 70, 65, "PC");
    internal_compte_pas = creer_registre(880, 70, 90, "Pas");
    // The array is local but its elements point to literals, so the labels kept by the fields stay
    // valid after the constructor returns.
    const char* const noms_drapeaux[] = {"N", "Z", "V", "C"};
    for (int k = 0; k < 4; ++k)
        internal_drapeaux[k] = creer_registre(530 + 50 * k, 105, 25, noms_drapeaux[k]);

    creer_titre(510, 142, 80, "Memoire");
    internal_champ_adresse = new Fl_Input(660, 140, 90, 24, "Adresse");
    internal_champ_adresse->labelfont(FL_HELVETICA_BOLD);
    internal_champ_adresse->textfont(FL_COURIER);
    internal_champ_adresse->tooltip("$hhhh, un nombre decimal ou une etiquette, puis Entree");
    // Return queues the field even when its text has not changed, so the same address can be asked
    // for again after memory has been scrolled elsewhere.
    internal_champ_adresse->when(FL_WHEN_ENTER_KEY_ALWAYS);
    internal_suivre_ecritures = new Fl_Check_Button(770, 140, 190, 24, "suivre les ecritures");
    internal_suivre_ecritures->tooltip("Montrer l'octet que chaque pas ecrit");
    internal_suivre_ecritures->value(1);
    internal_memoire = new vue_memoire(510, 170, 460, 240);

    // This nested window becomes the current group, and the coordinates of its children count from
    // its own corner. Its end() below gives the outer window back as the current group, so the
    // status and remarks widgets join the right parent.
    internal_ports = new Fl_Window(x_ports, y_ports, largeur_ports, hauteur_ports);
    internal_ports->box(FL_DOWN_BOX);
    internal_entrees.reset(new OFD_simulator_input(internal_ports, 0, hauteur_ports));
    internal_sorties.reset(new OFD_simulator_output(internal_ports, largeur_entrees, hauteur_ports, titre_sorties));
    for (int bit = 0; bit < nombre_signaux; ++bit) {
        const String nom = "bit " + std::to_string(bit);
        internal_entrees->add(nom);
        internal_sorties->add(nom);
    }
    // A signal changed is queued at once, so that the window shows the input port's byte.
    internal_entrees->value->when(FL_WHEN_CHANGED);
    internal_entrees->sticky->when(FL_WHEN_CHANGED);
    // Steps are the window's buttons; the eight outputs hold on one page.
    Fl_Widget* boutons_panneaux[] = {internal_entrees->tick_button, internal_entrees->reset_button, internal_entrees->quit_button,
                                     internal_sorties->plus_button, internal_sorties->moins_button};
    for (Fl_Widget* bouton : boutons_panneaux)
        bouton->hide();
    // Placed relative to the ports' window: y is 220 - 32 = 188, so the line of text takes 188 to
    // 212, under the rows of signals.
    internal_octets_ports_boite = new Fl_Box(10, hauteur_ports - 32, largeur_ports - 20, 24);
    internal_octets_ports_boite->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    internal_octets_ports_boite->labelfont(FL_COURIER);
    internal_ports->end();

    creer_titre(660, 420, 200, "Etat");
    internal_etat_boite = new Fl_Box(660, 442, 310, 198);
    internal_etat_boite->box(FL_DOWN_BOX);
    internal_etat_boite->color(FL_WHITE);
    internal_etat_boite->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    internal_etat_boite->labelsize(13);

    // The remarks of the run-time checks: a click on one goes to its line, and back to its
    // step while Retour can.
    creer_titre(10, 645, 400, "Remarques de la machine (erreurs probables)");
    internal_remarques = new Fl_Hold_Browser(10, 667, 960, 68);
    internal_remarques->textfont(FL_COURIER);
    internal_remarques->textsize(12);
    // Turns off the browser's formatting codes, so that an @ in a remark is shown as it is and not
    // taken as a style command.
    internal_remarques->format_char(0);
    internal_remarques->tooltip("Cliquer : la ligne de la remarque, et son pas tant que Retour y va");
    // Closes the group: a widget created later no longer becomes a child of this window by
    // default.
    internal_fenetre->end();
}

// Sets the field's text when it changes, marked when the last step changed it.
static void montrer_champ(Fl_Output* champ, const String& texte, bool change)
{
    if (std::strcmp(champ->value(), texte.c_str()) != 0)
        champ->value(texte.c_str());
    const Fl_Color fond = change ? fond_change : FL_BACKGROUND2_COLOR;
    const Fl_Color encre = change ? FL_RED : FL_FOREGROUND_COLOR;
    // Setting a colour on an FLTK widget does not repaint it, hence the explicit redraw; comparing
    // first avoids repainting unchanged fields at each refresh of a run.
    if (champ->color() != fond || champ->textcolor() != encre) {
        champ->color(fond);
        champ->textcolor(encre);
        champ->redraw();
    }
}

// Sets a label when it changes (a copy, kept by the widget).
static void etiqueter(Fl_Widget* widget, String& actuel, const String& texte)
{
    // The comparison uses the caller's cached copy, so a label handled here must not be changed by
    // another path, or a later identical text would be skipped.
    if (actuel == texte)
        return;
    actuel = texte;
    widget->copy_label(texte.c_str());
    widget->redraw();
}

void fenetre_simu::nouveau_programme(const seance_simu& seance)
{
    internal_programme->montrer(&seance);
    internal_memoire->montrer(&seance);
    // The browser and its cached texts are emptied together: montrer_remarques relies on both
    // having the same number of entries in the same order.
    internal_remarques->clear();
    internal_textes_remarques.clear();
    internal_memoire->aller_a(seance.machine().adresse_chargement());
}

// Refreshes the whole window from the session. It also writes the input port's level back over the
// panel's boxes, so signals the person has just changed must be read with lire_signaux and handed
// to the session first, or they are lost.
void fenetre_simu::afficher(const seance_simu& seance, const String& message)
{
    const machine_acc& machine = seance.machine();
    // The window's own copy_label, which gives the title to the window manager.
    const String titre = "tarvik-simu : " + seance.nom_fichier();
    if (titre != internal_titre) {
        internal_titre = titre;
        internal_fenetre->copy_label(titre.c_str());
    }
    etiqueter(internal_titre_programme_boite, internal_titre_programme, "Programme : " + seance.origine_lignes());

    const etat_simu e = seance.etat();
    montrer_champ(internal_registre_a, e.a.texte, e.a.change);
    montrer_champ(internal_registre_x, e.x.texte, e.x.change);
    montrer_champ(internal_registre_pc, e.pc.texte, e.pc.change);
    montrer_champ(internal_compte_pas, e.pas.texte, e.pas.change);
    for (int k = 0; k < 4; ++k)
        montrer_champ(internal_drapeaux[k], e.drapeaux[k].texte, e.drapeaux[k].change);

    internal_programme->ligne_courante(seance.ligne_de(machine.pc()));
    internal_memoire->rafraichir();
    const changements_pas changements = machine.changements();
    // Memory scrolls only when the box is ticked and the last step was recorded and wrote a byte;
    // otherwise the view stays where the person left it.
    if (internal_suivre_ecritures->value() && changements.pas_enregistre && changements.ecriture)
        internal_memoire->rendre_visible(changements.adresse_ecrite);

    const uint8_t sortie = seance.sortie();
    int lampes[nombre_signaux];
    // Unpacks the byte with bit 0 first: an output of $05 lights lamps 0 and 2.
    for (int bit = 0; bit < nombre_signaux; ++bit)
        lampes[bit] = (sortie >> bit) & 1;
    internal_sorties->eval(lampes);
    const uint8_t niveau = seance.entree().niveau();
    for (int bit = 0; bit < nombre_signaux; ++bit) {
        const int present = (niveau >> bit) & 1;
        // The check browser counts its items from 1, hence bit + 1. Only boxes that differ from
        // the port are set, for instance a pulse that the program has consumed.
        if (internal_entrees->value->checked(bit + 1) != present)
            internal_entrees->value->checked(bit + 1, present);
    }
    etiqueter(internal_octets_ports_boite, internal_octets_ports, e.ports);
    etiqueter(internal_etat_boite, internal_etat, message);
    montrer_remarques(seance.remarques());
}

// Updates the list in place, so that its scrolling and selection survive a refresh. With 3 remarks
// shown and 5 received, the first 3 are compared and the last 2 appended. With fewer received than
// shown, as can happen after going back, the list is emptied and refilled.
void fenetre_simu::montrer_remarques(const std::vector<remarque_simu>& remarques)
{
    if (remarques.size() < internal_textes_remarques.size()) {
        internal_remarques->clear();
        internal_textes_remarques.clear();
    }
    for (std::size_t k = 0; k < remarques.size(); ++k) {
        if (k == internal_textes_remarques.size()) {
            internal_textes_remarques.push_back(remarques[k].texte);
            internal_remarques->add(remarques[k].texte.c_str());
        } else if (internal_textes_remarques[k] != remarques[k].texte) {
            internal_textes_remarques[k] = remarques[k].texte;
            // Browser lines count from 1, while the remarks count from 0.
            internal_remarques->text(static_cast<int>(k) + 1, remarques[k].texte.c_str());
        }
    }
}

int fenetre_simu::remarque_choisie() const
{
    // The browser gives 0 when nothing is selected, which becomes -1. Other values index the
    // session's remarks directly, since the list keeps their order.
    return internal_remarques->value() - 1;
}

void fenetre_simu::ligne_remarquee(int ligne)
{
    internal_programme->ligne_remarquee(ligne);
}

// Builds both bytes from the boxes: with bits 0 and 3 ticked, niveau is $09. The shift binds
// tighter than the or, and the cast brings the int result back to a byte.
void fenetre_simu::lire_signaux(uint8_t& niveau, uint8_t& maintenus) const
{
    niveau = 0;
    maintenus = 0;
    for (int bit = 0; bit < nombre_signaux; ++bit) {
        if (internal_entrees->value->checked(bit + 1))
            niveau = static_cast<uint8_t>(niveau | 1 << bit);
        if (internal_entrees->sticky->checked(bit + 1))
            maintenus = static_cast<uint8_t>(maintenus | 1 << bit);
    }
}

// An end of the program disables only Pas and Lancer; Retour, Init, Ouvrir and Trace stay usable
// to leave that state. Quitter is not touched here and keeps its active state throughout.
void fenetre_simu::activer(bool en_marche, bool termine)
{
    Fl_Widget* hors_marche[] = {internal_ouvrir, internal_retour, internal_init, internal_trace};
    for (Fl_Widget* bouton : hors_marche) {
        if (en_marche)
            bouton->deactivate();
        else
            bouton->activate();
    }
    Fl_Widget* avancer[] = {internal_pas, internal_lancer};
    for (Fl_Widget* bouton : avancer) {
        if (en_marche || termine)
            bouton->deactivate();
        else
            bouton->activate();
    }
    if (en_marche)
        internal_arret->activate();
    else
        internal_arret->deactivate();
}

uint64_t fenetre_simu::vitesse() const
{
    const int choisie = internal_vitesse->value();
    // A choice with nothing selected gives -1; the range check then falls back to 0, full speed,
    // instead of reading outside the table.
    return choisie >= 0 && choisie < nombre_vitesses_simu ? vitesses_simu[choisie].pas_par_seconde : 0;
}

fenetre_simu::demande fenetre_simu::lire_demande(const Fl_Widget* widget) const
{
    if (widget == internal_quitter || widget == internal_fenetre)
        return demande::quitter;
    // Built at each call because it holds the members' current pointers. Both columns of the input
    // panel map to the same request, since lire_signaux reads them together.
    const std::pair<const Fl_Widget*, demande> demandes[] = {
        {internal_ouvrir, demande::ouvrir},
        {internal_pas, demande::pas},
        {internal_retour, demande::retour},
        {internal_lancer, demande::lancer},
        {internal_arret, demande::arret},
        {internal_init, demande::init},
        {internal_trace, demande::trace},
        {internal_programme, demande::point_arret},
        {internal_champ_adresse, demande::adresse},
        {internal_entrees->value, demande::signal},
        {internal_entrees->sticky, demande::signal},
        {internal_remarques, demande::remarque},
    };
    for (const auto& d : demandes)
        if (widget == d.first)
            return d.second;
    return demande::aucune;
}

void fenetre_simu::montrer()
{
    internal_fenetre->show();
}

void fenetre_simu::cacher()
{
    internal_fenetre->hide();
    // The viewer goes with the window: nothing of the window outlives the loop that shows it.
    internal_visionneuse.reset();
}

int fenetre_simu::ligne_cliquee() const
{
    return internal_programme->ligne_cliquee();
}

void fenetre_simu::redessiner_ligne(int ligne)
{
    internal_programme->redessiner_ligne(ligne);
}

String fenetre_simu::adresse_tapee() const
{
    return internal_champ_adresse->value();
}

void fenetre_simu::memoire_a(uint16_t adresse)
{
    internal_memoire->aller_a(adresse);
}

void fenetre_simu::montrer_rapport(list_String& lignes, const String& titre)
{
    // Made on first use and kept for later reports. cacher destroys it, so a report asked for
    // after the window is shown again makes a new one.
    if (!internal_visionneuse)
        internal_visionneuse.reset(new OFD_afficheur(internal_fenetre, 0));
    internal_visionneuse->activation(lignes, titre, "");
}
