// machine.cpp — the machine's steps, its runs and its history.
//
// A step is execution_en_cours::pas, made at compile time for each of the 256 first bytes
// from the decoding of its byte (decodage.h): its record, the mode's operand, the
// instruction's effect (effet), the next PC. The run is one loop that goes from the code of
// the byte at PC to the next one's, each step inlined in it, so that the registers live in
// the processor's registers while it runs; memory is one array, and only the two port
// addresses lead to a call. The loop is made three times: the fast one (executer), and the
// followed one (slices), which records each step for retour, with and without looking for
// breakpoints (a machine without any does not pay for them); each of them again with the
// checks (verifications.h), so that a run without them pays nothing for them. Its two dispatches, a jump
// through a table of the bytes' codes and, in WebAssembly, a switch, share the test made
// before each step and the end of each step.
#include "machine.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "decodage.h"

namespace {

// ---- The record of a step ----
// A recorded step (machine_acc::delta_pas), enough to undo it, in one 64-bit word: recording
// costs one store a step. Made by the enregistrement_* functions and read back by relire,
// nowhere else. Its fields:
//   bits 0-15   PC before the step, in every record;
//   bit 61      registres: the step may change registers, which were before it X in bits
//               16-31, A in 32-39, the N Z byte in 40-47, V in bit 48, C in bit 49;
//   bit 63      ecriture: a STORE wrote memory at the address in bits 16-31, which held the
//               byte in 32-39 (a STORE changes no register but PC);
//   bit 62      sortie: that write was to the output port;
//   bit 50      lecture: the step took a byte from the input port.
// Neither registres nor ecriture: the step changed PC alone (a branch, NOP, a STORE to the
// input port's address).
namespace champ {
const int mot = 16;    // X, or the address written
const int octet = 32;  // A, or the byte the write replaced
const int nz = 40;
const int v = 48;
const int c = 49;
const int lecture = 50;
const int registres = 61;
const int sortie = 62;
const int ecriture = 63;
}  // namespace champ

inline uint64_t bit_pas(int champ)
{
    return uint64_t(1) << champ;
}

inline uint64_t enregistrement_pc(uint16_t pc)
{
    return pc;
}

inline uint64_t enregistrement_registres(uint16_t pc, uint16_t x, uint8_t a, uint8_t nz, bool v, bool c)
{
    return bit_pas(champ::registres) | pc | uint64_t(x) << champ::mot | uint64_t(a) << champ::octet
           | uint64_t(nz) << champ::nz | uint64_t(v) << champ::v | uint64_t(c) << champ::c;
}

inline uint64_t enregistrement_ecriture(uint16_t pc, uint16_t adresse, uint8_t ancien, bool sortie)
{
    return bit_pas(champ::ecriture) | uint64_t(sortie) << champ::sortie | pc | uint64_t(adresse) << champ::mot
           | uint64_t(ancien) << champ::octet;
}

// Added to the record of a step that took a byte from the input port.
inline uint64_t enregistrement_lecture()
{
    return bit_pas(champ::lecture);
}

// A record read back: each field meaningful as its kind says.
struct pas_relu {
    uint16_t pc;
    bool registres;      // the registers before the step: x, a, nz, v, c
    uint16_t x;
    uint8_t a;
    uint8_t nz;
    bool v, c;
    bool ecriture;       // a write to memory: adresse_ecrite, ancien_octet, sortie
    uint16_t adresse_ecrite;
    uint8_t ancien_octet;
    bool sortie;
    bool lecture;
};

pas_relu relire(uint64_t d)
{
    pas_relu r;
    r.pc = static_cast<uint16_t>(d);
    r.registres = (d & bit_pas(champ::registres)) != 0;
    r.ecriture = (d & bit_pas(champ::ecriture)) != 0;
    r.x = r.adresse_ecrite = static_cast<uint16_t>(d >> champ::mot);
    r.a = r.ancien_octet = static_cast<uint8_t>(d >> champ::octet);
    r.nz = static_cast<uint8_t>(d >> champ::nz);
    r.v = (d & bit_pas(champ::v)) != 0;
    r.c = (d & bit_pas(champ::c)) != 0;
    r.sortie = (d & bit_pas(champ::sortie)) != 0;
    r.lecture = (d & bit_pas(champ::lecture)) != 0;
    return r;
}

// ---- One step ----

// Whether the branch inst is taken, from N and Z (the byte nz), V and C.
template <numero_instruction inst>
inline bool branchement_pris(uint8_t nz, bool v, bool c)
{
    const bool n = (nz & 0x80) != 0;
    const bool z = nz == 0;
    if constexpr (inst == inst_beq)
        return z;
    else if constexpr (inst == inst_bne)
        return !z;
    else if constexpr (inst == inst_blt)
        return n != v;
    else if constexpr (inst == inst_ble)
        return z || n != v;
    else if constexpr (inst == inst_bge)
        return n == v;
    else if constexpr (inst == inst_bgt)
        return !z && n == v;
    else if constexpr (inst == inst_bc)
        return c;
    else if constexpr (inst == inst_bnc)
        return !c;
    else if constexpr (inst == inst_bv)
        return v;
    else if constexpr (inst == inst_bnv)
        return !v;
    else
        return true;  // B
}

// The checks' maps from memory (machine_acc::espace, checked in its constructor).
const std::size_t decalage_code = 2 * taille_image;
const std::size_t decalage_ecrit = 3 * taille_image;

// What a step tells the loop.
enum class issue_pas { suivante, arret, invalide };

// The machine while a run goes on: the registers, memory and the ports as the loop's own
// variables (each step is inlined into the loop, so that they stay in the processor's
// registers), for a followed run, where the next step's record goes, and for a checked one
// (verifie), the checks and their maps.
template <bool suivi, bool verifie>
struct execution_en_cours {
    uint8_t* memoire;
    source_entree* entree;
    puits_sortie* sortie;
    uint64_t* delta;  // followed: the ring's head, moved on by each step
    uint8_t a;
    uint16_t x;
    uint16_t pc;
    uint8_t nz;
    bool v;
    bool c;
    // Checked: the checks, where the loop counts the steps it still allows (the number of the
    // step under way is fin less it, from 1), and the instruction run before it. The checks'
    // maps lie at a fixed distance from memory (machine_acc::espace), so that the loop keeps
    // no register for them.
    verifications* verif;
    const uint64_t* restant;
    uint64_t fin;
    uint16_t precedent;

