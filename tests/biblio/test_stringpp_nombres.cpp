// Numbers written as text, read from text, and the checks of numeric texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Stringpp.h"
#include "capture_cerr.h"

// ---- Writing -------------------------------------------------------------------------

TEST(NombresEcrits, Long2SEtUnslongbyS)
{
    // INT32_MIN is the delicate case: its opposite does not fit in 32 bits, so a writer that
    // simply negates the value would overflow.
    const struct { int32_t valeur; const char* texte; } signes[] = {
        {0, "0"}, {-7, "-7"}, {42, "42"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"},
    };
    for (const auto& c : signes)
        EXPECT_EQ(c.texte, long2S(c.valeur)) << c.valeur;

    // Octal digits written as letters, A for 0 up to H for 7, without leading A: 64 is 1 * 64 + 0
    // * 8 + 0, hence "BAA". The largest value starts with D, 3, since only two bits are left for
    // the eleventh digit.
    const struct { uint32_t valeur; const char* texte; } lettres[] = {
        {0, "A"}, {7, "H"}, {8, "BA"}, {63, "HH"}, {64, "BAA"}, {4294967295u, "DHHHHHHHHHH"},
    };
    for (const auto& c : lettres)
        EXPECT_EQ(c.texte, unslongbyS(c.valeur)) << c.valeur;
}

TEST(NombresEcrits, DtoSVirguleFixe)
{
    // The point is written even with no decimals, as in "7.". Zeros just after the point are kept,
    // so 0.05 gives "0.050", and a rounding carry reaches the integer part: 2.999 with two
    // decimals gives "3.00".
    const struct { double valeur; int decimales; const char* texte; } cas[] = {
        {3.14159, 2, "3.14"}, {0.05, 3, "0.050"}, {2.999, 2, "3.00"}, {-1.5, 1, "-1.5"},
        {7, 0, "7."}, {0.999, 2, "1.00"}, {2.7, 0, "3."}, {0, 3, "0.000"}, {0.5, 9, "0.500000000"},
        // An exact half is dropped.
        {0.125, 2, "0.12"}, {2.5, 0, "2."},
        // -0.0 has no sign; a negative value rounding to zero keeps its sign.
        {-0.0, 2, "0.00"}, {-0.001, 2, "-0.00"},
        // A count of 0 or less gives no decimals.
        {1.25, -3, "1."}, {1.75, -1, "2."},
        // Chosen: more than 9 decimals are written as 9.
        {1.0 / 3, 12, "0.333333333"}, {-2.5, 40, "-2.500000000"},
        // Chosen: magnitudes of 2^31 and more are written in full.
        {2147483648.0, 1, "2147483648.0"}, {4294967296.5, 1, "4294967296.5"},
        {2147483647.999, 2, "2147483648.00"}, {-1e20, 2, "-100000000000000000000.00"},
        // Chosen: infinities and NaN.
        {std::numeric_limits<double>::infinity(), 2, "inf"},
        {-std::numeric_limits<double>::infinity(), 2, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.texte, dtoS(c.valeur, c.decimales)) << c.valeur << " / " << c.decimales;
}

TEST(NombresEcrits, BinaireEtHexadecimal)
{
    // Only the low eight bits are written: 0x1A5 loses its ninth bit and leaves A5, 10100101,
    // while 256 leaves nothing but zeros.
    const struct { int valeur; const char* texte; } binaires[] = {
        {5, "00000101"}, {256, "00000000"}, {-1, "11111111"}, {128, "10000000"}, {0x1A5, "10100101"},
    };
    for (const auto& c : binaires)
        EXPECT_EQ(c.texte, bin8toS(c.valeur)) << c.valeur;

    // The four writers share one signature, so a single table holds them with their cases. They
    // keep the low digits, in lower case and padded with zeros: 0x12345 on four digits is "2345",
    // and -2 gives "fffe" from its two's complement.
    const struct { String (*fonction)(int); int valeur; const char* texte; } hexas[] = {
        {hex1toS, 15, "f"}, {hex1toS, 16, "0"}, {hex1toS, 10, "a"}, {hex1toS, -1, "f"},
        {hex2toS, 10, "0a"}, {hex2toS, 0x1FF, "ff"}, {hex2toS, -1, "ff"},
        {hex4toS, 0x1AB, "01ab"}, {hex4toS, 0x12345, "2345"}, {hex4toS, -2, "fffe"},
        {hex8toS, 0, "00000000"}, {hex8toS, -1, "ffffffff"}, {hex8toS, 0xABCDEF, "00abcdef"},
        {hex8toS, INT32_MIN, "80000000"}, {hex8toS, INT32_MAX, "7fffffff"},
    };
    for (const auto& c : hexas)
        EXPECT_EQ(c.texte, c.fonction(c.valeur)) << c.valeur;
}

// ---- Reading -------------------------------------------------------------------------

TEST(NombresLus, StoiEtStoll)
{
    // The expected values are those of Stol for the same texts. The field is a String so that a
    // single byte of 128 can be built; its expected value, -128 - 48 = -176, counts on char being
    // signed.
    const struct { String texte; int valeur; } entiers[] = {
        {"", 0}, {"-", 0}, {"-12", -12}, {"007", 7}, {"+5", -45}, {"1a", 59},
        {"2147483648", INT32_MIN}, {"4294967296", 0}, {String(1, '\x80'), -128 - 48},
    };
    for (const auto& c : entiers)
        EXPECT_EQ(c.valeur, Stoi(c.texte)) << c.texte;

    // The same reading on 64 bits: 4294967296 now fits, and the wrap comes at 2^64 instead.
    // 9223372036854775808 is 2^63 and so becomes INT64_MIN, while 18446744073709551616 is 2^64 and
    // becomes 0.
    const struct { String texte; int64_t valeur; } longs[] = {
        {"", 0}, {"-", 0}, {"-5", -5}, {"+5", -45}, {"1a", 59}, {"4294967296", 4294967296},
        {"9223372036854775807", INT64_MAX}, {"9223372036854775808", INT64_MIN},
        {"-9223372036854775808", INT64_MIN}, {"18446744073709551616", 0},
        {String(1, '\x80'), -128 - 48},
    };
    for (const auto& c : longs)
        EXPECT_EQ(c.valeur, Stoll(c.texte)) << c.texte;
}

TEST(NombresLus, StodAvecSeparateur)
{
    // Leading spaces are skipped but a tab is not, and reading stops at the first character that
    // is neither digit nor separator: "1e5" is 1. A second separator does not stop it but restarts
    // the count of decimals: "1.2.3" collects 123 with one decimal, 12.3.
    const struct { String texte; char separateur; double valeur; } cas[] = {
        {" -12.50", '.', -12.5}, {"3.", '.', 3}, {".5", '.', 0.5}, {"", '.', 0}, {"   ", '.', 0},
        {"7,5", '.', 7}, {"7,5", ',', 7.5}, {"  3,25", ',', 3.25}, {"-.5", '.', -0.5},
        {"12abc", '.', 12}, {"1.2.3", '.', 12.3}, {"1e5", '.', 1}, {"+5", '.', 0}, {"\t5", '.', 0},
        {"- 5", '.', 0}, {"0.001", '.', 0.001},
        // The separator is tested before the digits, even when it is one.
        {"152", '5', 1.2},
        // Chosen: digits beyond the 9th decimal are ignored.
        {"0.1234567891", '.', 0.123456789}, {"1.0000000009", '.', 1.0},
        {"-5.50000000000000000009", '.', -5.5},
    };
    // The comparison allows a few units in the last place, since scaling by powers of ten is not
    // exact in binary.
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(c.valeur, Stod(c.texte, c.separateur)) << c.texte;

    // Too many integer digits overflow to an infinity, never to NaN.
    EXPECT_EQ(std::numeric_limits<double>::infinity(), Stod("1" + String(400, '0') + ".5", '.'));
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), Stod("-" + String(400, '9'), '.'));
}

