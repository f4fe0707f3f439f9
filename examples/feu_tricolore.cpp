// feu_tricolore.cpp — a step-by-step simulator of a traffic light with a pedestrian call,
// driven by the library's input and output panels.
//
// Inputs: "marche" (the light runs), "nuit" (the amber light blinks, nothing else is lit),
// "appel pieton" (a pedestrian asks to cross; the call is kept until the light is red).
// Each "GO" is one step: green lasts 3 steps (one more after a call), amber 1, red 2.
// Outputs: the three lights, "pieton passe" (the pedestrians' light) and "appel en attente".
// Until the first step after the start or "INIT" every output is unknown (-1): red lamps.
#include <iostream>

#include <FL/Fl_Window.H>

#include "formspp.h"

enum { MARCHE, NUIT, APPEL_PIETON, NB_ENTREES };
enum { FEU_ROUGE, FEU_ORANGE, FEU_VERT, PIETON_PASSE, APPEL_EN_ATTENTE, NB_SORTIES };

static const char* const noms_entrees[NB_ENTREES] = {"marche", "nuit", "appel pieton"};
static const char* const noms_sorties[NB_SORTIES] = {"feu rouge", "feu orange", "feu vert",
                                                     "pieton passe", "appel en attente"};

enum couleur_feu { ROUGE, VERT, ORANGE };
// Steps spent in each colour before the next one, in the order ROUGE, VERT, ORANGE.
static const int durees[] = {2, 3, 1};

class feu_tricolore {
public:
    feu_tricolore() { initialiser(); }

    void initialiser()
    {
        internal_couleur = ROUGE;
        internal_pas_dans_couleur = 0;
        internal_appel = false;
        internal_clignotant = false;
    }

    void pas(const int* entrees, int* sorties)
    {
        if (entrees[APPEL_PIETON])
            internal_appel = true;
        if (entrees[NUIT]) {
            internal_clignotant = !internal_clignotant;
        } else {
            internal_clignotant = false;
            if (entrees[MARCHE])
                avancer();
        }
        if (internal_couleur == ROUGE && !entrees[NUIT])
            internal_appel = false;
        const bool jour = !entrees[NUIT];
        sorties[FEU_ROUGE] = jour && internal_couleur == ROUGE;
        sorties[FEU_ORANGE] = jour ? internal_couleur == ORANGE : internal_clignotant;
        sorties[FEU_VERT] = jour && internal_couleur == VERT;
        sorties[PIETON_PASSE] = jour && internal_couleur == ROUGE;
        sorties[APPEL_EN_ATTENTE] = internal_appel;
    }

private:
    void avancer()
    {
        internal_pas_dans_couleur++;
        // A pedestrian's call cuts the green short.
        const bool fin_vert = internal_couleur == VERT && internal_appel;
        if (internal_pas_dans_couleur < durees[internal_couleur] && !fin_vert)
            return;
        internal_pas_dans_couleur = 0;
        internal_couleur = internal_couleur == ROUGE ? VERT : internal_couleur == VERT ? ORANGE : ROUGE;
    }

    couleur_feu internal_couleur;
    int internal_pas_dans_couleur;
    bool internal_appel;
    bool internal_clignotant;
};

static void sorties_inconnues(OFD_simulator_output& panneau)
{
    int inconnues[NB_SORTIES];
    for (int& v : inconnues)
        v = -1;
    panneau.eval(inconnues);
}

int main()
{
    if (!affichage_disponible()) {
        std::cerr << "feu_tricolore : aucun affichage X disponible (DISPLAY)" << std::endl;
        return 1;
    }
    OFD_simulator_input entrees(260);
    OFD_simulator_output sorties(220, "Feu tricolore");
    // The outputs beside the inputs rather than over them.
    sorties.simulator_output_form->position(entrees.simulator_input_form->x() +
                                                entrees.simulator_input_form->w() + 10,
                                            entrees.simulator_input_form->y());
    for (const char* nom : noms_entrees)
        entrees.add(nom);
    for (const char* nom : noms_sorties)
        sorties.add(nom);
    sorties_inconnues(sorties);

    feu_tricolore feu;
    int valeurs_entrees[NB_ENTREES];
    int valeurs_sorties[NB_SORTIES];
    int reset = 0, quit = 0;
    for (;;) {
        entrees.check(&reset, &quit, valeurs_entrees);
        if (quit == 1)
            break;
        if (reset == 1) {
            feu.initialiser();
            sorties_inconnues(sorties);
        } else {
            feu.pas(valeurs_entrees, valeurs_sorties);
            sorties.eval(valeurs_sorties);
        }
    }
    return 0;
}
