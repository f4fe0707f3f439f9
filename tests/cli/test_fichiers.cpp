// The files a run writes: the machine file replaced whole (or written in place where it must
// be), under any valid name, whatever stands beside it; a log that cannot be written whole;
// links in folders that others share; FIFOs; a source that is a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "execution.h"

namespace fs = std::filesystem;

namespace {

const String source_simple = "LOAD 5\nNOP\nEND";
const String machine_simple("\x00\x08\x00\x00\x02\x00\x05\x7c", 8);
const String ancien = "ancien contenu";
const String avertissement_log = "WARNING: ecriture incomplete du fichier prog.log\n";

// A source of n NOPs: a machine file of n + 4 bytes and a log of several kilobytes.
String source_nops(int n)
{
    String source;
    for (int i = 0; i < n; ++i)
        source += "NOP\n";
    return source + "END";
}

String machine_nops(int n)
{
    String machine;
    machine += static_cast<char>((n + 4) >> 8);
    machine += static_cast<char>((n + 4) & 0xFF);
    machine += String(2, '\0');
    return machine + String(static_cast<String::size_type>(n), '\x7c');
}

std::vector<String> noms_dans(const String& dossier)
{
    std::vector<String> noms;
    for (const auto& e : fs::directory_iterator(dossier))
        noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

mode_t mode_de(const String& nom)
{
    struct stat etat;
    EXPECT_EQ(0, stat(nom.c_str(), &etat)) << nom;
    return etat.st_mode & 07777;
}

ino_t inode_de(const String& nom)
{
    struct stat etat;
    EXPECT_EQ(0, stat(nom.c_str(), &etat)) << nom;
    return etat.st_ino;
}

// Runs the program through /bin/sh: the command line runs with "$@" = the program and
// its arguments (ulimit, trap, then exec "$@").
resultat_execution executer_sous_shell(const String& commande, const std::vector<String>& arguments,
                                       const String& dossier, const String& programme = TARVIK_PROGRAMME)
{
    std::vector<String> tout{"-c", commande, "sh", programme};
    tout.insert(tout.end(), arguments.begin(), arguments.end());
    return executer_programme("/bin/sh", tout, dossier, {});
}

}  // namespace

TEST(FichierMachine, UnFichierProvisoireLaisseParUnAutreRunNeBloquePas)
{
    // Where process ids repeat (a fresh process namespace, a container whose program is
    // process 1), a leftover temporary file named after the process id once blocked every
    // later run.
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/prog.acc", source_simple);
    const std::vector<String> reliquats{"prog.bin.1.tmp", "prog.bin.2.tmp", "tarvik.tmp", "prog.bin.tmp"};
    for (const String& r : reliquats)
        ecrire_fichier(dossier + "/" + r, "reste");
    const resultat_execution r =
        executer_programme("/usr/bin/unshare", {"--pid", "--fork", TARVIK_PROGRAMME, "prog.acc"}, dossier, {});
    if (r.statut != 0 && r.erreur.find("unshare") != String::npos)
        GTEST_SKIP() << "no new process namespace here: " << r.erreur;
    EXPECT_EQ(0, r.statut);
    EXPECT_EQ("generation de prog.bin\n", r.sortie);
    EXPECT_EQ("", r.erreur);
    EXPECT_EQ(machine_simple, lire_fichier(dossier + "/prog.bin"));
    std::vector<String> attendus{"prog.acc", "prog.bin", "prog.log"};
    attendus.insert(attendus.end(), reliquats.begin(), reliquats.end());
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(attendus, noms_dans(dossier)) << "the leftovers untouched, no file of this run left";
}

TEST(FichierMachine, NomsLongs)
{
    // The longest base name (its ".bin" name has 255 bytes), and a path of 4095 bytes, the
    // longest the system takes.
    const String dossier = dossier_temporaire();
    const String base_longue(251, 'b');
    String profond = dossier;
    const String composant(200, 'd');
    while (profond.size() + 1 + composant.size() + 1 + 8 <= 4095)
        profond += "/" + composant;
    const String base_profonde = profond + "/" + String(4095 - profond.size() - 1 - 4, 'p');
    fs::create_directories(profond);
    const struct { const char* cas; String base; } cas[] = {
        {"base name of 251 bytes", dossier + "/" + base_longue},
        {"path of 4095 bytes", base_profonde},
    };
    for (const auto& c : cas) {
        ASSERT_LE((c.base + ".bin").size(), 4095u) << c.cas;
        ecrire_fichier(c.base + ".acc", source_simple);
        ecrire_fichier(c.base + ".bin", ancien);
        const resultat_execution r = executer_tarvik({c.base + ".acc"}, dossier);
        EXPECT_EQ(0, r.statut) << c.cas;
        EXPECT_EQ("generation de " + c.base + ".bin\n", r.sortie) << c.cas;
        EXPECT_EQ("", r.erreur) << c.cas;
        EXPECT_EQ(machine_simple, lire_fichier(c.base + ".bin")) << c.cas;
    }
    EXPECT_EQ(4095u, (base_profonde + ".bin").size());
}

TEST(FichierMachine, LeModeDuFichierRemplaceEstGarde)
{
    const mode_t masque = umask(0);
    umask(masque);
    const struct { const char* cas; bool existe; mode_t mode; mode_t attendu; } cas[] = {
        {"private", true, 0600, 0600},
        {"group readable", true, 0640, 0640},
        {"executable", true, 0755, 0755},
        {"read-only (replaced all the same)", true, 0444, 0444},
        {"new file", false, 0, static_cast<mode_t>(0666 & ~masque)},
    };
    for (const auto& c : cas) {
        const String dossier = dossier_temporaire();
        ecrire_fichier(dossier + "/prog.acc", source_simple);
        if (c.existe) {
            ecrire_fichier(dossier + "/prog.bin", ancien);
            ASSERT_EQ(0, chmod((dossier + "/prog.bin").c_str(), c.mode));
        }
        const resultat_execution r = executer_tarvik({"prog"}, dossier);
        EXPECT_EQ("generation de prog.bin\n", r.sortie) << c.cas;
        EXPECT_EQ(machine_simple, lire_fichier(dossier + "/prog.bin")) << c.cas;
        EXPECT_EQ(c.attendu, mode_de(dossier + "/prog.bin")) << c.cas;
    }
}

TEST(FichierMachine, UnLienSymboliqueGardeSonLienEtSaCibleEstEcrite)
{
    const struct { const char* cas; std::vector<std::pair<String, String>> liens; String cible; } cas[] = {
        {"relative link into another folder", {{"prog.bin", "cible/vrai.bin"}}, "cible/vrai.bin"},
        {"chain of links", {{"prog.bin", "lien2"}, {"lien2", "cible/lien3"}, {"cible/lien3", "vrai.bin"}},
         "cible/vrai.bin"},
        {"absolute link", {{"prog.bin", "@/cible/vrai.bin"}}, "cible/vrai.bin"},
        {"dangling link: its target is made", {{"prog.bin", "cible/nouveau.bin"}}, "cible/nouveau.bin"},
    };
    for (const auto& c : cas) {
        const String dossier = dossier_temporaire();
        fs::create_directory(dossier + "/cible");
        ecrire_fichier(dossier + "/prog.acc", source_simple);
        ecrire_fichier(dossier + "/cible/vrai.bin", ancien);
        for (const auto& lien : c.liens) {
            const String vers = lien.second[0] == '@' ? dossier + lien.second.substr(1) : lien.second;
            fs::create_symlink(vers, dossier + "/" + lien.first);
        }
        const resultat_execution r = executer_tarvik({"prog"}, dossier);
        EXPECT_EQ("generation de prog.bin\n", r.sortie) << c.cas;
        for (const auto& lien : c.liens)
            EXPECT_TRUE(fs::is_symlink(dossier + "/" + lien.first)) << c.cas << ": " << lien.first;
        EXPECT_EQ(machine_simple, lire_fichier(dossier + "/" + c.cible)) << c.cas;
        for (const String& nom : noms_dans(dossier + "/cible"))
            EXPECT_NE(0u, nom.find("tarvik")) << c.cas << ": temporary file left: " << nom;
    }
}

TEST(FichierMachine, UnLienPhysiqueEstSepare)
{
    // The new machine file is a new file: another name of the old one keeps the old bytes.
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/prog.acc", source_simple);
    ecrire_fichier(dossier + "/prog.bin", ancien);
    fs::create_hard_link(dossier + "/prog.bin", dossier + "/autre.bin");
    const resultat_execution r = executer_tarvik({"prog"}, dossier);
    EXPECT_EQ("generation de prog.bin\n", r.sortie);
    EXPECT_EQ(machine_simple, lire_fichier(dossier + "/prog.bin"));
    EXPECT_EQ(ancien, lire_fichier(dossier + "/autre.bin"));
}

TEST(FichierMachine, UnPeripheriqueEstEcritJamaisRemplace)
{
    const struct { const char* peripherique; String sortie; } cas[] = {
        {"/dev/null", "generation de prog.bin\n"},
        {"/dev/full", "pas de generation ...\n"},
    };
    for (const auto& c : cas) {
        const String dossier = dossier_temporaire();
        ecrire_fichier(dossier + "/prog.acc", source_simple);
        fs::create_symlink(c.peripherique, dossier + "/prog.bin");
        const resultat_execution r = executer_tarvik({"prog"}, dossier);
        EXPECT_EQ(0, r.statut) << c.peripherique;
        EXPECT_EQ(c.sortie, r.sortie) << c.peripherique;
        EXPECT_TRUE(fs::is_character_file(c.peripherique)) << c.peripherique;
        EXPECT_EQ((std::vector<String>{"prog.acc", "prog.bin", "prog.log"}), noms_dans(dossier)) << c.peripherique;
    }
}

TEST(FichierMachine, UneLimiteDeTailleLaisseLAncienFichier)
{
    // 1200 NOPs make a machine file of 1204 bytes, past a limit of one block (512 or 1024
    // bytes by the shell's count); the limit's signal ignored or not.
    const String commandes[] = {"ulimit -f 1; exec \"$@\"", "trap '' XFSZ; ulimit -f 1; exec \"$@\""};
    for (const String& commande : commandes) {
        const String dossier = dossier_temporaire();
        ecrire_fichier(dossier + "/prog.acc", source_nops(1200));
        ecrire_fichier(dossier + "/prog.bin", ancien);
        const resultat_execution r = executer_sous_shell(commande, {"prog"}, dossier);
        EXPECT_EQ(0, r.statut) << commande;
        EXPECT_EQ("pas de generation ...\n", r.sortie) << commande;
        EXPECT_EQ(avertissement_log, r.erreur) << commande;
        EXPECT_EQ(ancien, lire_fichier(dossier + "/prog.bin")) << commande;
        EXPECT_EQ((std::vector<String>{"prog.acc", "prog.bin", "prog.log"}), noms_dans(dossier)) << commande;
    }
}

// Where the folder refuses new files the existing machine file is written in place. Root
// is not refused anything: as root the program runs as nobody (through setpriv), in a
// folder that nobody cannot write to; otherwise the folder is made read-only.
class FichierMachineEnPlace : public ::testing::Test {
protected:
    String dossier;
    String programme;
    bool root = geteuid() == 0;

