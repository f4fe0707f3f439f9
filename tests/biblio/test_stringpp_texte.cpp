// Case conversion, slices, substitutions, trimming, records and tokens.
#include <gtest/gtest.h>

#include "Stringpp.h"

// ---- Case ------------------------------------------------------------------------------

TEST(Casse, DowncaseUpcaseEtAccents)
{
    // The function is a column, so the three conversions share one loop. Rows with a zero byte
    // give their length, because a String built from the literal alone would stop there.
    const struct { String (*fonction)(String); String texte; String attendu; } cas[] = {
        // Accented capitals are not in 'A' to 'Z' and stay as they are.
        {downcase, "\xC9T\xC9 Abc", "\xC9t\xC9 abc"},
        {downcase, "@AZ[`az{", "@az[`az{"},
        {downcase, String("A\0B", 3), String("a\0b", 3)},
        // upcase drops every byte of 128 and above.
        {upcase, "\xE7\xE0 va", " VA"},
        {upcase, "\xE9t\xE9", "T"},
        {upcase, "`az{@AZ", "`AZ{@AZ"},
        {upcase, "\x80\xFF\x7F", "\x7F"},
        {upcase, String("a\0b", 3), String("A\0B", 3)},
        // upcase_accent maps the French accented letters and drops the other high bytes.
        {upcase_accent, "Fen\xEAtre \xE0 c\xF4t\xE9", "FENETRE A COTE"},
        {upcase_accent, "\xE9\xE8\xEA\xE0\xE2\xF4\xE7\x8C", "EEEAAOCI"},
        {upcase_accent, "\xFC\xEE\xC9\x80\xFF", ""},
        {upcase_accent, String("a\0\x7F", 3), String("A\0\x7F", 3)},
        {upcase_accent, "", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.attendu, c.fonction(c.texte)) << c.texte;
}

// ---- Slices and substitutions -----------------------------------------------------------

TEST(Tranches, CtoSEtMyAt)
{
    // The zero byte must give a text of length 1, not an empty one, and '\xff' must come through
    // unchanged although it is negative where char is signed.
    for (char c : {'a', '\0', '\xff'})
        EXPECT_EQ(String(1, c), ctoS(c));

    // The end is exclusive: 2 to 4 in "abcdef" takes characters 2 and 3, "cd". An end past the
    // text is cut to its length; a start at or past the end, or an end before the start, gives the
    // empty text.
    const struct { const char* texte; int debut, fin; const char* attendu; } cas[] = {
        {"abcdef", 2, 4, "cd"}, {"abcdef", 4, 2, ""}, {"abcdef", 3, 99, "def"},
        {"abcdef", 0, 0, ""}, {"abcdef", 6, 8, ""}, {"abcdef", 9, 12, ""}, {"", 0, 5, ""},
        // Chosen: a negative start counts as 0.
        {"abcdef", -2, 3, "abc"}, {"abcdef", -5, -1, ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.attendu, my_at(c.texte, c.debut, c.fin)) << c.texte << " " << c.debut << " " << c.fin;
}

TEST(Substitutions, SubstituteChar)
{
    // The type of the replacement column selects the overload: a char here, a String in the next
    // table.
    const struct { String texte; char c, r; String attendu; } par_caractere[] = {
        {"a.b.c", '.', '_', "a_b_c"}, {"", 'x', 'y', ""}, {"aaa", 'a', 'a', "aaa"},
        {String("a\0b", 3), '\0', '-', "a-b"}, {"\xe9t\xe9", '\xe9', 'e', "ete"},
    };
    for (const auto& c : par_caractere)
        EXPECT_EQ(c.attendu, substitute_char(c.texte, c.c, c.r)) << c.texte;

    // The replacement may be longer than the character or empty, in which case the character is
    // simply removed.
    const struct { String texte; char c; String r; String attendu; } par_texte[] = {
        {"a.b.c", '.', "::", "a::b::c"}, {"a.b", '.', "", "ab"}, {"abc", 'x', "yy", "abc"},
        // The replacement is not scanned again.
        {"..", '.', "..", "...."},
    };
    for (const auto& c : par_texte)
        EXPECT_EQ(c.attendu, substitute_char(c.texte, c.c, c.r)) << c.texte;
}

TEST(Substitutions, SubstituteString)
{
    // Matches are taken from the left without overlap, and the search resumes after the inserted
    // text. "aaaa" with "aa" to "a" matches at 0 and 2 and gives "aa"; rescanning would shrink it
    // to "a". For "X" to "XX", rescanning would never end.
    const struct { const char* texte; const char* motif; const char* remplacement; const char* attendu; } cas[] = {
        {"abcabc", "bc", "", "aa"}, {"", "x", "y", ""}, {"aaa", "aa", "b", "ba"},
        {"abc", "abc", "X", "X"}, {"ab", "abc", "X", "ab"}, {"aXbX", "X", "XX", "aXXbXX"},
        {"xab", "b", "bb", "xabb"}, {"aaaa", "aa", "a", "aa"},
        // Chosen: an empty pattern leaves the text unchanged.
        {"abc", "", "Z", "abc"}, {"", "", "Z", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.attendu, substitute_string(c.texte, c.motif, c.remplacement)) << c.texte;
}

TEST(Substitutions, SubstituteTokenGardeLesJetonsColles)
{
    // A match is replaced only if no identifier character touches it on either side: letters,
    // digits, '_' and '@' block it. A high byte such as \xe9 or a zero byte counts as a boundary.
    // This is stricter than contains_token, tested further down.
    const struct { String texte; const char* jeton; const char* remplacement; String attendu; } cas[] = {
        {"ab+ab", "ab", "X", "X+X"}, {"abc ab", "ab", "X", "abc X"}, {"a_ab", "ab", "X", "a_ab"},
        {"ab ab", "ab", "X", "X X"}, {"aab", "ab", "X", "aab"},
        // The first 'ab' is followed by 'a'; the second starts what is left and ends the text.
        {"abab", "ab", "X", "abX"},
        {"x1 x x_y", "x", "Y", "x1 Y x_y"}, {"x", "x", "Y", "Y"}, {"@x", "x", "Y", "@x"},
        {"x@", "x", "Y", "x@"}, {"x\xe9", "x", "Y", "Y\xe9"}, {"", "x", "Y", ""},
        {String("x\0x", 3), "x", "Y", String("Y\0Y", 3)},
        // Chosen: an empty token leaves the text unchanged.
        {"abc", "", "Z", "abc"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.attendu, substitute_token(c.texte, c.jeton, c.remplacement)) << c.texte;
}

// ---- Trimming -----------------------------------------------------------------------------

TEST(Espaces, RognageEtRemplacement)
{
    // The substitution also trims: "  a  b " first loses its outer spaces, then each of the two
    // inner ones becomes '_', giving "a__b". With a space as the replacement, the result is the
    // same as trimming alone.
    const struct { const char* texte; char c; const char* substitue; const char* rogne; } cas[] = {
        {"  a  b ", '_', "a__b", "a  b"}, {"   ", '_', "", ""}, {"", '_', "", ""},
        {"a", '_', "a", "a"}, {" a b ", '-', "a-b", "a b"}, {"a b", ' ', "a b", "a b"},
        // Only code 32 is a space.
        {" \ta\t ", '_', "\ta\t", "\ta\t"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(c.substitue, clever_substitute_space(c.texte, c.c)) << c.texte;
        EXPECT_EQ(c.rogne, cancel_begin_end_spaces(c.texte)) << c.texte;
    }
}

TEST(Espaces, Bdelete)
{
    // The first and last characters go whatever they are, with no check for quotes or brackets:
    // "abc" gives "b". Texts of two characters or fewer give the empty text.
    const struct { const char* texte; const char* attendu; } cas[] = {
        {"\"abc\"", "abc"}, {"abc", "b"}, {"ab", ""}, {"a", ""}, {"", ""}, {"(x)", "x"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.attendu, bdelete(c.texte)) << c.texte;
}

// ---- Searching and counting ---------------------------------------------------------------

TEST(Recherche, ContainsEtContainsToken)
{
    // A plain substring search, in which the empty pattern is found in every text, the empty one
    // included.
    const struct { const char* texte; const char* motif; bool attendu; } motifs[] = {
        {"abc", "b", true}, {"abc", "", true}, {"", "", true}, {"", "a", false},
        {"abc", "d", false}, {"abc", "abcd", false},
    };
    for (const auto& c : motifs)
        EXPECT_EQ(c.attendu, contains(c.texte, c.motif)) << c.texte << " / " << c.motif;

    // Only the character after the match is judged, not the one before: "ab" is found in "xab+",
    // whereas substitute_token leaves "aab" alone. '_' and '@' do not prevent a match here either,
    // another difference from substitute_token. A match that ends the text is accepted.
    const struct { const char* texte; const char* jeton; bool attendu; } jetons[] = {
        {"a=b", "a", true}, {"ab", "a", false}, {"a\xe9", "a", false}, {"a_", "a", true},
        {"a@", "a", true}, {"xab+", "ab", true}, {"ab", "ab", true}, {"", "a", false},
        // Only the first occurrence counts.
        {"abc ab", "ab", false},
        // Of the high bytes only the eight French accented letters prevent a match.
        {"a\x8c", "a", false}, {"a\xe7", "a", false}, {"a\xfc", "a", true}, {"a\xc9", "a", true},
        // An empty token lies at 0 and is judged by the first character.
        {"abc", "", false}, {"+bc", "", true}, {"", "", true},
    };
    for (const auto& c : jetons)
        EXPECT_EQ(c.attendu, contains_token(c.texte, c.jeton)) << c.texte << " / " << c.jeton;
}

TEST(Recherche, CharOccurences)
{
    // The zero bytes are counted like other characters, so the count must follow the length of the
    // String and not stop at the first zero.
    const struct { String texte; char c; int attendu; } cas[] = {
        {"", 'a', 0}, {"banana", 'a', 3}, {"abc", 'z', 0}, {String("a\0\0", 3), '\0', 2},
        {"\xe9\xe9", '\xe9', 2},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.attendu, char_occurences(c.texte, c.c)) << c.texte;
}

// ---- Records and tokens -------------------------------------------------------------------

TEST(Enregistrements, NextRecordEtLastRecord)
{
    // next_record cuts at the first separator and last_record at the last: "a;b;c" gives a and
    // b;c, then a;b and c. The separator itself is dropped. Without one, both return the whole
    // text and leave the second result empty, so "abc" and "abc;" cannot be told apart.
    const struct { const char* texte; const char* premier; const char* reste; const char* avant_dernier;
                   const char* dernier; } cas[] = {
        {"a;b;c", "a", "b;c", "a;b", "c"}, {"abc;", "abc", "", "abc", ""},
        {"abc", "abc", "", "abc", ""}, {";x", "", "x", "", "x"}, {"x;", "x", "", "x", ""},
        {"", "", "", "", ""}, {";;", "", ";", ";", ""},
    };
    for (const auto& c : cas) {
        // Filled beforehand so that a call which forgets to write an empty rest is caught:
        // "ancien" would still be there.
        String reste = "ancien";
        EXPECT_EQ(c.premier, next_record(c.texte, ';', reste)) << c.texte;
        EXPECT_EQ(c.reste, reste) << c.texte;
        String dernier = "ancien";
        EXPECT_EQ(c.avant_dernier, last_record(c.texte, ';', dernier)) << c.texte;
        EXPECT_EQ(c.dernier, dernier) << c.texte;

        // The second result may be the text itself.
        String meme = c.texte;
        EXPECT_EQ(c.premier, next_record(meme, ';', meme)) << c.texte;
        EXPECT_EQ(c.reste, meme) << c.texte;
        // The previous call left the rest in meme, so the text has to be put back before the
        // second function is tried.
        meme = c.texte;
        EXPECT_EQ(c.avant_dernier, last_record(meme, ';', meme)) << c.texte;
        EXPECT_EQ(c.dernier, meme) << c.texte;
    }
}

TEST(Jetons, EstLc)
{
    // These are the ends of each accepted range, plus the two single characters '_' and '@'.
    for (char c : {'0', '9', 'A', 'Z', 'a', 'z', '_', '@'})
        EXPECT_TRUE(est_lc(c)) << c;
    // Most of these are direct neighbours of an accepted range: '/' and ':' around the digits, '['
    // after 'Z', '`' and '{' around the small letters. Accented letters are refused, which
    // explains the \xe9 row of the next test.
    for (char c : {'/', ':', '?', '[', '`', '{', '-', ' ', '\0', '\xe9', '\x8c', '\xff'})
        EXPECT_FALSE(est_lc(c)) << c;
}

TEST(Jetons, NextStringtoken)
{
    // Leading separators are skipped, then a run of est_lc characters is taken, or one single
    // character if the first is not of that kind: "+1" gives "+" and leaves "1". The rest starts
    // right after the token, so a separator that follows stays in it, as in " cd". In "bbab" with
    // separator 'b', two are skipped, "a" is taken and the last 'b' stops the run.
    const struct { const char* texte; char separateur; const char* jeton; const char* reste; } cas[] = {
        {"  ab cd", ' ', "ab", " cd"}, {"x+1", ' ', "x", "+1"}, {"+1", ' ', "+", "1"},
        {"z", ' ', "z", ""}, {"   ", ' ', "", ""}, {"", ' ', "", ""}, {"++", ' ', "+", "+"},
        {"a_b@c d", ' ', "a_b@c", " d"}, {"\xe9t\xe9", ' ', "\xe9", "t\xe9"},
        {",,a b", ',', "a", " b"},
        // A separator that is an identifier character still ends the run.
        {"bbab", 'b', "a", "b"},
    };
    // A text made only of separators gives an empty token and an empty rest, so a caller can stop
    // on the empty token.
    for (const auto& c : cas) {
        String reste = "ancien";
        EXPECT_EQ(c.jeton, next_Stringtoken(c.texte, c.separateur, &reste)) << c.texte;
        EXPECT_EQ(c.reste, reste) << c.texte;
    }
    // Chosen: a null pointer for the rest is allowed.
    EXPECT_EQ("ab", next_Stringtoken("ab cd", ' ', nullptr));
    // No token is found here, a separate case in which the null pointer must not be written
    // through either.
    EXPECT_EQ("", next_Stringtoken("  ", ' ', nullptr));
}
