// The real tarvik-note: the example class against its golden notes.csv and feedback, the
// same files whatever -j, submissions that run away, crash their child or fill its memory
// losing only their own marks, a read-only submission, the output folder in every state,
// the exercise and arguments refused, and the standard output that cannot be written.
#include <gtest/gtest.h>

#include "outils_machine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "execution.h"
#include "lecture_zip.h"

namespace fs = std::filesystem;

namespace {

const String classe = String(TARVIK_EXEMPLES) + "/classe";

resultat_execution noter(const std::vector<String>& arguments, const String& dossier,
                         const std::vector<String>& environnement = {})
{
    return executer_programme(TARVIK_NOTE, arguments, dossier, environnement);
}

// The example class's submissions, copied into a folder of the test's own.
String copie_classe()
{
    const String dossier = dossier_temporaire();
    fs::copy(classe + "/rendus", dossier + "/rendus", fs::copy_options::recursive);
    fs::copy(classe + "/exercice.txt", dossier + "/exercice.txt");
    return dossier;
}

std::vector<String> rendus_de(const String& dossier)
{
    std::vector<String> rendus;
    for (const auto& entree : fs::directory_iterator(dossier + "/rendus"))
        rendus.push_back("rendus/" + entree.path().filename().string());
    std::sort(rendus.begin(), rendus.end());
    return rendus;
}

std::vector<String> arguments(const String& exercice, const std::vector<String>& rendus,
                              const std::vector<String>& options)
{
    std::vector<String> a{exercice};
    a.insert(a.end(), rendus.begin(), rendus.end());
    a.insert(a.end(), options.begin(), options.end());
    return a;
}

// The whole example class graded: one submission runs to the step limit in six cases, some
// seconds of processor time in a build with the sanitizers; a limit far above that, so that
// every build grades the class as the optimised one does (whose runs take a fraction of a
// second).
std::vector<String> arguments_classe(const std::vector<String>& rendus, std::vector<String> options)
{
    options.insert(options.end(), {"-t", "600"});
    return arguments("exercice.txt", rendus, options);
}

// Every file of a folder, by relative name, with its bytes.
std::map<String, String> contenu(const String& dossier)
{
    std::map<String, String> fichiers;
    for (const auto& entree : fs::recursive_directory_iterator(dossier))
        if (entree.is_regular_file())
            fichiers[fs::relative(entree.path(), dossier).string()] = lire_fichier(entree.path().string());
    return fichiers;
}

TEST(note, classe_d_exemple)
{
    const String dossier = copie_classe();
    const resultat_execution r = noter(arguments_classe(rendus_de(dossier), {"-o", "notes"}), dossier);
    EXPECT_EQ(0, r.statut) << r.erreur;
    EXPECT_EQ("", r.erreur);
    EXPECT_EQ("12 rendus corriges, moyenne 4.8 / 10 : notes/notes.csv, notes/retours/, notes/rapport.pdf, "
              "notes/rapport.txt\n",
              r.sortie);
    EXPECT_EQ(lire_fichier(classe + "/notes.csv"), lire_fichier(dossier + "/notes/notes.csv"));
    EXPECT_EQ(12, std::distance(fs::directory_iterator(dossier + "/notes/retours"), fs::directory_iterator()));
    // The signed test: the high byte wrong on the large values, the hidden case without them.
    EXPECT_EQ("Somme sans signe de cinq octets\r\n"
              "Resultat de In\xC3\xA8s Haddad : 7 / 10 points\r\n"
              "Fichier corrige : somme.acc\r\n"
              "\r\n"
              "Cas 1 \"petits nombres\" : reussi, 2 / 2\r\n"
              "Cas 2 \"exemple du cours\" : reussi, 2 / 2\r\n"
              "Cas 3 \"grands nombres\" : echoue, 0 / 2\r\n"
              "  octet a $0111 : attendu $03, obtenu $04\r\n"
              "  Les octets sont sans signe : la retenue (BC, BNC) compte, pas le signe.\r\n"
              "Cas 4 \"somme remise a zero\" : reussi, 1 / 1\r\n"
              "Cas 5 \"port de sortie\" : reussi, 1 / 1\r\n"
              "Cas 6 \"rapide\" : reussi, 1 / 1\r\n"
              "Cas 7 (cache) : echoue, 0 / 1\r\n"
              "  Pensez aux plus grandes valeurs possibles.\r\n",
              lire_fichier(dossier + "/notes/retours/In\xC3\xA8s Haddad.txt"));
    const String karim = lire_fichier(dossier + "/notes/retours/Karim Benali.txt");
    EXPECT_NE(String::npos, karim.find("Rendu : ne s'assemble pas : ERREUR de syntaxe en ligne 24 : La fin de programme "
                                       "\"END\" est peut-etre manquante ?\r\n"));
    const String chloe = lire_fichier(dossier + "/notes/retours/Chlo\xC3\xA9 Martin.txt");
    EXPECT_NE(String::npos, chloe.find("Cas 6 \"rapide\" : echoue, 0 / 1\r\n  limite de pas atteinte (100000 pas)\r\n"
                                       "  plus de 200 pas : 100000\r\n"));
    EXPECT_NE(String::npos, lire_fichier(dossier + "/notes/retours/Emma Garcia.txt")
                                .find("Rendu : aucun fichier .acc dans le dossier\r\n"));
    // Nothing written beside the submissions.
    for (const auto& entree : fs::recursive_directory_iterator(dossier + "/rendus")) {
        if (entree.is_regular_file()) {
            EXPECT_TRUE(fs::exists(classe + "/" + fs::relative(entree.path(), dossier).string())) << entree.path();
        }
    }
    // The report, a sound PDF.
    EXPECT_EQ(0, std::system(("qpdf --check '" + dossier + "/notes/rapport.pdf' > /dev/null").c_str()));
    EXPECT_NE(String::npos, lire_fichier(dossier + "/notes/rapport.txt").find("Etudiant# Total# C1# C2# C3# C4# C5# C6# C7"));
}

// The run-time checks' remarks in the feedback: the sum never set to 0 read before written in
// every case where the exercise puts nothing there, passed ones included, the hidden case
// named without values; the submissions with every point have none.
TEST(note, remarques_de_la_machine)
{
    const String dossier = copie_classe();
    const resultat_execution r = noter(arguments_classe(rendus_de(dossier), {"-o", "notes"}), dossier);
    EXPECT_EQ(0, r.statut) << r.erreur;
    const String sarah = lire_fichier(dossier + "/notes/retours/Sarah Cohen.txt");
    EXPECT_NE(String::npos,
              sarah.find("Cas 7 (cache) : reussi, 1 / 1\r\n"
                         "\r\n"
                         "Remarques de la machine (erreurs probables, cas reussis compris) :\r\n"
                         "  lecture_non_ecrite : pas 4, $0004 (ligne 6) : lecture de l'octet $0110, que rien n'a ecrit "
                         "avant (il vaut 0 seulement parce que la memoire part de 0)\r\n"
                         "    cas 1, 2, 3, 5, 6, 7 (cache)\r\n"))
        << sarah;
    for (const char* juste : {"Aline Moreau", "Zo\xC3\xA9 Dubois-L\xC3\xA9ger"})
        EXPECT_EQ(String::npos, lire_fichier(dossier + "/notes/retours/" + juste + ".txt").find("Remarques de la machine"))
            << juste;
    EXPECT_NE(String::npos, lire_fichier(dossier + "/notes/rapport.txt").find("2# 13# lecture_non_ecrite"));
}

// The same bytes in every file, one child at a time or two, the submissions given in
// another order.
TEST(note, memes_fichiers_quel_que_soit_j)
{
    const String dossier = copie_classe();
    std::vector<String> rendus = rendus_de(dossier);
    EXPECT_EQ(0, noter(arguments_classe(rendus, {"-j", "1", "-o", "j1"}), dossier).statut);
    std::reverse(rendus.begin(), rendus.end());
    EXPECT_EQ(0, noter(arguments_classe(rendus, {"-j", "2", "-o", "j2"}), dossier).statut);
    const auto un = contenu(dossier + "/j1");
    EXPECT_EQ(15u, un.size());
    EXPECT_EQ(un, contenu(dossier + "/j2"));
}

// A read-only folder is graded: nothing is written beside the source.
TEST(note, rendu_en_lecture_seule)
{
    const String dossier = copie_classe();
    const String aline = dossier + "/rendus/Aline Moreau_100231_assignsubmission_file_";
    ASSERT_EQ(0, ::chmod(aline.c_str(), 0555));
    const resultat_execution r = noter({"exercice.txt", aline, "-o", "n"}, dossier);
    ::chmod(aline.c_str(), 0755);
    EXPECT_EQ(0, r.statut) << r.erreur;
    EXPECT_EQ("nom,participant,total,petits nombres,exemple du cours,grands nombres,somme remise a zero,port de sortie,rapide,tous a $FF"
              "\r\nAline Moreau,100231,10,2,2,2,1,1,1,1\r\n",
              lire_fichier(dossier + "/n/notes.csv"));
}

// A source the grader may not read: a line on the standard error for the teacher, and the
// feedback says the file could not be read.
TEST(note, rendu_illisible)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root lit tout fichier";
    const String dossier = copie_classe();
    const String aline = "rendus/Aline Moreau_100231_assignsubmission_file_";
    ASSERT_EQ(0, ::chmod((dossier + "/" + aline + "/somme.acc").c_str(), 0));
    const resultat_execution r = noter({"exercice.txt", aline}, dossier);
    EXPECT_EQ(0, r.statut);
    EXPECT_EQ("tarvik-note : rendu non lu : " + aline + " : somme.acc : fichier illisible : Permission denied\n", r.erreur);
    EXPECT_NE(String::npos, lire_fichier(dossier + "/notes/retours/Aline Moreau.txt")
                                .find("Rendu : somme.acc : fichier illisible : Permission denied\r\n"));
}

