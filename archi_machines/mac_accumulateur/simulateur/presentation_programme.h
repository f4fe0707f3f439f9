// presentation_programme.h — what a window or a page shows of a loaded program: its lines, as the
// listing of the source beside it when that source gives exactly the machine file, else as
// the disassembly of the file's bytes, with why; the map from an instruction's address to
// its line; the source's labels. The window's session and the web page both show this.
#ifndef SIMULATEUR_PRESENTATION_PROGRAMME_H
#define SIMULATEUR_PRESENTATION_PROGRAMME_H

#include <cstdint>
#include <vector>

#include "chargement.h"
#include "listing.h"

// A line of the program view. The text is ready to show: tabs expanded to columns of 8.
struct ligne_programme {
    String texte;
    bool instruction = false;  // an instruction begins at adresse (a breakpoint can go there)
    uint16_t adresse = 0;
};

// Tabs to spaces, to the next column of 8.
String developper_tabulations(const String& texte);

// The source's lines as the listing writes them, the source's tabs expanded (to columns of 8
// of the source's text, as an editor shows it); a line whose instruction falls past $FFFF (not
// loaded) has none to stop on.
std::vector<ligne_programme> lignes_source(const listing_source& listing);
// The program's pieces (decouper_programme), one a line: "$AAAA  BB BB BB  INSTRUCTION",
// a direct branch followed by where it goes ("vers $TTTT", "arret si pris"), a byte that is
// no instruction and an instruction cut by the file's end said as such.
std::vector<ligne_programme> lignes_desassemblage(const programme_machine& programme);

struct presentation_programme {
    std::vector<ligne_programme> lignes;
    carte_lignes carte;
    bool source = false;  // the lines are the source's
    // What the lines are: "source prog.acc", or "desassemblage : " and why the source is not
    // shown ("prog.acc : " and why it was not read, as texte_refus_source says it: "source
    // introuvable", "c'est un dossier", "pas un fichier ordinaire", "lecture impossible";
    // "prog.acc ne donne pas ce fichier machine"; or "prog.acc : " and the assembler's
    // message on one line).
    String origine;
    // The source's listing when its lines are shown (its labels name addresses), else empty.
    listing_source listing;

    // The index of the line of the instruction that begins at the address, or -1.
    int ligne_de(uint16_t adresse) const { return ligne_a_l_adresse(carte, adresse); }
    // The value of a label of the source shown, named with or without its colon; false when
    // there is none of that name.
    bool etiquette(const String& nom, uint16_t& valeur) const;
};

// The view of a program, from the listing of the source named nom_source (as
// assembler_source or assembler_texte gave it).
presentation_programme presenter_programme(const programme_machine& programme, listing_source listing, const String& nom_source);

#endif
