// The command line: options, file names, and what a run leaves behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "execution.h"

namespace fs = std::filesystem;

namespace {

// The smallest useful program, shared by several tests: one instruction with a two-byte operand,
// one without an operand, and END, which adds no byte to the machine file.
const String source_simple = "LOAD 5\nNOP\nEND";
// The machine file expected for source_simple: a four-byte header whose first two bytes hold the
// size of the whole file, high byte first ($0008), then 02 00 05 for LOAD 5 and 7c for NOP, so 4 +
// 3 + 1 = 8. The length is given explicitly because the text starts with a zero byte, at which a
// plain C string would end.
const String machine_simple("\x00\x08\x00\x00\x02\x00\x05\x7c", 8);

}  // namespace

// Checks that the first argument alone decides: an option in that place prints its text with
// status 0, and whatever follows it is ignored, even a source name.
TEST(LigneDeCommande, AideEtVersion)
{
    const String dossier = dossier_temporaire();
    // Compared byte for byte with the program's output, so the blanks, the empty lines and the
    // version number must change here whenever the help text does.
    const String aide =
        "\n        TARVIK: assembleur de machine a accumulateur\n        auteur Orbel , version 0.2.3\n\n"
        "   syntax:\n\n         tarvik <filename> \n\n         OR tarvik -v\n\n         OR tarvik -h\n\n\n"
        "   options:\n\n      -h : this help\n\n      -v : version \n\n";
    const String version = "TARVIK : assembleur de machine a accumulateur  0.2.3\n";
    const struct { std::vector<String> arguments; String sortie; } cas[] = {
        {{"-h"}, aide}, {{"-v"}, version}, {{"-v", "extra"}, version}, {{"-h", "prog.acc"}, aide},
    };
    for (const auto& c : cas) {
        const resultat_execution r = executer_tarvik(c.arguments, dossier);
        EXPECT_EQ(0, r.statut);
        EXPECT_EQ(c.sortie, r.sortie);
        EXPECT_EQ("", r.erreur);
    }
    // The four runs share one folder, so this single check after the loop covers them all.
    EXPECT_TRUE(fs::is_empty(dossier)) << "the options touch no file";
}

// A standard output that cannot be written (a full disk; a pipe without a reader, SIGPIPE
// ignored so that the write fails) is said on the standard error, status 4: the machine
// file is written all the same. With SIGPIPE at its default action the signal ends the
// program, its status not 0 either.
TEST(LigneDeCommande, SortiePerdue)
{
    // The end of each message is the system's own text for the error, ENOSPC here and EPIPE below,
    // so a test that fails on this part alone may only show a system that words it differently.
    const String plein = "tarvik : erreur d'ecriture sur la sortie standard : No space left on device\n";
    const String ferme = "tarvik : erreur d'ecriture sur la sortie standard : Broken pipe\n";
    // The second value tells whether SIGPIPE is ignored in the program. It matters for the closed
    // pipe alone, where it chooses between a failed write and death by the signal.
    const reglages_execution disque_plein{sortie_programme::pleine, false, 60};
    const reglages_execution tube_ferme{sortie_programme::tube_ferme, true, 60};
    const struct {
        const char* cas;
        std::vector<String> arguments;
        reglages_execution sortie;
        // A program ended by a signal is expected as 128 plus the signal's number, as shells
        // report it: 141 for SIGPIPE where that is 13. Its error text is then empty, since the
        // program dies before it can write a message.
        int statut;
        String erreur;
    } cas[] = {
        {"assembly, full disk", {"prog.acc"}, disque_plein, 4, plein},
        {"help, full disk", {"-h"}, disque_plein, 4, plein},
        {"version, full disk", {"-v"}, disque_plein, 4, plein},
        {"assembly, closed pipe", {"prog.acc"}, tube_ferme, 4, ferme},
        {"help, closed pipe", {"-h"}, tube_ferme, 4, ferme},
        {"version, closed pipe", {"-v"}, tube_ferme, 4, ferme},
        {"assembly, closed pipe, SIGPIPE not ignored", {"prog.acc"}, {sortie_programme::tube_ferme, false, 60},
         128 + SIGPIPE, ""},
        // Nothing written on the standard output: nothing lost.
        {"missing source, full disk", {"absent.acc"}, disque_plein, 0, "FICHIER non trouve !\n"},
        {"source error, full disk", {"faux.acc"}, disque_plein, 1,
         "ERREUR ligne 1 : etiquette \"nulle:\" introuvable!\n"},
    };
    for (const auto& c : cas) {
        // A new folder for each case, so that a prog.bin made by an earlier case cannot satisfy
        // the check of a later one.
        const String dossier = dossier_temporaire();
        ecrire_fichier(dossier + "/prog.acc", source_simple);
        ecrire_fichier(dossier + "/faux.acc", "B nulle:\nEND");
        const resultat_execution r = executer_tarvik(c.arguments, dossier, c.sortie);
        EXPECT_EQ(c.statut, r.statut) << c.cas;
        EXPECT_EQ(c.erreur, r.erreur) << c.cas;
        // Only the cases that assemble prog.acc make a machine file. For the others the read must
        // give an empty string, which is what lire_fichier returns here for a file that was never
        // made.
        EXPECT_EQ(c.arguments[0] == "prog.acc" ? machine_simple : String(), lire_fichier(dossier + "/prog.bin")) << c.cas;
    }
}