// A source that never stops, against a case with the largest step limit: its child runs out
// of processor time and that submission loses its marks; a source of a million lines fills
// its child's memory; the others are graded as without them.
TEST(note, boucle_et_memoire_ne_coutent_que_leurs_points)
{
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/ex.txt",
                   "titre Boucle\ncas \"a\" 1\npas 100000\nfin arret\ncas \"b\" 2\npas 4294967295\nfin arret\n");
    ecrire_fichier(dossier + "/juste.acc", "fin:\n        B fin:\nEND");
    ecrire_fichier(dossier + "/boucle.acc", "fin:\n        NOP\n        B fin:\nEND");
    String gros;
    for (int k = 0; k < 262000; ++k)
        gros += "NOP\n";
    ecrire_fichier(dossier + "/gros.acc", gros + "END");
    std::vector<String> options = {"-t", "1", "-j", "2", "-o", "n"};
#if !defined(__SANITIZE_ADDRESS__)
    options.insert(options.end(), {"-m", "16"});
#endif
    const resultat_execution r = noter(arguments("ex.txt", {"boucle.acc", "gros.acc", "juste.acc"}, options), dossier);
    EXPECT_EQ(0, r.statut) << r.erreur;
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ("nom,participant,total,a,b\r\nboucle,,0,0,0\r\ngros,,0,0,0\r\njuste,,3,1,2\r\n", lire_fichier(dossier + "/n/notes.csv"));
    EXPECT_NE(String::npos, lire_fichier(dossier + "/n/retours/gros.txt").find("Rendu : memoire depassee (16 Mo)\r\n"));
