// The base protocol's frames as a peer sends them: in step after every refusal, never more
// memory than the limit, the end of input wherever it falls.
#include "trames.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using trames::trame;

// Builds a well-formed frame. The length counts bytes, not characters, which matters as soon as a
// body holds text outside ASCII.
std::string trame_de(const std::string& corps)
{
    return "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps;
}

// Everything a stream gives, as "M:body", "R:reason" and a final "F" or "F:reason".
std::vector<std::string> lire_tout(const std::string& octets, std::size_t maximum = trames::taille_max)
{
    // A single stream serves all the reads, so a refusal that leaves it at the wrong place spoils
    // the entries after it; the tests detect a loss of step in this way.
    std::istringstream entree(octets);
    std::vector<std::string> lues;
    for (;;) {
        const trame t = trames::lire_trame(entree, maximum);
        if (t.quoi == trame::nature::message) {
            lues.push_back("M:" + t.corps);
        } else if (t.quoi == trame::nature::refusee) {
            lues.push_back("R:" + t.raison);
        } else {
            // An empty reason is an end between two messages; a reason tells where the input was
            // cut. Either one ends the loop, so a reader that never reported the end would hang
            // the test.
            lues.push_back(t.raison.empty() ? "F" : "F:" + t.raison);
            return lues;
        }
    }
}

struct cas_trames {
    const char* nom;
    std::string octets;
    // The largest body accepted, in bytes; a small value lets a case pass the limit with a short
    // text.
    std::size_t maximum;
    std::vector<std::string> attendu;
};

// Most refusals are followed by a valid "{}" frame, whose "M:{}" proves that reading resumed at
// the right byte.
TEST(Trames, UnFluxEstLuEnPasQuoiQuIlArrive)
{
    // What is skipped after a refusal depends on what is known. With no usable length, reading
    // resumes just after the blank line; with one, the body is skipped too, as "abc" is after the
    // line without a colon. A length of 23 digits exceeds 64 bits and is refused like a text that
    // is no number. When the input ends inside a refused body, only the final "F:" entry comes
    // out, with no "R:" before it.
    const std::vector<cas_trames> cas = {
        {"deux messages", trame_de("{\"a\":1}") + trame_de("{}"), trames::taille_max, {"M:{\"a\":1}", "M:{}", "F"}},
        {"autres en-tetes et casse", "content-type: x\r\nCONTENT-LENGTH:  2 \r\n\r\n{}", trames::taille_max,
            {"M:{}", "F"}},
        {"fins de ligne LF seules", "Content-Length: 2\n\n{}", trames::taille_max, {"M:{}", "F"}},
        {"lignes vides entre messages", "\r\n\r\n" + trame_de("[]"), trames::taille_max, {"M:[]", "F"}},
        {"sans Content-Length", "X: 1\r\n\r\n" + trame_de("{}"), trames::taille_max,
            {"R:en-tetes sans Content-Length", "M:{}", "F"}},
        {"longueur non decimale", "Content-Length: 0x10\r\n\r\n" + trame_de("{}"), trames::taille_max,
            {"R:Content-Length n'est pas un nombre decimal", "M:{}", "F"}},
        {"longueur negative", "Content-Length: -1\r\n\r\n" + trame_de("{}"), trames::taille_max,
            {"R:Content-Length n'est pas un nombre decimal", "M:{}", "F"}},
        {"longueur qui deborde", "Content-Length: 99999999999999999999999\r\n\r\n", trames::taille_max,
            {"R:Content-Length n'est pas un nombre decimal", "F"}},
        {"ligne sans deux-points, corps saute", "bonjour\r\nContent-Length: 3\r\n\r\nabc" + trame_de("{}"),
            trames::taille_max, {"R:ligne d'en-tete sans deux-points", "M:{}", "F"}},
        {"au-dela du maximum, corps saute", trame_de("0123456789") + trame_de("{}"), 9,
            {"R:message de 10 octets, au-dela de 9", "M:{}", "F"}},
        {"corps coupe par la fin", "Content-Length: 10\r\n\r\nabc", trames::taille_max,
            {"F:entree finie au milieu d'un message (3 octets sur 10)"}},
        {"fin dans les en-tetes", "Content-Length: 10\r\n", trames::taille_max,
            {"F:entree finie au milieu des en-tetes d'un message"}},
        {"corps refuse coupe par la fin", "Content-Length: 100\r\n\r\nabc", 9,
            {"F:entree finie au milieu d'un message refuse"}},
        {"ligne d'en-tete immense", std::string(20000, 'x') + "\r\n\r\n" + trame_de("{}"), trames::taille_max,
            {"R:ligne d'en-tete de plus de 8 Kio", "M:{}", "F"}},
        {"corps vide", trame_de(""), trames::taille_max, {"M:", "F"}},
        {"entree vide", "", trames::taille_max, {"F"}},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(lire_tout(c.octets, c.maximum), c.attendu) << c.nom;
    }
}

