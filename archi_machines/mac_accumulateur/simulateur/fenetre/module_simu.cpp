// module_simu.cpp — the simulator's windowed module: its entry points, on FLTK.
#include "fenetres_simu.h"

#include <iostream>
#include <vector>

#include <FL/fl_ask.H>
#include <FL/forms.H>

#include "boucle_simu.h"

static const char* const titre_messages = "tarvik-simu";

static int affichage()
{
    return affichage_disponible() ? 1 : 0;
}

static int fenetre(const char* programme, const tarvik_simu_demande* demande)
{
    std::vector<octets_a_poser> poses;
    for (size_t k = 0; k < demande->nombre_poses; ++k) {
        const tarvik_simu_pose& pose = demande->poses[k];
        poses.push_back({pose.adresse, std::vector<uint8_t>(pose.valeurs, pose.valeurs + pose.nombre)});
    }
    // FLTK would end the process itself on a display it cannot open: the caller checks first.
    if (!affichage_disponible())
        return 2;
    // Large: kept for the whole run.
    static seance_simu seance;
    seance.limite(demande->limite);
    String refus;
    if (!seance.ouvrir(demande->fichier, demande->source, poses, refus)) {
        // Started from a file manager, the person sees the box.
        const String message = String(programme) + " : " + refus;
        std::cerr << message << std::endl;
        fl_show_Smessages(message);
        return 2;
    }
    int argc = 1;
    char* argv[] = {const_cast<char*>(programme), nullptr};
    fl_initialize(&argc, argv, nullptr, nullptr, 0);
    static fenetre_simu fenetre_programme;
    boucle_simu boucle(seance, fenetre_programme);
    boucle.servir();
    return 0;
}

extern "C" const tarvik_simu_fenetres_entrees* tarvik_simu_fenetres(void)
{
    static const tarvik_simu_fenetres_entrees entrees = {TARVIK_SIMU_FENETRES_INTERFACE, affichage, fenetre};
    fl_message_title_default(titre_messages);
    return &entrees;
}
