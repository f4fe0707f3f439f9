// listing.h — a source assembled in process by the model, without writing any file, as a
// listing: each source line with the memory address and the bytes of its instructions, the
// labels with their values, and the map from an instruction's address to its source line.
// A source error does not end the process: it is the result's message. Also the assembler's
// run and the listing from one parse, for an Assembler that shows the program beside it.
#ifndef SIMULATEUR_LISTING_H
#define SIMULATEUR_LISTING_H

#include <cstdint>
#include <utility>
#include <vector>

#include "assemblage.h"
#include "chargement.h"
#include "flux_texte.h"

struct ligne_listing {
    int numero = 0;   // counted from 1, as the assembler's messages count
    String texte;     // as in the source, without its line end (a CR LF read as one line end)
    // The bytes of the line's instructions (a line has one, or more when tabs separate
    // them), empty for other lines; the first of them lies at adresse in memory: the load
    // address plus its place in the file (past $FFFF it is not loaded).
    std::vector<uint8_t> octets;
    uint32_t adresse = 0;
};

struct etiquette_listing {
    String nom;  // with its colon
    // As the assembler counts it: the memory address of the instruction that follows,
    // except after an ORG placed after the first instruction, which moves the counting of
    // the labels but not the bytes.
    int valeur = 0;
};

// Each instruction's memory address and the index of the line that shows it (from 0), by
// increasing address: how every view of a program (the listing, the window, the page) finds
// the line of an address.
typedef std::vector<std::pair<uint16_t, int>> carte_lignes;
// The index of the line of the instruction that begins at that address; -1 when no
// instruction begins there.
int ligne_a_l_adresse(const carte_lignes& carte, uint16_t adresse);

struct listing_source {
    bool source_lue = false;  // false: the source was not read (nothing below is set but refus)
    // Why it was not read (aucun when it was): missing, a folder, not a regular file (a FIFO
    // is refused at once, never waited on), or unreadable.
    refus_lecture refus = refus_lecture::introuvable;
    bool assemble = false;    // false: erreur says why
    // The assembler's message on one line (message_sur_une_ligne): its lines without the
    // spaces around them, joined by one space, the empty ones left out ("ERREUR de syntaxe
    // en ligne 2 : tentative de decodage de la chaine debutant par "x" peut-etre est-ce une
    // etiquette ne finissant pas par ":" ?", "ERREUR programme trop long : N octets pour
    // 65535 au plus").
    String erreur;
    String fichier_machine;  // the machine file the source gives, header included
    std::vector<ligne_listing> lignes;
    std::vector<etiquette_listing> etiquettes;
    // Each instruction's memory address and the index of its line in lignes.
    carte_lignes lignes_par_adresse;
};

// Reads and assembles the source with the assembler's own steps (assemblage.h; its trace
// and warnings are dropped, no file is written), reading it as the assembler does (a CR LF
// pair as one line end). A source that is not a regular file is refused without waiting
// (lire_fichier_texte). Source errors end in the result, not the process; the
// process-wide state of the assembler (its line counter, its image buffer) serves this call
// as it serves one assembly.
listing_source assembler_source(const String& nom_acc);
// The same with the source's text given (its line ends already read: '\n').
listing_source assembler_texte(const String& source);
// The assembler's run in process (assembler_en_memoire: its texts, log and machine file, its
// files named from nom_base) and the listing of the same source, from one parse: what an
// Assembler that shows the program beside it needs.
struct assemblage_liste {
    resultat_assemblage assemblage;
    listing_source listing;
};
assemblage_liste assembler_avec_listing(const String& source, const String& nom_base);

// Why the source was not read, in a few words: "source introuvable", "c'est un dossier",
// "pas un fichier ordinaire", "lecture impossible"; empty when it was.
String texte_refus_source(const listing_source& listing);

// True when the source gives exactly this machine file: same length, load address and
// bytes.
bool meme_machine(const listing_source& listing, const programme_machine& programme);

// One source line as the listing shows it: "NNNN $AAAA  BB BB BB  source text", the number
// right-aligned on 4 characters, the address and bytes blank for a line without
// instruction, the text from the 26th character, as in the source (tabs included). The
// margin is what comes before the text, 25 characters (more for a line of many bytes).
String marge_listing(const ligne_listing& ligne);
String texte_ligne_listing(const ligne_listing& ligne);
// The listing as text: each source line, then "etiquettes :" and one line per label,
// "  nom: $AAAA", in the order of their definitions; every line ended by '\n'.
String texte_listing(const listing_source& listing);

#endif
