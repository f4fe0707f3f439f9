// boucle_simu.cpp — the simulator's window loop and its actions.
#include "boucle_simu.h"

#include <chrono>
#include <iostream>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/forms.H>

#include "desassemblage.h"
#include "noms_fichiers.h"
#include "textes_machine.h"

typedef std::chrono::steady_clock horloge;

static const char* const titre_selection = "Ouvrir un fichier machine";
static const char* const motif_selection = "*.bin";

static long long microsecondes(horloge::duration duree)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(duree).count();
}

boucle_simu::boucle_simu(seance_simu& seance, fenetre_simu& fenetre)
    : internal_seance(seance), internal_fenetre(fenetre)
{
}

void boucle_simu::afficher()
{
    internal_fenetre.afficher(internal_seance, internal_message);
}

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
    internal_fenetre.fenetre->show();
    Fl_Widget* lu = nullptr;
    while (!internal_quitter) {
        // Sleeps until the next event when nothing was read.
        lu = widget_suivant(lu);
        if (lu != nullptr)
            traiter(lu);
    }
    internal_fenetre.fenetre->hide();
    Fl::check();
}

void boucle_simu::traiter(Fl_Widget* widget)
{
    fenetre_simu& f = internal_fenetre;
    // The signals as the person left them, before anything shows them again.
    prendre_signaux();
    if (widget == f.bouton_quitter || widget == f.fenetre)
        internal_quitter = true;
    else if (widget == f.bouton_ouvrir)
        ouvrir();
    else if (widget == f.bouton_pas)
        pas();
    else if (widget == f.bouton_retour)
        retour();
    else if (widget == f.bouton_lancer)
        lancer();
    else if (widget == f.bouton_init)
        init();
    else if (widget == f.bouton_trace)
        trace();
    else if (widget == f.programme)
        point_arret();
    else if (widget == f.champ_adresse)
        adresse();
    else if (widget != f.entrees->value && widget != f.entrees->sticky)
        return;
    if (!internal_quitter) {
        f.activer(false, internal_seance.termine());
        afficher();
    }
}

void boucle_simu::traiter_en_marche(Fl_Widget* widget)
{
    fenetre_simu& f = internal_fenetre;
    if (widget == f.bouton_quitter || widget == f.fenetre) {
        internal_quitter = true;
        internal_en_marche = false;
    } else if (widget == f.bouton_arret) {
        internal_en_marche = false;
        internal_message = internal_seance.texte_arret();
    } else if (widget == f.programme) {
        point_arret();
    } else if (widget == f.champ_adresse) {
        adresse();
    }
}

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
    const machine_acc& machine = internal_seance.machine();
    const instruction_lue instruction = lire_instruction(machine.memoire(), machine.pc());
    const fin_execution fin = internal_seance.pas();
    if (fin == fin_execution::aucune)
        internal_message = internal_seance.texte_pas(instruction);
    else
        signaler_fin();
}

void boucle_simu::signaler_fin()
{
    internal_message = internal_seance.texte_fin();
    if (!internal_seance.termine())
        return;
    ecrire_fin(internal_seance.machine(), internal_seance.fin(), std::cout, std::cerr);
    std::cout.flush();
}

void boucle_simu::retour()
{
    if (!internal_seance.retour()) {
        internal_message = internal_seance.texte_retour_impossible();
        return;
    }
    internal_message = internal_seance.texte_defait();
}

void boucle_simu::lancer()
{
    if (internal_seance.termine())
        return;
    fenetre_simu& f = internal_fenetre;
    internal_en_marche = true;
    internal_message = message_en_marche;
    f.activer(true, false);
    uint64_t tranche = premiere_tranche;
    uint64_t vitesse = f.vitesse();
    uint64_t tic = 0;
    horloge::time_point debut_tics = horloge::now();
    while (internal_en_marche) {
        if (f.vitesse() != vitesse) {
            vitesse = f.vitesse();
            tic = 0;
            debut_tics = horloge::now();
        }
        prendre_signaux();
        const horloge::time_point debut = horloge::now();
        const fin_execution fin = internal_seance.tranche(vitesse == 0 ? tranche : pas_du_tic(vitesse, ++tic));
        if (vitesse == 0)
            tranche = tranche_suivante(tranche, static_cast<uint64_t>(microsecondes(horloge::now() - debut)));
        if (fin != fin_execution::aucune) {
            internal_en_marche = false;
            signaler_fin();
        }
        afficher();
        if (vitesse == 0) {
            Fl::check();
        } else {
            // Serves events until the next tick.
            const horloge::time_point prochain =
                debut_tics + std::chrono::microseconds(1000000 * static_cast<long long>(tic) / tics_par_seconde(vitesse));
            Fl::check();
            for (long long reste = microsecondes(prochain - horloge::now()); reste > 0 && internal_en_marche;
                 reste = microsecondes(prochain - horloge::now())) {
                Fl::wait(static_cast<double>(reste) / 1e6);
                vider_file_en_marche();
            }
        }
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
    if (!internal_visionneuse)
        internal_visionneuse.reset(new OFD_afficheur(internal_fenetre.fenetre, 0));
    internal_visionneuse->activation(lignes, "Trace de " + internal_seance.nom_fichier(), "");
}

void boucle_simu::point_arret()
{
    const int ligne = internal_fenetre.programme->ligne_cliquee();
    if (ligne < 0)
        return;
    const std::size_t rang = static_cast<std::size_t>(ligne);
    const bool pose = internal_seance.basculer_point_arret(rang);
    internal_message = internal_seance.texte_point_arret(rang);
    if (pose)
        internal_fenetre.programme->redessiner_ligne(ligne);
}

void boucle_simu::adresse()
{
    const String texte = internal_fenetre.champ_adresse->value();
    uint16_t valeur;
    if (!internal_seance.lire_adresse(texte, valeur)) {
        fl_show_Smessages(seance_simu::texte_adresse_incomprise(texte));
        return;
    }
    internal_fenetre.memoire->aller_a(valeur);
    internal_message = seance_simu::texte_memoire(valeur);
}
