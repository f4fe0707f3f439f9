// boucle_simu.cpp — the simulator's window loop and its actions.
#include "boucle_simu.h"

#include <iostream>

#include <FL/Fl.H>
#include <FL/forms.H>

#include "noms_fichiers.h"

// Runs the simulator's window: it waits for a widget, has the window translate it into a request,
// acts on the session and shows the result. Two dispatchers share this work. One serves the window
// at rest and refreshes it after an action; the other serves it during a run, which has its own
// loop nested inside the first and accepts fewer requests. The flags internal_quitter and
// internal_en_marche end the two loops, and internal_message holds the line of text that the next
// display shows. The signals are copied from the window into the session before the machine steps.
static const char* const titre_selection = "Ouvrir un fichier machine";
static const char* const motif_selection = "*.bin";

boucle_simu::boucle_simu(seance_simu& seance, fenetre_simu& fenetre)
    : internal_seance(seance), internal_fenetre(fenetre)
{
}

void boucle_simu::afficher()
{
    internal_fenetre.afficher(internal_seance, internal_message);
}

// The session's signals are overwritten with the window's, so this has to come before a step or
// slice. After one, the window must be shown again before the next call, or a pulse already read
// would be taken a second time.
void boucle_simu::prendre_signaux()
{
    uint8_t niveau, maintenus;
    internal_fenetre.lire_signaux(niveau, maintenus);
    internal_seance.entree().signaux(niveau, maintenus);
}

void boucle_simu::servir()
{
    internal_fenetre.nouveau_programme(internal_seance);
    internal_message = message_pret;
    internal_fenetre.activer(false, internal_seance.termine());
    afficher();
    internal_fenetre.montrer();
    Fl_Widget* lu = nullptr;
    while (!internal_quitter) {
        // Sleeps until the next event when nothing was read.
        lu = widget_suivant(lu);
        if (lu != nullptr)
            traiter(lu);
    }
    internal_fenetre.cacher();
    // Lets FLTK handle the hiding now, since no event loop follows here to do it.
    Fl::check();
}

// Actions change the session and the message; the buttons and the display are brought up to date
// once, at the end, unless the person quits or the request asks for nothing.
void boucle_simu::traiter(Fl_Widget* widget)
{
    typedef fenetre_simu::demande demande;
    // The signals as the person left them, before anything shows them again.
    prendre_signaux();
    switch (internal_fenetre.lire_demande(widget)) {
    case demande::quitter:
        internal_quitter = true;
        break;
    case demande::ouvrir:
        ouvrir();
        break;
    case demande::pas:
        pas();
        break;
    case demande::retour:
        retour();
        break;
    case demande::lancer:
        lancer();
        break;
    case demande::init:
        init();
        break;
    case demande::trace:
        trace();
        break;
    case demande::point_arret:
        point_arret();
        break;
    case demande::adresse:
        adresse();
        break;
    case demande::signal:
        // Nothing more to do: the signals were taken above, and the refresh below shows them.
        break;
    case demande::remarque:
        remarque();
        break;
    case demande::arret:
    case demande::aucune:
        return;
    }
    if (!internal_quitter) {
        internal_fenetre.activer(false, internal_seance.termine());
        afficher();
    }
}

// Requests outside these four are dropped while the machine runs, so nothing replaces the program
// or steps it in the middle of a run. Quitting clears both flags: the run's loop ends first, then
// the one in servir.
void boucle_simu::traiter_en_marche(Fl_Widget* widget)
{
    typedef fenetre_simu::demande demande;
    switch (internal_fenetre.lire_demande(widget)) {
    case demande::quitter:
        internal_quitter = true;
        internal_en_marche = false;
        break;
    case demande::arret:
        internal_en_marche = false;
        internal_message = internal_seance.texte_arret();
        break;
    case demande::point_arret:
        point_arret();
        break;
    case demande::adresse:
        adresse();
        break;
    default:
        break;
    }
}

// Empties FLTK's queue of widgets, so that clicks made during a run are answered by the run's
// rules and do not pile up for servir.
void boucle_simu::vider_file_en_marche()
{
    while (Fl_Widget* widget = Fl::readqueue())
        traiter_en_marche(widget);
}

void boucle_simu::ouvrir()
{
    const char* choisi = fl_show_file_selector(titre_selection, "", motif_selection, "");
    if (choisi == nullptr)
        return;
    const String nom = nom_fichier_machine(choisi);
    String refus;
    // On a refusal the window keeps its view and its message; both change only after the session
    // has opened the file.
    if (!internal_seance.ouvrir(nom, nom_source_voisine(nom), {}, refus)) {
        fl_show_Smessages(refus);
        return;
    }
    internal_fenetre.nouveau_programme(internal_seance);
    internal_message = internal_seance.texte_ouvert();
}

