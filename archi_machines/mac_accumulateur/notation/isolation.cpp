// isolation.cpp — children under limits, their pipes read as they write.
#include "isolation.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <new>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ecriture_fichiers.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARVIK_LIMITE_MEMOIRE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of AddressSanitizer through __has_feature, tested in an #if of its own because a
// preprocessor that lacks it could not parse the call.
#define TARVIK_LIMITE_MEMOIRE 0
#endif
#endif
#ifndef TARVIK_LIMITE_MEMOIRE
#define TARVIK_LIMITE_MEMOIRE 1
#endif

namespace {

// A steady clock, so that setting the machine's time neither hastens nor delays the end of a
// waiting child.
typedef std::chrono::steady_clock horloge;

// One running child as the parent sees it. The entry has no destructor: executer_isoles must close
// lecture and wait for pid before it erases the entry.
struct enfant_actif {
    // The index k given to travail and fini, unlike resultat_enfant::numero, which is a signal or
    // an exit status.
    std::size_t numero;
    pid_t pid;
    int lecture;
    // When its processor time last grew (its start at first), and that time then.
    horloge::time_point dernier_calcul;
    int64_t cpu_nanosecondes = 0;
    bool tue_duree = false;
    String octets;
};

// The processor time the child has used so far, in nanoseconds; -1 when it cannot be known.
int64_t temps_cpu(pid_t pid)
{
    clockid_t horloge_cpu;
    struct timespec t;
    if (::clock_getcpuclockid(pid, &horloge_cpu) != 0 || ::clock_gettime(horloge_cpu, &t) != 0)
        return -1;
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Whether the child has computed nothing for longer than duree_max seconds: its processor
// time looked at, the moment it last grew kept. A child that computes, however slowly the
// machine's load lets it, is never one.
bool en_attente_trop_longue(enfant_actif& enfant, horloge::time_point maintenant, uint64_t duree_max)
{
    // A time that cannot be known is -1, which never exceeds the time kept, so it counts as no
    // progress and the wait goes on being measured.
    const int64_t cpu = temps_cpu(enfant.pid);
    if (cpu > enfant.cpu_nanosecondes) {
        enfant.cpu_nanosecondes = cpu;
        enfant.dernier_calcul = maintenant;
        return false;
    }
    return maintenant - enfant.dernier_calcul > std::chrono::seconds(duree_max);
}

void limiter(int ressource, rlim_t souple, rlim_t dure)
{
    const struct rlimit limite = {souple, dure};
    ::setrlimit(ressource, &limite);
}

// In the child: its limits, its standard streams, its end when the parent dies.
void preparer_enfant(const limites_enfant& limites, pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died between the fork and the prctl, in which case the signal asked for
    // would never come; a changed parent shows it.
    if (::getppid() != parent)
        ::_exit(statut_exception);
    limiter(RLIMIT_CPU, static_cast<rlim_t>(limites.secondes_cpu), static_cast<rlim_t>(limites.secondes_cpu + 1));
    if (TARVIK_LIMITE_MEMOIRE)
        limiter(RLIMIT_AS, static_cast<rlim_t>(limites.octets_memoire), static_cast<rlim_t>(limites.octets_memoire));
    // This limit bears on regular files and not on pipes, so the child can still send its records.
    limiter(RLIMIT_FSIZE, 0, 0);
    limiter(RLIMIT_CORE, 0, 0);
    // Standard error is not redirected. The copies made by dup2 do not carry O_CLOEXEC.
    const int vide = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (vide >= 0) {
        ::dup2(vide, STDIN_FILENO);
        ::dup2(vide, STDOUT_FILENO);
        ::close(vide);
    }
    // tarvik_note_main ignores SIGPIPE and a fork inherits that, so the default is put back here:
    // a child that writes once nobody reads its pipe is ended by the signal.
    std::signal(SIGPIPE, SIG_DFL);
}

// A pipe or a child that could not be made for want of descriptors or processes, while
// others run: a want that their ends undo.
bool manque_passager(int erreur, std::size_t actifs)
{
    // With no child running, nothing would give the resource back and a retry could go on for
    // ever, so the same error is then final. Other errors, such as ENOMEM, are final in either
    // case.
    return actifs > 0 && (erreur == EMFILE || erreur == ENFILE || erreur == EAGAIN);
}

// Turns the state given by wait4 into a fin_enfant. An exit status is compared with the three
// known ones, so 86 gives memoire and 3 gives statut; a signal is sorted by the processor time
// used and by tue_duree.
resultat_enfant classer(int etat, const struct rusage& usage, const enfant_actif& enfant, const limites_enfant& limites)
{
    resultat_enfant resultat;
    resultat.octets = enfant.octets;
    if (WIFEXITED(etat)) {
        resultat.numero = WEXITSTATUS(etat);
        resultat.fin = resultat.numero == statut_enfant_fini ? fin_enfant::normale
                       : resultat.numero == statut_memoire   ? fin_enfant::memoire
                       : resultat.numero == statut_exception ? fin_enfant::exception
                                                             : fin_enfant::statut;
        return resultat;
    }
    resultat.numero = WIFSIGNALED(etat) ? WTERMSIG(etat) : 0;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                       + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // SIGKILL alone does not say who sent it. With a limit of 10 s, a child killed after 11 s of
    // processor time ran out of time. This is tested before tue_duree, so a child past its limit
    // is temps even when the parent killed it too.
    const bool temps = resultat.numero == SIGXCPU
                       || (resultat.numero == SIGKILL && cpu >= static_cast<double>(limites.secondes_cpu));
    resultat.fin = temps                                              ? fin_enfant::temps
                   : resultat.numero == SIGKILL && enfant.tue_duree ? fin_enfant::attente
                                                                    : fin_enfant::signal;
    return resultat;
}

}  // namespace

uint64_t duree_attente_max(const limites_enfant& limites)
{
    // With the default 10 s of processor time this gives 10 * 10 + 60 = 160 s.
    return limites.duree_max_secondes != 0 ? limites.duree_max_secondes : limites.secondes_cpu * 10 + 60;
}

bool canal_enfant::envoyer(const String& octets)
{
    return ecrire_tout(internal_descripteur, octets.data(), octets.size());
}

// One loop in a single thread: it starts children while places are free, polls their pipes for up
// to a second, then kills those that wait too long, reads what came and reaps those whose pipe has
// ended. travail runs in the child, so what it changes in memory is lost to the parent; only the
// bytes sent on canal come back.
bool executer_isoles(std::size_t nombre, unsigned paralleles, const limites_enfant& limites,
                     const std::function<void(std::size_t, canal_enfant&)>& travail,
                     const std::function<void(std::size_t, const resultat_enfant&)>& fini)
{
    if (paralleles == 0)
        paralleles = 1;
    const uint64_t duree_max = duree_attente_max(limites);
    // Taken before any fork, for preparer_enfant to compare with getppid in the child.
    const pid_t parent = ::getpid();
    std::vector<enfant_actif> actifs;
    std::size_t suivant = 0;
    bool bien = true;
    // Once bien is false no child is started, but the loop goes on until those running have been
    // read and reaped.
    while (!actifs.empty() || (bien && suivant < nombre)) {
        while (bien && suivant < nombre && actifs.size() < paralleles) {
            int tube[2];
            if (::pipe2(tube, O_CLOEXEC) != 0) {
                // Out of descriptors while children run: the next starts when one has
                // ended, its descriptor given back.
                bien = manque_passager(errno, actifs.size());
                break;
            }
            // Text still in the buffers would be copied into the child, which could write it a
            // second time.
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid < 0) {
                // Kept before the two closes, which may change errno.
                const int erreur = errno;
                ::close(tube[0]);
                ::close(tube[1]);
                bien = manque_passager(erreur, actifs.size());
                break;
            }
            if (pid == 0) {
                ::close(tube[0]);
                // The fork copied the read ends of the other children's pipes. Left open here,
                // they would keep those pipes with a reader after the parent is gone. O_CLOEXEC
                // does not help, as no exec takes place.
                for (const enfant_actif& autre : actifs)
                    ::close(autre.lecture);
                preparer_enfant(limites, parent);
                canal_enfant canal(tube[1]);
                // Each way out goes through _exit, so no exception climbs into the parent's code
                // copied here, and neither its exit handlers nor its destructors run in the child.
                try {
                    travail(suivant, canal);
                } catch (const std::bad_alloc&) {
                    ::_exit(statut_memoire);
                } catch (...) {
                    ::_exit(statut_exception);
                }
                ::_exit(statut_enfant_fini);
            }
            ::close(tube[1]);
            // The parent's write end is closed before the next fork, so no later child inherits
            // it; otherwise the end of this pipe would be seen only once that child had ended too.
            actifs.push_back({suivant, pid, tube[0], horloge::now(), 0, false, String()});
            ++suivant;
        }
        if (actifs.empty())
            break;

        std::vector<pollfd> attentes;
        for (const enfant_actif& enfant : actifs)
            attentes.push_back({enfant.lecture, POLLIN, 0});
        // The one-second timeout brings the waiting check round even when no child writes
        // anything.
        const int pret = ::poll(attentes.data(), attentes.size(), 1000);
        if (pret < 0 && errno != EINTR)
            bien = false;
        const auto maintenant = horloge::now();
        // Goes backwards because an ended child is erased on the way: only entries already visited
        // move, so actifs[k] and attentes[k] stay the same child.
        for (std::size_t k = actifs.size(); k-- > 0;) {
            enfant_actif& enfant = actifs[k];
            if (!enfant.tue_duree && en_attente_trop_longue(enfant, maintenant, duree_max)) {
                ::kill(enfant.pid, SIGKILL);
                // The child is not reaped here: its pipe is still read to the end, so what it sent
                // before the kill is kept, and the mark lets classer answer attente.
                enfant.tue_duree = true;
            }
            // A closed pipe sets POLLHUP in revents although only POLLIN was asked for, so an
            // ended child passes this test and its read returns 0.
            if (pret <= 0 || attentes[k].revents == 0)
                continue;
            // One block at most per child and turn, so a child that writes a lot does not hold up
            // the others; the next poll reports what remains.
            char bloc[65536];
            const ssize_t lus = ::read(enfant.lecture, bloc, sizeof bloc);
            if (lus > 0) {
                enfant.octets.append(bloc, static_cast<std::size_t>(lus));
                continue;
            }
            if (lus < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // The end of its pipe: the child has ended, or closed it and is about to.
            ::close(enfant.lecture);
            int etat = 0;
            struct rusage usage = {};
            while (::wait4(enfant.pid, &etat, 0, &usage) < 0 && errno == EINTR) {
            }
            const resultat_enfant resultat = classer(etat, usage, enfant, limites);
            // enfant refers into actifs and is no longer valid after the erase, so its number is
            // copied first.
            const std::size_t numero = enfant.numero;
            actifs.erase(actifs.begin() + static_cast<std::ptrdiff_t>(k));
            fini(numero, resultat);
        }
    }
    return bien;
}

// genre carries no number, so that children stopped for the same reason share it, while texte adds
// the limit, signal or status. corriger_rendus takes an empty texte as a normal end and otherwise
// replaces the correction's problem.
texte_fin_enfant decrire_fin(const resultat_enfant& resultat, const limites_enfant& limites)
{
    switch (resultat.fin) {
    case fin_enfant::normale:
        return {};
    case fin_enfant::temps:
        return {"temps de calcul depasse", "temps de calcul depasse (" + std::to_string(limites.secondes_cpu) + " s)"};
    case fin_enfant::attente:
        return {"correcteur arrete sans calculer", "correcteur arrete : aucun calcul pendant "
                                                       + std::to_string(duree_attente_max(limites)) + " s"};
    case fin_enfant::memoire:
        // Shifting by 20 turns bytes into units of 1048576: 268435456 gives 256.
        return {"memoire depassee", "memoire depassee (" + std::to_string(limites.octets_memoire >> 20) + " Mo)"};
    case fin_enfant::signal:
        return {"arret anormal du correcteur",
                "arret anormal du correcteur (signal " + std::to_string(resultat.numero) + ")"};
    case fin_enfant::exception:
        return {"erreur interne du correcteur", "erreur interne du correcteur"};
    default:
        return {"arret anormal du correcteur",
                "arret anormal du correcteur (statut " + std::to_string(resultat.numero) + ")"};
    }
}

unsigned coeurs_disponibles()
{
    cpu_set_t ensemble;
    CPU_ZERO(&ensemble);
    // The affinity mask comes first because it may hold fewer cores than the machine has. The call
    // fails when the system's mask is larger than cpu_set_t; the count of cores online then
    // serves, or 1 if that is unknown too.
    if (::sched_getaffinity(0, sizeof ensemble, &ensemble) == 0 && CPU_COUNT(&ensemble) > 0)
        return static_cast<unsigned>(CPU_COUNT(&ensemble));
    const long en_ligne = ::sysconf(_SC_NPROCESSORS_ONLN);
    return en_ligne > 0 ? static_cast<unsigned>(en_ligne) : 1u;
}
