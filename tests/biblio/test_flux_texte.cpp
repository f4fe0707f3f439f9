// The CR LF text files: what is written, what is read back, and the edges of the blocks in
// which both sides work.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "flux_texte.h"
#include "octets_fichier.h"

namespace {

const int bloc = tampon_lecture_crlf::taille_bloc;

std::string chemin(const char* nom)
{
    return testing::TempDir() + "tarvik_flux_texte_" + nom;
}

// What ifstream_texte delivers, read one character at a time or in one call.
std::string lire(const std::string& nom, bool en_un_appel)
{
    ifstream_texte f(nom);
    EXPECT_TRUE(f.is_open());
    std::string texte;
    if (en_un_appel) {
        texte.resize(3 * bloc + 10);
        f.read(&texte[0], static_cast<std::streamsize>(texte.size()));
        texte.resize(static_cast<std::size_t>(f.gcount()));
    } else {
        for (char c; f.get(c);)
            texte += c;
    }
    return texte;
}

}  // namespace

TEST(FluxTexte, EcritChaqueFinDeLigneEnCrLf)
{
    const std::string nom = chemin("ecrit");
    {
        ofstream_texte f(nom);
        ASSERT_TRUE(f.is_open());
        f << "a\nb" << '\n' << '\n';
        f.write("c\nd\n", 4);
        f << "\r\n";
        f.close();
        EXPECT_FALSE(f.fail());
    }
    EXPECT_EQ("a\r\nb\r\n\r\nc\r\nd\r\n\r\r\n", octets(nom));
    std::remove(nom.c_str());
}

TEST(FluxTexte, CeQuiEstVideEstDansLeFichier)
{
    const std::string nom = chemin("vide");
    ofstream_texte f(nom);
    f << "ligne\n";
    EXPECT_EQ("", octets(nom)) << "nothing is written before a flush";
    f.flush();
    EXPECT_EQ("ligne\r\n", octets(nom));
    // A text longer than the buffer goes out whole.
    const std::string long_texte(20000, 'x');
    f << long_texte << '\n';
    f.flush();
    EXPECT_EQ("ligne\r\n" + long_texte + "\r\n", octets(nom));
    std::remove(nom.c_str());
}

TEST(FluxTexte, FichierImpossibleACreer)
{
    ofstream_texte f(testing::TempDir() + "pas_de_dossier/x.log");
    EXPECT_FALSE(f.is_open());
    EXPECT_TRUE(f.fail());
}

// A CR LF pair that straddles two blocks is read as one line feed, a lone CR stays.
TEST(FluxTexte, LitCrLfCommeUnSautDeLigneMemeEntreDeuxBlocs)
{
    const std::string nom = chemin("lit");
    const struct { const char* cas; int position; const char* paire; const char* attendu; } cas[] = {
        {"CR LF au debut", 0, "\r\n", "\n"},
        {"CR LF finissant le premier bloc", bloc - 2, "\r\n", "\n"},
        {"CR LF a cheval", bloc - 1, "\r\n", "\n"},
        {"CR LF debutant le second bloc", bloc, "\r\n", "\n"},
        {"CR seul en fin de bloc", bloc - 1, "\rx", "\rx"},
        {"CR CR LF a cheval", bloc - 2, "\r\r\n", "\r\n"},
        {"LF CR en fin de bloc", bloc - 2, "\n\r", "\n\r"},
    };
    for (const auto& c : cas) {
        const std::string avant(static_cast<std::size_t>(c.position), 'a');
        const std::string apres(bloc + 7, 'b');
        ecrire_octets(nom, avant + c.paire + apres);
        const std::string attendu = avant + c.attendu + apres;
        EXPECT_EQ(attendu, lire(nom, false)) << c.cas;
        EXPECT_EQ(attendu, lire(nom, true)) << c.cas;
    }
    ecrire_octets(nom, std::string(bloc - 1, 'a') + "\r");
    EXPECT_EQ(std::string(bloc - 1, 'a') + "\r", lire(nom, true)) << "a CR ending the file stays";
    ecrire_octets(nom, "");
    EXPECT_EQ("", lire(nom, true));
    std::remove(nom.c_str());
}

