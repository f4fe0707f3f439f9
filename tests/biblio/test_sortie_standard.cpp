// The standard output checked: what it writes, when it writes it, and a write that fails,
// kept with the system's reason, after which nothing more is written.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "sortie_standard.h"

namespace {

// What is waiting in the pipe's read end, without waiting for more.
std::string dans_le_tube(int lecture)
{
    std::string lu;
    char bloc[4096];
    ssize_t n;
    while ((n = read(lecture, bloc, sizeof bloc)) > 0)
        lu.append(bloc, static_cast<std::size_t>(n));
    return lu;
}

// A pipe, its read end not blocking.
struct tube {
    int fd[2] = {-1, -1};
    tube()
    {
        EXPECT_EQ(0, pipe2(fd, O_CLOEXEC));
        fcntl(fd[0], F_SETFL, O_NONBLOCK);
    }
    ~tube()
    {
        for (int d : fd)
            if (d >= 0)
                close(d);
    }
};

// SIGPIPE ignored while it lives: a write to a pipe without reader fails with EPIPE.
struct sigpipe_ignore {
    void (*avant)(int) = signal(SIGPIPE, SIG_IGN);
    ~sigpipe_ignore() { signal(SIGPIPE, avant); }
};

}  // namespace

TEST(SortieStandard, EcritQuandLeTamponEstPleinOuVide)
{
    tube t;
    tampon_descripteur tampon(t.fd[1]);
    std::ostream flux(&tampon);
    flux << "ligne\n" << 42 << '\n';
    EXPECT_EQ("", dans_le_tube(t.fd[0])) << "a pipe is no terminal: written on a flush";
    flux.flush();
    EXPECT_EQ("ligne\n42\n", dans_le_tube(t.fd[0]));
    // More than the buffer holds: its first bytes are written before the flush.
    const std::string long_texte(20000, 'x');
    flux << long_texte;
    EXPECT_GE(dans_le_tube(t.fd[0]).size(), 8192u);
    EXPECT_TRUE(flux.good());
    EXPECT_EQ(0, tampon.erreur());
    EXPECT_FALSE(sortie_perdue(flux));
}

TEST(SortieStandard, LigneParLigneSurUnTerminal)
{
    // A pseudo-terminal, raw: each line is there as soon as it is written, the rest waits.
    const int maitre = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(maitre, 0);
    ASSERT_EQ(0, grantpt(maitre));
    ASSERT_EQ(0, unlockpt(maitre));
    const int esclave = open(ptsname(maitre), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(esclave, 0);
    termios reglages;
    ASSERT_EQ(0, tcgetattr(esclave, &reglages));
    cfmakeraw(&reglages);
    ASSERT_EQ(0, tcsetattr(esclave, TCSANOW, &reglages));
    fcntl(maitre, F_SETFL, O_NONBLOCK);
    {
        tampon_descripteur tampon(esclave);
        std::ostream flux(&tampon);
        flux << "debut ";
        usleep(10000);
        EXPECT_EQ("", dans_le_tube(maitre));
        flux << "d'une ligne\n";
        usleep(10000);
        EXPECT_EQ("debut d'une ligne\n", dans_le_tube(maitre));
        flux << "puis";
        flux << " la suite" << '\n';
        usleep(10000);
        EXPECT_EQ("puis la suite\n", dans_le_tube(maitre));
        flux << "sans fin de ligne";
        usleep(10000);
        EXPECT_EQ("", dans_le_tube(maitre));
    }
    usleep(10000);
    EXPECT_EQ("sans fin de ligne", dans_le_tube(maitre)) << "written when the buffer ends";
    close(esclave);
    close(maitre);
}

TEST(SortieStandard, UneEcritureQuiEchoueEstGardeeAvecSaRaison)
{
    const sigpipe_ignore ignore;
    const struct {
        const char* cas;
        int erreur;
        const char* message;
    } cas[] = {
        {"full disk", ENOSPC, "erreur d'ecriture sur la sortie standard : No space left on device"},
        {"pipe without reader", EPIPE, "erreur d'ecriture sur la sortie standard : Broken pipe"},
    };
    for (const auto& c : cas) {
        tube t;
        int descripteur;
        if (c.erreur == ENOSPC) {
            descripteur = open("/dev/full", O_WRONLY | O_CLOEXEC);
        } else {
            descripteur = dup(t.fd[1]);
            close(t.fd[0]);
            t.fd[0] = -1;
        }
        ASSERT_GE(descripteur, 0) << c.cas;
        tampon_descripteur tampon(descripteur);
        std::ostream flux(&tampon);
        flux << "perdu\n";
        EXPECT_TRUE(flux.good()) << c.cas << ": in the buffer yet";
        EXPECT_TRUE(sortie_perdue(flux)) << c.cas;
        EXPECT_EQ(c.erreur, tampon.erreur()) << c.cas;
        EXPECT_EQ(c.message, message_sortie_perdue(flux)) << c.cas;
        close(descripteur);
    }
}

TEST(SortieStandard, RienNEstEcritApresUnEchec)
{
    // The descriptor fails (/dev/full), then becomes a pipe's write end: nothing reaches the
    // pipe, the first failure stands.
    tube t;
    const int descripteur = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(descripteur, 0);
    tampon_descripteur tampon(descripteur);
    std::ostream flux(&tampon);
    flux << "perdu" << std::flush;
    EXPECT_TRUE(flux.bad());
    ASSERT_EQ(descripteur, dup2(t.fd[1], descripteur));
    flux.clear();
    flux << "jamais\n" << std::flush;
    EXPECT_TRUE(flux.bad());
    EXPECT_EQ(0, tampon.sputn("encore", 6));
    EXPECT_EQ(std::char_traits<char>::eof(), tampon.sputc('x'));
    EXPECT_EQ(-1, tampon.pubsync());
    EXPECT_EQ(ENOSPC, tampon.erreur());
    EXPECT_EQ("", dans_le_tube(t.fd[0]));
    close(descripteur);
}

TEST(SortieStandard, SansRaisonConnue)
{
    std::ostringstream flux;
    flux.setstate(std::ios::badbit);
    EXPECT_EQ("erreur d'ecriture sur la sortie standard", message_sortie_perdue(flux));
    EXPECT_TRUE(sortie_perdue(flux));
}

TEST(SortieStandard, CoutVerifiePendantSaVie)
{
    std::streambuf* const avant = std::cout.rdbuf();
    {
        const sortie_standard_verifiee sortie;
        EXPECT_NE(nullptr, dynamic_cast<tampon_descripteur*>(std::cout.rdbuf()));
        EXPECT_FALSE(sortie_perdue(std::cout));
    }
    EXPECT_EQ(avant, std::cout.rdbuf());
}
