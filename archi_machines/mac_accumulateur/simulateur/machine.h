// machine.h — the accumulator machine: its state, one step, runs to an end or by slices,
// its two ports, reset and the step limit; for a window, breakpoints, what the last step
// changed, and steps undone one by one. No window toolkit.
//
// State: A (8 bits), X (16 bits), PC (16 bits), the flags N Z V C, 65536 bytes of memory,
// and the count of steps done since reset. Memory at $FF00 is the output port (a write is
// stored and handed to the output sink), at $FF01 the input port (an instruction's read
// takes a byte from the input source, a write changes nothing); every other address is
// plain memory. Fetching an instruction and its operand reads memory, never a port.
//
// Ends of a run: the stop rule (a taken branch to its own address: the step is counted,
// PC stays on the branch), an invalid first byte (not a step: PC stays on it), the step
// limit (checked before each fetch: once that many steps are done, no other is), and, for
// slices, a breakpoint or the slice's end.
//
// With its checks on (verifier), the machine runs the same steps in a loop made with them,
// and keeps their remarks (verifications.h); without, its loop has none of their code.
#ifndef SIMULATEUR_MACHINE_H
#define SIMULATEUR_MACHINE_H

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "chargement.h"
#include "ports.h"
#include "verifications.h"

enum class fin_execution {
    aucune,                // the slice is over, nothing ended: the run can go on
    arret,                 // the stop rule
    instruction_invalide,  // PC is on a byte that is no instruction
    limite_pas,            // the step limit's count of steps is done
    point_arret,           // PC is on a breakpoint (its instruction not yet run)
};

// What the last step still recorded (see retour) changed: the registers and flags whose
// value differs from before it, and the memory byte it wrote, if any.
struct changements_pas {
    bool pas_enregistre = false;  // false: no step to describe (nothing below is set)
    uint16_t adresse = 0;         // the step's instruction (PC before it)
    bool a = false;
    bool x = false;
    bool n = false, z = false, v = false, c = false;
    bool ecriture = false;      // a STORE wrote memory (the input port's address is not memory)
    uint16_t adresse_ecrite = 0;
    uint8_t ancien_octet = 0;   // the byte before the write (the new one is in memory)
    bool entree_lue = false;    // the step took a byte from the input source
    bool sortie_ecrite = false; // the step wrote the output port
};

class machine_acc {
public:
    static const uint16_t port_sortie = 0xFF00;
    static const uint16_t port_entree = 0xFF01;
    static const uint64_t limite_par_defaut = 10000000;
    // Steps that can be undone, at most, unless changed with capacite_historique.
    static const std::size_t historique_par_defaut = 1u << 20;

    // All memory 0, the registers reset, load address 0; no ports (reads of the input port
    // give 0, writes to the output port go nowhere). Its 192 KiB of memory are on the heap.
    machine_acc();
    machine_acc(const machine_acc&) = delete;
    machine_acc& operator=(const machine_acc&) = delete;

    // ---- Program and reset ----
    // Makes the program's image the memory the machine starts from, and resets.
    void installer(const programme_machine& programme);
    // Loads the machine file straight into the memory the machine starts from (as
    // charger_fichier_machine, without a copy), and resets; a refused file leaves the
    // machine as a machine without program (all memory 0, load address 0).
    resultat_chargement charger(const String& nom);
    // Puts bytes into the starting memory (and the current memory) from that address on, as
    // the command line's -s: they survive reset. Bytes that would pass $FFFF are not stored.
    void poser_octets(uint16_t adresse, const uint8_t* octets, std::size_t nombre);
    // Memory back to the starting memory, A, X and the flags to 0, PC to the load address,
    // no steps done, the history emptied, the input source started again.
    void reinitialiser();
    uint16_t adresse_chargement() const { return internal_espace->initial.adresse_chargement; }
    // The starting memory: the program's image and the bytes put, as reset restores it.
    const uint8_t* memoire_depart() const { return internal_espace->initial.image.data(); }

    // ---- Ports and limit ----
    // Neither is owned; null for none. Set them before running.
    void source(source_entree* entree) { internal_entree = entree; }
    void puits(puits_sortie* sortie) { internal_sortie = sortie; }
    // The most steps since reset (1 to 4294967295 from the command line). Default 10000000.
    void limite(uint64_t pas) { internal_limite = pas; }
    uint64_t limite() const { return internal_limite; }

    // ---- Running ----
    // Runs to an end (never aucune nor point_arret), on the fast path: no breakpoints, no
    // history (it is emptied, since the steps it would undo are not recorded).
    fin_execution executer();
    // The same fast path for at most nombre steps (the history emptied, breakpoints not looked
    // at): aucune when they ran without an end. A caller that must stay live (the web page's
    // checking of an exercise) runs to the end in such pieces, with the same steps and ends
    // as executer.
    fin_execution executer_morceau(uint64_t nombre);
    // Runs at most nombre steps, recorded in the history, stopping before an instruction
    // that has a breakpoint unless it is the slice's first (so that a run started on a
    // breakpoint leaves it). aucune when the slice ran its steps without an end.
    fin_execution executer_tranche(uint64_t nombre);
    // One step, recorded: executer_tranche(1).
    fin_execution pas() { return executer_tranche(1); }
    // The end that the last run or slice met (aucune after reset or retour).
    fin_execution fin() const { return internal_fin; }