#endif
    const String boucle = lire_fichier(dossier + "/n/retours/boucle.txt");
    // The first case ended at its limit before the child's time ran out, and keeps its reason.
    EXPECT_NE(String::npos, boucle.find("Rendu : temps de calcul depasse (1 s)\r\n")) << boucle;
    EXPECT_NE(String::npos, boucle.find("Cas 1 \"a\" : echoue, 0 / 1\r\n  limite de pas atteinte (100000 pas)\r\n"))
        << boucle;
    EXPECT_NE(String::npos, boucle.find("Cas 2 \"b\" : echoue, 0 / 2\r\n"));
    EXPECT_NE(String::npos, lire_fichier(dossier + "/n/retours/juste.txt").find("Resultat de juste : 3 / 3 points"));
}

// The results replace what stood there, whole; a name that cannot be replaced is reported
// with status 3, the others written.
TEST(note, dossier_de_sortie)
{
    const String dossier = copie_classe();
    const String aline = "rendus/Aline Moreau_100231_assignsubmission_file_";
    ASSERT_EQ(0, ::mkdir((dossier + "/n").c_str(), 0777));
    ecrire_fichier(dossier + "/n/notes.csv", "ancien");
    ecrire_fichier(dossier + "/n/autre.txt", "garde");
    ASSERT_EQ(0, ::symlink((dossier + "/exercice.txt").c_str(), (dossier + "/n/rapport.txt").c_str()));
    // The feedback of an earlier run, of a student no longer given: removed; what is not
    // feedback is left.
    ASSERT_EQ(0, ::mkdir((dossier + "/n/retours").c_str(), 0777));
    ecrire_fichier(dossier + "/n/retours/Ancien Etudiant.txt", "ancien retour");
    ecrire_fichier(dossier + "/n/retours/lisez-moi.md", "garde");
    EXPECT_EQ(0, noter({"exercice.txt", aline, "-o", "n"}, dossier).statut);
    EXPECT_EQ(0u, lire_fichier(dossier + "/n/notes.csv").find("nom,participant,total,"));
    EXPECT_EQ("garde", lire_fichier(dossier + "/n/autre.txt"));
    EXPECT_FALSE(fs::exists(dossier + "/n/retours/Ancien Etudiant.txt"));
    EXPECT_TRUE(fs::exists(dossier + "/n/retours/Aline Moreau.txt"));
    EXPECT_EQ("garde", lire_fichier(dossier + "/n/retours/lisez-moi.md"));
    // The link was replaced, its target left as it was.
    EXPECT_FALSE(fs::is_symlink(dossier + "/n/rapport.txt"));
    EXPECT_EQ(lire_fichier(classe + "/exercice.txt"), lire_fichier(dossier + "/exercice.txt"));

    // A FIFO in the way is refused at once, nothing waits for a reader.
    std::remove((dossier + "/n/notes.csv").c_str());
    ASSERT_EQ(0, ::mkfifo((dossier + "/n/notes.csv").c_str(), 0666));
    const resultat_execution fifo = noter({"exercice.txt", aline, "-o", "n"}, dossier);
    EXPECT_EQ(3, fifo.statut);
    EXPECT_EQ("tarvik-note : fichier non ecrit : n/notes.csv\n", fifo.erreur);
    // The summary lists what was written, not the file refused.
    EXPECT_EQ("1 rendu corrige, moyenne 10.0 / 10 : n/retours/, n/rapport.pdf, n/rapport.txt\n", fifo.sortie);
    EXPECT_TRUE(fs::is_fifo(dossier + "/n/notes.csv"));
    EXPECT_TRUE(fs::exists(dossier + "/n/retours/Aline Moreau.txt"));

    // A file where the folder should be: nothing graded.
    ecrire_fichier(dossier + "/fichier", "x");
    const resultat_execution fichier = noter({"exercice.txt", aline, "-o", "fichier"}, dossier);
    EXPECT_EQ(3, fichier.statut);
    EXPECT_EQ("tarvik-note : dossier des resultats impossible : fichier\n", fichier.erreur);
    EXPECT_EQ("", fichier.sortie);

    // A retours that is a link is not followed: nothing graded, nothing written where it
    // leads.
    ASSERT_EQ(0, ::mkdir((dossier + "/lie").c_str(), 0777));
    ASSERT_EQ(0, ::mkdir((dossier + "/ailleurs").c_str(), 0777));
    ASSERT_EQ(0, ::symlink("../ailleurs", (dossier + "/lie/retours").c_str()));
    const resultat_execution lien = noter({"exercice.txt", aline, "-o", "lie"}, dossier);
    EXPECT_EQ(3, lien.statut);
    EXPECT_EQ("tarvik-note : dossier des resultats impossible : lie/retours : lien symbolique non suivi\n", lien.erreur);
    EXPECT_EQ("", lien.sortie);
    EXPECT_TRUE(fs::is_empty(dossier + "/ailleurs"));
    EXPECT_FALSE(fs::exists(dossier + "/lie/notes.csv"));

    // A folder that cannot be written: said before any grading (the owner of every file,
    // root, writes everywhere).
    if (::geteuid() != 0) {
        ASSERT_EQ(0, ::mkdir((dossier + "/lecture").c_str(), 0555));
        const resultat_execution seule = noter({"exercice.txt", aline, "-o", "lecture"}, dossier);
        EXPECT_EQ(3, seule.statut);
        EXPECT_EQ("tarvik-note : dossier des resultats impossible : lecture : Permission denied\n", seule.erreur);
        EXPECT_EQ("", seule.sortie);
    }
}

