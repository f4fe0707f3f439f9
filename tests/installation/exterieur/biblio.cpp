// biblio.cpp — links the whole installed library: without a display the form helpers show
// nothing and return at once.
#include <iostream>

#include "formspp.h"
#include "messages.h"

int main()
{
    installer_afficheur(fl_show_Smessages);
    signaler(std::cout, affichage_disponible() ? "affichage" : "sans affichage");
    return 0;
}
