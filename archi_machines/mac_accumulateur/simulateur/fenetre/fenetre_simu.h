// fenetre_simu.h — the simulator's window: its widgets in their places, and how it shows
// the session (registers and flags with what the last step changed, the program with its
// current line, memory, the ports' signals and lamps, the status, the remarks of the
// machine's run-time checks under them). The loop that serves it
// is in boucle_simu.h.
#ifndef FENETRE_FENETRE_SIMU_H
#define FENETRE_FENETRE_SIMU_H

#include <memory>

#include "formspp.h"
#include "seance_simu.h"
#include "vues_simu.h"

class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Hold_Browser;
class Fl_Input;
class Fl_Output;
class Fl_Widget;
class Fl_Window;

// The window and its widgets, built hidden; the widgets belong to the window and are its
// own: the loop reaches them through the methods below. Buttons have no callback of their
// own: a press is read from FLTK's widget queue, as are a click on a program line, an
// address typed (Return) and the window manager's close control; lire_demande says what
// such a widget asks.
class fenetre_simu {
public:
    fenetre_simu();
    fenetre_simu(const fenetre_simu&) = delete;
    fenetre_simu& operator=(const fenetre_simu&) = delete;

    // Everything shown from the session: the window's title, the program's lines, the
    // registers and flags (those the last step changed in red on yellow), memory, the lamps
    // of the output port, the signals of the input port (pulses read are cleared), the
    // status text, and the list of the remarks.
    void afficher(const seance_simu& seance, const String& message);
    // A new program: its lines and memory from the top.
    void nouveau_programme(const seance_simu& seance);
    // The signals the panel shows: set (niveau) and held (maintenus), bit 0 the first.
    void lire_signaux(uint8_t& niveau, uint8_t& maintenus) const;
    // Buttons active while a run goes on (Arret, Quitter) or not (the others), and Pas and
    // Lancer only when the run can go on.
    void activer(bool en_marche, bool termine);
    // The speed chosen for Lancer, in steps a second (0: as fast as possible).
    uint64_t vitesse() const;

    // What a widget read from FLTK's queue asks: a button, a click on a program line, an
    // address typed, a signal changed, the window's close control; aucune for another.
    enum class demande {
        aucune,
        quitter,
        ouvrir,
        pas,
        retour,
        lancer,
        arret,
        init,
        trace,
        point_arret,
        adresse,
        signal,
        remarque
    };
    demande lire_demande(const Fl_Widget* widget) const;
    // The window shown, or hidden (with the report viewer, if any).
    void montrer();
    void cacher();
    // The program line last clicked (from 0), or -1; the line redrawn (its breakpoint's mark).
    int ligne_cliquee() const;
    void redessiner_ligne(int ligne);
    // The remark last chosen in the list (from 0), or -1; the line of the program view marked
    // as the remark's (-1: none) and scrolled into view.
    int remarque_choisie() const;
    void ligne_remarquee(int ligne);
    // The address field's text; memory shown from an address.
    String adresse_tapee() const;
    void memoire_a(uint16_t adresse);
    // The lines of a report (the trace) in the library's viewer, titled, over the window.
    void montrer_rapport(list_String& lignes, const String& titre);

private:
    void montrer_remarques(const std::vector<remarque_simu>& remarques);

    Fl_Double_Window* internal_fenetre;
    Fl_Button* internal_ouvrir;
    Fl_Button* internal_pas;
    Fl_Button* internal_retour;
    Fl_Button* internal_lancer;
    Fl_Button* internal_arret;
    Fl_Button* internal_init;
    Fl_Button* internal_trace;
    Fl_Button* internal_quitter;
    Fl_Choice* internal_vitesse;
    Fl_Box* internal_titre_programme_boite;
    vue_programme* internal_programme;
    Fl_Output* internal_registre_a;
    Fl_Output* internal_registre_x;
    Fl_Output* internal_registre_pc;
    Fl_Output* internal_compte_pas;
    Fl_Output* internal_drapeaux[4];  // N, Z, V, C
    Fl_Input* internal_champ_adresse;
    Fl_Check_Button* internal_suivre_ecritures;
    vue_memoire* internal_memoire;
    // The ports' panels, in a window of their own inside this one (their places count from
    // its top left).
    Fl_Window* internal_ports;
    std::unique_ptr<OFD_simulator_input> internal_entrees;
    std::unique_ptr<OFD_simulator_output> internal_sorties;
    Fl_Box* internal_octets_ports_boite;
    Fl_Box* internal_etat_boite;
    Fl_Hold_Browser* internal_remarques;
    // The report viewer, made at its first use.
    std::unique_ptr<OFD_afficheur> internal_visionneuse;

    String internal_titre;
    String internal_titre_programme;
    String internal_octets_ports;
    String internal_etat;
    std::vector<String> internal_textes_remarques;
};

#endif