// Killed while it grades, the grader leaves the files of an earlier run as they were, and
// no file of its own half-written: files are written only when all is graded, each whole.
TEST(note, interrompu_par_sigkill)
{
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/ex.txt", "titre B\ncas \"b\" 1\npas 4294967295\nfin arret\n");
    ecrire_fichier(dossier + "/boucle.acc", "fin:\n        NOP\n        B fin:\nEND");
    ASSERT_EQ(0, ::mkdir((dossier + "/n").c_str(), 0777));
    ecrire_fichier(dossier + "/n/notes.csv", "ancien");
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        ::chdir(dossier.c_str());
        ::execl(TARVIK_NOTE, TARVIK_NOTE, "ex.txt", "boucle.acc", "-o", "n", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(enfant, SIGKILL);
    int etat = 0;
    ::waitpid(enfant, &etat, 0);
    EXPECT_TRUE(WIFSIGNALED(etat));
    EXPECT_EQ("ancien", lire_fichier(dossier + "/n/notes.csv"));
    for (const auto& entree : fs::recursive_directory_iterator(dossier + "/n"))
        EXPECT_EQ("notes.csv", entree.path().filename().string());
}

struct cas_refus {
    const char* nom;
    String exercice;
    std::vector<String> arguments;
    int statut;
    String erreur;
};

