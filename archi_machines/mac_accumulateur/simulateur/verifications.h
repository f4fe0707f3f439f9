// verifications.h — the run-time checks: what the machine notices of a student's mistake
// while it runs, each as a remark naming the step, the instruction's address (and its
// source line when the listing is known) and the byte concerned. No window toolkit.
//
// The checks (each with its identifier, the name an exercise and the grader use):
//   lecture_non_ecrite     an operand read from a byte that neither the machine file, nor the
//                          bytes put before the run (-s), nor a store has written: it holds 0
//                          only because memory starts at 0 (a sum never set to 0);
//   ecriture_dans_le_code  a store into a byte of one of the program's instructions;
//   hors_du_code           an instruction fetched where the program has none: past its last
//                          instruction, or in bytes that only data or a store put there;
//   milieu_instruction     an instruction fetched in the middle of one of the program's (a
//                          branch to a wrong target);
//   ecriture_port_entree   a store to the input port $FF01, which the machine ignores;
//   entree_epuisee         a read of the input port once its list of values is spent and the
//                          0 that follows it already read (a loop that missed the end);
//   boucle_sans_fin        at the step limit, the last steps repeat exactly the same state
//                          with nothing written in between.
// A remark is kept for the first occurrence of each (check, address): the instruction's
// address, or for hors_du_code and milieu_instruction the address of the instruction that led
// there; the others are counted in it. So a loop gives one remark, not a million. At most
// remarques_gardees remarks are kept (the others are counted apart): the checks' memory is
// bounded whatever the run (three maps of 64 KiB, and an index of 256 KiB for each check
// that has remarked).
//
// The checks never change a run: the machine runs with them (machine_acc::verifier) exactly
// as without, to the same state, texts and status; a run without them pays nothing (the
// machine's loop is made without them).
#ifndef SIMULATEUR_VERIFICATIONS_H
#define SIMULATEUR_VERIFICATIONS_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "chargement.h"

struct listing_source;

enum class verification {
    lecture_non_ecrite,
    ecriture_dans_le_code,
    hors_du_code,
    milieu_instruction,
    ecriture_port_entree,
    entree_epuisee,
    boucle_sans_fin,
};
constexpr int nombre_verifications = 7;

// "lecture_non_ecrite", ...: the check's identifier.
const char* identifiant_verification(verification sorte);
// The check of an identifier; false when none has it.
bool lire_identifiant_verification(const String& identifiant, verification& sorte);

struct remarque {
    verification sorte;
    uint64_t pas;      // the step of the first occurrence, counted from 1 (the one fetched, for a fetch)
    uint16_t adresse;  // the instruction's address; for a fetch, the instruction run before it
                       // (the fetched address itself for the run's first); for the loop, its
                       // lowest instruction
    uint16_t octet;    // the byte read, written or fetched; for the loop, its highest instruction
    uint64_t fois;     // occurrences, the first included
};

// The registers between two steps, as the loop check replays them.
struct registres_machine {
    uint8_t a = 0;
    uint16_t x = 0;
    uint16_t pc = 0;
    uint8_t nz = 1;
    bool v = false, c = false;
    bool operator==(const registres_machine& autre) const
    {
        return a == autre.a && x == autre.x && pc == autre.pc && nz == autre.nz && v == autre.v && c == autre.c;
    }
    bool operator!=(const registres_machine& autre) const { return !(*this == autre); }
};

class verifications {
public:
    static constexpr std::size_t remarques_gardees = 10000;
    // What code holds for each address.
    static constexpr uint8_t hors_code = 0;
    static constexpr uint8_t debut_instruction = 1;
    static constexpr uint8_t dans_instruction = 2;

    // Its own maps; or the maps given (taille_image bytes each, outliving it), which a
    // machine keeps beside its memory so that its loop reaches them at a fixed distance from
    // it.
    verifications();
    verifications(uint8_t* code, uint8_t* ecrit);

    // At reset: the program's instructions, decoded one after the other from its load
    // address over the file's bytes (the assembler writes instructions alone), the bytes
    // the file and the bytes put before the run (poses: address, count) written, no remark,
    // the last write at step 0 with the registers as reset.
    void preparer(const programme_machine& programme, const std::vector<std::pair<uint16_t, std::size_t>>& poses,
                  const registres_machine& depart);

