// fenetres.cpp — the windowed module: message boxes and the launcher, on FLTK.
#include "fenetres.h"

#include <cstdlib>
#include <cstring>

#include <FL/fl_ask.H>

#include "formspp.h"
#include "win_tarvik_interface.h"

static const char* const titre_messages = "tarvik";

static int affichage()
{
    return affichage_disponible() ? 1 : 0;
}

static void message(const char* texte, size_t taille)
{
    fl_show_Smessages(String(texte, taille));
}

static int choisir_source(int argc, char** argv, char** source)
{
    *source = nullptr;
    String nomf;
    const int fin = choisir_source_fenetre(argc, argv, nomf);
    // Any other ending returns with *source still null, so the caller has nothing to free.
    if (fin != tarvik_lanceur_assembler)
        return fin;
    *source = static_cast<char*>(std::malloc(nomf.size() + 1));
    // The size() + 1 bytes include the final '\0': an empty name still gives a one-byte string,
    // and null here means that malloc failed.
    if (*source != nullptr)
        std::memcpy(*source, nomf.c_str(), nomf.size() + 1);
    return fin;
}

extern "C" const tarvik_fenetres_entrees* tarvik_fenetres(void)
{
    // Static because the program keeps this pointer after the call; the version stays first, since
    // the loader reads it through an int pointer.
    static const tarvik_fenetres_entrees entrees = {TARVIK_FENETRES_INTERFACE, affichage, message, choisir_source};
    fl_message_title_default(titre_messages);
    return &entrees;
}