// ecrire_ligne gives the bytes of the text, "\n" and a flush written the standard way, and
// they are in the file when it returns, whatever is pending and however long the line.
TEST(FluxTexte, UneLigneEcriteEtVideeEnUnAppel)
{
    const std::string nom = chemin("ligne");
    const std::string presque_plein(8190, 'p');
    const struct { const char* cas; std::string en_attente; std::string ligne; } cas[] = {
        {"ligne seule", "", "4,3 --> instruction LOADI"},
        {"ligne vide", "", ""},
        {"apres un texte en attente", "debut\n", "7 --> boucle:"},
        {"fin de ligne dans le texte", "", "a\nb"},
        {"plus longue que le tampon", "", std::string(20000, 'x')},
        {"tampon presque plein", presque_plein, "suite"},
    };
    for (const auto& c : cas) {
        tampon_ecriture_crlf tampon;
        ASSERT_TRUE(tampon.ouvrir(nom));
        tampon.sputn(c.en_attente.data(), static_cast<std::streamsize>(c.en_attente.size()));
        EXPECT_TRUE(tampon.ecrire_ligne(c.ligne.data(), c.ligne.size())) << c.cas;
        const std::string ecrit = octets(nom);

        ASSERT_TRUE(tampon.ouvrir(nom));
        std::ostream flux(&tampon);
        flux << c.en_attente << c.ligne << '\n' << std::flush;
        EXPECT_EQ(octets(nom), ecrit) << c.cas;
        EXPECT_TRUE(tampon.fermer()) << c.cas;
    }
    std::remove(nom.c_str());
}

// Pieces handed over in one call, a line with its line end among them: each '\n' becomes
// CR LF, whatever is pending and however full the buffer.
TEST(FluxTexte, MorceauxEcritsEnUnAppel)
{
    const std::string nom = chemin("morceaux");
    const auto crlf = [](const std::string& texte) {
        std::string resultat;
        for (char c : texte)
            resultat += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return resultat;
    };
    const struct { const char* cas; std::string en_attente; std::string morceau; } cas[] = {
        {"ligne et sa fin", "", "12,3 --> adressage direct\n"},
        {"fin de ligne seule", "", "\n"},
        {"fin de ligne interieure", "", "a\nb\n"},
        {"sans fin de ligne", "", "abc"},
        {"CR avant la fin", "", "a\r\n"},
        {"tampon plein juste assez", std::string(8192 - 7, 'p'), "ligne\n"},
        {"tampon plein a un octet pres", std::string(8192 - 6, 'p'), "ligne\n"},
        {"plus longue que le tampon", "", std::string(9000, 'x') + "\n"},
    };
    for (const auto& c : cas) {
        tampon_ecriture_crlf tampon;
        ASSERT_TRUE(tampon.ouvrir(nom));
        tampon.sputn(c.en_attente.data(), static_cast<std::streamsize>(c.en_attente.size()));
        EXPECT_EQ(static_cast<std::streamsize>(c.morceau.size()),
                  tampon.sputn(c.morceau.data(), static_cast<std::streamsize>(c.morceau.size()))) << c.cas;
        EXPECT_TRUE(tampon.fermer()) << c.cas;
        EXPECT_EQ(crlf(c.en_attente + c.morceau), octets(nom)) << c.cas;
    }
    std::remove(nom.c_str());
}

TEST(FluxTexte, UneLigneQuiNePeutEtreEcriteEstSignalee)
{
    tampon_ecriture_crlf tampon;
    ASSERT_TRUE(tampon.ouvrir("/dev/full"));
    EXPECT_FALSE(tampon.ecrire_ligne("ligne", 5));
    EXPECT_FALSE(tampon.fermer());
}

