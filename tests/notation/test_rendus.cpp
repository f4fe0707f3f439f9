// Submissions found and read: the student's name from a folder or a file, the feedback
// files' names, and the reading that follows no link out, waits on nothing and reads no
// file past its cap.
#include <gtest/gtest.h>

#include "outils_machine.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "execution.h"
#include "resultats.h"

namespace {

struct cas_nom {
    const char* nom;
    String chemin;
    bool dossier;
    String etudiant;
};

const cas_nom noms[] = {
    {"dossier de plateforme", "rendus/Prenom Nom_123456_assignsubmission_file_", true, "Prenom Nom"},
    {"barre finale", "rendus/Prenom Nom_123456_assignsubmission_file_/", true, "Prenom Nom"},
    {"accents et espaces", "Zo\xC3\xA9 Dubois-L\xC3\xA9ger_100245_assignsubmission_file_", true, "Zo\xC3\xA9 Dubois-L\xC3\xA9ger"},
    {"nom avec soulignes", "jean_paul_dupont_42_x", true, "jean_paul_dupont"},
    {"chiffres sans souligne apres", "Anne_2024", true, "Anne_2024"},
    {"souligne chiffres au debut", "_123_reste", true, "_123_reste"},
    {"dossier simple", "groupe/Marie", true, "Marie"},
    {"fichier acc", "rendus/somme.acc", false, "somme"},
    {"fichier ACC", "Paul.ACC", false, "Paul"},
    {"fichier sans acc", "Paul.txt", false, "Paul.txt"},
    {"octets ISO 8859-1", "Ren\xE9_12_x", true, "Ren\xC3\xA9"},
    {"caractere de controle", "a\nb_1_", true, "a?b"},
    {"blancs autour", "  Lea  _7_x", true, "Lea"},
    {"nom vide", "_7_x/", true, "_7_x"},
    {"accents decomposes", "Chloe\xCC\x81 Martin_100293_assignsubmission_file_", true, "Chlo\xC3\xA9 Martin"},
    {"accents decomposes d'un fichier", "Ine\xCC\x80s Zoe\xCC\x88 c\xCC\xA7" "a Dvor\xCC\x8C" "ak.acc", false,
     "In\xC3\xA8s Zo\xC3\xAB \xC3\xA7" "a Dvo\xC5\x99" "ak"},
    {"accent sans lettre composee", "q\xCC\x81_1_x", true, "q\xCC\x81"},
};

class nom_etudiant_table : public ::testing::TestWithParam<cas_nom> {};

TEST_P(nom_etudiant_table, nom)
{
    EXPECT_EQ(GetParam().etudiant, nom_etudiant(GetParam().chemin, GetParam().dossier));
}

INSTANTIATE_TEST_SUITE_P(table, nom_etudiant_table, ::testing::ValuesIn(noms), outils_machine::nom_du_cas<cas_nom>);

TEST(rendus, noms_des_retours)
{
    EXPECT_EQ((std::vector<String>{"Lea.txt", "_cache.txt", "a_b.txt", "lea (2).txt", "Lea (3).txt", "_.txt", "x_y.txt"}),
              noms_retours({"Lea", ".cache", "a/b", "lea", "Lea", "", "x\ty"}));
    // 200 bytes at most, whole characters: 150 two-byte letters give 100 of them.
    String long_nom;
    for (int k = 0; k < 150; ++k)
        long_nom += "\xC3\xA9";
    const String fichier = noms_retours({long_nom}).at(0);
    EXPECT_EQ(String(long_nom, 0, 200) + ".txt", fichier);
}

TEST(rendus, tri_par_nom_puis_participant_puis_chemin)
{
    std::vector<rendu> r = {{"b/2", "Zoe", ""}, {"a/9", "Anne", ""}, {"a/1", "Zoe", ""}, {"a/0", "Zoe", "7"}};
    trier_rendus(r);
    EXPECT_EQ("a/9", r[0].chemin);
    EXPECT_EQ("a/1", r[1].chemin);
    EXPECT_EQ("b/2", r[2].chemin);
    EXPECT_EQ("a/0", r[3].chemin);
}

// The participant's number in a folder's name as the course platform makes it.
TEST(rendus, numero_de_participant)
{
    const struct {
        const char* nom;
        const char* numero;
    } table[] = {
        {"Jean Dupont_123456_assignsubmission_file_", "123456"},
        {"Jean Dupont_123456_onlinetext_", "123456"},
        {"jean_paul_dupont_42_x", "42"},
        {"Anne_2024", ""},
        {"_123_reste", ""},
        {"Marie", ""},
    };
    for (const auto& c : table)
        EXPECT_EQ(c.numero, numero_participant_dossier(c.nom)) << c.nom;
}

// One submission per participant: the folder of the number that holds a .acc file; two
// students of one name, two numbers, both kept.
TEST(rendus, un_rendu_par_participant)
{
    const String dossier = dossier_temporaire();
    const std::pair<const char*, const char*> dossiers[] = {
        {"Jean Dupont_123456_assignsubmission_file_", "somme.acc"},
        {"Jean Dupont_123456_onlinetext_", "onlinetext.html"},
        {"Jean Dupont_654321_assignsubmission_file_", "somme.acc"},
        {"Ana Ruiz_7_assignsubmission_file_", "notes.txt"},
        {"Ana Ruiz_7_onlinetext_", "prog.ACC"},
        {"Marc_8_onlinetext_", "a.txt"},
        {"Marc_8_zz_", "b.txt"},
    };
    std::vector<rendu> rendus;
    for (const auto& d : dossiers) {
        ASSERT_EQ(0, mkdir((dossier + "/" + d.first).c_str(), 0777));
        ecrire_fichier(dossier + "/" + d.first + "/" + d.second, "END");
        rendu r;
        String erreur;
        ASSERT_TRUE(trouver_rendu(dossier + "/" + d.first, r, erreur)) << erreur;
        rendus.push_back(r);
    }
    ecrire_fichier(dossier + "/libre.acc", "END");
    rendus.push_back({dossier + "/libre.acc", "libre", ""});
    trier_rendus(rendus);
    un_rendu_par_participant(rendus);
    std::vector<String> gardes;
    for (const rendu& r : rendus)
        gardes.push_back(r.nom + " " + r.participant + " " + dernier_element(r.chemin));
    EXPECT_EQ((std::vector<String>{"Ana Ruiz 7 Ana Ruiz_7_onlinetext_",
                                   "Jean Dupont 123456 Jean Dupont_123456_assignsubmission_file_",
                                   "Jean Dupont 654321 Jean Dupont_654321_assignsubmission_file_",
                                   "Marc 8 Marc_8_onlinetext_", "libre  libre.acc"}),
              gardes);
}

// A folder made for one case, with its files.
String dossier_avec(const std::vector<std::pair<String, String>>& fichiers)
{
    const String dossier = dossier_temporaire() + "/Etudiant_1_x";
    mkdir(dossier.c_str(), 0777);
    for (const auto& f : fichiers)
        ecrire_fichier(dossier + "/" + f.first, f.second);
    return dossier;
}

struct cas_lecture {
    const char* nom;
    std::vector<std::pair<String, String>> fichiers;
    bool lue;
    String fichier;
    String genre;
    String texte;
};

const cas_lecture lectures[] = {
    {"un source", {{"somme.acc", "NOP\r\nEND"}, {"notes.txt", "x"}}, true, "somme.acc", "", ""},
    {"extension en capitales", {{"S.ACC", "NOP\nEND"}}, true, "S.ACC", "", ""},
    {"aucun source", {{"somme.txt", "NOP\nEND"}}, false, "", "aucun fichier .acc", "aucun fichier .acc dans le dossier"},
    {"deux sources", {{"b.acc", "NOP"}, {"a.acc", "NOP"}}, false, "", "plusieurs fichiers .acc",
     "plusieurs fichiers .acc : a.acc, b.acc"},
    {"binaire", {{"prog.acc", String("\x00\x08\x00\x00\x7C", 5)}}, false, "prog.acc", "fichier binaire",
     "prog.acc : fichier binaire (octet nul), pas un source"},
    {"trop grand", {{"gros.acc", String(1048577, 'N')}}, false, "gros.acc", "fichier trop grand",
     "gros.acc : fichier trop grand : 1048577 octets (1048576 au plus)"},
};

class lecture_source : public ::testing::TestWithParam<cas_lecture> {};

TEST_P(lecture_source, source)
{
    const source_rendu s = lire_source(dossier_avec(GetParam().fichiers));
    EXPECT_EQ(GetParam().lue, s.lue);
    EXPECT_EQ(GetParam().fichier, s.fichier);
    EXPECT_EQ(GetParam().genre, s.probleme.genre);
    EXPECT_EQ(GetParam().texte, s.probleme.texte);
}

INSTANTIATE_TEST_SUITE_P(table, lecture_source, ::testing::ValuesIn(lectures), outils_machine::nom_du_cas<cas_lecture>);

TEST(rendus, lignes_lues_comme_l_assembleur)
{
    const source_rendu s = lire_source(dossier_avec({{"somme.acc", "NOP\r\nNOP\r\rEND"}}));
    EXPECT_EQ("NOP\nNOP\r\rEND", s.texte);
}

// A link named .acc that leads out of the folder is never followed, even to a readable
// source; the file it points to is not read.
TEST(rendus, lien_symbolique_non_suivi)
{
    const String dehors = dossier_temporaire() + "/secret.acc";
    ecrire_fichier(dehors, "NOP\nEND");
    const String dossier = dossier_avec({});
    ASSERT_EQ(0, symlink(dehors.c_str(), (dossier + "/somme.acc").c_str()));
    const source_rendu s = lire_source(dossier);
    EXPECT_FALSE(s.lue);
    EXPECT_EQ("lien symbolique non suivi", s.probleme.genre);
    EXPECT_EQ("somme.acc : lien symbolique non suivi", s.probleme.texte);
    EXPECT_TRUE(s.texte.empty());
}

// A FIFO named .acc in a folder, or given as the submission itself, is refused at once:
// nothing waits for a writer.
TEST(rendus, fifo_refusee_sans_attendre)
{
    const String dossier = dossier_avec({});
    ASSERT_EQ(0, mkfifo((dossier + "/somme.acc").c_str(), 0666));
    const source_rendu dans_dossier = lire_source(dossier);
    EXPECT_FALSE(dans_dossier.lue);
    EXPECT_EQ("somme.acc : pas un fichier ordinaire", dans_dossier.probleme.texte);
    const source_rendu donnee = lire_source(dossier + "/somme.acc");
    EXPECT_FALSE(donnee.lue);
    EXPECT_EQ("rendu ni fichier ni dossier", donnee.probleme.genre);
}

// A FIFO in a submission's folder is never opened (opening one wakes a writer waiting on
// it, as opening a device may act on it): the system reports no opening of it.
TEST(rendus, fifo_dans_un_dossier_jamais_ouverte)
{
    const String dossier = dossier_avec({});
    const String fifo = dossier + "/somme.acc";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0666));
    const int veille = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(veille, 0);
    ASSERT_GE(inotify_add_watch(veille, fifo.c_str(), IN_OPEN), 0);
    EXPECT_EQ("somme.acc : pas un fichier ordinaire", lire_source(dossier).probleme.texte);
    String contenu, erreur;
    EXPECT_FALSE(lire_fichier_sur(AT_FDCWD, fifo, taille_source_max, contenu, erreur));
    EXPECT_EQ("pas un fichier ordinaire", erreur);
    char evenements[4096];
    EXPECT_EQ(-1, read(veille, evenements, sizeof evenements));
    EXPECT_EQ(EAGAIN, errno);
    close(veille);
}

