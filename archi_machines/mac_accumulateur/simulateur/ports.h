// ports.h — where the machine's input port takes its bytes and where its output port's
// writes go: the caller gives both. The machine calls them only at the ports' two
// addresses, so that plain memory costs no call.
#ifndef SIMULATEUR_PORTS_H
#define SIMULATEUR_PORTS_H

#include <cstdint>
#include <utility>
#include <vector>

// The input port's bytes. lire is called once for each read of the input port by an
// instruction (LOAD, ADD... with the port's address as effective address), never for a
// fetch, a STORE, a branch or a dump. annuler_lecture is called when the step that read is
// undone, recommencer when the machine is reset.
class source_entree {
public:
    virtual ~source_entree() = default;
    virtual uint8_t lire() = 0;
    virtual void annuler_lecture() {}
    virtual void recommencer() {}
    // Whether the next read comes after the values' end and the first 0 read after it (a
    // list spent); the checks ask it before each read. A source without end: never.
    virtual bool epuisee() const { return false; }
};

// A list of values, one per read, in order, then 0 once the list is spent (the command
// line's -e). An undone read gives its value back; reset starts the list again.
class entree_liste : public source_entree {
public:
    entree_liste() = default;
    explicit entree_liste(std::vector<uint8_t> valeurs) : internal_valeurs(std::move(valeurs)) {}
    uint8_t lire() override
    {
        const uint64_t rang = internal_lectures++;
        return rang < internal_valeurs.size() ? internal_valeurs[static_cast<std::size_t>(rang)] : 0;
    }
    void annuler_lecture() override
    {
        if (internal_lectures > 0)
            --internal_lectures;
    }
    void recommencer() override { internal_lectures = 0; }
    bool epuisee() const override { return internal_lectures > internal_valeurs.size(); }
    // Reads made so far (those past the list's end included).
    uint64_t lectures() const { return internal_lectures; }

private:
    std::vector<uint8_t> internal_valeurs;
    uint64_t internal_lectures = 0;
};

// The output port's events: ecrire is called for each write to the output port, with the
// value written, while the step runs (the machine's registers are not yet written back:
// a sink uses the value it is given). Undoing that step restores the port's memory byte
// (the value the port then shows) without calling the sink.
// A sink may throw to end a run at once (the command line's does when its output is lost):
// the exception leaves the run or slice as it stands, the machine's registers and count of
// steps not brought up to date; reset the machine before it runs again.
class puits_sortie {
public:
    virtual ~puits_sortie() = default;
    virtual void ecrire(uint8_t valeur) = 0;
};

#endif