void boucle_simu::pas()
{
    if (internal_seance.termine())
        return;
    internal_message = internal_seance.avancer();
    // An end replaces the message that avancer has just returned.
    if (internal_seance.fin() != fin_execution::aucune)
        signaler_fin();
}

// Shared by the single step and the run. An end after which the session is not finished just
// changes the message; a finished one also writes its closing output, flushed at once because the
// window stays open.
void boucle_simu::signaler_fin()
{
    internal_message = internal_seance.texte_fin();
    if (!internal_seance.termine())
        return;
    internal_seance.ecrire_fin_course(std::cout, std::cerr);
    std::cout.flush();
}

void boucle_simu::retour()
{
    internal_message = internal_seance.reculer();
}

void boucle_simu::lancer()
{
    if (internal_seance.termine())
        return;
    fenetre_simu& f = internal_fenetre;
    internal_en_marche = true;
    internal_message = message_en_marche;
    f.activer(true, false);
    internal_seance.commencer_course(f.vitesse());
    while (internal_en_marche) {
        // Read again on each turn, so a speed changed during the run applies from the next slice.
        // At 0 there is no waiting between slices.
        const uint64_t vitesse = f.vitesse();
        prendre_signaux();
        const fin_execution fin = internal_seance.tranche_course(vitesse);
        if (fin != fin_execution::aucune) {
            internal_en_marche = false;
            signaler_fin();
        }
        afficher();
        Fl::check();
        // At a chosen speed, serves events until the next tick.
        if (vitesse != 0) {
            // The remaining time is asked again after each wait, because an event can wake it
            // early. Fl::wait takes seconds, so 250000 microseconds become 0.25. Clicks are served
            // inside the loop, which lets a stop end the wait without reaching the tick.
            for (int64_t reste = internal_seance.attente_course_us(); reste > 0 && internal_en_marche;
                 reste = internal_seance.attente_course_us()) {
                Fl::wait(static_cast<double>(reste) / 1e6);
                vider_file_en_marche();
            }
        }
        // Also needed when the wait above is skipped: at speed 0, this is where a stop or a quit
        // is noticed.
        vider_file_en_marche();
    }
    f.activer(false, internal_seance.termine());
}

void boucle_simu::init()
{
    internal_seance.init();
    internal_message = message_init;
}

void boucle_simu::trace()
{
    list_String lignes = internal_seance.trace();
    internal_fenetre.montrer_rapport(lignes, "Trace de " + internal_seance.nom_fichier());
}

// Reached both at rest and during a run. A negative line means no row to act on, and is tested
// before the conversion to an unsigned index. The message is asked after the toggle, so it is
// formed from the new state.
void boucle_simu::point_arret()
{
    const int ligne = internal_fenetre.ligne_cliquee();
    if (ligne < 0)
        return;
    const std::size_t rang = static_cast<std::size_t>(ligne);
    const bool pose = internal_seance.basculer_point_arret(rang);
    internal_message = internal_seance.texte_point_arret(rang);
    if (pose)
        internal_fenetre.redessiner_ligne(ligne);
}

void boucle_simu::remarque()
{
    const int choisie = internal_fenetre.remarque_choisie();
    if (choisie < 0)
        return;
    // The choice is checked against the session's present list before it serves as an index. The
    // copy is taken before the remark is chosen, and its line number is read from that copy.
    const std::vector<remarque_simu> remarques = internal_seance.remarques();
    if (static_cast<std::size_t>(choisie) >= remarques.size())
        return;
    internal_message = internal_seance.choisir_remarque(static_cast<std::size_t>(choisie));
    internal_fenetre.ligne_remarquee(remarques[static_cast<std::size_t>(choisie)].ligne);
}

void boucle_simu::adresse()
{
    const String texte = internal_fenetre.adresse_tapee();
    uint16_t valeur;
    // Text that cannot be read as an address is reported in a box, and the memory view and the
    // message stay as they were.
    if (!internal_seance.lire_adresse(texte, valeur)) {
        fl_show_Smessages(seance_simu::texte_adresse_incomprise(texte));
        return;
    }
    internal_fenetre.memoire_a(valeur);
    internal_message = seance_simu::texte_memoire(valeur);
}