TEST(LigneDeCommande, NomDeBaseCoupeAuPremierAcc)
{
    // The last case shows that options are case-sensitive: "-H" is not the help but a base name,
    // read from -H.acc.
    const struct { String argument; String source; String base; } cas[] = {
        {"prog.acc", "prog.acc", "prog"},
        {"prog", "prog.acc", "prog"},
        {"dir/prog.acc", "dir/prog.acc", "dir/prog"},
        {"a.acc.old", "a.acc", "a"},
        {"-H", "-H.acc", "-H"},
    };
    for (const auto& c : cas) {
        const String dossier = dossier_temporaire();
        // Made for every case though a single one uses it; the outputs of dir/prog.acc must land
        // beside their source, not in the working folder.
        fs::create_directory(dossier + "/dir");
        ecrire_fichier(dossier + "/" + c.source, source_simple);
        const resultat_execution r = executer_tarvik({c.argument}, dossier);
        EXPECT_EQ(0, r.statut) << c.argument;
        EXPECT_EQ("generation de " + c.base + ".bin\n", r.sortie) << c.argument;
        EXPECT_EQ("", r.erreur) << c.argument;
        EXPECT_EQ(machine_simple, lire_fichier(dossier + "/" + c.base + ".bin")) << c.argument;
        EXPECT_TRUE(fichier_existe(dossier + "/" + c.base + ".log")) << c.argument;
    }
}

TEST(LigneDeCommande, SourceAbsente)
{
    const String dossier = dossier_temporaire();
    const resultat_execution r = executer_tarvik({"absent.acc"}, dossier);
    // A missing source is reported on the standard error but does not change the status, so a
    // caller cannot detect it from the status alone.
    EXPECT_EQ(0, r.statut);
    EXPECT_EQ("", r.sortie);
    EXPECT_EQ("FICHIER non trouve !\n", r.erreur);
    EXPECT_EQ("", lire_fichier(dossier + "/absent.log"));
    // The empty read above would look the same without a log, so its existence is checked apart:
    // the log is created even when there is no source to assemble.
    EXPECT_TRUE(fichier_existe(dossier + "/absent.log"));
    EXPECT_FALSE(fichier_existe(dossier + "/absent.bin"));
}

