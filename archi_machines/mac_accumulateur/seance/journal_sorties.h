// journal_sorties.h — the output port's writes as the command line prints them, kept for a
// window or a page that shows them: "sortie $VV (d)", one line a write, in their order.
#ifndef SEANCE_JOURNAL_SORTIES_H
#define SEANCE_JOURNAL_SORTIES_H

#include <cstddef>
#include <cstdint>
#include <deque>

#include "Stringpp.h"
#include "ports.h"

class journal_sorties : public puits_sortie {
public:
    // At most this many lines are kept until they are taken: a program that writes the port
    // at each step of a long run keeps the last ones, and the count of the others.
    explicit journal_sorties(std::size_t lignes_gardees = 1000) : internal_lignes_gardees(lignes_gardees) {}

    void ecrire(uint8_t valeur) override;

    // The writes since the last prendre that are not kept (more were written than are kept):
    // the oldest of them.
    uint64_t perdues() const { return internal_perdues; }
    // The lines of the writes kept since the last call, each ended by '\n'; then none are kept
    // and none counted as dropped.
    String prendre();
    // Forgets every line and the count of those dropped (a run started again).
    void effacer();

private:
    std::size_t internal_lignes_gardees;
    std::deque<uint8_t> internal_valeurs;
    uint64_t internal_perdues = 0;
};

#endif