    void SetUp() override
    {
        dossier = dossier_temporaire();
        programme = TARVIK_PROGRAMME;
        if (root) {
            const String u = std::to_string(utilisateur);
            const resultat_execution essai = executer_programme(
                "/usr/bin/setpriv", {"--reuid=" + u, "--regid=" + u, "--clear-groups", "/bin/true"}, dossier, {});
            if (essai.statut != 0)
                GTEST_SKIP() << "root here cannot become another user: " << essai.erreur;
            // A copy nobody can run, wherever the build lies.
            const String dossier_programme = dossier_temporaire();
            ASSERT_EQ(0, chmod(dossier_programme.c_str(), 0755));
            programme = dossier_programme + "/tarvik";
            fs::copy_file(TARVIK_PROGRAMME, programme);
            ASSERT_EQ(0, chmod(dossier.c_str(), 0755));
        }
        ecrire_fichier(dossier + "/prog.acc", source_simple);
        ecrire_fichier(dossier + "/prog.log", "");
        donner_a_l_utilisateur("prog.log");
    }

    // The file belongs to the user the program runs as.
    void donner_a_l_utilisateur(const String& nom)
    {
        if (root) {
            ASSERT_EQ(0, chown((dossier + "/" + nom).c_str(), utilisateur, utilisateur));
        }
    }