const cas_refus refus[] = {
    {"mot inconnu", "titre T\ncas \"a\" 1\n  fin arret\n  sorties 1\n", {"ex.txt", "a.acc"}, 1,
     "tarvik-note : ex.txt : ligne 4 : mot inconnu : sorties (titre, cas, enonce, fichier, depart, memoire, entree, pas, attendu, sortie, fin, "
     "registres, pas_max, retour, cache, interdit)\n"},
    {"exercice introuvable", "", {"absent.txt", "a.acc"}, 1, "tarvik-note : absent.txt : fichier introuvable\n"},
    {"exercice dossier", "", {".", "a.acc"}, 1, "tarvik-note : . : pas un fichier ordinaire\n"},
    {"rendu introuvable", "titre T\ncas \"a\" 1\nfin arret\n", {"ex.txt", "absent"}, 2,
     "tarvik-note : rendu introuvable : absent\n"},
    {"sans rendu", "", {"ex.txt"}, 2, "tarvik-note : aucun rendu a corriger apres l'exercice\n"},
    {"exercice nomme vide", "", {"", "a.acc"}, 2, "tarvik-note : nom de fichier vide\n"},
    {"rendu nomme vide", "titre T\ncas \"a\" 1\nfin arret\n", {"ex.txt", "a.acc", ""}, 2,
     "tarvik-note : nom de fichier vide\n"},
    {"sans argument", "", {}, 2, "tarvik-note : exercice manquant (tarvik-note -h : l'aide)\n"},
    {"option inconnue", "", {"-x", "ex.txt", "a.acc"}, 2, "tarvik-note : option inconnue : -x\n"},
    {"j nul", "", {"ex.txt", "a.acc", "-j", "0"}, 2, "tarvik-note : -j : nombre invalide : 0 (en decimal, de 1 a 1024)\n"},
    {"t hexadecimal", "", {"ex.txt", "a.acc", "-t", "$10"}, 2,
     "tarvik-note : -t : temps invalide : $10 (en secondes, de 1 a 86400)\n"},
    {"m trop petit", "", {"ex.txt", "a.acc", "-m", "15"}, 2, "tarvik-note : -m : memoire invalide : 15 (en Mo, de 16 a 1048576)\n"},
    {"o sans valeur", "", {"ex.txt", "a.acc", "-o"}, 2, "tarvik-note : valeur manquante apres -o\n"},
    {"rendu dans le dossier des resultats", "titre T\ncas \"a\" 1\nfin arret\n", {"ex.txt", "a.acc", "-o", "."}, 2,
     "tarvik-note : rendu dans le dossier des resultats : a.acc\n"},
};

class note_refus : public ::testing::TestWithParam<cas_refus> {};

TEST_P(note_refus, message_et_statut)
{
    const String dossier = dossier_temporaire();
    if (!GetParam().exercice.empty())
        ecrire_fichier(dossier + "/ex.txt", GetParam().exercice);
    ecrire_fichier(dossier + "/a.acc", "fin:\n        B fin:\nEND");
    const resultat_execution r = noter(GetParam().arguments, dossier);
    EXPECT_EQ(GetParam().statut, r.statut);
    EXPECT_EQ(GetParam().erreur, r.erreur);
    EXPECT_EQ("", r.sortie);
    EXPECT_FALSE(fs::exists(dossier + "/notes"));
}

INSTANTIATE_TEST_SUITE_P(table, note_refus, ::testing::ValuesIn(refus), outils_machine::nom_du_cas<cas_refus>);

// ---- The exercise's page (-w) ----

// A page with a head, standing for the built one, named to the program by TARVIK_PAGE_WEB.
const char* const page_simple = "<!DOCTYPE html><html><head><title>t</title></head><body></body></html>";

struct cas_refus_page {
    const char* nom;
    String exercice;
    std::vector<String> arguments;
    String page;  // the page's text, none when empty
    int statut;
    String erreur;
};

const cas_refus_page refus_page[] = {
    {"exercice refuse comme a la correction", "titre T\ncas \"a\" 1\n  fichier a.acc\n", {"-w", "ex.txt"}, page_simple, 1,
     "tarvik-note : ex.txt : ligne 3 : fichier apres un cas (enonce, fichier et depart viennent avant le premier cas)\n"},
    {"sans page", "titre T\ncas \"a\" 1\nfin arret\n", {"-w", "ex.txt"}, "", 2,
     "tarvik-note : page web introuvable : page.html (TARVIK_PAGE_WEB)\n"},
    {"page sans tete", "titre T\ncas \"a\" 1\nfin arret\n", {"-w", "ex.txt"}, "<html></html>", 2,
     "tarvik-note : page.html : page web sans </head> : pas la page de tarvik (outils/web)\n"},
    {"rendu avec -w", "titre T\ncas \"a\" 1\nfin arret\n", {"-w", "ex.txt", "a.acc"}, page_simple, 2,
     "tarvik-note : -w : un seul exercice, aucun rendu (a.acc)\n"},
};

class note_refus_page : public ::testing::TestWithParam<cas_refus_page> {};

// Refused, -w writes nothing.
TEST_P(note_refus_page, rien_ecrit)
{
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/ex.txt", GetParam().exercice);
    if (!GetParam().page.empty())
        ecrire_fichier(dossier + "/page.html", GetParam().page);
    const resultat_execution r = noter(GetParam().arguments, dossier, {"TARVIK_PAGE_WEB=page.html"});
    EXPECT_EQ(GetParam().statut, r.statut);
    EXPECT_EQ(GetParam().erreur, r.erreur);
    EXPECT_EQ("", r.sortie);
    EXPECT_FALSE(fs::exists(dossier + "/ex.html"));
}

INSTANTIATE_TEST_SUITE_P(table, note_refus_page, ::testing::ValuesIn(refus_page),
                         outils_machine::nom_du_cas<cas_refus_page>);