TEST(Trames, UnCorpsDeCentMegaOctetsEstSauteSansEtreGarde)
{
    // A stream buffer that makes 100 MB of body on demand: the reader must drop it slice by
    // slice and read the next message in step.
    struct flux_genere : std::streambuf {
        std::string debut = "Content-Length: 100000000\r\n\r\n";
        std::string suite = trame_de("{\"suite\":true}");
        // Bytes of body still to produce. They are made in slices of 65536: 1525 full ones, then a
        // last one of 57600.
        std::uint64_t restant = 100000000;
        std::string morceau;
        // 0 before the headers, 1 during the body, 2 once the following message has been handed
        // out.
        int phase = 0;
        // Called by the stream each time its current piece is used up. Every branch that does not
        // end the input leaves at least one character in morceau, which the return of its first
        // character relies on.
        int_type underflow() override
        {
            if (phase == 0) {
                morceau = debut;
                phase = 1;
            } else if (phase == 1 && restant > 0) {
                const std::size_t n = restant < 65536 ? static_cast<std::size_t>(restant) : 65536;
                morceau.assign(n, ' ');
                // Once this reaches zero, the next call falls through to the branch that gives the
                // following message.
                restant -= n;
            } else if (phase <= 1) {
                morceau = suite;
                phase = 2;
            } else {
                return traits_type::eof();
            }
            // The pointers must be set again after each change of morceau, whose storage may have
            // moved. It is a member because the stream goes on reading from it after the return.
            setg(morceau.data(), morceau.data(), morceau.data() + morceau.size());
            return traits_type::to_int_type(morceau[0]);
        }
    } genere;
    std::istream entree(&genere);
    // Read with the default limit, 64 MiB or 67108864 bytes. The one call both refuses the message
    // and consumes its whole body, so the next call starts on a header.
    const trame grande = trames::lire_trame(entree);
    EXPECT_EQ(grande.quoi, trame::nature::refusee);
    EXPECT_EQ(grande.raison, "message de 100000000 octets, au-dela de 67108864");
    EXPECT_TRUE(grande.corps.empty());
    const trame suivante = trames::lire_trame(entree);
    EXPECT_EQ(suivante.quoi, trame::nature::message);
    EXPECT_EQ(suivante.corps, "{\"suite\":true}");
}

TEST(Trames, LEcritureDonneUneTrameRelueALIdentique)
{
    std::ostringstream sortie;
    // The accented letter takes two bytes in UTF-8, so the body has 17 characters but 18 bytes,
    // and a length counted in characters would cut it. The \r and \n are JSON escapes, a backslash
    // and a letter, not real line ends.
    const std::string corps = "{\"texte\":\"\xc3\xa9\\r\\n\"}";
    ASSERT_TRUE(trames::ecrire_trame(sortie, corps));
    EXPECT_EQ(sortie.str(), "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps);
    EXPECT_EQ(lire_tout(sortie.str()), (std::vector<std::string> {"M:" + corps, "F"}));

    std::ostringstream fermee;
    // A stream already in error refuses every write; the writer must report that through its
    // result, not lose the message silently.
    fermee.setstate(std::ios::badbit);
    EXPECT_FALSE(trames::ecrire_trame(fermee, "{}"));
}

}  // namespace
