// journal_sorties.h — the output port's writes as the command line prints them, kept for a
// window or a page that shows them: "sortie $VV (d)", one line a write, in their order. The
// last ones are kept, the older ones counted, so that the lines kept and the count add up to
// what the command line prints; a step undone takes its write back.
#ifndef SEANCE_JOURNAL_SORTIES_H
#define SEANCE_JOURNAL_SORTIES_H

#include <cstddef>
#include <cstdint>
#include <deque>

#include "Stringpp.h"
#include "ports.h"

class journal_sorties : public puits_sortie {
public:
    // At most this many lines are kept: a program that writes the port at each step of a long
    // run keeps the last ones, and the count of the others.
    explicit journal_sorties(std::size_t lignes_gardees = 1000) : internal_lignes_gardees(lignes_gardees) {}

    void ecrire(uint8_t valeur) override;

    // ---- Taken as they come ----
    // The writes not yet taken that are no longer kept (more were written than are kept).
    uint64_t perdues() const { return internal_cachees > internal_pris ? internal_cachees - internal_pris : 0; }
    // The lines of the writes kept and not yet taken, each ended by '\n'; they are then taken.
    String prendre();

    // ---- Seen whole ----
    // The writes before the lines kept, since the start: not kept.
    uint64_t cachees() const { return internal_cachees; }
    // The lines kept, each ended by '\n'.
    String lignes() const;
    // The last write taken back (a step undone): the last line kept, or, when none is kept,
    // one of those counted.
    void retirer_derniere();

    // Forgets every line and every count (a run started again).
    void effacer();

private:
    std::size_t internal_lignes_gardees;
    std::deque<uint8_t> internal_valeurs;
    // The writes before those kept, and the writes taken by prendre, counted from the start.
    uint64_t internal_cachees = 0;
    uint64_t internal_pris = 0;
};

#endif