    uint64_t numero() const { return fin - *restant; }
    uint8_t code(uint16_t adresse) const { return memoire[decalage_code + adresse]; }
    uint8_t& ecrit(uint16_t adresse) { return memoire[decalage_ecrit + adresse]; }

    // The step of the first byte octet, known at compile time (its decoding, decodage.h):
    // the record, the mode's operand, the instruction's effect, the next PC; the record's
    // place moved on after every step (invalide is no step).
    template <int octet>
    __attribute__((always_inline)) inline issue_pas pas();

private:
    __attribute__((always_inline)) void enregistrer(uint64_t enregistrement)
    {
        if constexpr (suivi)
            *delta = enregistrement;
    }
    // An operand read: the input port's address takes a byte from the source.
    __attribute__((always_inline)) uint8_t lire(uint16_t adresse)
    {
        if (__builtin_expect(adresse == machine_acc::port_entree, 0)) {
            if constexpr (suivi)
                *delta |= enregistrement_lecture();
            if constexpr (verifie) {
                if (entree != nullptr && entree->epuisee())
                    verif->remarquer(verification::entree_epuisee, numero(), pc, adresse);
                verif->lecture_entree(numero());
            }
            return entree != nullptr ? entree->lire() : 0;
        }
        if constexpr (verifie) {
            if (__builtin_expect(ecrit(adresse) == 0, 0))
                verif->remarquer(verification::lecture_non_ecrite, numero(), pc, adresse);
        }
        return memoire[adresse];
    }
    // A STORE of A: the output port's address is stored and handed to the sink, the input
    // port's is ignored.
    __attribute__((always_inline)) void ecrire(uint16_t adresse)
    {
        if (__builtin_expect((adresse & 0xFFFE) == machine_acc::port_sortie, 0)) {
            if (adresse != machine_acc::port_sortie) {
                if constexpr (verifie)
                    verif->remarquer(verification::ecriture_port_entree, numero(), pc, adresse);
                enregistrer(enregistrement_pc(pc));
                return;
            }
            enregistrer(enregistrement_ecriture(pc, adresse, memoire[adresse], true));
            memoire[adresse] = a;
            verifier_ecriture(adresse);
            if (sortie != nullptr)
                sortie->ecrire(a);
            return;
        }
        enregistrer(enregistrement_ecriture(pc, adresse, memoire[adresse], false));
        memoire[adresse] = a;
        verifier_ecriture(adresse);
    }
    // Checked, a STORE that wrote memory: into the program's code, and the state after it
    // (registers unchanged, PC past the STORE's 3 bytes).
    __attribute__((always_inline)) void verifier_ecriture(uint16_t adresse)
    {
        if constexpr (verifie) {
            if (__builtin_expect(code(adresse) != verifications::hors_code, 0))
                verif->remarquer(verification::ecriture_dans_le_code, numero(), pc, adresse);
            ecrit(adresse) = 1;
            registres_machine apres;
            apres.a = a;
            apres.x = x;
            apres.pc = static_cast<uint16_t>(pc + 3);
            apres.nz = nz;
            apres.v = v;
            apres.c = c;
            verif->ecriture(numero(), apres);
        }
    }
    // The effect of an instruction that is neither a STORE nor a branch on A, X and the
    // flags, its operand value (if it reads one) in val.
    template <numero_instruction i>
    __attribute__((always_inline)) inline void effet(uint8_t val);
};

template <bool suivi, bool verifie>
template <numero_instruction i>
void execution_en_cours<suivi, verifie>::effet(uint8_t val)
{
    if constexpr (i == inst_load || i == inst_loadi) {
        a = val;
        nz = a;
    } else if constexpr (i == inst_taxl) {
        x = static_cast<uint16_t>((x & 0xFF00) | a);
    } else if constexpr (i == inst_taxh) {
        x = static_cast<uint16_t>((x & 0x00FF) | a << 8);
    } else if constexpr (i == inst_txla) {
        a = static_cast<uint8_t>(x);
        nz = a;
    } else if constexpr (i == inst_txha) {
        a = static_cast<uint8_t>(x >> 8);
        nz = a;
    } else if constexpr (i == inst_xaxl) {
        const uint8_t ancien = a;
        a = static_cast<uint8_t>(x);
        x = static_cast<uint16_t>((x & 0xFF00) | ancien);
        nz = a;
    } else if constexpr (i == inst_xaxh) {
        const uint8_t ancien = a;
        a = static_cast<uint8_t>(x >> 8);
        x = static_cast<uint16_t>((x & 0x00FF) | ancien << 8);
        nz = a;
    } else if constexpr (i == inst_mul || i == inst_muli) {
        const unsigned produit = static_cast<unsigned>(a) * val;
        a = static_cast<uint8_t>(produit);
        nz = a;
        c = produit > 0xFF;
    } else if constexpr (i == inst_add || i == inst_addi) {
        const unsigned somme = static_cast<unsigned>(a) + val;
        const uint8_t r = static_cast<uint8_t>(somme);
        v = (~(a ^ val) & (a ^ r) & 0x80) != 0;
        c = somme > 0xFF;
        a = r;
        nz = a;
    } else if constexpr (i == inst_sub || i == inst_subi || i == inst_cmp || i == inst_cmpi) {
        const uint8_t r = static_cast<uint8_t>(a - val);
        v = ((a ^ val) & (a ^ r) & 0x80) != 0;
        c = a < val;
        nz = r;
        if constexpr (i == inst_sub || i == inst_subi)
            a = r;
    } else if constexpr (i == inst_neg) {
        v = a == 0x80;
        c = a != 0;
        a = static_cast<uint8_t>(-a);
        nz = a;
    } else if constexpr (i == inst_and || i == inst_andi) {
        a &= val;
        nz = a;
        v = false;
    } else if constexpr (i == inst_or || i == inst_ori) {
        a |= val;
        nz = a;
        v = false;
    } else if constexpr (i == inst_xor || i == inst_xori) {
        a ^= val;
        nz = a;
        v = false;
    } else if constexpr (i == inst_not) {
        a = static_cast<uint8_t>(~a);
        nz = a;
        v = false;
    } else if constexpr (i == inst_asr) {
        c = (a & 1) != 0;
        a = static_cast<uint8_t>((a >> 1) | (a & 0x80));
        nz = a;
        v = false;
    } else if constexpr (i == inst_lsr) {
        c = (a & 1) != 0;
        a = static_cast<uint8_t>(a >> 1);
        nz = a;
        v = false;
    } else if constexpr (i == inst_lsl) {
        c = (a & 0x80) != 0;
        a = static_cast<uint8_t>(a << 1);
        nz = a;
        v = ((a & 0x80) != 0) != c;
    } else {
        static_assert(i == inst_nop, "every instruction of the table has its effect here");
    }
}

template <bool suivi, bool verifie>
template <int octet>
issue_pas execution_en_cours<suivi, verifie>::pas()
{
    constexpr octet_decode d = table_decodage[octet];
    if constexpr (verifie) {
        // The fetch, before its byte is decoded: a byte past the program's end is fetched
        // too, valid or not.
        if (__builtin_expect(code(pc) != verifications::debut_instruction, 0))
            verif->prise_hors_code(numero(), precedent, pc);
        precedent = pc;
    }
    if constexpr (!d.valide) {
        return issue_pas::invalide;
    } else {
        constexpr numero_instruction i = d.inst;
        // The record: PC alone for what changes nothing else (a branch, NOP), the registers
        // for the others; a STORE makes its own as it writes.
        if constexpr (est_branchement(i) || i == inst_nop)
            enregistrer(enregistrement_pc(pc));
        else if constexpr (i != inst_store)
            enregistrer(enregistrement_registres(pc, x, a, nz, v, c));
        const uint16_t p = pc;
        uint16_t ea = 0;
        uint8_t val = 0;
        if constexpr (d.mode == mode_immediat) {
            val = memoire[static_cast<uint16_t>(p + 1)];
        } else if constexpr (d.mode != mode_inherent) {
            ea = static_cast<uint16_t>(memoire[static_cast<uint16_t>(p + 1)] << 8
                                       | memoire[static_cast<uint16_t>(p + 2)]);
            if constexpr (d.mode == mode_indirect)
                ea = static_cast<uint16_t>(ea + x);
            if constexpr (lit_une_valeur(i))
                val = lire(ea);
        }
        if constexpr (i == inst_store)
            ecrire(ea);
        if constexpr (suivi)
            ++delta;

        if constexpr (est_branchement(i)) {
            if (branchement_pris<i>(nz, v, c)) {
                // The distance counts from the branch's own address (ea is w, or X + w).
                const uint16_t cible = static_cast<uint16_t>(p + ea);
                if (cible == p)
                    return issue_pas::arret;
                pc = cible;
                return issue_pas::suivante;
            }
        } else if constexpr (i != inst_store) {
            effet<i>(val);
        }
        pc = static_cast<uint16_t>(p + d.taille);
        return issue_pas::suivante;
    }
}

}  // namespace

