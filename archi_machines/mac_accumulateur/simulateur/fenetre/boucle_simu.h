// boucle_simu.h — the simulator's window served until the person quits: what each button
// does, Lancer by slices between which the window stays live, the file chooser, the trace
// in the report viewer, the errors in the library's dialogs. An idle window sleeps until
// the next event.
#ifndef FENETRE_BOUCLE_SIMU_H
#define FENETRE_BOUCLE_SIMU_H

#include "fenetre_simu.h"
#include "seance_simu.h"

class Fl_Widget;

class boucle_simu {
public:
    // The session must hold a program; both must outlive the loop.
    boucle_simu(seance_simu& seance, fenetre_simu& fenetre);
    boucle_simu(const boucle_simu&) = delete;
    boucle_simu& operator=(const boucle_simu&) = delete;

    // Shows the window and serves it; returns when the person quits ("Quitter", Ctrl+Q or
    // the window manager's close control), the window hidden.
    void servir();

private:
    // A widget read from the queue while no run goes on, and while one does.
    void traiter(Fl_Widget* widget);
    void traiter_en_marche(Fl_Widget* widget);
    // The queue emptied while a run goes on.
    void vider_file_en_marche();

    void ouvrir();
    void pas();
    void retour();
    void lancer();
    void init();
    void trace();
    void point_arret();
    void adresse();
    // A remark chosen in the list: its line marked, back before its step when Retour can.
    void remarque();

    // The signals of the panel handed to the machine's input port, before a step or slice.
    void prendre_signaux();
    // An end met by Pas or Lancer (stop, invalid instruction, step limit), written as the
    // command line writes it: its message on the standard error, the final state line on
    // the standard output; and shown in the status.
    void signaler_fin();
    void afficher();

    seance_simu& internal_seance;
    fenetre_simu& internal_fenetre;
    String internal_message;
    bool internal_en_marche = false;
    bool internal_quitter = false;
};

#endif
