// Files written under a name in shared folders: which links are followed, a whole file put
// under a name (never through what stood there, never partly, even when the writer dies),
// and nothing that waits on a FIFO's reader.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ecriture_fichiers.h"
#include "octets_fichier.h"

namespace fs = std::filesystem;

namespace {

const std::string ancien = "ancien contenu";

// A new empty folder under the test's temporary folder.
std::string dossier_neuf()
{
    std::string modele = testing::TempDir() + "tarvik_ecriture_XXXXXX";
    EXPECT_NE(nullptr, mkdtemp(&modele[0]));
    return modele;
}

// Runs the work in a child process and gives its exit status (128 + the signal when a
// signal ended it), or -1 when it is still running after 30 seconds (it is then killed):
// a bound far above what a write of a few bytes takes, that only a wait can reach.
int dans_un_enfant(const std::function<int()>& travail)
{
    const pid_t enfant = fork();
    if (enfant == 0)
        _exit(travail());
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int etat = 0;
    while (waitpid(enfant, &etat, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limite) {
            kill(enfant, SIGKILL);
            waitpid(enfant, &etat, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
}

std::vector<std::string> noms_dans(const std::string& dossier)
{
    std::vector<std::string> noms;
    for (const auto& e : fs::directory_iterator(dossier))
        noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

}  // namespace

TEST(LienPermis, CommeLaProtectionDesLiensDuSysteme)
{
    const uid_t moi = 1000, proprietaire = 2000, autre = 3000;
    const struct { const char* cas; mode_t dossier; uid_t lien; bool permis; } cas[] = {
        {"another user's link, folder sticky and writable by all", 01777, autre, false},
        {"own link, same folder", 01777, moi, true},
        {"the folder owner's link, same folder", 01777, proprietaire, true},
        {"another user's link, folder writable by all, not sticky", 0777, autre, true},
        {"another user's link, folder sticky, not writable by others", 01775, autre, true},
    };
    for (const auto& c : cas) {
        struct stat lien = {};
        struct stat dossier = {};
        lien.st_mode = S_IFLNK | 0777;
        lien.st_uid = c.lien;
        dossier.st_mode = S_IFDIR | c.dossier;
        dossier.st_uid = proprietaire;
        EXPECT_EQ(c.permis, lien_permis(lien, dossier, moi)) << c.cas;
    }
}

TEST(FichierEntier, RemplaceCeQuiPorteLeNomSansLeSuivre)
{
    const struct { const char* cas; std::function<void(const std::string&)> preparer; } cas[] = {
        {"no file yet", [](const std::string&) {}},
        {"a file", [](const std::string& d) { ecrire_octets(d + "/tmp.pdf", ancien); }},
        {"a link to another file", [](const std::string& d) { fs::create_symlink("victime/a", d + "/tmp.pdf"); }},
        {"a dangling link", [](const std::string& d) { fs::create_symlink("victime/nouveau", d + "/tmp.pdf"); }},
        {"another name of a file (hard link)",
         [](const std::string& d) { fs::create_hard_link(d + "/victime/a", d + "/tmp.pdf"); }},
    };
    for (const auto& c : cas) {
        const std::string d = dossier_neuf();
        fs::create_directory(d + "/victime");
        ecrire_octets(d + "/victime/a", ancien);
        c.preparer(d);
        EXPECT_TRUE(ecrire_fichier_entier(d + "/tmp.pdf", "%PDF neuf\r\n")) << c.cas;
        EXPECT_FALSE(fs::is_symlink(d + "/tmp.pdf")) << c.cas;
        EXPECT_EQ("%PDF neuf\r\n", octets(d + "/tmp.pdf")) << c.cas;
        EXPECT_EQ(ancien, octets(d + "/victime/a")) << c.cas;
        EXPECT_EQ((std::vector<std::string>{"a"}), noms_dans(d + "/victime")) << c.cas;
        EXPECT_EQ((std::vector<std::string>{"tmp.pdf", "victime"}), noms_dans(d)) << c.cas << ": nothing left beside";
    }
}

TEST(FichierEntier, UnNomQuiNePeutPorterUnFichierEstLaisse)
{
    // Refused at once, each left as it was, no new file left beside it.
    const struct { const char* cas; std::function<void(const std::string&)> preparer; } cas[] = {
        {"a folder", [](const std::string& n) { fs::create_directory(n); }},
        {"a FIFO without a reader", [](const std::string& n) { ASSERT_EQ(0, mkfifo(n.c_str(), 0666)); }},
    };
    for (const auto& c : cas) {
        const std::string d = dossier_neuf();
        const std::string nom = d + "/tmp.txt";
        c.preparer(nom);
        const fs::file_type avant = fs::symlink_status(nom).type();
        EXPECT_EQ(1, dans_un_enfant([&] { return ecrire_fichier_entier(nom, "texte\r\n") ? 0 : 1; })) << c.cas;
        EXPECT_EQ(avant, fs::symlink_status(nom).type()) << c.cas;
        EXPECT_EQ((std::vector<std::string>{"tmp.txt"}), noms_dans(d)) << c.cas;
    }
    EXPECT_FALSE(ecrire_fichier_entier(dossier_neuf() + "/absent/tmp.txt", "texte")) << "a folder that does not exist";
}

// A device under the name (a node as the system's null device) is left, not renamed over:
// as root, tarvik-note -w ... -o /dev/full had put a file in place of the device.
TEST(FichierEntier, UnPeripheriqueEstLaisse)
{
    const std::string d = dossier_neuf();
    const std::string nom = d + "/page.html";
    if (mknod(nom.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node may be made here";
    EXPECT_EQ(1, dans_un_enfant([&] { return ecrire_fichier_entier(nom, "texte\r\n") ? 0 : 1; }));
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(nom)));
    EXPECT_EQ((std::vector<std::string>{"page.html"}), noms_dans(d));
}

TEST(FichierEntier, UnEcrivainQuiMeurtOuEchoueEnRouteLaisseLAncienFichier)
{
    // A file size limit of 4 KiB under a write of 64 KiB: with the limit's signal the writer
    // dies mid-write; without it the write fails and is reported. Either way the name keeps
    // the old bytes; the failed writer leaves nothing beside it.
    const struct { const char* cas; bool signal_ignore; int statut; } cas[] = {
        {"the writer killed by the limit's signal", false, 128 + SIGXFSZ},
        {"the write refused past the limit", true, 1},
    };
    for (const auto& c : cas) {
        const std::string d = dossier_neuf();
        const std::string nom = d + "/tmp.ps";
        ecrire_octets(nom, ancien);
        const int statut = dans_un_enfant([&] {
            if (c.signal_ignore)
                std::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limite = {4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limite);
            return ecrire_fichier_entier(nom, std::string(65536, 'x')) ? 0 : 1;
        });
        EXPECT_EQ(c.statut, statut) << c.cas;
        EXPECT_EQ(ancien, octets(nom)) << c.cas;
        if (c.signal_ignore) {
            EXPECT_EQ((std::vector<std::string>{"tmp.ps"}), noms_dans(d)) << c.cas;
        }
    }
}

TEST(OuvrirEnEcriture, UneFifoEstRefuseeSansAttendre)
{
    const std::string d = dossier_neuf();
    const std::string nom = d + "/prog.log";
    ASSERT_EQ(0, mkfifo(nom.c_str(), 0666));
    EXPECT_EQ(1, dans_un_enfant([&] { return ouvrir_en_ecriture(nom) < 0 ? 1 : 0; })) << "without a reader";
    // A reader that holds it open gets nothing either.
    const int lecteur = open(nom.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lecteur, 0);
    EXPECT_EQ(1, dans_un_enfant([&] { return ouvrir_en_ecriture(nom) < 0 ? 1 : 0; })) << "with a reader";
    char c;
    EXPECT_EQ(0, read(lecteur, &c, 1)) << "no writer left, nothing written";
    close(lecteur);
    EXPECT_TRUE(fs::is_fifo(nom));
}

TEST(OuvrirEnEcriture, UnLienPermisEstSuiviUnAutreRemplace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to be made";
    // A sticky folder writable by all, owned by root; the links point to a file outside it.
    const std::string d = dossier_neuf();
    const std::string partage = d + "/partage";
    fs::create_directory(partage);
    ASSERT_EQ(0, chmod(partage.c_str(), 01777));
    const struct { const char* cas; uid_t proprietaire; bool suivi; } cas[] = {
        {"the user's own link", 0, true},
        {"another user's link", 4242, false},
    };
    for (const auto& c : cas) {
        const std::string victime = d + "/victime";
        const std::string lien = partage + "/prog.log";
        ecrire_octets(victime, ancien);
        fs::remove(lien);
        fs::create_symlink(victime, lien);
        ASSERT_EQ(0, lchown(lien.c_str(), c.proprietaire, c.proprietaire));
        const int descripteur = ouvrir_en_ecriture(lien);
        ASSERT_GE(descripteur, 0) << c.cas;
        EXPECT_EQ(5, write(descripteur, "trace", 5)) << c.cas;
        close(descripteur);
        EXPECT_EQ(c.suivi, fs::is_symlink(lien)) << c.cas;
        EXPECT_EQ(c.suivi ? "trace" : ancien, octets(victime)) << c.cas;
        EXPECT_EQ("trace", octets(lien)) << c.cas;
        EXPECT_EQ(std::vector<std::string>{"prog.log"}, noms_dans(partage)) << c.cas;
    }
}

// A process ended by SIGINT or SIGTERM while it writes a whole file leaves no new file in
// the folder: the handler removes it, then the signal ends the process as it would have.
TEST(FichierEntier, UnSignalNeLaissePasDeFichierProvisoire)
{
    for (const int numero : {SIGINT, SIGTERM}) {
        const std::string dossier = dossier_neuf();
        const pid_t enfant = fork();
        if (enfant == 0) {
            retirer_provisoires_sur_signal();
            const String octets(16u << 20, 'x');
            while (true)
                ecrire_fichier_entier(dossier + "/rapport.pdf", octets);
        }
        ASSERT_GT(enfant, 0);
        // The signal sent once a new file is seen in the folder.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool vu = false;
        while (!vu && std::chrono::steady_clock::now() < limite) {
            for (const auto& entree : fs::directory_iterator(dossier))
                vu = vu || entree.path().filename().string().compare(0, 6, prefixe_provisoire) == 0;
            if (!vu)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(vu) << numero;
        kill(enfant, numero);
        int etat = 0;
        ASSERT_EQ(enfant, waitpid(enfant, &etat, 0));
        EXPECT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == numero) << numero;
        std::vector<std::string> restes;
        for (const auto& entree : fs::directory_iterator(dossier))
            restes.push_back(entree.path().filename().string());
        EXPECT_TRUE(restes.empty() || restes == std::vector<std::string>{"rapport.pdf"}) << numero << " " << restes.back();
        fs::remove_all(dossier);
    }
}