// A folder named .acc is no source.
TEST(rendus, dossier_nomme_acc)
{
    const String dossier = dossier_avec({});
    mkdir((dossier + "/x.acc").c_str(), 0777);
    EXPECT_EQ("x.acc : pas un fichier ordinaire", lire_source(dossier).probleme.texte);
}

// A file given itself is read; a submission that is a link, to a file or to another
// student's folder, is refused, never followed.
TEST(rendus, fichier_donne)
{
    const String dossier = dossier_avec({{"somme.acc", "NOP\nEND"}});
    const String lien = dossier_temporaire() + "/lien.acc";
    ASSERT_EQ(0, symlink((dossier + "/somme.acc").c_str(), lien.c_str()));
    const source_rendu s = lire_source(dossier + "/somme.acc");
    EXPECT_TRUE(s.lue);
    EXPECT_EQ("NOP\nEND", s.texte);
    const String lien_dossier = dossier_temporaire() + "/Autre_2_x";
    ASSERT_EQ(0, symlink(dossier.c_str(), lien_dossier.c_str()));
    const std::pair<String, String> liens[] = {
        {lien, "lien.acc : lien symbolique non suivi"},
        {lien_dossier, "Autre_2_x : lien symbolique non suivi"},
        {lien_dossier + "/", "Autre_2_x : lien symbolique non suivi"},
    };
    for (const auto& l : liens) {
        const source_rendu refus = lire_source(l.first);
        EXPECT_FALSE(refus.lue) << l.first;
        EXPECT_EQ("", refus.texte) << l.first;
        EXPECT_EQ(l.second, refus.probleme.texte) << l.first;
        EXPECT_EQ("lien symbolique non suivi", refus.probleme.genre) << l.first;
    }
    rendu r;
    String erreur;
    EXPECT_TRUE(trouver_rendu(lien, r, erreur));
    EXPECT_EQ("lien", r.nom);
    EXPECT_FALSE(trouver_rendu(dossier + "/absent", r, erreur));
    EXPECT_EQ("rendu introuvable : " + dossier + "/absent", erreur);
}

// The cap: the size is read from the file, not the file whole.
TEST(rendus, fichier_lu_sous_son_plafond)
{
    const String dossier = dossier_avec({{"a.acc", "0123456789"}});
    String contenu, erreur;
    EXPECT_TRUE(lire_fichier_sur(AT_FDCWD, dossier + "/a.acc", 10, contenu, erreur));
    EXPECT_EQ("0123456789", contenu);
    EXPECT_FALSE(lire_fichier_sur(AT_FDCWD, dossier + "/a.acc", 9, contenu, erreur));
    EXPECT_EQ("fichier trop grand : 10 octets (9 au plus)", erreur);
    EXPECT_FALSE(lire_fichier_sur(AT_FDCWD, dossier + "/b.acc", 9, contenu, erreur));
    EXPECT_EQ("fichier introuvable", erreur);
}

}  // namespace