TEST(NombresLus, SignesEnHexadecimalEtBinaire)
{
    // The sign bit is the top bit of the digits given, not of 32 bits: "80" is 128 - 256 = -128,
    // while "0FF" stays 255 because of its leading zero. In the last row the literal is split
    // because "\xff1" would be read as one longer escape.
    const struct { String texte; int32_t valeur; } hexas[] = {
        {"", 0}, {"8", -8}, {"7", 7}, {"FF", -1}, {"7F", 127}, {"80", -128}, {"FFFF", -1},
        {"0FF", 255}, {"fffffff", -1}, {"FFFFFFFF", -1}, {"7FFFFFFF", INT32_MAX},
        {"80000000", INT32_MIN}, {"123456789", 0x23456789},
        // Any first character coded above '7' is a sign; a byte of 128 or more is not.
        {"g", -16}, {"z1", 1 - 256}, {"\xff" "1", 1},
    };
    for (const auto& c : hexas)
        EXPECT_EQ(c.valeur, Stoshex(c.texte)) << c.texte;

    // The first character gives the sign and the length gives the width. For "1011", the digits
    // 011 after the sign invert to 100, which is 4, and -4 - 1 = -5.
    const struct { String texte; int32_t valeur; } binaires[] = {
        {"", 0}, {"0", 0}, {"1", -1}, {"10", -2}, {"1011", -5}, {"0101", 5},
        {"0" + String(31, '1'), INT32_MAX}, {"1" + String(31, '0'), INT32_MIN},
        // Not '0' is negative; other characters count as their code minus '0', inverted.
        {"x1", -1}, {"12", 0}, {"02", 2},
    };
    for (const auto& c : binaires)
        EXPECT_EQ(c.valeur, Stosbin(c.texte)) << c.texte;
}

