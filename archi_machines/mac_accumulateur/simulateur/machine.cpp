// machine.cpp — the machine's steps, its runs and its history.
//
// The run is one loop over the first byte at PC, a switch of 256 cases, each made at
// compile time from the decoding of its byte (decodage.h): the mode's operand, the
// instruction's effect, the next PC. The registers live in local variables while it runs;
// memory is one array, and only the two port addresses lead to a call. The loop is made
// three times: the fast one (executer), and the followed one (slices), which records each
// step's delta for retour, with and without looking for breakpoints (a machine without any
// does not pay for them).
#include "machine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "decodage.h"

namespace {

// The fields of a recorded step (machine_acc::delta_pas).
const uint64_t delta_ecriture = uint64_t(1) << 63;
const uint64_t delta_sortie = uint64_t(1) << 62;
const uint64_t delta_registres_avant = uint64_t(1) << 61;
const uint64_t delta_lecture = uint64_t(1) << 50;
const uint64_t delta_v = uint64_t(1) << 48;
const uint64_t delta_c = uint64_t(1) << 49;

inline uint64_t delta_registres(uint16_t pc, uint16_t x, uint8_t a, uint8_t nz, bool v, bool c)
{
    return delta_registres_avant | pc | uint64_t(x) << 16 | uint64_t(a) << 32 | uint64_t(nz) << 40
           | uint64_t(v) << 48 | uint64_t(c) << 49;
}

inline uint64_t delta_ecriture_memoire(uint16_t pc, uint16_t adresse, uint8_t ancien)
{
    return delta_ecriture | pc | uint64_t(adresse) << 16 | uint64_t(ancien) << 32;
}

// What a step tells the loop.
enum : int { etape_suivante, etape_arret, etape_invalide };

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

}  // namespace

machine_acc::machine_acc() : internal_espace(static_cast<espace*>(std::calloc(1, sizeof(espace))))
{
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
    reinitialiser();
}

resultat_chargement machine_acc::charger(const String& nom)
{
    const resultat_chargement resultat = charger_fichier_machine(nom, internal_espace->initial);
    if (resultat.refus != refus_machine::aucun)
        internal_espace->initial = programme_machine{};
    reinitialiser();
    return resultat;
}

