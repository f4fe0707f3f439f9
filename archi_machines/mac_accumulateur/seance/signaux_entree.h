// signaux_entree.h — the input port's byte taken from eight signals that the person sets
// in the window (bit 0 the first signal), as the machine reads it.
//
// A signal set and held (marked "Sticky") stays set; a signal set and not held is a pulse:
// the read that takes it clears it, so that one press is read once. A step undone gives the
// byte it read back, and the next read takes that byte again: a step done again after Retour
// reads what it read the first time, and replaying the last steps (for the trace) gives the
// same run. When the person changes the signals after Retour, the bytes given back are
// dropped and the next read takes the signals.
//
// Instead of the signals, the port may read a list of values, one per read, then 0 once the
// list is spent, as the command line's -e gives them (a web page's data); reset starts the
// list again, and Retour gives its bytes back as it gives the signals'.
#ifndef SEANCE_SIGNAUX_ENTREE_H
#define SEANCE_SIGNAUX_ENTREE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "ports.h"

class signaux_entree : public source_entree {
public:
    // At most this many reads are kept to be given back (the machine's history holds at
    // most as many steps by default, and a step reads at most once).
    explicit signaux_entree(std::size_t lectures_gardees = std::size_t(1) << 20)
        : internal_lectures_gardees(lectures_gardees) {}

    uint8_t lire() override;
    void annuler_lecture() override;
    // Reset: nothing to give back any more; the signals stay as the person set them.
    void recommencer() override;
    // A list read, the next read comes after its end and the 0 that follows it (a byte given
    // back is read again at its own place in the list), as the command line's -e tells its
    // run's checks; the signals never end.
    bool epuisee() const override;

    // The signals as the panel shows them, before a step or a slice: set (niveau) and held
    // (maintenus), bit 0 the first signal. Without effect on the reads while a list is read.
    void signaux(uint8_t niveau, uint8_t maintenus);
    // The list that the reads take from now on, from its first value; an empty list gives
    // the port back to the signals. The bytes given back are dropped.
    void valeurs(std::vector<uint8_t> liste);
    // A list is read instead of the signals.
    bool liste() const { return internal_liste_lue; }
    // The signals after the step or slice, as the panel must now show them: the pulses read
    // are cleared.
    uint8_t niveau() const { return internal_niveau; }
    uint8_t maintenus() const { return internal_maintenus; }
    // The byte of the last read still kept (0 when none).
    uint8_t dernier_lu() const { return internal_lus.empty() ? 0 : internal_lus.back(); }
    // A read is kept: the program read the port since the start (and Retour did not give it
    // back).
    bool a_lu() const { return !internal_lus.empty(); }
    // Bytes given back and not yet read again.
    std::size_t rendus() const { return internal_rendus.size(); }

private:
    uint8_t internal_niveau = 0;
    uint8_t internal_maintenus = 0;
    std::size_t internal_lectures_gardees;
    bool internal_liste_lue = false;
    std::vector<uint8_t> internal_liste;
    // The values of the list already read (those past its end included).
    std::size_t internal_rang = 0;
    // The reads that a retour may give back, the last one at the end.
    std::deque<uint8_t> internal_lus;
    // Given back, to be read again: the next one at the end.
    std::vector<uint8_t> internal_rendus;
};

#endif
