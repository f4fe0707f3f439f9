// chargement_module.cpp — a program's windowed module, loaded on first need.
#include "chargement_module.h"

#include <cstdlib>
#include <dlfcn.h>
#include <iostream>
#include <unistd.h>

static const char* const message_non_charge = " : fenetres indisponibles, module non charge : ";
static const char* const message_version = "version d'interface inattendue dans ";
// Installed, the module is in the programs' private folder (TARVIK_MODULE_RELATIF, given by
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
static const void* charger(const module_fenetres& module, String& raison)
{
    const String dossier = dossier_executable();
    const String candidats[] = {dossier + "/" + module.fichier, dossier + dossier_installe + module.fichier};
    void* chargee = nullptr;
    for (const String& candidat : candidats) {
        chargee = dlopen(candidat.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (chargee != nullptr)
            break;
        if (raison.empty()) {
            const char* erreur = dlerror();
            raison = erreur != nullptr ? erreur : candidat;
        }
    }
    if (chargee == nullptr)
        return nullptr;
    typedef const void* (*point_entree)(void);
    const auto entree = reinterpret_cast<point_entree>(dlsym(chargee, module.symbole));
    const void* entrees = entree != nullptr ? entree() : nullptr;
    if (entrees == nullptr || *static_cast<const int*>(entrees) != module.version_interface) {
        raison = message_version + String(module.fichier);
        dlclose(chargee);
        return nullptr;
    }
    return entrees;
}

bool affichage_nomme()
{
    const char* affichage = std::getenv("DISPLAY");
    return affichage != nullptr && *affichage != '\0';
}

const void* charger_module_fenetres(const module_fenetres& module)
{
    if (!affichage_nomme())
        return nullptr;
    String raison;
    const void* entrees = charger(module, raison);
    if (entrees == nullptr)
        std::cerr << module.programme << message_non_charge << raison << std::endl;
    return entrees;
}