TEST(NombresLus, HexadecimalMarque)
{
    // The marker selects the base: without it the text is decimal, with it the reading is
    // hexadecimal and what precedes the marker is ignored, so "A$10" gives 16. An empty marker is
    // found in any text, which makes "ff" hexadecimal.
    const struct { const char* marqueur; const char* texte; int32_t valeur; } prefixes[] = {
        {"$", "$1F", 31}, {"$", "25", 25}, {"0x", "0x1F", 31}, {"$", "-12", -12},
        {"$", "A$10", 16}, {"", "ff", 255},
    };
    for (const auto& c : prefixes)
        EXPECT_EQ(c.valeur, Stoloruhex(c.marqueur, c.texte)) << c.texte;

    // Here the text comes first and the marker second, the reverse of Stoloruhex, and the digits
    // are those before the marker. With nothing in front of it, as in "$1F", the result is 0
    // without a message; the message appears only when the marker is absent.
    const struct { const char* texte; const char* marqueur; int32_t valeur; const char* trace; } suffixes[] = {
        {"1Fh", "h", 31, ""}, {"ffh", "h", 255, ""}, {"12h34", "h", 0x12, ""}, {"$1F", "$", 0, ""},
        {"x", "", 0, ""}, {"25", "h", 25, "Decimal Conversion 25\n"},
        {"-7", "h", -7, "Decimal Conversion -7\n"}, {"", "h", 0, "Decimal Conversion 0\n"},
    };
    for (const auto& c : suffixes) {
        // A new capture for each case, so that a message from one does not end up in the trace of
        // the next.
        capture_cerr erreurs;
        EXPECT_EQ(c.valeur, Stohex(c.texte, c.marqueur)) << c.texte;
        EXPECT_EQ(c.trace, erreurs.prendre()) << c.texte;
    }
}

// ---- Checking ------------------------------------------------------------------------

TEST(NombresVerifies, Predicats)
{
    const struct {
        String texte;
        // The columns of the table follow this order. The empty text passes the hexadecimal and
        // binary checks but not the integer ones, so a caller that needs digits must test for it
        // separately.
        bool uint, int_, nombre_en_tete, hex, hexintel, bin;
    } cas[] = {
        {"", false, false, false, true, false, true},
        {"0", true, true, true, true, false, true},
        {"01", true, true, true, true, false, true},
        {"102", true, true, true, true, false, false},
        {"-", false, false, false, false, false, false},
        {"-12", false, true, false, false, false, false},
        {"--1", false, false, false, false, false, false},
        {"+12", false, false, false, false, false, false},
        {"9lives", false, false, true, false, false, false},
        {"x9", false, false, false, false, false, false},
        {"12ab", false, false, true, true, false, false},
        {"1FH", false, false, true, false, false, false},
        {"1Fh", false, false, true, false, true, false},
        {"aBh", false, false, false, false, true, false},
        {"h", false, false, false, false, true, false},
        {"hh", false, false, false, false, false, false},
        {" 1", false, false, false, false, false, false},
        {String("1\0" "1", 3), false, false, true, false, false, false},
        {"\xe9", false, false, false, false, false, false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(c.uint, checkuint(c.texte)) << c.texte;
        EXPECT_EQ(c.int_, checkint(c.texte)) << c.texte;
        // Only the start of the text counts here: "9lives" passes, but "-12" does not because its
        // first character is the sign.
        EXPECT_EQ(c.nombre_en_tete, beginbynumber(c.texte)) << c.texte;
        EXPECT_EQ(c.hex, checkhex(c.texte)) << c.texte;
        // The suffix must be a lower-case 'h': "1Fh" passes and "1FH" does not. The digits before
        // it may be missing, so "h" alone is accepted.
        EXPECT_EQ(c.hexintel, checkhexintel(c.texte)) << c.texte;
        EXPECT_EQ(c.bin, checkbin(c.texte)) << c.texte;
    }
}

TEST(NombresVerifies, CheckdoubleAccepteToutEtLeTrace)
{
    // The same answer and the same message are expected for an empty text, a number and a word, so
    // a true result says nothing about the text.
    for (const char* texte : {"", "1.5", "abc"}) {
        capture_cerr erreurs;
        EXPECT_TRUE(checkdouble(texte)) << texte;
        EXPECT_EQ("checkdouble() a ecrire\n", erreurs.prendre()) << texte;
    }
}