// The base64 of a text, at each of its three alignments in a longer one (the first 0, 1 or
// 2 bytes cut), without the characters that depend on the neighbours.
std::vector<String> base64_du_texte(const String& texte)
{
    static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<String> formes;
    for (std::size_t decalage = 0; decalage < 3; ++decalage) {
        const String octets = String(decalage, '\0') + texte;
        String b64;
        std::size_t k = 0;
        for (; k + 3 <= octets.size(); k += 3) {
            const uint32_t n = (uint32_t(uint8_t(octets[k])) << 16) | (uint32_t(uint8_t(octets[k + 1])) << 8) | uint8_t(octets[k + 2]);
            for (int d = 18; d >= 0; d -= 6)
                b64 += alphabet[(n >> d) & 63];
        }
        // The groups holding a byte of the padding are left out; so is the last one, cut.
        formes.push_back(b64.substr(decalage == 0 ? 0 : 4));
    }
    return formes;
}

// The example class's exercise made a page: its visible cases inside, and of its hidden
// case nothing but the count and points, searched as text, in base64 (standard and
// URL-safe) and with the escapes of JSON and HTML.
TEST(note, page_sans_trace_des_cas_caches)
{
    const String dossier = copie_classe();
    ecrire_fichier(dossier + "/page.html", page_simple);
    const resultat_execution r = noter({"-w", "exercice.txt"}, dossier, {"TARVIK_PAGE_WEB=page.html"});
    EXPECT_EQ(0, r.statut) << r.erreur;
    EXPECT_EQ("exercice.html : page de l'exercice \"Somme sans signe de cinq octets\" ; 1 cas cache, 1 point, verifie a la "
              "correction\n",
              r.sortie);
    const String page = lire_fichier(dossier + "/exercice.html");
    EXPECT_NE(String::npos, page.find("grands nombres"));
    EXPECT_NE(String::npos, page.find("1 cas cache, 1 point, verifie a la correction"));
    EXPECT_EQ(0u, page.find("<!DOCTYPE html><html><head><title>t</title><script type=\"application/json\" id=\"exercice-donnees\">"));
    std::vector<String> traces{"tous a $FF", "tous a", "Pensez aux plus grandes valeurs", "$FB", "$04FB", "1275", "$0005", "X=",
                               "registres", "cache\\n"};
    for (const String& t : std::vector<String>(traces)) {
        for (String b64 : base64_du_texte(t)) {
            traces.push_back(b64);
            std::replace(b64.begin(), b64.end(), '+', '-');
            std::replace(b64.begin(), b64.end(), '/', '_');
            traces.push_back(b64);
        }
        String echappe;
        for (char c : t)
            echappe += c == '$' ? String("\\u0024") : c == ' ' ? String("&#32;") : String(1, c);
        traces.push_back(echappe);
    }
    for (const String& t : traces) {
        if (t.size() >= 4) {
            EXPECT_EQ(String::npos, page.find(t)) << t;
        }
    }
    // -o names the page.
    const resultat_execution o = noter({"exercice.txt", "-w", "-o", "autre.html"}, dossier, {"TARVIK_PAGE_WEB=page.html"});
    EXPECT_EQ(0, o.statut) << o.erreur;
    EXPECT_EQ(page, lire_fichier(dossier + "/autre.html"));
}

// An exercise that is a FIFO is refused at once, without waiting for a writer.
TEST(note, exercice_fifo)
{
    const String dossier = dossier_temporaire();
    ASSERT_EQ(0, ::mkfifo((dossier + "/ex.txt").c_str(), 0666));
    ecrire_fichier(dossier + "/a.acc", "NOP\nEND");
    const resultat_execution r = noter({"ex.txt", "a.acc"}, dossier);
    EXPECT_EQ(1, r.statut);
    EXPECT_EQ("tarvik-note : ex.txt : pas un fichier ordinaire\n", r.erreur);
}

// A FIFO given as a submission is graded 0 with its reason, never opened.
TEST(note, rendu_fifo)
{
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/ex.txt", "titre T\ncas \"a\" 1\nfin arret\n");
    ASSERT_EQ(0, ::mkfifo((dossier + "/tube.acc").c_str(), 0666));
    const resultat_execution r = noter({"ex.txt", "tube.acc"}, dossier);
    EXPECT_EQ(0, r.statut) << r.erreur;
    EXPECT_EQ("nom,participant,total,a\r\ntube,,0,0\r\n", lire_fichier(dossier + "/notes/notes.csv"));
    EXPECT_NE(String::npos, lire_fichier(dossier + "/notes/retours/tube.txt")
                                .find("Rendu : rendu ni fichier ni dossier (une FIFO, un peripherique...) : non ouvert"));
}

// A full standard output is an error: said, and status 3; the results are written.
TEST(note, sortie_standard_pleine)
{
    const String dossier = copie_classe();
    const int statut = std::system(("cd '" + dossier + "' && '" + TARVIK_NOTE
                                    + "' exercice.txt 'rendus/Aline Moreau_100231_assignsubmission_file_' > /dev/full 2> erreur")
                                       .c_str());
    EXPECT_EQ(3, WEXITSTATUS(statut));
    EXPECT_EQ("tarvik-note : erreur d'ecriture sur la sortie standard : No space left on device\n",
              lire_fichier(dossier + "/erreur"));
    EXPECT_TRUE(fs::exists(dossier + "/notes/notes.csv"));
}