    resultat_execution executer(const String& commande = "exec \"$@\"")
    {
        if (!root) {
            EXPECT_EQ(0, chmod(dossier.c_str(), 0555));
        }
        const String u = std::to_string(utilisateur);
        const resultat_execution r =
            root ? executer_sous_shell(commande, {"--reuid=" + u, "--regid=" + u, "--clear-groups", programme, "prog"},
                                       dossier, "/usr/bin/setpriv")
                 : executer_sous_shell(commande, {"prog"}, dossier, programme);
        chmod(dossier.c_str(), 0755);
        return r;
    }

    static constexpr uid_t utilisateur = 65534;
};

TEST_F(FichierMachineEnPlace, LeFichierEstReecritSurPlace)
{
    ecrire_fichier(dossier + "/prog.bin", ancien);
    donner_a_l_utilisateur("prog.bin");
    ASSERT_EQ(0, chmod((dossier + "/prog.bin").c_str(), 0640));
    const ino_t inode = inode_de(dossier + "/prog.bin");
    const resultat_execution r = executer();
    EXPECT_EQ(0, r.statut);
    EXPECT_EQ("generation de prog.bin\n", r.sortie);
    EXPECT_EQ("", r.erreur);
    EXPECT_EQ(machine_simple, lire_fichier(dossier + "/prog.bin"));
    EXPECT_EQ(inode, inode_de(dossier + "/prog.bin")) << "the same file, written in place";
    EXPECT_EQ(0640u, mode_de(dossier + "/prog.bin"));
    EXPECT_EQ((std::vector<String>{"prog.acc", "prog.bin", "prog.log"}), noms_dans(dossier));
}

TEST_F(FichierMachineEnPlace, UnEchecEnPlaceEstSignale)
{
    // Past a file size limit the write in place fails: the failure is reported.
    ecrire_fichier(dossier + "/prog.acc", source_nops(1200));
    ecrire_fichier(dossier + "/prog.bin", ancien);
    donner_a_l_utilisateur("prog.bin");
    const resultat_execution r = executer("ulimit -f 1; exec \"$@\"");
    EXPECT_EQ(0, r.statut);
    EXPECT_EQ("pas de generation ...\n", r.sortie);
    EXPECT_EQ(avertissement_log, r.erreur);
    EXPECT_NE(machine_nops(1200), lire_fichier(dossier + "/prog.bin"));
}

TEST_F(FichierMachineEnPlace, SansFichierExistantNiDroitDeCreerRienNEstEcrit)
{
    const struct { const char* cas; bool existe; } cas[] = {
        {"no machine file yet", false},
        {"a machine file the program may not write", true},
    };
    for (const auto& c : cas) {
        if (c.existe) {
            ecrire_fichier(dossier + "/prog.bin", ancien);
            ASSERT_EQ(0, chmod((dossier + "/prog.bin").c_str(), 0444));
        }
        const resultat_execution r = executer();
        EXPECT_EQ(0, r.statut) << c.cas;
        EXPECT_EQ("pas de generation ...\n", r.sortie) << c.cas;
        EXPECT_EQ(c.existe ? ancien : String(), lire_fichier(dossier + "/prog.bin")) << c.cas;
        EXPECT_EQ(c.existe, fichier_existe(dossier + "/prog.bin")) << c.cas;
    }
}

TEST(FichierLog, UnLogQuiNePeutEtreEcritEnEntierEstSignale)
{
    // The log fails; the run and its machine file are the same.
    const struct { const char* cas; String commande; } cas[] = {
        {"folder named prog.log", "mkdir prog.log; exec \"$@\""},
        {"full disk", "ln -s /dev/full prog.log; exec \"$@\""},
        {"file size limit", "ulimit -f 1; exec \"$@\""},
        {"file size limit, its signal ignored", "trap '' XFSZ; ulimit -f 1; exec \"$@\""},
    };
    for (const auto& c : cas) {
        const String dossier = dossier_temporaire();
        ecrire_fichier(dossier + "/prog.acc", source_nops(100));
        const resultat_execution r = executer_sous_shell(c.commande, {"prog"}, dossier);
        EXPECT_EQ(0, r.statut) << c.cas;
        EXPECT_EQ("generation de prog.bin\n", r.sortie) << c.cas;
        EXPECT_EQ(avertissement_log, r.erreur) << c.cas;
        EXPECT_EQ(machine_nops(100), lire_fichier(dossier + "/prog.bin")) << c.cas;
    }
}

// What is not a regular file is a source that cannot be read, at once: a FIFO is never
// waited on, a device never read.
TEST(FichierSource, CeQuiNEstPasUnFichierEstUneSourceIntrouvable)
{
    const struct {
        const char* cas;
        void (*faire)(const String& nom);
    } table[] = {
        {"dossier", [](const String& nom) { fs::create_directory(nom); }},
        {"FIFO sans ecrivain", [](const String& nom) { ASSERT_EQ(0, mkfifo(nom.c_str(), 0666)); }},
        {"lien vers un peripherique", [](const String& nom) { fs::create_symlink("/dev/zero", nom); }},
    };
    for (const auto& c : table) {
        const String dossier = dossier_temporaire();
        c.faire(dossier + "/prog.acc");
        reglages_execution borne;
        borne.secondes_max = 20;
        const resultat_execution r = executer_tarvik({"prog"}, dossier, borne);
        EXPECT_EQ(0, r.statut) << c.cas;
        EXPECT_EQ("", r.sortie) << c.cas;
        EXPECT_EQ("FICHIER non trouve !\n", r.erreur) << c.cas;
        EXPECT_FALSE(fichier_existe(dossier + "/prog.bin")) << c.cas;
    }
}

// Links in a folder that others share (sticky and writable by all, as /tmp), as the system's
// protection of links has them: followed when they belong to the user running the program
// or to the folder's owner, or when the folder is not such a folder; otherwise the machine
// file and the log replace them, and what they point to is never written. Links of another
// user are made by root.
TEST(LiensPartages, SuivisOuRemplacesCommeLeSystemeLesProtege)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "links of another user are made as root";
    const uid_t autre = 4242, proprietaire = 4243;
    const struct { const char* cas; mode_t mode; uid_t dossier, lien; const char* cible; bool suivi; } cas[] = {
        {"another user's links in a sticky folder writable by all", 01777, 0, autre, "a", false},
        {"another user's dangling links there: nothing made where they point", 01777, 0, autre, "nouveau", false},
        {"links of the user running the program", 01777, proprietaire, 0, "a", true},
        {"links of the folder's owner", 01777, proprietaire, proprietaire, "a", true},
        {"another user's links in a folder writable by all, not sticky", 0777, 0, autre, "a", true},
    };
    for (const auto& c : cas) {
        const String dossier = dossier_temporaire();
        const String partage = dossier + "/partage";
        fs::create_directory(partage);
        fs::create_directory(dossier + "/victime");
        ASSERT_EQ(0, chown(partage.c_str(), c.dossier, c.dossier));
        ASSERT_EQ(0, chmod(partage.c_str(), c.mode));
        ecrire_fichier(partage + "/prog.acc", source_simple);
        for (const String extension : {".bin", ".log"}) {
            ecrire_fichier(dossier + "/victime/a" + extension, ancien);
            const String lien = partage + "/prog" + extension;
            fs::create_symlink("../victime/" + String(c.cible) + extension, lien);
            ASSERT_EQ(0, lchown(lien.c_str(), c.lien, c.lien));
        }
        const resultat_execution r = executer_tarvik({"prog"}, partage);
        EXPECT_EQ(0, r.statut) << c.cas;
        EXPECT_EQ("generation de prog.bin\n", r.sortie) << c.cas;
        EXPECT_EQ("", r.erreur) << c.cas;
        const String ecrit = c.suivi ? dossier + "/victime/" + c.cible : partage + "/prog";
        EXPECT_EQ(machine_simple, lire_fichier(ecrit + ".bin")) << c.cas;
        EXPECT_EQ(0u, lire_fichier(ecrit + ".log").find("1 --> generation liste vide ligne")) << c.cas;
        for (const String extension : {".bin", ".log"}) {
            EXPECT_EQ(c.suivi, fs::is_symlink(partage + "/prog" + extension)) << c.cas << extension;
            if (!c.suivi) {
                EXPECT_EQ(ancien, lire_fichier(dossier + "/victime/a" + extension)) << c.cas << extension;
            }
        }
        if (!c.suivi) {
            EXPECT_EQ((std::vector<String>{"a.bin", "a.log"}), noms_dans(dossier + "/victime")) << c.cas;
        }
        EXPECT_EQ((std::vector<String>{"prog.acc", "prog.bin", "prog.log"}), noms_dans(partage)) << c.cas;
    }
}

