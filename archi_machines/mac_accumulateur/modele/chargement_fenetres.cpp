// chargement_fenetres.cpp — the assembler's windowed module, loaded on first need.
#include "chargement_fenetres.h"

const tarvik_fenetres_entrees* fenetres()
{
    // A static local, so the load is tried once per process: a null result is kept too, and later
    // calls neither retry nor repeat the failure message.
    static const tarvik_fenetres_entrees* const entrees = static_cast<const tarvik_fenetres_entrees*>(
        charger_module_fenetres({"tarvik", TARVIK_FENETRES_FICHIER, TARVIK_FENETRES_SYMBOLE, TARVIK_FENETRES_INTERFACE}));
    return entrees;
}

void boite_message(const String& texte)
{
    const tarvik_fenetres_entrees* entrees = fenetres();
    if (entrees != nullptr)
        entrees->message(texte.data(), texte.size());
}