TEST(LigneDeCommande, FinsDeLigneCrLfEtLfAssemblentPareil)
{
    const String source = lire_fichier(String(TARVIK_SOURCES_TESTS) + "/cli/cas/etiquettes.acc");
    String source_crlf;
    // Builds the CRLF twin from the LF source, so the two files differ in their line ends alone.
    for (char c : source)
        source_crlf += c == '\n' ? String("\r\n") : String(1, c);
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/lf.acc", source);
    ecrire_fichier(dossier + "/crlf.acc", source_crlf);
    // Both runs must succeed before the comparison: two failed runs could leave equal files and
    // pass it for nothing.
    ASSERT_EQ(0, executer_tarvik({"lf.acc"}, dossier).statut);
    ASSERT_EQ(0, executer_tarvik({"crlf.acc"}, dossier).statut);
    EXPECT_EQ(lire_fichier(dossier + "/lf.bin"), lire_fichier(dossier + "/crlf.bin"));
    // The logs must match too, so the carriage return may not leak into the listing.
    EXPECT_EQ(lire_fichier(dossier + "/lf.log"), lire_fichier(dossier + "/crlf.log"));
    // A lone carriage return is not a line end.
    ecrire_fichier(dossier + "/cr.acc", "NOP\rEND");
    const resultat_execution r = executer_tarvik({"cr.acc"}, dossier);
    EXPECT_EQ(1, r.statut);
    EXPECT_EQ("ERREUR ligne 1 : instruction non reconnue : \r\n\n        Est-ce une etiquette ?\n", r.erreur);
}

TEST(LigneDeCommande, UnEchecLaisseLAncienFichierMachineIntact)
{
    const String ancien = "ancien contenu";
    // 21845 LOADs of 3 bytes make 65535 bytes of code; with the 4 bytes of the header that is
    // 65539, over the limit of 65535 for the whole file.
    String trop_long;
    for (int i = 0; i < 21845; ++i)
        trop_long += "LOAD 1\n";
    // The errors come from different stages: syntax, scanning, label lookup, the scanner's buffer
    // and the final size. The fourth source is one line of 16383 blanks and END, which the scanner
    // cannot hold; flex then stops the run itself, hence status 2 instead of 1.
    const struct { String source; int statut; String erreur; } cas[] = {
        {"LOAD 5 6\nEND", 1, "ERREUR de syntaxe en ligne 1 :"},
        {"Load 5\nEND", 1, "ERREUR ligne 1 : instruction non reconnue : L"},
        {"B nulle_part:\nEND", 1, "ERREUR ligne 1 : etiquette \"nulle_part:\" introuvable!"},
        {String(16383, ' ') + "END", 2, "input buffer overflow, can't enlarge buffer because scanner uses REJECT\n"},
        {trop_long + "END", 1, "ERREUR programme trop long : 65539 octets pour 65535 au plus\n"},
    };
    for (const auto& c : cas) {
        const String dossier = dossier_temporaire();
        ecrire_fichier(dossier + "/prog.acc", c.source);
        ecrire_fichier(dossier + "/prog.bin", ancien);
        const resultat_execution r = executer_tarvik({"prog"}, dossier);
        EXPECT_EQ(c.statut, r.statut) << c.erreur;
        // Position 0 means that the message starts with the expected text; some cases give only
        // its beginning.
        EXPECT_EQ(0u, r.erreur.find(c.erreur)) << r.erreur;
        EXPECT_EQ("", r.sortie);
        EXPECT_EQ(ancien, lire_fichier(dossier + "/prog.bin"));
        EXPECT_EQ((std::vector<String>{"prog.acc", "prog.bin", "prog.log"}), [&] {
            std::vector<String> noms;
            for (const auto& e : fs::directory_iterator(dossier))
                noms.push_back(e.path().filename().string());
            // The order of a directory iterator is unspecified, so the names are sorted before
            // they are compared with the exact list. The log stays after a failure; a leftover
            // work file would show up as an extra name.
            std::sort(noms.begin(), noms.end());
            return noms;
        }()) << "no file left behind";
    }
}