machine_acc::machine_acc() : internal_espace(static_cast<espace*>(std::calloc(1, sizeof(espace))))
{
    static_assert(offsetof(espace, code_verifie) - offsetof(espace, memoire) == decalage_code
                      && offsetof(espace, ecrit_verifie) - offsetof(espace, memoire) == decalage_ecrit,
                  "the checked loop finds the checks' maps at these distances from memory");
    // An aggregate of bytes and numbers, made by calloc all 0: the program without bytes.
    if (!internal_espace)
        throw std::bad_alloc();
    internal_espace->initial.longueur = taille_entete;
}

void machine_acc::liberation::operator()(espace* e) const
{
    std::free(e);
}

void machine_acc::effacer_points_arret()
{
    std::memset(internal_espace->points_arret, 0, taille_image);
    internal_points_arret = 0;
}

void machine_acc::installer(const programme_machine& programme)
{
    internal_espace->initial = programme;
    internal_poses.clear();
    reinitialiser();
}

resultat_chargement machine_acc::charger(const String& nom)
{
    const resultat_chargement resultat = charger_fichier_machine(nom, internal_espace->initial);
    if (resultat.refus != refus_machine::aucun)
        internal_espace->initial = programme_machine{};
    internal_poses.clear();
    reinitialiser();
    return resultat;
}

