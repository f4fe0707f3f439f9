// chargement_fenetres.cpp — the windowed module, loaded on first need.
#include "chargement_fenetres.h"

#include <cstdlib>
#include <dlfcn.h>
#include <iostream>
#include <unistd.h>

static const char* const message_non_charge = "tarvik : fenetres indisponibles, module non charge : ";
static const char* const message_version = "version d'interface inattendue dans ";
// Installed, the module is in the program's private folder (TARVIK_MODULE_RELATIF, given by
// the build: ../lib/tarvik, or ../lib/<multiarch>/tarvik with the prefix /usr on Debian).
static const char* const dossier_installe = "/" TARVIK_MODULE_RELATIF "/";

// The folder of the running executable, without its final '/'; empty when unknown.
static String dossier_executable()
{
    char chemin[4096];
    const ssize_t taille = readlink("/proc/self/exe", chemin, sizeof chemin - 1);
    if (taille <= 0)
        return String();
    const String executable(chemin, static_cast<std::size_t>(taille));
    const std::size_t barre = executable.rfind('/');
    return barre == String::npos ? String() : executable.substr(0, barre);
}

// Loads the module and checks its interface; the reason of a failure in raison.
static const tarvik_fenetres_entrees* charger(String& raison)
{
    const String dossier = dossier_executable();
    const String candidats[] = {dossier + "/" + TARVIK_FENETRES_FICHIER,
                                dossier + dossier_installe + TARVIK_FENETRES_FICHIER};
    void* module = nullptr;
    for (const String& candidat : candidats) {
        module = dlopen(candidat.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr)
            break;
        if (raison.empty()) {
            const char* erreur = dlerror();
            raison = erreur != nullptr ? erreur : candidat;
        }
    }
    if (module == nullptr)
        return nullptr;
    typedef const tarvik_fenetres_entrees* (*point_entree)(void);
    const auto entree = reinterpret_cast<point_entree>(dlsym(module, TARVIK_FENETRES_SYMBOLE));
    const tarvik_fenetres_entrees* entrees = entree != nullptr ? entree() : nullptr;
    if (entrees == nullptr || entrees->version_interface != TARVIK_FENETRES_INTERFACE) {
        raison = message_version + String(TARVIK_FENETRES_FICHIER);
        dlclose(module);
        return nullptr;
    }
    return entrees;
}

bool affichage_nomme()
{
    const char* affichage = std::getenv("DISPLAY");
    return affichage != nullptr && *affichage != '\0';
}

const tarvik_fenetres_entrees* fenetres()
{
    static const tarvik_fenetres_entrees* const entrees = []() -> const tarvik_fenetres_entrees* {
        if (!affichage_nomme())
            return nullptr;
        String raison;
        const tarvik_fenetres_entrees* chargees = charger(raison);
        if (chargees == nullptr)
            std::cerr << message_non_charge << raison << std::endl;
        return chargees;
    }();
    return entrees;
}

void boite_message(const String& texte)
{
    const tarvik_fenetres_entrees* entrees = fenetres();
    if (entrees != nullptr)
        entrees->message(texte.data(), texte.size());
}