// Started with its standard streams closed: the results are the same (no pipe of a child
// takes a standard stream's number).
TEST(note, flux_standard_fermes)
{
    const String dossier = copie_classe();
    const int statut = std::system(("cd '" + dossier + "' && exec <&- >&- 2>&- '" + TARVIK_NOTE
                                    + "' exercice.txt 'rendus/Aline Moreau_100231_assignsubmission_file_'")
                                       .c_str());
    EXPECT_EQ(0, WEXITSTATUS(statut));
    EXPECT_EQ("nom,participant,total,petits nombres,exemple du cours,grands nombres,somme remise a zero,port de sortie,rapide,tous a $FF"
              "\r\nAline Moreau,100231,10,2,2,2,1,1,1,1\r\n",
              lire_fichier(dossier + "/notes/notes.csv"));
}

// -f without a display: one line, the results written, status 0; no window library loaded.
TEST(note, fenetre_sans_affichage)
{
    const String dossier = copie_classe();
    const resultat_execution r = noter({"-f", "exercice.txt", "rendus/Aline Moreau_100231_assignsubmission_file_"}, dossier,
                                       {"LD_DEBUG=files"});
    EXPECT_EQ(0, r.statut);
    EXPECT_NE(String::npos, r.erreur.find("tarvik-note : aucun affichage X disponible pour le rapport (DISPLAY) ; les "
                                          "resultats sont dans notes/\n"));
    for (const String& bibliotheque : bibliotheques_chargees(r.erreur))
        EXPECT_EQ(String::npos, bibliotheque.find("fltk")) << bibliotheque;
    EXPECT_TRUE(fs::exists(dossier + "/notes/rapport.pdf"));
}

TEST(note, aide_et_version)
{
    const String dossier = dossier_temporaire();
    const resultat_execution v = noter({"-v"}, dossier);
    EXPECT_EQ(0, v.statut);
    EXPECT_EQ(String("TARVIK-NOTE : correcteur de rendus pour la machine a accumulateur  ") + TARVIK_VERSION + "\n", v.sortie);
    const resultat_execution h = noter({"-h"}, dossier);
    EXPECT_EQ(0, h.statut);
    EXPECT_NE(String::npos, h.sortie.find("tarvik-note exercice.txt RENDU... [-o DOSSIER] [-j N]"));
}

// ---- The round trip to the course platform (-g) ----

// The example class with its worksheet: the filled worksheet is the golden one byte for
// byte, the zip holds each student's feedback in the folder the platform gave, the same
// bytes whatever -j; a run without -g then removes both files.
TEST(note, feuille_moodle_de_la_classe)
{
    const String dossier = copie_classe();
    fs::copy(classe + "/feuille.csv", dossier + "/feuille.csv");
    const std::vector<String> rendus = rendus_de(dossier);
    const resultat_execution r = noter(arguments_classe(rendus, {"-g", "feuille.csv", "-j", "1"}), dossier);
    EXPECT_EQ(0, r.statut) << r.erreur;
    EXPECT_EQ("", r.erreur);
    EXPECT_EQ("12 rendus corriges, moyenne 4.8 / 10 : notes/notes.csv, notes/retours/, notes/rapport.pdf, "
              "notes/rapport.txt, notes/feuille_moodle.csv, notes/retours_moodle.zip\n",
              r.sortie);
    EXPECT_EQ(lire_fichier(classe + "/feuille_moodle.csv"), lire_fichier(dossier + "/notes/feuille_moodle.csv"));
    const String zip = lire_fichier(dossier + "/notes/retours_moodle.zip");
    const std::vector<fichier_archive> entrees = relire_zip(zip);
    ASSERT_EQ(rendus.size(), entrees.size());
    for (std::size_t k = 0; k < rendus.size(); ++k) {
        // "rendus/Aline Moreau_100231_assignsubmission_file_": the folder as downloaded.
        const String dossier_rendu = rendus[k].substr(rendus[k].find('/') + 1);
        EXPECT_EQ(dossier_rendu + "/retour.txt", entrees[k].nom);
        const String nom = dossier_rendu.substr(0, dossier_rendu.find('_'));
        EXPECT_EQ(lire_fichier(dossier + "/notes/retours/" + nom + ".txt"), entrees[k].contenu) << nom;
    }
    EXPECT_EQ(0, noter(arguments_classe(rendus, {"-g", "feuille.csv", "-j", "2", "-o", "j2"}), dossier).statut);
    EXPECT_EQ(zip, lire_fichier(dossier + "/j2/retours_moodle.zip"));

    EXPECT_EQ(0, noter(arguments_classe(rendus, {}), dossier).statut);
    EXPECT_FALSE(fs::exists(dossier + "/notes/feuille_moodle.csv"));
    EXPECT_FALSE(fs::exists(dossier + "/notes/retours_moodle.zip"));
}

