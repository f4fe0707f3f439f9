// Random byte strings fed to every string function: each must end, stay in bounds and keep
// the invariants below. Run under the sanitizers it also shows the absence of undefined
// behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "Stringpp.h"
#include "capture_cerr.h"
#include "list.h"

namespace {

class generateur {
public:
    // The whole sequence follows from the seed, so adding, removing or reordering draws changes
    // the inputs of the trials that come after.
    explicit generateur(uint32_t graine) : hasard_(graine) {}

    // Any byte; half of them from a small set so that patterns, separators and digits meet.
    char octet()
    {
        // The three last bytes are above 127, so they are negative where char is signed; they
        // exercise the accent handling and the conversions from char to int.
        static const char frequents[] = "ab_/.-01 h$\\xX@9F7;\xe9\x8c\xff";
        if (entier(0, 1) == 0)
            return frequents[entier(0, sizeof frequents - 1)];   // the final NUL included
        return static_cast<char>(entier(0, 255));
    }

    String texte(int longueur_maximale)
    {
        // The upper bound is inclusive and 0 is allowed, so empty texts come up as well.
        String t(static_cast<std::size_t>(entier(0, longueur_maximale)), '\0');
        std::generate(t.begin(), t.end(), [this] { return octet(); });
        return t;
    }

    // A text made only of the given characters.
    String texte_de(const char* alphabet, int longueur_maximale)
    {
        // The alphabet must hold at least one character: with n = 0 the draw below would ask for
        // the range 0 to -1, which the distribution does not allow.
        const int n = static_cast<int>(std::strlen(alphabet));
        String t(static_cast<std::size_t>(entier(0, longueur_maximale)), '\0');
        std::generate(t.begin(), t.end(), [&] { return alphabet[entier(0, n - 1)]; });
        return t;
    }

    // Both bounds can be drawn, and min must not exceed max. The distribution is rebuilt on each
    // call, so the engine is the only state carried from one draw to the next.
    int entier(int min, int max) { return std::uniform_int_distribution<int>(min, max)(hasard_); }
    uint32_t mot() { return static_cast<uint32_t>(hasard_()); }

