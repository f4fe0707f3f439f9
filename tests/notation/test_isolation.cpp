// Work in children under limits: a child that crashes, runs away or fills its memory ends
// alone, with how it ended and what it sent before; the others run as if it were not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "isolation.h"

namespace {

std::map<std::size_t, resultat_enfant> executer(std::size_t nombre, unsigned paralleles, const limites_enfant& limites,
                                                const std::function<void(std::size_t, canal_enfant&)>& travail)
{
    std::map<std::size_t, resultat_enfant> resultats;
    EXPECT_TRUE(executer_isoles(nombre, paralleles, limites, travail,
                                [&](std::size_t k, const resultat_enfant& r) { resultats[k] = r; }));
    return resultats;
}

volatile uint64_t compteur = 0;

// Work 1 crashes, 2 runs forever, 3 allocates without end; 0 and 4 answer.
void travaux(std::size_t k, canal_enfant& canal)
{
    canal.envoyer("debut " + std::to_string(k) + ";");
    switch (k) {
    case 1:
        std::abort();
    case 2:
        while (true)
            compteur = compteur + 1;
    case 3: {
        std::vector<std::vector<char>> blocs;
        while (true)
            blocs.emplace_back(1u << 20, 'x');
    }
    default:
        canal.envoyer("fin " + std::to_string(k));
    }
}

TEST(isolation, chaque_enfant_finit_seul)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sans limite de memoire sous AddressSanitizer";
#endif
    limites_enfant limites;
    limites.secondes_cpu = 1;
    limites.octets_memoire = 64u << 20;
    const auto r = executer(5, 2, limites, travaux);
    ASSERT_EQ(5u, r.size());
    EXPECT_EQ(fin_enfant::normale, r.at(0).fin);
    EXPECT_EQ("debut 0;fin 0", r.at(0).octets);
    EXPECT_EQ(fin_enfant::signal, r.at(1).fin);
    EXPECT_EQ(SIGABRT, r.at(1).numero);
    EXPECT_EQ("debut 1;", r.at(1).octets);
    EXPECT_EQ(fin_enfant::temps, r.at(2).fin);
    EXPECT_EQ("debut 2;", r.at(2).octets);
    EXPECT_EQ(fin_enfant::memoire, r.at(3).fin);
    EXPECT_EQ("debut 3;", r.at(3).octets);
    EXPECT_EQ(fin_enfant::normale, r.at(4).fin);
    EXPECT_EQ("debut 4;fin 4", r.at(4).octets);

    EXPECT_EQ("arret anormal du correcteur (signal 6)", decrire_fin(r.at(1), limites).texte);
    EXPECT_EQ("temps de calcul depasse (1 s)", decrire_fin(r.at(2), limites).texte);
    EXPECT_EQ("memoire depassee (64 Mo)", decrire_fin(r.at(3), limites).texte);
    EXPECT_EQ("", decrire_fin(r.at(0), limites).texte);
}

// The same crash and runaway in a sanitizer build (no memory limit there).
TEST(isolation, arret_et_boucle)
{
    limites_enfant limites;
    limites.secondes_cpu = 1;
    const auto r = executer(3, 3, limites, travaux);
    EXPECT_EQ(fin_enfant::signal, r.at(1).fin);
    EXPECT_EQ(fin_enfant::temps, r.at(2).fin);
    EXPECT_EQ("debut 0;fin 0", r.at(0).octets);
}

// The wall clock ends only a child that computes nothing: one that computes longer than the
// wall time allowed, as on a loaded machine, ends as its work does.
TEST(isolation, la_duree_n_arrete_que_l_attente)
{
    const struct {
        const char* cas;
        void (*travail)(std::size_t, canal_enfant&);
        fin_enfant fin;
        const char* texte;
    } table[] = {
        {"attend sans calculer", [](std::size_t, canal_enfant&) { ::sleep(30); }, fin_enfant::attente,
         "correcteur arrete : aucun calcul pendant 1 s"},
        {"calcule plus longtemps que la duree",
         [](std::size_t, canal_enfant& canal) {
             while (std::clock() < 3 * CLOCKS_PER_SEC)
                 compteur = compteur + 1;
             canal.envoyer("fini");
         },
         fin_enfant::normale, ""},
    };
    limites_enfant limites;
    limites.secondes_cpu = 10;
    limites.duree_max_secondes = 1;
    for (const auto& c : table) {
        const auto r = executer(1, 1, limites, c.travail);
        ASSERT_EQ(1u, r.size()) << c.cas;
        EXPECT_EQ(c.fin, r.at(0).fin) << c.cas;
        EXPECT_EQ(c.texte, decrire_fin(r.at(0), limites).texte) << c.cas;
    }
}

// More than a pipe holds: the parent reads while the child writes.
TEST(isolation, beaucoup_d_octets)
{
    const auto r = executer(2, 2, limites_enfant(), [](std::size_t k, canal_enfant& canal) {
        for (int bloc = 0; bloc < 64; ++bloc)
            canal.envoyer(String(65536, static_cast<char>('a' + k)));
    });
    EXPECT_EQ(String(64 * 65536, 'a'), r.at(0).octets);
    EXPECT_EQ(String(64 * 65536, 'b'), r.at(1).octets);
}

