// messages.cpp — texts written on a stream and shown in a box.
#include "messages.h"

static afficheur_messages afficheur_installe = nullptr;

void installer_afficheur(afficheur_messages afficheur)
{
    afficheur_installe = afficheur;
}

void signaler(std::ostream& flux, const String& texte)
{
    flux << texte << std::endl;
    if (afficheur_installe != nullptr)
        afficheur_installe(texte);
}