TEST(LiensPartages, UnLienQuiNePeutEtreRemplaceNEstPasSuivi)
{
    // Run as a second user, who may not replace another user's links in a sticky folder:
    // nothing is written, where the links point either, and the run says so.
    if (geteuid() != 0)
        GTEST_SKIP() << "two other users are needed: the test runs as root";
    const String dossier = dossier_temporaire();
    ASSERT_EQ(0, chmod(dossier.c_str(), 0755));
    const resultat_execution essai =
        executer_programme("/usr/bin/setpriv", {"--reuid=4243", "--regid=4243", "--clear-groups", "/bin/true"}, dossier, {});
    if (essai.statut != 0)
        GTEST_SKIP() << "root here cannot become another user: " << essai.erreur;
    const String dossier_programme = dossier_temporaire();
    ASSERT_EQ(0, chmod(dossier_programme.c_str(), 0755));
    const String programme = dossier_programme + "/tarvik";
    fs::copy_file(TARVIK_PROGRAMME, programme);
    const String partage = dossier + "/partage";
    fs::create_directory(partage);
    fs::create_directory(dossier + "/victime");
    ASSERT_EQ(0, chmod(partage.c_str(), 01777));
    ecrire_fichier(partage + "/prog.acc", source_simple);
    ASSERT_EQ(0, chmod((partage + "/prog.acc").c_str(), 0644));
    for (const String extension : {".bin", ".log"}) {
        // Victims the second user could write, were the links followed.
        ecrire_fichier(dossier + "/victime/a" + extension, ancien);
        ASSERT_EQ(0, chmod((dossier + "/victime/a" + extension).c_str(), 0666));
        const String lien = partage + "/prog" + extension;
        fs::create_symlink("../victime/a" + extension, lien);
        ASSERT_EQ(0, lchown(lien.c_str(), 4242, 4242));
    }
    const resultat_execution r = executer_programme(
        "/usr/bin/setpriv", {"--reuid=4243", "--regid=4243", "--clear-groups", programme, "prog"}, partage, {});
    EXPECT_EQ(0, r.statut);
    EXPECT_EQ("pas de generation ...\n", r.sortie);
    EXPECT_EQ(avertissement_log, r.erreur);
    for (const String extension : {".bin", ".log"}) {
        EXPECT_TRUE(fs::is_symlink(partage + "/prog" + extension)) << extension;
        EXPECT_EQ(ancien, lire_fichier(dossier + "/victime/a" + extension)) << extension;
    }
    EXPECT_EQ((std::vector<String>{"prog.acc", "prog.bin", "prog.log"}), noms_dans(partage));
}