void machine_acc::poser_octets(uint16_t adresse, const uint8_t* octets, std::size_t nombre)
{
    for (std::size_t k = 0; k < nombre && adresse + k < static_cast<std::size_t>(taille_image); ++k)
        internal_espace->initial.image[adresse + k] = internal_espace->memoire[adresse + k] = octets[k];
    const std::size_t places = std::min<std::size_t>(nombre, taille_image - static_cast<std::size_t>(adresse));
    internal_poses.emplace_back(adresse, places);
    if (internal_verifications)
        std::memset(internal_verifications->ecrit() + adresse, 1, places);
}

void machine_acc::verifier(bool actives)
{
    if (actives && !internal_verifications)
        internal_verifications =
            std::make_unique<verifications>(internal_espace->code_verifie, internal_espace->ecrit_verifie);
    else if (!actives)
        internal_verifications.reset();
    reinitialiser();
}

const std::vector<remarque>& machine_acc::remarques() const
{
    static const std::vector<remarque> aucune;
    return internal_verifications ? internal_verifications->remarques() : aucune;
}

void machine_acc::preparer_verifications()
{
    registres_machine depart;
    depart.pc = internal_pc;
    internal_verifications->preparer(internal_espace->initial, internal_poses, depart);
}

void machine_acc::reinitialiser()
{
    std::memcpy(internal_espace->memoire, internal_espace->initial.image.data(), taille_image);
    internal_a = 0;
    internal_x = 0;
    internal_pc = internal_espace->initial.adresse_chargement;
    internal_nz = 1;
    internal_v = internal_c = false;
    internal_pas = 0;
    internal_fin = fin_execution::aucune;
    vider_historique();
    if (internal_entree != nullptr)
        internal_entree->recommencer();
    if (internal_verifications)
        preparer_verifications();
}

