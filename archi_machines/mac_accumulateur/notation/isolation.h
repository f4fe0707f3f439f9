// isolation.h — work done in child processes, each under a processor time and a memory
// limit, its results handed back through a pipe; a given number of children at once. A
// child that crashes, runs away or fills its memory ends alone, and what it had already
// sent is kept: the caller learns how it ended.
//
// The caller's process must have no other thread (the children are made with fork). Each
// child has: RLIMIT_CPU (its soft limit ends it with SIGXCPU, one second later SIGKILL),
// RLIMIT_AS (an allocation past it fails; std::bad_alloc, not caught by the work, ends the
// child with statut_memoire; not set in AddressSanitizer builds, whose shadow memory needs
// the whole address space), RLIMIT_FSIZE 0 (it writes no file), RLIMIT_CORE 0 (no core
// dump), no standard input or output, and it is killed when the grader dies
// (PR_SET_PDEATHSIG). A child whose processor time has not grown for duree_max_secondes
// of wall time (a child that waits instead of computing) is killed with SIGKILL; a child
// that computes is never killed by the wall clock, however loaded the machine, so that how
// a child ends depends on its processor time alone.
#ifndef NOTATION_ISOLATION_H
#define NOTATION_ISOLATION_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "Stringpp.h"

struct limites_enfant {
    uint64_t secondes_cpu = 10;
    uint64_t octets_memoire = 256u << 20;
    // Wall time without computing, 0: 10 times the processor time and a minute more.
    uint64_t duree_max_secondes = 0;
};

// The wall time, in seconds, after which a child that computes nothing is killed.
uint64_t duree_attente_max(const limites_enfant& limites);

// How a child ended.
enum class fin_enfant {
    normale,    // the work returned
    temps,      // its processor time ran out (SIGXCPU, or SIGKILL past it)
    attente,    // it computed nothing for the wall time allowed (the last guard)
    memoire,    // an allocation failed under the memory limit
    signal,     // another signal (a crash: SIGSEGV, SIGABRT...)
    exception,  // the work threw something else
    statut,     // another exit status
};

struct resultat_enfant {
    fin_enfant fin = fin_enfant::normale;
    int numero = 0;  // the signal, or the exit status
    String octets;   // every byte the child sent
};

// The exit statuses of a child: its work returned, ran out of memory, threw.
enum { statut_enfant_fini = 0, statut_memoire = 86, statut_exception = 87 };

// Sends bytes to the parent from the child, each call whole (going on after short
// writes); false when the parent no longer reads.
class canal_enfant {
public:
    explicit canal_enfant(int descripteur) : internal_descripteur(descripteur) {}
    bool envoyer(const String& octets);

private:
    int internal_descripteur;
};

// Runs travail(k, canal) for k from 0 to nombre - 1, each in a child of its own, at most
// paralleles (at least 1) at once, in the order of k. fini(k, resultat) is called in the
// parent as each child ends, in the order they end. Before each fork the standard streams
// are flushed. A pipe or a child that cannot be made for want of descriptors or processes
// while children run waits for one of them to end, then is made: fewer run at once, none is
// left out. False when a pipe or a child could not be made otherwise, or with no child
// running (the work still to start is then not done; the children running are waited for).
bool executer_isoles(std::size_t nombre, unsigned paralleles, const limites_enfant& limites,
                     const std::function<void(std::size_t, canal_enfant&)>& travail,
                     const std::function<void(std::size_t, const resultat_enfant&)>& fini);

// Why a child ended abnormally, with its kind: "temps de calcul depasse (10 s)", "correcteur
// arrete : aucun calcul pendant 160 s", "memoire depassee (256 Mo)", "arret anormal du correcteur (signal 11 : Segmentation fault)"...;
// for a normal end, empty texts.
struct texte_fin_enfant {
    String genre;
    String texte;
};
texte_fin_enfant decrire_fin(const resultat_enfant& resultat, const limites_enfant& limites);

// The cores this process may run on (at least 1).
unsigned coeurs_disponibles();

#endif