TEST(FichiersFifo, UneFifoNeBloqueJamaisLeRun)
{
    // A FIFO named prog.bin or prog.log is a file that cannot be written, whether a reader
    // holds it open or not: the run ends as it does then, and the reader gets nothing. The
    // run is bounded (killed after 60 seconds, far above what it takes): a wait fails here.
    const struct { const char* nom; bool lecteur; String sortie, erreur; } cas[] = {
        {"prog.bin", false, "pas de generation ...\n", ""},
        {"prog.bin", true, "pas de generation ...\n", ""},
        {"prog.log", false, "generation de prog.bin\n", avertissement_log},
        {"prog.log", true, "generation de prog.bin\n", avertissement_log},
    };
    for (const auto& c : cas) {
        const String dossier = dossier_temporaire();
        const String fifo = dossier + "/" + c.nom;
        const String quoi = String(c.nom) + (c.lecteur ? ", a reader" : ", no reader");
        ecrire_fichier(dossier + "/prog.acc", source_simple);
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0666));
        const int lecteur = c.lecteur ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const resultat_execution r =
            executer_programme("/usr/bin/timeout", {"-s", "KILL", "60", TARVIK_PROGRAMME, "prog"}, dossier, {});
        EXPECT_EQ(0, r.statut) << quoi;
        EXPECT_EQ(c.sortie, r.sortie) << quoi;
        EXPECT_EQ(c.erreur, r.erreur) << quoi;
        EXPECT_TRUE(fs::is_fifo(fifo)) << quoi;
        if (lecteur >= 0) {
            char octet;
            EXPECT_EQ(0, read(lecteur, &octet, 1)) << quoi;
            close(lecteur);
        }
    }
}
