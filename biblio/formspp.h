// formspp.h — the library's FLTK form helpers, all of them: include this one header.
// Each unit below has its own header, the map of what it holds; the library's own units
// include only the headers they use.
#ifndef BIBLIO_FORMSPP_H
#define BIBLIO_FORMSPP_H

#include "Stringpp.h"
#include "list.h"
#include "rapport.h"
#include "formspp_affichage.h"
#include "formspp_dialogues.h"
#include "formspp_export.h"
#include "formspp_visionneuse.h"
#include "formspp_panneaux.h"
#include "formspp_feuille.h"

#endif