void machine_acc::poser_octets(uint16_t adresse, const uint8_t* octets, std::size_t nombre)
{
    for (std::size_t k = 0; k < nombre && adresse + k < static_cast<std::size_t>(taille_image); ++k)
        internal_espace->initial.image[adresse + k] = internal_espace->memoire[adresse + k] = octets[k];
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
    fin_execution fin = boucle<false, false>(internal_pas + morceau, true);
    while (fin == fin_execution::aucune)
        fin = boucle<false, false>(internal_pas + morceau, true);
    return fin;
#else
    return boucle<false, false>(std::numeric_limits<uint64_t>::max(), true);
#endif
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
        fin = internal_points_arret != 0 ? boucle<true, true>(internal_pas + piece, premiere)
                                         : boucle<true, false>(internal_pas + piece, premiere);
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
template <bool suivi, bool points>
APPEL_DISTINCT fin_execution machine_acc::boucle(uint64_t fin_tranche, bool quitter_point_arret)
{
    espace* const e = internal_espace.get();
    uint8_t* const m = e->memoire;
    source_entree* const entree = internal_entree;
    puits_sortie* const sortie = internal_sortie;
    uint8_t a = internal_a;
    uint16_t x = internal_x;
    uint16_t pc = internal_pc;
    uint8_t nz = internal_nz;
    bool v = internal_v;
    bool c = internal_c;
    const uint64_t pas_avant = internal_pas;
    const uint64_t fin = std::max(pas_avant, std::min(fin_tranche, internal_limite));

    // The followed loop writes each step's delta at delta, the ring's head, which moves on
    // once the step is done; the count of deltas is made up at the end.
    // The slice never goes past the ring's end (executer_tranche cuts it there).
    delta_pas* const premier_delta = internal_deltas.get();
    delta_pas* delta = premier_delta + internal_tete;

    // An operand read: the input port's address takes a byte from the source.
    auto lire = [&](uint16_t adresse) __attribute__((always_inline)) -> uint8_t {
        if (__builtin_expect(adresse == port_entree, 0)) {
            if constexpr (suivi)
                *delta |= delta_lecture;
            return entree != nullptr ? entree->lire() : 0;
        }
        return m[adresse];
    };
    // A STORE: the output port's address is stored and handed to the sink, the input
    // port's is ignored.
    auto ecrire = [&](uint16_t adresse, uint8_t octet) __attribute__((always_inline)) {
        if (__builtin_expect((adresse & 0xFFFE) == port_sortie, 0)) {
            if (adresse != port_sortie) {
                if constexpr (suivi)
                    *delta = pc;
                return;
            }
            if constexpr (suivi)
                *delta = delta_ecriture_memoire(pc, adresse, m[adresse]) | delta_sortie;
            m[adresse] = octet;
            if (sortie != nullptr)
                sortie->ecrire(octet);
            return;
        }
        if constexpr (suivi)
            *delta = delta_ecriture_memoire(pc, adresse, m[adresse]);
        m[adresse] = octet;
    };

    // The step of the first byte B, known at compile time.
    auto etape = [&](auto constante) __attribute__((always_inline)) -> int {
        constexpr octet_decode d = table_decodage[decltype(constante)::value];
        if constexpr (!d.valide) {
            return etape_invalide;
        } else {
            constexpr numero_instruction i = d.inst;
            // The record of the step: PC alone for what changes nothing else (a branch, NOP),
            // the registers for the others; a STORE makes its own as it writes.
            if constexpr (suivi) {
                if constexpr (est_branchement(i) || i == inst_nop)
                    *delta = pc;
                else if constexpr (i != inst_store)
                    *delta = delta_registres(pc, x, a, nz, v, c);
            }
            const uint16_t p = pc;
            uint16_t ea = 0;
            uint8_t val = 0;
            if constexpr (d.mode == mode_immediat) {
                val = m[static_cast<uint16_t>(p + 1)];
            } else if constexpr (d.mode != mode_inherent) {
                ea = static_cast<uint16_t>(m[static_cast<uint16_t>(p + 1)] << 8 | m[static_cast<uint16_t>(p + 2)]);
                if constexpr (d.mode == mode_indirect)
                    ea = static_cast<uint16_t>(ea + x);
                if constexpr (lit_une_valeur(i))
                    val = lire(ea);
            }

            if constexpr (i == inst_load || i == inst_loadi) {
                a = val;
                nz = a;
            } else if constexpr (i == inst_store) {
                ecrire(ea, a);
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
            } else if constexpr (est_branchement(i)) {
                if (branchement_pris<i>(nz, v, c)) {
                    // The distance counts from the branch's own address (ea is w, or X + w).
                    const uint16_t cible = static_cast<uint16_t>(p + ea);
                    if (cible == p)
                        return etape_arret;
                    pc = cible;
                    return etape_suivante;
                }
            } else {
                static_assert(i == inst_nop, "every instruction of the table has its effect here");
            }
            pc = static_cast<uint16_t>(p + d.taille);
            return etape_suivante;
        }
    };

    // restant counts the steps the limit or the slice still allows.
#define LISTE_16(X, H)                                                                                    \
    X(H##0) X(H##1) X(H##2) X(H##3) X(H##4) X(H##5) X(H##6) X(H##7) X(H##8) X(H##9) X(H##A) X(H##B) \
    X(H##C) X(H##D) X(H##E) X(H##F)
#define LISTE_256(X)                                                                                        \
    LISTE_16(X, 0x0) LISTE_16(X, 0x1) LISTE_16(X, 0x2) LISTE_16(X, 0x3) LISTE_16(X, 0x4) LISTE_16(X, 0x5) \
    LISTE_16(X, 0x6) LISTE_16(X, 0x7) LISTE_16(X, 0x8) LISTE_16(X, 0x9) LISTE_16(X, 0xA) LISTE_16(X, 0xB) \
    LISTE_16(X, 0xC) LISTE_16(X, 0xD) LISTE_16(X, 0xE) LISTE_16(X, 0xF)
    const uint64_t restant_initial = fin - pas_avant;
    uint64_t restant = restant_initial;
    fin_execution resultat;
    // The step of byte B, then what its end asks: leave the loop, or the next step.
#define ETAPE(B)                                                              \
    {                                                                         \
        const int issue = etape(std::integral_constant<int, (B)>{});          \
        if (issue == etape_invalide) {                                        \
            ++restant;                                                        \
            resultat = fin_execution::instruction_invalide;                   \
            goto sortie;                                                      \
        }                                                                     \
        if constexpr (suivi)                                                  \
            ++delta;                                                          \
        if (issue == etape_arret) {                                           \
            resultat = fin_execution::arret;                                  \
            goto sortie;                                                      \
        }                                                                     \
    }

#if defined(__EMSCRIPTEN__)
    // WebAssembly has no jump to a computed address: its compiler makes every such jump go
    // through one switch, with more blocks than a plain loop. A loop over a switch of the 256
    // bytes is what it compiles best.
    {
        // A slice's first step leaves the breakpoint it starts on.
        [[maybe_unused]] bool quitter = quitter_point_arret;
        for (;;) {
            if (__builtin_expect(restant == 0, 0))
                goto fin_tranche_atteinte;
            if constexpr (points) {
                if (__builtin_expect(e->points_arret[pc] != 0, 0) && !quitter) {
                    resultat = fin_execution::point_arret;
                    goto sortie;
                }
                quitter = false;
            }
            --restant;
            switch (m[pc]) {
#define CAS(B)  \
    case (B):   \
        ETAPE(B) \
        continue;
                LISTE_256(CAS)
#undef CAS
            }
        }
    }
#else
    // Threaded dispatch: each byte's code ends with the fetch and the jump to the next byte's
    // code, so that each has its own prediction of what follows it.
#define ADRESSE_CODE(B) &&code_##B,
    static const void* const codes[256] = {LISTE_256(ADRESSE_CODE)};
#undef ADRESSE_CODE

#define PAS_SUIVANT()                                                                                       \
    do {                                                                                                    \
        if (__builtin_expect(restant == 0, 0))                                                              \
            goto fin_tranche_atteinte;                                                                      \
        if constexpr (points) {                                                                             \
            if (__builtin_expect(e->points_arret[pc] != 0, 0)) {                                            \
                resultat = fin_execution::point_arret;                                                      \
                goto sortie;                                                                                \
            }                                                                                               \
        }                                                                                                   \
        DISPATCH();                                                                                         \
    } while (0)
    // The step at PC, without looking at breakpoints.
#define DISPATCH()                                                                                          \
    do {                                                                                                    \
        --restant;                                                                                          \
        goto* codes[m[pc]];                                                                                 \
    } while (0)
#define CODE(B)      \
    code_##B : {     \
        ETAPE(B)     \
        PAS_SUIVANT(); \
    }

    // A slice's first step leaves the breakpoint it starts on.
    if (quitter_point_arret) {
        if (restant == 0)
            goto fin_tranche_atteinte;
        DISPATCH();
    }
    PAS_SUIVANT();
    LISTE_256(CODE)
#undef CODE
#undef PAS_SUIVANT
#undef DISPATCH
#endif
#undef ETAPE
#undef LISTE_256
#undef LISTE_16

fin_tranche_atteinte:
    resultat = fin >= internal_limite ? fin_execution::limite_pas : fin_execution::aucune;
sortie:
    internal_a = a;
    internal_x = x;
    internal_pc = pc;
    internal_nz = nz;
    internal_v = v;
    internal_c = c;
    internal_pas = fin - restant;
    internal_fin = resultat;
    if constexpr (suivi) {
        internal_tete = static_cast<std::size_t>(delta - premier_delta) % internal_capacite;
        internal_nombre_deltas = static_cast<std::size_t>(
            std::min<uint64_t>(internal_capacite, internal_nombre_deltas + (restant_initial - restant)));
    }
    return resultat;
}

bool machine_acc::retour()
{
    if (internal_nombre_deltas == 0)
        return false;
    internal_tete = internal_tete == 0 ? internal_capacite - 1 : internal_tete - 1;
    --internal_nombre_deltas;
    const delta_pas d = internal_deltas[internal_tete];
    internal_pc = static_cast<uint16_t>(d);
    if (d & delta_ecriture) {
        internal_espace->memoire[static_cast<uint16_t>(d >> 16)] = static_cast<uint8_t>(d >> 32);
    } else if (d & delta_registres_avant) {
        internal_x = static_cast<uint16_t>(d >> 16);
        internal_a = static_cast<uint8_t>(d >> 32);
        internal_nz = static_cast<uint8_t>(d >> 40);
        internal_v = (d & delta_v) != 0;
        internal_c = (d & delta_c) != 0;
    }
    if ((d & delta_lecture) && internal_entree != nullptr)
        internal_entree->annuler_lecture();
    --internal_pas;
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
    const delta_pas d = internal_deltas[internal_tete == 0 ? internal_capacite - 1 : internal_tete - 1];
    r.pas_enregistre = true;
    r.adresse = static_cast<uint16_t>(d);
    if (d & delta_ecriture) {
        r.ecriture = true;
        r.adresse_ecrite = static_cast<uint16_t>(d >> 16);
        r.ancien_octet = static_cast<uint8_t>(d >> 32);
        r.sortie_ecrite = (d & delta_sortie) != 0;
        return r;
    }
    if (!(d & delta_registres_avant))
        return r;
    const uint8_t nz = static_cast<uint8_t>(d >> 40);
    r.a = static_cast<uint8_t>(d >> 32) != internal_a;
    r.x = static_cast<uint16_t>(d >> 16) != internal_x;
    r.n = ((nz & 0x80) != 0) != n();
    r.z = (nz == 0) != z();
    r.v = ((d & delta_v) != 0) != internal_v;
    r.c = ((d & delta_c) != 0) != internal_c;
    r.entree_lue = (d & delta_lecture) != 0;
    return r;
}
