// essai_panneaux.cpp — a test program that drives the simulator panels and prints on its
// standard output what they return, for the window tests to read.
//
//   essai_panneaux [-i] [-e N] [-s M] [-v V1,V2,...]   panels: N inputs e1..eN, M outputs
//       sortie1..sortieM; after each "GO" the outputs get the values V1, V2, ... (repeated as needed).
//       -i places both panels into one window "Simulateur" instead of their own windows.
//   essai_panneaux -a MESSAGE DOSSIER                  wait form: shown until DOSSIER/fin_calcul
//       appears, then gone; the program ends when DOSSIER/fin_programme appears.
//
// Lines printed: "GO v1 ... vN", "INIT reset=R quit=Q" or "QUIT reset=R quit=Q" for each
// return of check (reset and quit start at 5, so that a flag left alone shows), then
// "coches c1 ... cN", "collants c1 ... cN" (the input lists after the step) and "page P".
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>

#include "formspp.h"

static bool existe(const String& chemin)
{
    return access(chemin.c_str(), F_OK) == 0;
}

// The computation around which the wait form is shown: no event is processed meanwhile.
static int attente(const char* message, const String& dossier)
{
    {
        OFD_wait_form forme(message);
        std::cout << "attente montree" << std::endl;
        while (!existe(dossier + "/fin_calcul"))
            usleep(50000);
    }
    std::cout << "attente finie" << std::endl;
    while (!existe(dossier + "/fin_programme"))
        usleep(50000);
    return 0;
}

static void ecrire_coches(const char* titre, Fl_Check_Browser* liste, int nombre)
{
    std::cout << titre;
    for (int i = 1; i <= nombre; i++)
        std::cout << ' ' << liste->checked(i);
    std::cout << '\n';
}

int main(int argc, char** argv)
{
    if (!affichage_disponible()) {
        std::cerr << "essai_panneaux : pas d'affichage" << std::endl;
        return 1;
    }
    bool integre = false;
    int nb_entrees = 2, nb_sorties = 3;
    std::vector<int> valeurs_pas = {1, 0, 7};
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-a") == 0 && i + 2 < argc)
            return attente(argv[i + 1], argv[i + 2]);
        if (std::strcmp(argv[i], "-i") == 0) {
            integre = true;
        } else if (std::strcmp(argv[i], "-e") == 0 && i + 1 < argc) {
            nb_entrees = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
            nb_sorties = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "-v") == 0 && i + 1 < argc) {
            valeurs_pas.clear();
            for (char* v = std::strtok(argv[++i], ","); v != nullptr; v = std::strtok(nullptr, ","))
                valeurs_pas.push_back(std::atoi(v));
        } else {
            std::cerr << "essai_panneaux : argument inconnu " << argv[i] << std::endl;
            return 2;
        }
    }

    std::unique_ptr<Fl_Window> hote;
    std::unique_ptr<OFD_simulator_input> entrees;
    std::unique_ptr<OFD_simulator_output> sorties;
    if (integre) {
        hote.reset(new Fl_Window(640, 400, "Simulateur"));
        entrees.reset(new OFD_simulator_input(hote.get(), 0, 400));
        sorties.reset(new OFD_simulator_output(hote.get(), 400, 400, "Outputs"));
        hote->end();
    } else {
        entrees.reset(new OFD_simulator_input(300));
        sorties.reset(new OFD_simulator_output(400, "Outputs"));
        // Side by side, so that the tests can reach both.
        entrees->simulator_input_form->position(20, 60);
        sorties->simulator_output_form->position(500, 60);
    }
    for (int i = 1; i <= nb_entrees; i++)
        entrees->add("e" + std::to_string(i));
    for (int k = 1; k <= nb_sorties; k++)
        sorties->add("sortie" + std::to_string(k));
    if (integre)
        hote->show();

    std::vector<int> entrees_lues(static_cast<std::size_t>(nb_entrees > 0 ? nb_entrees : 1), 0);
    std::vector<int> sorties_pas(static_cast<std::size_t>(nb_sorties > 0 ? nb_sorties : 1), 0);
    for (std::size_t k = 0; k < static_cast<std::size_t>(nb_sorties); k++)
        sorties_pas[k] = valeurs_pas[k % valeurs_pas.size()];
    int reset = 5, quit = 5;
    std::cout << "pret" << std::endl;
    do {
        entrees->check(&reset, &quit, entrees_lues.data());
        if (quit == 1) {
            std::cout << "QUIT reset=" << reset << " quit=" << quit << '\n';
        } else if (reset == 1) {
            std::cout << "INIT reset=" << reset << " quit=" << quit << '\n';
        } else {
            std::cout << "GO";
            for (std::size_t i = 0; i < static_cast<std::size_t>(nb_entrees); i++)
                std::cout << ' ' << entrees_lues[i];
            std::cout << '\n';
            sorties->eval(sorties_pas.data());
        }
        ecrire_coches("coches", entrees->value, nb_entrees);
        ecrire_coches("collants", entrees->sticky, nb_entrees);
        std::cout << "page " << sorties->num_page << std::endl;
    } while (quit != 1);
    sorties.reset();
    entrees.reset();
    return 0;
}