    // ---- Read by the machine's loop (the paths taken when nothing is wrong) ----
    // For each address: hors_code, debut_instruction or dans_instruction.
    const uint8_t* code() const { return internal_code; }
    // For each address: 1 once written (by the file, the bytes put, a store), else 0.
    uint8_t* ecrit() { return internal_ecrit; }

    // ---- Told by the machine's loop ----
    // An occurrence of a check at step pas (counted from 1), of the instruction at adresse,
    // on the byte octet.
    void remarquer(verification sorte, uint64_t pas, uint16_t adresse, uint16_t octet);
    // Fetching the instruction at pc for step pas, where code says it holds none, after the
    // instruction at precedent (pas 1: none).
    void prise_hors_code(uint64_t pas, uint16_t precedent, uint16_t pc);
    // A step wrote memory (the output port included): after it, the registers were these.
    void ecriture(uint64_t pas, const registres_machine& apres)
    {
        internal_pas_ecriture = pas;
        internal_apres_ecriture = apres;
        internal_apres_connu = true;
    }
    // A step read the input port: the state after it is not replayed.
    void lecture_entree(uint64_t pas)
    {
        internal_pas_ecriture = pas;
        internal_apres_connu = false;
    }
    // Steps were undone down to pas done: a last write past it is no longer known; the
    // instruction run before the next is at precedent.
    void retour(uint64_t pas, uint16_t precedent)
    {
        if (internal_pas_ecriture > pas)
            internal_apres_connu = false;
        internal_precedent = precedent;
    }
    // The instruction run last, from one run or slice to the next.
    uint16_t precedent() const { return internal_precedent; }
    void precedent(uint16_t adresse) { internal_precedent = adresse; }
    // The run met the step limit after pas steps, in the state fin, with memory as it stands:
    // the loop check. When the registers after the last write, replayed on that memory (no
    // step of the replay writing memory or reading the input port), come back to fin, and the
    // cycle they go round was gone round once whole before the limit, one remark
    // boucle_sans_fin from the cycle's first step, its lowest and highest instructions.
    // Replays at most a bounded number of steps (a few tens of millions), else no remark.
    void limite_atteinte(uint64_t pas, const registres_machine& fin, const uint8_t* memoire);

    // ---- Read after the run ----
    // In the order met.
    const std::vector<remarque>& remarques() const { return internal_remarques; }
    // Occurrences of remarks beyond remarques_gardees (of new (check, address) pairs).
    uint64_t non_gardees() const { return internal_non_gardees; }

private:
    std::unique_ptr<uint8_t[]> internal_cartes;  // its own maps, when none were given
    uint8_t* internal_code;
    uint8_t* internal_ecrit;
    // For each check, the index in internal_remarques + 1 of each address's remark (0: none),
    // allocated at the check's first remark.
    std::unique_ptr<uint32_t[]> internal_index[nombre_verifications];
    std::vector<remarque> internal_remarques;
    uint64_t internal_non_gardees = 0;
    uint64_t internal_pas_ecriture = 0;
    registres_machine internal_apres_ecriture;
    bool internal_apres_connu = true;
    uint16_t internal_precedent = 0;
};

// One step replayed on memory that it must not change: false when the step would write
// memory, read the input port, stop (a taken branch to itself) or is no instruction; r is
// then unspecified. (machine.cpp: the machine's own steps.)
bool pas_sans_effet(const uint8_t* memoire, registres_machine& r);

// A remark as the command line, the window and the grader show it, without its identifier:
// "pas 3, $0004 (ligne 5) : lecture de $0080, que rien n'a ecrit (elle vaut 0 depuis le
// lancement)", the lines when listing is given (null: none), " (N fois)" after it when
// it occurred N > 1 times. The texts of each check are in verifications.cpp.
String texte_remarque(const remarque& r, const listing_source* listing);
// The same, after its identifier: "lecture_non_ecrite : pas 3, ...".
String ligne_remarque(const remarque& r, const listing_source* listing);
// The source line number (from 1) of the instruction holding the byte at adresse; 0 when
// the listing is null or no instruction of it holds that byte.
int numero_ligne(const listing_source* listing, uint16_t adresse);

#endif