// A whole file read as text, or the reason it is not: never a wait, whatever stands under
// the name.
TEST(FluxTexte, FichierLuEnEntierOuSaRaison)
{
    std::string modele = chemin("lecture_XXXXXX");
    ASSERT_NE(nullptr, mkdtemp(&modele[0]));
    const std::string dossier = modele;
    {
        std::ofstream f(dossier + "/texte.acc", std::ios::binary);
        f << "NOP\r\nEND\r";
    }
    ASSERT_EQ(0, mkfifo((dossier + "/fifo").c_str(), 0666));
    ASSERT_EQ(0, symlink("boucle", (dossier + "/boucle").c_str()));
    ASSERT_EQ(0, symlink("absent", (dossier + "/vers_rien").c_str()));
    ASSERT_EQ(0, mkdir((dossier + "/dossier").c_str(), 0755));
    const struct {
        std::string nom;
        refus_lecture refus;
        std::string texte;
    } cas[] = {
        {dossier + "/texte.acc", refus_lecture::aucun, "NOP\nEND\r"},
        {dossier + "/absent.acc", refus_lecture::introuvable, ""},
        {dossier + "/vers_rien", refus_lecture::introuvable, ""},
        {dossier + "/texte.acc/x.acc", refus_lecture::introuvable, ""},
        {dossier + "/dossier", refus_lecture::dossier, ""},
        // Refused at once: no writer is waited for, no byte read.
        {dossier + "/fifo", refus_lecture::pas_un_fichier, ""},
        {"/dev/null", refus_lecture::pas_un_fichier, ""},
        {dossier + "/boucle", refus_lecture::illisible, ""},
        // Opened, but its first page cannot be read: a read error, not a shorter text.
        {"/proc/self/mem", refus_lecture::illisible, ""},
    };
    // A wait ends the test program instead.
    alarm(60);
    for (const auto& c : cas) {
        std::string texte = "avant";
        EXPECT_EQ(c.refus, lire_fichier_texte(c.nom, texte)) << c.nom;
        EXPECT_EQ(c.texte, texte) << c.nom;
    }
    alarm(0);
    if (geteuid() != 0) {
        ASSERT_EQ(0, chmod((dossier + "/texte.acc").c_str(), 0));
        std::string texte;
        EXPECT_EQ(refus_lecture::illisible, lire_fichier_texte(dossier + "/texte.acc", texte));
    }
    for (const char* nom : {"/texte.acc", "/fifo", "/boucle", "/vers_rien", "/dossier", ""})
        std::remove((dossier + nom).c_str());
}

// A name taken in an open folder: a link is refused, never followed, when links are not
// followed; followed otherwise.
TEST(FluxTexte, FichierOrdinaireDansUnDossierSansSuivreLesLiens)
{
    std::string modele = chemin("ordinaire_XXXXXX");
    ASSERT_NE(nullptr, mkdtemp(&modele[0]));
    const std::string dossier = modele;
    {
        std::ofstream f(dossier + "/texte.acc", std::ios::binary);
        f << "END";
    }
    ASSERT_EQ(0, symlink("texte.acc", (dossier + "/lien.acc").c_str()));
    ASSERT_EQ(0, symlink("/dev/zero", (dossier + "/peripherique").c_str()));
    ASSERT_EQ(0, mkfifo((dossier + "/fifo").c_str(), 0666));
    const int ouvert = open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(ouvert, 0);
    const struct {
        const char* nom;
        bool suivre_liens;
        refus_lecture refus;
    } cas[] = {
        {"texte.acc", false, refus_lecture::aucun},
        {"lien.acc", false, refus_lecture::lien},
        {"lien.acc", true, refus_lecture::aucun},
        {"peripherique", false, refus_lecture::lien},
        {"peripherique", true, refus_lecture::pas_un_fichier},
        {"fifo", false, refus_lecture::pas_un_fichier},
        {"absent.acc", false, refus_lecture::introuvable},
    };
    alarm(60);
    for (const auto& c : cas) {
        int descripteur = -2;
        EXPECT_EQ(c.refus, ouvrir_fichier_ordinaire(ouvert, c.nom, c.suivre_liens, descripteur)) << c.nom;
        if (c.refus == refus_lecture::aucun) {
            char octets[4] = {};
            EXPECT_EQ(3, read(descripteur, octets, sizeof octets)) << c.nom;
            EXPECT_EQ(std::string("END"), octets) << c.nom;
            close(descripteur);
        } else {
            EXPECT_EQ(-1, descripteur) << c.nom;
        }
    }
    alarm(0);
    close(ouvert);
    for (const char* nom : {"/texte.acc", "/lien.acc", "/peripherique", "/fifo", ""})
        std::remove((dossier + nom).c_str());
}