// An exception that is not a lack of memory, and an exit status of the work's own.
TEST(isolation, exception_et_statut)
{
    const auto r = executer(2, 1, limites_enfant(), [](std::size_t k, canal_enfant&) {
        if (k == 0)
            throw 3;
        std::_Exit(5);
    });
    EXPECT_EQ(fin_enfant::exception, r.at(0).fin);
    EXPECT_EQ(fin_enfant::statut, r.at(1).fin);
    EXPECT_EQ(5, r.at(1).numero);
}

// The children write no file.
TEST(isolation, aucun_fichier_ecrit)
{
    const auto r = executer(1, 1, limites_enfant(), [](std::size_t, canal_enfant& canal) {
        FILE* f = std::fopen("/dev/shm/tarvik_isolation_test", "w");
        const bool ecrit = f != nullptr && std::fputs("x", f) >= 0 && std::fflush(f) == 0;
        canal.envoyer(ecrit ? "ecrit" : "refuse");
    });
    std::remove("/dev/shm/tarvik_isolation_test");
    // The write past the size limit 0 is refused (its signal ends the child, or fails the write).
    EXPECT_TRUE(r.at(0).octets == "refuse" || r.at(0).fin == fin_enfant::signal) << r.at(0).octets;
}

// One child at a time: they end in the order they started.
TEST(isolation, un_a_la_fois_dans_l_ordre)
{
    std::vector<std::size_t> ordre;
    EXPECT_TRUE(executer_isoles(4, 1, limites_enfant(), [](std::size_t, canal_enfant&) {},
                                [&](std::size_t k, const resultat_enfant&) { ordre.push_back(k); }));
    EXPECT_EQ((std::vector<std::size_t>{0, 1, 2, 3}), ordre);
}

// The cores of the process's affinity, as the system lists them in /proc/self/status
// ("Cpus_allowed_list:\t0-3,8"); 0 when the line is missing.
unsigned coeurs_selon_proc()
{
    std::ifstream etat("/proc/self/status");
    const std::string cle = "Cpus_allowed_list:";
    std::string ligne;
    while (std::getline(etat, ligne)) {
        if (ligne.compare(0, cle.size(), cle) != 0)
            continue;
        unsigned nombre = 0;
        std::istringstream liste(ligne.substr(cle.size()));
        std::string plage;
        while (std::getline(liste, plage, ',')) {
            const std::size_t tiret = plage.find('-');
            const unsigned long debut = std::stoul(plage);
            const unsigned long fin = tiret == std::string::npos ? debut : std::stoul(plage.substr(tiret + 1));
            nombre += static_cast<unsigned>(fin - debut + 1);
        }
        return nombre;
    }
    return 0;
}

// The count is the affinity's: the one the system gives by another route, and, in a child
// held to one core, then to two (when the process has two), that many.
TEST(isolation, coeurs_disponibles_selon_l_affinite)
{
    EXPECT_EQ(coeurs_selon_proc(), coeurs_disponibles());
    cpu_set_t permis;
    ASSERT_EQ(0, ::sched_getaffinity(0, sizeof permis, &permis));
    std::vector<std::size_t> coeurs;
    for (std::size_t k = 0; k < CPU_SETSIZE; ++k)
        if (CPU_ISSET(k, &permis))
            coeurs.push_back(k);
    for (std::size_t nombre = 1; nombre <= std::min<std::size_t>(2, coeurs.size()); ++nombre) {
        const pid_t enfant = ::fork();
        ASSERT_LE(0, enfant);
        if (enfant == 0) {
            cpu_set_t tenus;
            CPU_ZERO(&tenus);
            for (std::size_t k = 0; k < nombre; ++k)
                CPU_SET(coeurs[k], &tenus);
            ::_exit(::sched_setaffinity(0, sizeof tenus, &tenus) == 0 ? static_cast<int>(coeurs_disponibles()) : 255);
        }
        int statut = 0;
        ASSERT_EQ(enfant, ::waitpid(enfant, &statut, 0));
        ASSERT_TRUE(WIFEXITED(statut)) << nombre;
        EXPECT_EQ(static_cast<int>(nombre), WEXITSTATUS(statut)) << "enfant tenu a " << nombre << " coeur(s)";
    }
}

// More children asked at once than descriptors allow: the others wait for a child's end,
// and every work is done.
TEST(isolation, plus_d_enfants_que_de_descripteurs)
{
    struct rlimit avant;
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &avant));
    // Room for two pipes at once above the highest descriptor open now.
    int plus_haut = 0;
    for (const auto& entree : std::filesystem::directory_iterator("/proc/self/fd"))
        plus_haut = std::max(plus_haut, std::stoi(entree.path().filename().string()));
    struct rlimit reduite = avant;
    reduite.rlim_cur = static_cast<rlim_t>(plus_haut + 1 + 3);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &reduite));
    std::map<std::size_t, resultat_enfant> resultats;
    const bool bien = executer_isoles(
        12, 8, limites_enfant(), [](std::size_t k, canal_enfant& canal) { canal.envoyer("fait " + std::to_string(k)); },
        [&](std::size_t k, const resultat_enfant& r) { resultats[k] = r; });
    ::setrlimit(RLIMIT_NOFILE, &avant);
    EXPECT_TRUE(bien);
    ASSERT_EQ(12u, resultats.size());
    for (const auto& r : resultats) {
        EXPECT_EQ(fin_enfant::normale, r.second.fin) << r.first;
        EXPECT_EQ("fait " + std::to_string(r.first), r.second.octets);
    }
}

}  // namespace