// A source that cannot be read to its end (here a link to the process's own memory, whose
// first page is not mapped: the system answers an input error) is not taken for a short
// source: the scanner stops the run.
TEST(LigneDeCommande, UneErreurDeLectureArreteLaCompilation)
{
    const String dossier = dossier_temporaire();
    // The link is resolved when it is opened, so "self" is then the assembler's process, not the
    // test's.
    fs::create_symlink("/proc/self/mem", dossier + "/memoire.acc");
    const resultat_execution r = executer_tarvik({"memoire"}, dossier);
    EXPECT_EQ(2, r.statut);
    EXPECT_EQ("input in flex scanner failed\n", r.erreur);
    EXPECT_FALSE(fichier_existe(dossier + "/memoire.bin"));
}

TEST(LigneDeCommande, LePlusGrandFichierMachine)
{
    // 21843 LOADs and a LOADI: 65529 + 2 bytes and the header make 65535 bytes.
    String source;
    for (int i = 0; i < 21843; ++i)
        source += "LOAD 1\n";
    source += "LOADI 2\nEND";
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/grand.acc", source);
    const resultat_execution r = executer_tarvik({"grand"}, dossier);
    // Fatal, as is the size check below, because substr throws when its start lies past the end of
    // the string.
    ASSERT_EQ(0, r.statut) << r.erreur;
    const String machine = lire_fichier(dossier + "/grand.bin");
    ASSERT_EQ(65535u, machine.size());
    // The size field is at its highest value, $FFFF, which is why no larger file can be described.
    // The first LOAD 1 follows the header.
    EXPECT_EQ(String("\xff\xff\x00\x00\x02\x00\x01", 7), machine.substr(0, 7));
    EXPECT_EQ(String("\x01\x02", 2), machine.substr(65533));
}

TEST(LigneDeCommande, FichierMachineImpossibleAEcrire)
{
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/prog.acc", source_simple);
    // A directory under the output's name keeps the machine file from being put in place, whatever
    // the user's rights on the folder.
    fs::create_directory(dossier + "/prog.bin");
    const resultat_execution r = executer_tarvik({"prog"}, dossier);
    // As with a missing source, the status stays 0; the text on the standard output is the only
    // sign that nothing was generated.
    EXPECT_EQ(0, r.statut);
    EXPECT_EQ("pas de generation ...\n", r.sortie);
    EXPECT_EQ("", r.erreur);
    EXPECT_TRUE(fs::is_directory(dossier + "/prog.bin"));
    EXPECT_EQ(3, std::distance(fs::directory_iterator(dossier), fs::directory_iterator())) << "no temporary file left";
}

TEST(LigneDeCommande, ChaqueExempleDonneSonFichierMachine)
{
    const String dossier = dossier_temporaire();
    int exemples = 0;
    // The iterator does not go down into subfolders, so examples kept in one are not run here.
    for (const auto& e : fs::directory_iterator(TARVIK_EXEMPLES)) {
        if (e.path().extension() != ".acc")
            continue;
        ++exemples;
        const String nom = e.path().stem().string();
        // Assembled from a copy, so that the outputs land in the temporary folder and the expected
        // .bin beside the example is not overwritten.
        fs::copy_file(e.path(), dossier + "/" + nom + ".acc");
        const resultat_execution r = executer_tarvik({nom + ".acc"}, dossier);
        EXPECT_EQ(0, r.statut) << nom;
        EXPECT_EQ("", r.erreur) << nom;
        EXPECT_EQ("generation de " + nom + ".bin\n", r.sortie);
        const String attendu = lire_fichier(String(TARVIK_EXEMPLES) + "/" + nom + ".bin");
        // Without this check, a missing reference would read as empty and could match an empty
        // result.
        EXPECT_FALSE(attendu.empty()) << nom << " has no expected machine file";
        EXPECT_EQ(attendu, lire_fichier(dossier + "/" + nom + ".bin")) << nom;
    }
    // Guards against a wrong or emptied folder, where the loop would check nothing and the test
    // would pass.
    EXPECT_GE(exemples, 3) << "the shipped examples are missing";
}