fin_execution machine_acc::executer()
{
    vider_historique();
#if defined(__EMSCRIPTEN__)
    // A WebAssembly engine runs a call to its end in the code it began in, and it begins with
    // code made quickly, optimised for later calls only: the run is made of calls of about a
    // million steps, all but the first few in optimised code.
    // (Two calls in the code: the linker's optimiser puts a function called from one place
    // into its caller.)
    const uint64_t morceau = uint64_t(1) << 20;
    fin_execution fin = boucle_verifiee_ou_non<false, false>(internal_pas + morceau, true);
    while (fin == fin_execution::aucune)
        fin = boucle_verifiee_ou_non<false, false>(internal_pas + morceau, true);
    return fin;
#else
    return boucle_verifiee_ou_non<false, false>(std::numeric_limits<uint64_t>::max(), true);
#endif
}

fin_execution machine_acc::executer_morceau(uint64_t nombre)
{
    vider_historique();
    const uint64_t fin_morceau = nombre > std::numeric_limits<uint64_t>::max() - internal_pas
                                     ? std::numeric_limits<uint64_t>::max()
                                     : internal_pas + nombre;
    return boucle_verifiee_ou_non<false, false>(fin_morceau, true);
}

fin_execution machine_acc::executer_tranche(uint64_t nombre)
{
    if (!internal_deltas)
        internal_deltas.reset(new delta_pas[internal_capacite]);
    // In pieces that end at the ring's end, so that the loop never checks for it.
    fin_execution fin = fin_execution::aucune;
    bool premiere = true;
    while (nombre > 0) {
        const uint64_t piece = std::min<uint64_t>(nombre, internal_capacite - internal_tete);
        const uint64_t avant = internal_pas;
        // Without breakpoints, a loop that looks for none (in WebAssembly a sixth of the
        // time of a slice).
        fin = internal_points_arret != 0 ? boucle_verifiee_ou_non<true, true>(internal_pas + piece, premiere)
                                         : boucle_verifiee_ou_non<true, false>(internal_pas + piece, premiere);
        premiere = false;
        nombre -= internal_pas - avant;
        if (fin != fin_execution::aucune || internal_pas - avant < piece)
            break;
    }
    return fin;
}