// A participant of the worksheet without a submission keeps its row as it was; a submission
// without a row (a number the worksheet lacks, or no number at all) is said on the standard
// error with its total, for the teacher to carry by hand; the status stays 0.
TEST(note, feuille_sans_rendu_et_rendu_sans_ligne)
{
    const String dossier = copie_classe();
    const String entete = "\xEF\xBB\xBFIdentifier,\"Full name\",Grade,\"Maximum Grade\",\"Last modified (grade)\",\"Feedback comments\"\n";
    ecrire_fichier(dossier + "/feuille.csv", entete + "\"Participant 100231\",\"Aline Moreau\",,10.00,-,\n"
                                                      "\"Participant 100358\",\"Lea Bernard\",4.00,10.00,-,\"Vu en seance\"\n");
    ecrire_fichier(dossier + "/libre.acc", "fin:\n        B fin:\nEND");
    const resultat_execution r = noter({"exercice.txt", "rendus/Aline Moreau_100231_assignsubmission_file_",
                                        "rendus/Noah Fontaine_100342_assignsubmission_file_", "libre.acc", "-g", "feuille.csv"},
                                       dossier);
    EXPECT_EQ(0, r.statut);
    EXPECT_EQ("tarvik-note : feuille.csv : participant 100342 (Noah Fontaine) absent de la feuille : 9 / 10 a reporter a la "
              "main\n"
              "tarvik-note : feuille.csv : libre.acc (libre) sans numero de participant : 1 / 10 a reporter a la main\n",
              r.erreur);
    EXPECT_EQ(entete + "\"Participant 100231\",\"Aline Moreau\",10.00,10.00,-,\"10 / 10 points ; tous les cas reussis\"\n"
                       "\"Participant 100358\",\"Lea Bernard\",4.00,10.00,-,\"Vu en seance\"\n",
              lire_fichier(dossier + "/notes/feuille_moodle.csv"));
    const std::vector<fichier_archive> entrees = relire_zip(lire_fichier(dossier + "/notes/retours_moodle.zip"));
    ASSERT_EQ(2u, entrees.size());
    EXPECT_EQ("Noah Fontaine_100342_assignsubmission_file_/retour.txt", entrees[1].nom);
}

struct cas_refus_feuille {
    const char* nom;
    String feuille;
    std::vector<String> options;
    String erreur;
};

const String entete_feuille = "Identifiant,Note,\"Note maximale\",\"Derni\xC3\xA8re modification (note)\"\n";

const cas_refus_feuille refus_feuille[] = {
    {"feuille introuvable", "", {"-g", "absente.csv"}, "tarvik-note : absente.csv : fichier introuvable\n"},
    {"feuille dossier", "", {"-g", "."}, "tarvik-note : . : pas un fichier ordinaire\n"},
    {"g sans valeur", "", {"-g"}, "tarvik-note : valeur manquante apres -g\n"},
    {"g vide", "", {"-g", ""}, "tarvik-note : -g : nom de feuille vide\n"},
    {"note maximale differente", entete_feuille + "Participant100231,,\"20,00\",-\n", {"-g", "feuille.csv"},
     "tarvik-note : feuille.csv : ligne 2 : note maximale 20,00 dans la feuille, 10 points dans l'exercice : donnez au "
     "devoir la note maximale 10 (ou a l'exercice ce total) ; aucune note n'est mise a l'echelle\n"},
    {"feuille mal formee", entete_feuille + "Participant100231,,\"10,00,-\n", {"-g", "feuille.csv"},
     "tarvik-note : feuille.csv : ligne 2 : guillemets ouverts jamais fermes\n"},
};

class note_refus_feuille : public ::testing::TestWithParam<cas_refus_feuille> {};

// A worksheet that cannot be filled stops the run before any grading: status 2, nothing
// written.
TEST_P(note_refus_feuille, rien_corrige)
{
    const String dossier = copie_classe();
    if (!GetParam().feuille.empty())
        ecrire_fichier(dossier + "/feuille.csv", GetParam().feuille);
    const resultat_execution r =
        noter(arguments("exercice.txt", {"rendus/Aline Moreau_100231_assignsubmission_file_"}, GetParam().options), dossier);
    EXPECT_EQ(2, r.statut);
    EXPECT_EQ(GetParam().erreur, r.erreur);
    EXPECT_EQ("", r.sortie);
    EXPECT_FALSE(fs::exists(dossier + "/notes"));
}

INSTANTIATE_TEST_SUITE_P(table, note_refus_feuille, ::testing::ValuesIn(refus_feuille),
                         outils_machine::nom_du_cas<cas_refus_feuille>);

}  // namespace