    double reel()
    {
        // One draw in six scales a 32-bit integer by a power of two, one in six takes raw bits,
        // and the other four give values below 2^31 or equal to it in magnitude, with up to 20
        // binary places, where the rounding of decimals matters.
        switch (entier(0, 5)) {
        case 0: return std::ldexp(static_cast<double>(mot()), entier(-64, 64)) * (entier(0, 1) ? 1 : -1);
        case 1: {
            double d;
            const uint64_t bits = (static_cast<uint64_t>(mot()) << 32) | mot();
            std::memcpy(&d, &bits, sizeof d);   // NaN, infinities and subnormals included
            return d;
        }
        default: return (static_cast<double>(mot()) - 2147483648.0) / (1u << entier(0, 20));
        }
    }

private:
    std::mt19937 hasard_;
};

// Plain comparisons accept a negative char, which std::isdigit does not.
bool est_chiffre(char c)
{
    return c >= '0' && c <= '9';
}

// The shape of a dtoS text: optional '-', digits, '.', then exactly that many digits.
void verifie_forme_dtoS(const String& t, int decimales)
{
    // A leading '-' is skipped so that the digit test starts after it; the point must then lie
    // strictly beyond debut, which demands at least one integer digit.
    const std::size_t debut = (!t.empty() && t[0] == '-') ? 1 : 0;
    const std::size_t point = t.find('.');
    // ASSERT leaves this helper at once, so the pointer arithmetic below does not run with npos.
    ASSERT_NE(String::npos, point) << t;
    EXPECT_GT(point, debut) << t;
    EXPECT_TRUE(std::all_of(t.data() + debut, t.data() + point, est_chiffre)) << t;
    EXPECT_TRUE(std::all_of(t.data() + point + 1, t.data() + t.size(), est_chiffre)) << t;
    // The count asked for is brought into 0 to 9 first: -3 expects no decimals and 14 expects
    // nine.
    EXPECT_EQ(static_cast<std::size_t>(std::clamp(decimales, 0, 9)), t.size() - point - 1) << t;
}

void nombres(generateur& g, const String& t, const String& u)
{
    // w and v are the same 32 bits, unsigned and signed, so a conversion through one can be
    // compared with the other.
    const uint32_t w = g.mot();
    const int32_t v = static_cast<int32_t>(w);

    EXPECT_EQ(v, Stol(long2S(v)));
    // The unsigned text can exceed INT32_MAX, and the wrap of Stol brings it back: "4294967295"
    // reads as -1.
    EXPECT_EQ(v, Stol(unslong2S(w)));
    const String octal = unslongbyS(w);
    // 32 bits take at most eleven octal digits: ten carry 30 bits and the first one the remaining
    // two.
    EXPECT_LE(octal.size(), 11u);
    uint32_t relu = 0;
    for (char c : octal) {
        ASSERT_TRUE(c >= 'A' && c <= 'H') << octal;
        // The letters A to H stand for 0 to 7, highest digit first, so "BA" is read back as 1 * 8
        // + 0 = 8.
        relu = relu * 8 + static_cast<uint32_t>(c - 'A');
    }
    EXPECT_EQ(w, relu);

    const String bits = bin8toS(v);
    EXPECT_EQ(8u, bits.size());
    EXPECT_TRUE(checkbin(bits));
    // Only the low bits survive a fixed-width writer, so w is masked to the width written: 8 bits
    // here, then 4, 8 and 16 for the hexadecimal ones.
    EXPECT_EQ(w & 0xFF, Stoubin(bits));
    EXPECT_EQ(w & 0xF, Stouhex(hex1toS(v)));
    EXPECT_EQ(w & 0xFF, Stouhex(hex2toS(v)));
    EXPECT_EQ(w & 0xFFFF, Stouhex(hex4toS(v)));
    const String hex8 = hex8toS(v);
    EXPECT_EQ(8u, hex8.size());
    EXPECT_TRUE(checkhex(hex8));
    EXPECT_EQ(w, Stouhex(hex8));

    // dtoS: the shape always; read back, the value within half a unit of the last decimal.
    const double d = g.reel();
    // The range goes past both ends of 0 to 9 so that the limits on the count are tried too.
    const int decimales = g.entier(-3, 14);
    const String fixe = dtoS(d, decimales);
    if (std::isnan(d)) {
        EXPECT_EQ("nan", fixe);
    } else if (std::isinf(d)) {
        EXPECT_EQ(d < 0 ? "-inf" : "inf", fixe);
    } else {
        verifie_forme_dtoS(fixe, decimales);
    }
    // Stod folds the decimals into its value: keep clear of its overflow.
    if (std::fabs(d) < 1e200) {
        // pas is one unit of the last decimal written: for two decimals it is 0.01, and rounding
        // may move the value by 0.005. The two 1e-12 terms leave room for floating-point error,
        // one in proportion to d and one for values near zero.
        const double pas = std::pow(10.0, -std::clamp(decimales, 0, 9));
        EXPECT_LE(std::fabs(Stod(fixe, '.') - d), pas / 2 + std::fabs(d) * 1e-12 + 1e-12)
            << fixe << " for " << d;
    }

    // Readers: the 32-bit ones agree with the 64-bit one on the low bits; no NaN from Stod.
    EXPECT_EQ(Stol(t), Stoi(t));
    EXPECT_EQ(static_cast<uint32_t>(Stol(t)), static_cast<uint32_t>(Stoll(t)));
    // The separator can be an arbitrary byte, a digit or a sign included; an empty u falls back on
    // '.'.
    EXPECT_FALSE(std::isnan(Stod(t, u.empty() ? '.' : u[0])));

    const int32_t signe = Stoshex(t);
    // Below eight characters the weight 16^size stays within 32 bits, so the sign and the range
    // can be checked without a wrap. The lower bound can be reached: "g" counts as digit 0 with a
    // sign, which gives 0 - 16 = -16.
    if (!t.empty() && t.size() < 8) {
        const int64_t poids = int64_t{1} << (4 * t.size());
        EXPECT_EQ(stringpp_interne::code(t[0]) > '7', signe < 0) << t;
        EXPECT_GE(signe, -poids) << t;
        EXPECT_LT(signe, poids) << t;
    }
    const String binaire = g.texte_de("01", 32);
    const int32_t complement = Stosbin(binaire);
    if (!binaire.empty() && binaire.size() < 32) {
        const int64_t poids = int64_t{1} << binaire.size();
        // Two's complement over the length of the text: "1011" is 11 - 16 = -5. A text of 32
        // digits is left out because the cut to 32 bits already changes its unsigned value into
        // the signed one.
        const int64_t attendu = Stoubin(binaire) - (binaire[0] == '1' ? poids : 0);
        EXPECT_EQ(attendu, complement) << binaire;
    }
    if (!t.empty() && t[0] == '0') {
        // A leading '0' means a positive number, so the rest must read as Stoubin reads it, even
        // when it holds characters other than 0 and 1.
        EXPECT_EQ(static_cast<int32_t>(Stoubin(t.substr(1))), Stosbin(t)) << t;
    }

    // The marker is not cut off before reading: my_after starts at the marker itself, so its
    // characters count as digits too. An empty u is found at 0 and the whole text is read as
    // hexadecimal.
    const int ou = find(t, u);
    EXPECT_EQ(ou < 0 ? Stol(t) : static_cast<int32_t>(Stouhex(my_after(t, ou))), Stoloruhex(u, t));
    {
        // The capture must be in place before Stohex runs, since the message is part of what is
        // checked. Each prendre() is expected to give only what was written since the one before.
        capture_cerr erreurs;
        EXPECT_EQ(ou < 0 ? Stol(t) : static_cast<int32_t>(Stouhex(my_before(t, ou))), Stohex(t, u));
        EXPECT_EQ(ou < 0 ? "Decimal Conversion " + long2S(Stol(t)) + "\n" : "", erreurs.prendre());
        EXPECT_TRUE(checkdouble(t));
        EXPECT_EQ("checkdouble() a ecrire\n", erreurs.prendre());
    }

    // Predicates imply one another.
    if (checkuint(t)) {
        EXPECT_TRUE(checkint(t) && beginbynumber(t) && checkhex(t)) << t;
    }
    if (checkint(t)) {
        // checkint refuses an empty text, so t[0] exists here.
        EXPECT_TRUE(checkuint(t) || (t[0] == '-' && checkuint(t.substr(1)))) << t;
    }
    if (checkbin(t)) {
        EXPECT_TRUE(checkhex(t)) << t;
    }
    // The test for an empty text comes first: back() and size() - 1 need at least one character. A
    // lone "h" passes, because checkhex accepts the empty text left of it.
    EXPECT_EQ(!t.empty() && t.back() == 'h' && checkhex(t.substr(0, t.size() - 1)), checkhexintel(t)) << t;
}

void texte(generateur& g, const String& t, const String& u)
{
    const auto haut = [](char c) { return static_cast<unsigned char>(c) >= 128; };
    const auto minuscule = [](char c) { return c >= 'a' && c <= 'z'; };
    // bas counts the bytes below 128, the ones that upcase keeps; the sizes below are measured
    // against it.
    const std::size_t bas = static_cast<std::size_t>(std::count_if(t.begin(), t.end(), [&](char c) { return !haut(c); }));

    const String bas_de_casse = downcase(t);
    EXPECT_EQ(t.size(), bas_de_casse.size());
    EXPECT_TRUE(std::none_of(bas_de_casse.begin(), bas_de_casse.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    const String haut_de_casse = upcase(t);
    EXPECT_EQ(bas, haut_de_casse.size());
    EXPECT_TRUE(std::none_of(haut_de_casse.begin(), haut_de_casse.end(), minuscule));
    EXPECT_TRUE(std::none_of(haut_de_casse.begin(), haut_de_casse.end(), haut));
    const String accents = upcase_accent(t);
    // A byte of 128 or more is either dropped or replaced by one plain character, so the length
    // lies between bas and the original size.
    EXPECT_GE(accents.size(), bas);
    EXPECT_LE(accents.size(), t.size());
    EXPECT_TRUE(std::none_of(accents.begin(), accents.end(), minuscule));
    EXPECT_TRUE(std::none_of(accents.begin(), accents.end(), haut));

    const char c = g.octet();
    EXPECT_EQ(String(1, c), ctoS(c));
    // The bounds run from -5 to 30 while a text has at most 24 characters, so positions before the
    // start, past the end and in reversed order are met.
    const int de = g.entier(-5, 30), a = g.entier(-5, 30);
    const int debut = std::min(std::max(de, 0), static_cast<int>(t.size()));
    const int fin = std::min(std::max(a, 0), static_cast<int>(t.size()));
    EXPECT_EQ(fin > debut ? t.substr(static_cast<std::size_t>(debut), static_cast<std::size_t>(fin - debut)) : String(),
              my_at(t, de, a));

    const std::size_t n = static_cast<std::size_t>(char_occurences(t, c));
    EXPECT_EQ(t, substitute_char(t, c, c));
    // Each of the n occurrences loses one character and gains u: a text of 4 with 2 occurrences
    // and a u of 3 gives 4 - 2 + 6 = 8.
    EXPECT_EQ(t.size() - n + n * u.size(), substitute_char(t, c, u).size());
    EXPECT_EQ(substitute_char(t, c, String(1, 'Z')), substitute_char(t, c, 'Z'));
    // Replacing a text by itself must change nothing, also when u is empty, a case where a search
    // that does not advance would loop forever.
    EXPECT_EQ(t, substitute_string(t, u, u));
    EXPECT_LE(substitute_string(t, u, "").size(), t.size());
    EXPECT_EQ(t, substitute_token(t, u, u));
    const String substitue = substitute_token(t, u, "");
    EXPECT_LE(substitue.size(), t.size());
    EXPECT_EQ(latex_String_filter(t).size(), t.size() + static_cast<std::size_t>(char_occurences(t, '_')));

    const String rogne = cancel_begin_end_spaces(t);
    EXPECT_NE(String::npos, t.find(rogne));
    // front() and back() may not be called on an empty string, so that case is settled first.
    EXPECT_TRUE(rogne.empty() || (rogne.front() != ' ' && rogne.back() != ' '));
    const String remplace = clever_substitute_space(t, 'Z');
    // The substitution works on the trimmed text, one character for one, which is why the length
    // is compared with rogne and not with t.
    EXPECT_EQ(rogne.size(), remplace.size());
    EXPECT_EQ(String::npos, remplace.find(' '));
    // Two characters go; the test on the size keeps the unsigned subtraction from wrapping for
    // shorter texts.
    EXPECT_EQ(t.size() < 3 ? 0 : t.size() - 2, bdelete(t).size());

    EXPECT_TRUE(contains(t, my_at(t, de, a)));
    EXPECT_EQ(find(t, u) != -1, contains(t, u));
    if (contains_token(t, u)) {
        EXPECT_TRUE(contains(t, u));
    }
    int total = 0;
    // Over the 256 codes each byte of the text is counted exactly once, so the sum must be the
    // length.
    for (int code = 0; code < 256; ++code)
        total += char_occurences(t, static_cast<char>(code));
    EXPECT_EQ(static_cast<int>(t.size()), total);

    // Records put back together give the text.
    const char separateur = g.octet();
    // A value already present shows that the rest is overwritten, even when no separator is found
    // and it must become empty.
    String reste = "x";
    const String premier = next_record(t, separateur, reste);
    if (char_occurences(t, separateur) > 0) {
        EXPECT_EQ(t, premier + separateur + reste);
    } else {
        EXPECT_TRUE(premier == t && reste.empty());
    }
    String dernier = "x";
    const String avant = last_record(t, separateur, dernier);
    if (char_occurences(t, separateur) > 0) {
        // The last piece may not contain the separator, which proves that the cut is at the last
        // occurrence.
        EXPECT_TRUE(t == avant + separateur + dernier && char_occurences(dernier, separateur) == 0);
    } else {
        EXPECT_TRUE(avant == t && dernier.empty());
    }

    // Tokens: each one is followed by its rest at the end of what was left; the walk ends.
    String restant = t;
    for (std::size_t pas = 0; !restant.empty(); ++pas) {
        // A nonempty remainder must shrink at each step, so more steps than characters means that
        // the walk does not advance.
        ASSERT_LE(pas, t.size()) << t;
        String suite;
        const String jeton = next_Stringtoken(restant, separateur, &suite);
        const String fin_attendue = jeton + suite;
        ASSERT_LE(fin_attendue.size(), restant.size());
        // Only bytes in front of the token may be lost: the token and its rest joined are the tail
        // of what was left. The size assertion above keeps this subtraction from going below zero.
        EXPECT_EQ(fin_attendue, restant.substr(restant.size() - fin_attendue.size()));
        // An empty token is allowed only when nothing but separators remains.
        EXPECT_EQ(jeton.empty(), restant.find_first_not_of(separateur) == String::npos);
        EXPECT_EQ(jeton, next_Stringtoken(restant, separateur, nullptr));
        restant = suite;
    }

    for (char x : t)
        if (est_lc(x) && x != '_' && x != '@' && !est_chiffre(x)) {
            EXPECT_TRUE(check_ISO_8859_1_alphabetical_letter(x));
        }
}

void noms(const String& t, const String& u)
{
    const String sans = supress_filename_extension(t);
    // What remains must be a prefix of the name: only the end may be cut.
    EXPECT_EQ(0u, t.compare(0, sans.size(), sans)) << t;
    if (checkvarname(t)) {
        EXPECT_TRUE(checkvarname_with_pre_underscore(t)) << t;
    }

    capture_cerr erreurs;
    const String relatif = relative_directory_path(t, u);
    const String trace = erreurs.prendre();
    // An empty second path stands for the current directory, and the trace shows the path actually
    // used.
    const String reference = u.empty() ? my_current_directory() : u;
    const String debut = "demarrage " + t + "|" + reference + "\n";
    const String fin = "--> " + relatif + "\n";
    // Without this assertion a short trace would make the substr position below wrap and throw.
    ASSERT_GE(trace.size(), debut.size() + fin.size());
    EXPECT_EQ(debut, trace.substr(0, debut.size()));
    EXPECT_EQ(fin, trace.substr(trace.size() - fin.size()));
    // Equal paths leave just the opening and closing lines; different ones must add something in
    // between.
    EXPECT_EQ(t == reference, trace.size() == debut.size() + fin.size());
}

} // namespace

TEST(Fuzz, ToutesLesFonctionsSurDesOctetsAuHasard)
{
    generateur g(20240611u);
    EXPECT_EQ(String::npos, my_current_directory().find('\\'));
    for (int essai = 0; essai < 3000; ++essai) {
        // u has at most 3 characters against 24 for t, so that it is often found inside t and both
        // outcomes of a search are tried.
        const String t = g.texte(24);
        const String u = g.texte(3);

        std::unique_ptr<char[]> tableau(Stoa(t));
        EXPECT_EQ(0, std::memcmp(tableau.get(), t.data(), t.size()));
        EXPECT_EQ('\0', tableau[t.size()]);
        const int n = g.entier(-5, 30);
        EXPECT_EQ(t.substr(0, static_cast<std::size_t>(std::clamp(n, 0, 30))), my_before(t, n));
        // substr throws when its start is past the end, so the expected value is chosen before it
        // is called.
        EXPECT_EQ(n >= static_cast<int>(t.size()) ? String() : t.substr(static_cast<std::size_t>(std::max(n, 0))),
                  my_after(t, n));
        list_String liste{t, u};
        EXPECT_TRUE(item_in(liste, u));
        std::unique_ptr<String[]> elements(array_convert(liste));
        EXPECT_EQ(t, elements[0]);

        nombres(g, t, u);
        texte(g, t, u);
        noms(t, u);
        // A path-shaped pair as well, so that the component walk goes deep.
        noms(g.texte_de("ab/", 12), g.texte_de("ab/", 12));
        // An ASSERT in a helper leaves only that helper, so the failure is looked up here; the
        // loop stops at the first bad trial and gives its number, which the fixed seed lets one
        // reach again.
        if (HasFailure())
            FAIL() << "essai " << essai;
    }
}