// Each run of the loop is a call of its own in WebAssembly (see executer).
#if defined(__EMSCRIPTEN__)
#define APPEL_DISTINCT __attribute__((noinline))
#else
#define APPEL_DISTINCT
#endif
// X(0x00) to X(0xFF): the code of each first byte in the loop.
#define LISTE_16(X, H)                                                                                    \
    X(H##0) X(H##1) X(H##2) X(H##3) X(H##4) X(H##5) X(H##6) X(H##7) X(H##8) X(H##9) X(H##A) X(H##B) \
    X(H##C) X(H##D) X(H##E) X(H##F)
#define LISTE_256(X)                                                                                        \
    LISTE_16(X, 0x0) LISTE_16(X, 0x1) LISTE_16(X, 0x2) LISTE_16(X, 0x3) LISTE_16(X, 0x4) LISTE_16(X, 0x5) \
    LISTE_16(X, 0x6) LISTE_16(X, 0x7) LISTE_16(X, 0x8) LISTE_16(X, 0x9) LISTE_16(X, 0xA) LISTE_16(X, 0xB) \
    LISTE_16(X, 0xC) LISTE_16(X, 0xD) LISTE_16(X, 0xE) LISTE_16(X, 0xF)

template <bool suivi, bool points, bool verifie>
APPEL_DISTINCT fin_execution machine_acc::boucle(uint64_t fin_tranche, bool quitter_point_arret)
{
    espace* const e = internal_espace.get();
    const uint64_t pas_avant = internal_pas;
    const uint64_t fin = std::max(pas_avant, std::min(fin_tranche, internal_limite));
    // The followed run writes each step's record at the ring's head, which moves on once the
    // step is done; the count of records is made up at the end. The slice never goes past
    // the ring's end (executer_tranche cuts it there).
    delta_pas* const premier_delta = internal_deltas.get();
    // The steps the limit or the slice still allows.
    const uint64_t restant_initial = fin - pas_avant;
    uint64_t restant = restant_initial;
    // Null unless checked (boucle_verifiee_ou_non).
    verifications* const verif = internal_verifications.get();
    // Checked, memory is reached as the start of the whole block, which holds the checks'
    // maps too.
    uint8_t* const memoire = verifie ? reinterpret_cast<uint8_t*>(e) + offsetof(espace, memoire) : e->memoire;
    execution_en_cours<suivi, verifie> etat{memoire,
                                            internal_entree,
                                            internal_sortie,
                                            premier_delta + internal_tete,
                                            internal_a,
                                            internal_x,
                                            internal_pc,
                                            internal_nz,
                                            internal_v,
                                            internal_c,
                                            verif,
                                            &restant,
                                            fin,
                                            verif != nullptr ? verif->precedent() : internal_pc};
    fin_execution resultat;

    // Before the step at PC, the one test of both dispatches: the run ends when the limit's
    // or the slice's steps are done (aucune, the limit told apart at the end), or, when it
    // looks at them, on a breakpoint at PC.
    // The breakpoint is looked at first: a slice whose steps end before a breakpoint says so,
    // since the next slice, started on it, leaves it.
    auto fin_avant_pas = [&](uint16_t pc, bool regarder_point) __attribute__((always_inline)) {
        if constexpr (points) {
            if (__builtin_expect(e->points_arret[pc] != 0, 0) && regarder_point) {
                resultat = fin_execution::point_arret;
                return true;
            }
        }
        if (__builtin_expect(restant == 0, 0)) {
            resultat = fin_execution::aucune;
            return true;
        }
        --restant;
        return false;
    };
    // The step of the first byte B (an std::integral_constant), then whether the run ends
    // with it: the stop rule, or a byte that is no instruction (no step: its count given back).
    // (The machine is handed to both tests, never captured: held by a closure, it would stay
    // in memory instead of the processor's registers.)
    auto fin_par_le_pas = [&restant, &resultat](execution_en_cours<suivi, verifie>& machine, auto octet)
                              __attribute__((always_inline)) {
        const issue_pas issue = machine.template pas<decltype(octet)::value>();
        if (__builtin_expect(issue == issue_pas::suivante, 1))
            return false;
        if (issue == issue_pas::invalide) {
            ++restant;
            resultat = fin_execution::instruction_invalide;
        } else {
            resultat = fin_execution::arret;
        }
        return true;
    };

    // A slice's first step leaves the breakpoint it starts on.
#if defined(__EMSCRIPTEN__)
    // WebAssembly has no jump to a computed address: its compiler makes every such jump go
    // through one switch, with more blocks than a plain loop. A loop over a switch of the 256
    // bytes is what it compiles best.
    for (bool regarder = !quitter_point_arret; !fin_avant_pas(etat.pc, regarder); regarder = true) {
        switch (etat.memoire[etat.pc]) {
#define CAS(B)                                                        \
    case (B):                                                         \
        if (fin_par_le_pas(etat, std::integral_constant<int, (B)>{})) \
            goto sortie;                                              \
        continue;
            LISTE_256(CAS)
#undef CAS
        }
    }
#else
    // Threaded dispatch: each byte's code ends with the test and the jump to the next byte's
    // code, so that each has its own prediction of what follows it.
    {
#define ADRESSE_CODE(B) &&code_##B,
        static const void* const codes[256] = {LISTE_256(ADRESSE_CODE)};
#undef ADRESSE_CODE
        if (fin_avant_pas(etat.pc, !quitter_point_arret))
            goto sortie;
        goto* codes[etat.memoire[etat.pc]];
#define CODE(B)                                                                                                \
    code_##B : if (fin_par_le_pas(etat, std::integral_constant<int, (B)>{}) || fin_avant_pas(etat.pc, true)) \
                   goto sortie;                                                                                \
    goto* codes[etat.memoire[etat.pc]];
        LISTE_256(CODE)
#undef CODE
    }
#endif

sortie:
    if (resultat == fin_execution::aucune && fin >= internal_limite)
        resultat = fin_execution::limite_pas;
    internal_a = etat.a;
    internal_x = etat.x;
    internal_pc = etat.pc;
    internal_nz = etat.nz;
    internal_v = etat.v;
    internal_c = etat.c;
    internal_pas = fin - restant;
    internal_fin = resultat;
    if constexpr (suivi) {
        internal_tete = static_cast<std::size_t>(etat.delta - premier_delta) % internal_capacite;
        internal_nombre_deltas = static_cast<std::size_t>(
            std::min<uint64_t>(internal_capacite, internal_nombre_deltas + (restant_initial - restant)));
    }
    if constexpr (verifie) {
        verif->precedent(etat.precedent);
        if (resultat == fin_execution::limite_pas) {
            registres_machine fin_course;
            fin_course.a = internal_a;
            fin_course.x = internal_x;
            fin_course.pc = internal_pc;
            fin_course.nz = internal_nz;
            fin_course.v = internal_v;
            fin_course.c = internal_c;
            verif->limite_atteinte(internal_pas, fin_course, e->memoire);
        }
    }
    return resultat;
}

bool pas_sans_effet(const uint8_t* memoire, registres_machine& r)
{
    const uint8_t premier = memoire[r.pc];
    const octet_decode d = table_decodage[premier];
    if (!d.valide || d.inst == inst_store)
        return false;
    if (d.mode >= mode_direct && lit_une_valeur(d.inst)) {
        uint16_t ea = static_cast<uint16_t>(memoire[static_cast<uint16_t>(r.pc + 1)] << 8
                                            | memoire[static_cast<uint16_t>(r.pc + 2)]);
        if (d.mode == mode_indirect)
            ea = static_cast<uint16_t>(ea + r.x);
        if (ea == machine_acc::port_entree)
            return false;
    }
    // Neither a write nor a port is reached: the machine's own step, on memory it only reads.
    execution_en_cours<false, false> etat{const_cast<uint8_t*>(memoire), nullptr, nullptr, nullptr, r.a, r.x, r.pc,
                                          r.nz, r.v, r.c, nullptr, nullptr, 0, 0};
    issue_pas issue = issue_pas::invalide;
    switch (premier) {
#define CAS(B)                                                \
    case (B):                                                 \
        issue = etat.template pas<(B)>();                     \
        break;
        LISTE_256(CAS)
#undef CAS
    }
    if (issue != issue_pas::suivante)
        return false;
    r.a = etat.a;
    r.x = etat.x;
    r.pc = etat.pc;
    r.nz = etat.nz;
    r.v = etat.v;
    r.c = etat.c;
    return true;
}
#undef LISTE_256
#undef LISTE_16
#undef APPEL_DISTINCT

bool machine_acc::retour()
{
    if (internal_nombre_deltas == 0)
        return false;
    internal_tete = internal_tete == 0 ? internal_capacite - 1 : internal_tete - 1;
    --internal_nombre_deltas;
    const pas_relu d = relire(internal_deltas[internal_tete]);
    internal_pc = d.pc;
    if (d.ecriture) {
        internal_espace->memoire[d.adresse_ecrite] = d.ancien_octet;
    } else if (d.registres) {
        internal_x = d.x;
        internal_a = d.a;
        internal_nz = d.nz;
        internal_v = d.v;
        internal_c = d.c;
    }
    if (d.lecture && internal_entree != nullptr)
        internal_entree->annuler_lecture();
    --internal_pas;
    if (internal_verifications)
        internal_verifications->retour(
            internal_pas, internal_nombre_deltas > 0
                              ? relire(internal_deltas[internal_tete == 0 ? internal_capacite - 1 : internal_tete - 1]).pc
                              : internal_pc);
    internal_fin = fin_execution::aucune;
    return true;
}

void machine_acc::capacite_historique(std::size_t pas)
{
    pas = std::max<std::size_t>(pas, 1);
    if (pas != internal_capacite) {
        internal_capacite = pas;
        internal_deltas.reset();
    }
    vider_historique();
}

changements_pas machine_acc::changements() const
{
    changements_pas r;
    if (internal_nombre_deltas == 0)
        return r;
    const pas_relu d = relire(internal_deltas[internal_tete == 0 ? internal_capacite - 1 : internal_tete - 1]);
    r.pas_enregistre = true;
    r.adresse = d.pc;
    if (d.ecriture) {
        r.ecriture = true;
        r.adresse_ecrite = d.adresse_ecrite;
        r.ancien_octet = d.ancien_octet;
        r.sortie_ecrite = d.sortie;
        return r;
    }
    if (!d.registres)
        return r;
    r.a = d.a != internal_a;
    r.x = d.x != internal_x;
    r.n = ((d.nz & 0x80) != 0) != n();
    r.z = (d.nz == 0) != z();
    r.v = d.v != internal_v;
    r.c = d.c != internal_c;
    r.entree_lue = d.lecture;
    return r;
}
