// Core conversions and cutting of the string library, and the list helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Stringpp.h"
#include "list.h"

TEST(Stoa, CopieLesOctetsEtTermineParNul)
{
    // The explicit length keeps the NUL in the middle, and comparing four bytes covers the three
    // of the text plus the terminator Stoa adds.
    const String texte("a\0b", 3);
    std::unique_ptr<char[]> tableau(Stoa(texte));
    EXPECT_EQ(0, std::memcmp(tableau.get(), "a\0b\0", 4));
    std::unique_ptr<char[]> vide(Stoa(""));
    EXPECT_EQ('\0', vide[0]);
}

TEST(unslong2S, Decimal)
{
    EXPECT_EQ("0", unslong2S(0));
    EXPECT_EQ("10", unslong2S(10));
    EXPECT_EQ("4294967295", unslong2S(4294967295u));
}

TEST(Stol, ChaqueCaractereCompteCommeUnChiffre)
{
    // A character is worth its code minus '0', digit or not: "1a" gives 1 * 10 + (97 - 48) = 59
    // and "+5" gives (43 - 48) * 10 + 5 = -45. Too large a value wraps modulo 2^32, so 4294967296
    // reads as 0.
    const struct { const char* texte; int32_t valeur; } cas[] = {
        {"", 0}, {"-", 0}, {"-12", -12}, {"007", 7}, {"2147483648", INT32_MIN},
        {"1a", 59}, {"+5", -45}, {"4294967296", 0}, {"-2147483648", INT32_MIN},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.valeur, Stol(c.texte)) << c.texte;
    EXPECT_EQ(-128 - 48, Stol(String(1, '\x80')));
}

TEST(Stouhex, ChiffresHexadecimauxSansPrefixe)
{
    // A character that is no hexadecimal digit counts as 0 but still shifts: "1G" is 1 * 16 + 0 =
    // 16. Beyond eight digits only the low 32 bits remain.
    const struct { const char* texte; uint32_t valeur; } cas[] = {
        {"ff", 255}, {"FF", 255}, {"Ff", 255}, {"", 0}, {"1G", 16}, {"0x1F", 31},
        {"123456789", 0x23456789u}, {"FFFFFFFF", 0xFFFFFFFFu},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.valeur, Stouhex(c.texte)) << c.texte;
}

TEST(Stoubin, ChiffresBinairesSansPrefixe)
{
    EXPECT_EQ(5u, Stoubin("101"));
    EXPECT_EQ(0u, Stoubin(""));
    EXPECT_EQ(2u, Stoubin("2"));
    // The digit 2 is not refused: 1 * 2 + 2 = 4.
    EXPECT_EQ(4u, Stoubin("12"));
    EXPECT_EQ(0u, Stoubin("1" + String(32, '0')));
}

TEST(Decoupe, MyBeforeEtMyAfter)
{
    EXPECT_EQ("", my_before("abc", 0));
    EXPECT_EQ("ab", my_before("abc", 2));
    EXPECT_EQ("abc", my_before("abc", 5));
    EXPECT_EQ("", my_before("abc", -1));
    EXPECT_EQ("abc", my_after("abc", 0));
    EXPECT_EQ("bc", my_after("abc", 1));
    EXPECT_EQ("", my_after("abc", 3));
    EXPECT_EQ("", my_after("abc", 10));
    EXPECT_EQ("1F", my_after("$1F", 1));
    // A negative position counts as 0.
    EXPECT_EQ("abc", my_after("abc", -4));
}

TEST(Find, PremiereOccurrence)
{
    EXPECT_EQ(2, find("xxabcabc", "abc"));
    EXPECT_EQ(-1, find("abc", "d"));
    EXPECT_EQ(0, find("abc", ""));
    EXPECT_EQ(-1, find("", "abc"));
}

TEST(Listes, ItemInEtArrayConvert)
{
    list_String vide;
    EXPECT_FALSE(item_in(vide, String("a")));
    // An empty list gives a null pointer, so a caller must test it before reading element 0.
    EXPECT_EQ(nullptr, array_convert(vide));

    list_String trois{"un", "deux", "trois"};
    EXPECT_TRUE(item_in(trois, String("deux")));
    EXPECT_FALSE(item_in(trois, String("Deux")));
    // The array belongs to the caller and is released with delete[], hence unique_ptr<String[]>.
    std::unique_ptr<String[]> tableau(array_convert(trois));
    ASSERT_NE(nullptr, tableau);
    EXPECT_EQ("un", tableau[0]);
    EXPECT_EQ("deux", tableau[1]);
    EXPECT_EQ("trois", tableau[2]);
}
