// fenetre_simu.h — the simulator's window: its widgets in their places, and how it shows
// the session (registers and flags with what the last step changed, the program with its
// current line, memory, the ports' signals and lamps, the status). The loop that serves it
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
class Fl_Input;
class Fl_Output;
class Fl_Window;

// The window and its widgets, built hidden; the widgets belong to the window. Buttons have
// no callback of their own: a press is read from FLTK's widget queue, as are a click on a
// program line, an address typed (Return) and the window manager's close control.
class fenetre_simu {
public:
    fenetre_simu();
    fenetre_simu(const fenetre_simu&) = delete;
    fenetre_simu& operator=(const fenetre_simu&) = delete;

    // Everything shown from the session: the window's title, the program's lines, the
    // registers and flags (those the last step changed in red on yellow), memory, the lamps
    // of the output port, the signals of the input port (pulses read are cleared), and the
    // status text.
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

    Fl_Double_Window* fenetre;
    Fl_Button* bouton_ouvrir;
    Fl_Button* bouton_pas;
    Fl_Button* bouton_retour;
    Fl_Button* bouton_lancer;
    Fl_Button* bouton_arret;
    Fl_Button* bouton_init;
    Fl_Button* bouton_trace;
    Fl_Button* bouton_quitter;
    Fl_Choice* choix_vitesse;
    Fl_Box* titre_programme;
    vue_programme* programme;
    Fl_Output* registre_a;
    Fl_Output* registre_x;
    Fl_Output* registre_pc;
    Fl_Output* compte_pas;
    Fl_Output* drapeaux[4];  // N, Z, V, C
    Fl_Input* champ_adresse;
    Fl_Check_Button* suivre_ecritures;
    vue_memoire* memoire;
    // The ports' panels, in a window of their own inside this one (their places count from
    // its top left).
    Fl_Window* ports;
    std::unique_ptr<OFD_simulator_input> entrees;
    std::unique_ptr<OFD_simulator_output> sorties;
    Fl_Box* octets_ports;
    Fl_Box* etat;

private:
    String internal_titre;
    String internal_titre_programme;
    String internal_octets_ports;
    String internal_etat;
};

#endif