    // ---- Checks ----
    // Turns the run-time checks on or off, and resets the machine (the checks follow a run
    // from its start). Off at construction.
    void verifier(bool actives);
    bool verifie() const { return internal_verifications != nullptr; }
    // The remarks of the run since reset, in the order met; empty when the checks are off.
    // Steps undone keep their remarks.
    const std::vector<remarque>& remarques() const;
    // The remarks' keeper (null when the checks are off).
    const verifications* verifications_en_cours() const { return internal_verifications.get(); }

    // ---- History ----
    // Undoes the last recorded step: registers, flags, the byte it wrote, the input byte it
    // read (given back to the source), the step count. False when there is none left (the
    // start, or the history's bound reached).
    bool retour();
    // Steps that retour can undo.
    std::size_t pas_annulables() const { return internal_nombre_deltas; }
    // The bound of the history, at least 1; changing it empties the history.
    void capacite_historique(std::size_t pas);
    // What the last recorded step changed, from its record and the current state.
    changements_pas changements() const;

    // ---- Breakpoints ----
    // Counted: a slice without any runs a loop that looks at none.
    void point_arret(uint16_t adresse, bool present)
    {
        uint8_t& point = internal_espace->points_arret[adresse];
        internal_points_arret = internal_points_arret - point + (present ? 1 : 0);
        point = present;
    }
    bool point_arret(uint16_t adresse) const { return internal_espace->points_arret[adresse] != 0; }
    void effacer_points_arret();

    // ---- State ----
    uint8_t a() const { return internal_a; }
    uint16_t x() const { return internal_x; }
    uint16_t pc() const { return internal_pc; }
    bool n() const { return (internal_nz & 0x80) != 0; }
    bool z() const { return internal_nz == 0; }
    bool v() const { return internal_v; }
    bool c() const { return internal_c; }
    uint64_t pas_faits() const { return internal_pas; }
    // Memory as stored (reads no port): the output port's byte is its last value.
    uint8_t octet(uint16_t adresse) const { return internal_espace->memoire[adresse]; }
    const uint8_t* memoire() const { return internal_espace->memoire; }

private:
    // A recorded step, enough to undo it, in one 64-bit word (one store a step): PC before
    // it, and the registers before it or the byte a STORE replaced, whether it read the
    // input port or wrote the output port. Its fields are made and read in machine.cpp
    // alone ("The record of a step").
    typedef uint64_t delta_pas;

    // Runs until an end or fin_tranche steps since reset. Followed (suivi), the steps'
    // records are written from the ring's head on: the caller keeps fin_tranche within the
    // ring's end. With points, each step looks for a breakpoint first, but the first step
    // when quitter_point_arret.
    // Checked (verifie), each step tells the checks what they look at.
    template <bool suivi, bool points, bool verifie>
    fin_execution boucle(uint64_t fin_tranche, bool quitter_point_arret);
    template <bool suivi, bool points>
    fin_execution boucle_verifiee_ou_non(uint64_t fin_tranche, bool quitter_point_arret)
    {
        return internal_verifications ? boucle<suivi, points, true>(fin_tranche, quitter_point_arret)
                                      : boucle<suivi, points, false>(fin_tranche, quitter_point_arret);
    }
    void preparer_verifications();
    void vider_historique() { internal_tete = internal_nombre_deltas = 0; }

    // Memory, the breakpoints and the starting memory, in one block allocated zeroed by the
    // system (fresh pages, nothing written), so that a machine costs nothing until it runs.
    // The checks' maps of the instructions and of the bytes written follow memory (used
    // only with the checks on): the checked loop reaches them at a fixed distance from memory.
    struct espace {
        uint8_t memoire[taille_image];
        uint8_t points_arret[taille_image];
        uint8_t code_verifie[taille_image];
        uint8_t ecrit_verifie[taille_image];
        programme_machine initial;  // its image is the starting memory
    };
    struct liberation {
        void operator()(espace* e) const;
    };
    std::unique_ptr<espace, liberation> internal_espace;
    uint8_t internal_a = 0;
    uint16_t internal_x = 0;
    uint16_t internal_pc = 0;
    // N and Z are read from this byte (the last result that set them): N its bit 7, Z when
    // it is 0. 1 at reset: N = 0, Z = 0.
    uint8_t internal_nz = 1;
    bool internal_v = false;
    bool internal_c = false;
    uint64_t internal_pas = 0;
    uint64_t internal_limite = limite_par_defaut;
    // The breakpoints set.
    std::size_t internal_points_arret = 0;
    fin_execution internal_fin = fin_execution::aucune;
    source_entree* internal_entree = nullptr;
    puits_sortie* internal_sortie = nullptr;
    // The recorded steps, a ring: the last one just before internal_tete. Allocated at the
    // first recorded step, its pages used only as steps fill them.
    std::unique_ptr<delta_pas[]> internal_deltas;
    std::size_t internal_capacite = historique_par_defaut;
    std::size_t internal_tete = 0;
    std::size_t internal_nombre_deltas = 0;
    // The bytes put (poser_octets) since the program was installed: address, count; the
    // checks count them as written.
    std::vector<std::pair<uint16_t, std::size_t>> internal_poses;
    std::unique_ptr<verifications> internal_verifications;
};

#endif
