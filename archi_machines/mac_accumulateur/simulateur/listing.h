// listing.h — a source assembled in process by the model, without writing any file, as a
// listing: each source line with the memory address and the bytes of its instructions, the
// labels with their values, and the map from an instruction's address to its source line.
// A source error does not end the process: it is the result's message.
#ifndef SIMULATEUR_LISTING_H
#define SIMULATEUR_LISTING_H

#include <cstdint>
#include <utility>
#include <vector>

#include "chargement.h"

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

struct listing_source {
    bool source_lue = false;  // false: the source cannot be opened (nothing below is set)
    bool assemble = false;    // false: erreur says why
    // The first line of the assembler's message ("ERREUR ligne 3 : etiquette ..."), or
    // "programme trop long : N octets pour 65535 au plus".
    String erreur;
    String fichier_machine;  // the machine file the source gives, header included
    std::vector<ligne_listing> lignes;
    std::vector<etiquette_listing> etiquettes;
    // Each instruction's memory address and its source line, by increasing address.
    std::vector<std::pair<uint16_t, int>> lignes_par_adresse;

    // The source line of the instruction that begins at that address, or 0 when none does.
    int ligne_a_l_adresse(uint16_t adresse) const;
};

// Reads and assembles the source (its trace is dropped, no file is written), reading it as
// the assembler does (a CR LF pair as one line end). Source errors end in the result, not
// the process; the process-wide state of the assembler (its line counter, its image
// buffer) serves this call as it serves one assembly.
listing_source assembler_source(const String& nom_acc);
// The same with the source's text given (its line ends already read: '\n').
listing_source assembler_texte(const String& source);

// True when the source gives exactly this machine file: same length, load address and
// bytes.
bool meme_machine(const listing_source& listing, const programme_machine& programme);

// The listing as text: one line per source line, "NNNN $AAAA  BB BB BB  source text" (the
// address and bytes blank for a line without instruction), then "etiquettes :" and one
// line per label, "  nom: $AAAA", in the order of their definitions.
String texte_listing(const listing_source& listing);

#endif
