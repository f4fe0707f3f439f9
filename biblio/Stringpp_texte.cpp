// Stringpp_texte.cpp — case conversion, slices, substitutions, trimming, records and tokens.
#include "Stringpp.h"

#include <algorithm>

namespace {

bool haut_de_table(char c)
{
    // The cast is needed because plain char may be signed, in which case such a byte would be
    // negative and never reach 128.
    return static_cast<unsigned char>(c) >= 128;
}

// The French accented letters: é è ê à â ô ç and code 140.
bool lettre_accentuee(char c)
{
    switch (static_cast<unsigned char>(c)) {
    case 233: case 232: case 234: case 224: case 226: case 244: case 231: case 140:
        return true;
    default:
        return false;
    }
}

// The capital that upcase_accent gives a byte of 128 or more, or NUL when it is dropped.
char capitale_accent(char c)
{
    // The cast makes the byte comparable with codes above 127. The NUL of the default case acts as
    // false in upcase_accent, which then adds nothing.
    switch (static_cast<unsigned char>(c)) {
    case 233: case 232: case 234: return 'E';
    case 224: case 226: return 'A';
    case 244: return 'O';
    case 231: return 'C';
    case 140: return 'I';
    default: return '\0';
    }
}

// The characters from the first to the last that is not a space; empty when there is none.
String sans_espaces_aux_bords(const String& texte)
{
    const std::size_t premier = texte.find_first_not_of(' ');
    if (premier == String::npos)
        return String();
    // Once a first non-space exists, a last one does too, so the second search cannot fail. In "
    // ab c " they are at 2 and 5, which gives the four characters "ab c".
    return texte.substr(premier, texte.find_last_not_of(' ') - premier + 1);
}

} // namespace

// ---- Case ------------------------------------------------------------------------------

String downcase(String texte)
{
    for (char& c : texte)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return texte;
}

String upcase(String texte)
{
    // remove_if only moves the kept bytes forward; erase then cuts off the leftover tail.
    texte.erase(std::remove_if(texte.begin(), texte.end(), haut_de_table), texte.end());
    for (char& c : texte)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return texte;
}

String upcase_accent(String texte)
{
    // The result is built apart because bytes may be dropped. Accented letters must be mapped
    // here, since upcase would remove them.
    String resultat;
    for (char c : texte) {
        if (c >= 'a' && c <= 'z')
            resultat += static_cast<char>(c - 32);
        else if (!haut_de_table(c))
            resultat += c;
        else if (const char capitale = capitale_accent(c))
            resultat += capitale;
    }
    return resultat;
}

// ---- Slices and substitutions -----------------------------------------------------------

String ctoS(char c)
{
    return String(1, c);
}

String my_at(const String& texte, int debut, int fin)
{
    const std::size_t d = static_cast<std::size_t>(std::max(debut, 0));
    // Both bounds are clamped before the comparison, so a reversed range or a start past the end
    // gives the empty text. On "abcdef", -2 to 3 becomes 0 to 3 and gives "abc".
    const std::size_t f = std::min(static_cast<std::size_t>(std::max(fin, 0)), texte.size());
    return d >= f ? String() : texte.substr(d, f - d);
}

String substitute_char(const String& texte, char c, char r)
{
    String resultat = texte;
    std::replace(resultat.begin(), resultat.end(), c, r);
    return resultat;
}

// Builds a new text because r may have any length. An empty r deletes every c, and characters
// coming from r are not examined again.
String substitute_char(const String& texte, char c, const String& r)
{
    String resultat;
    for (char x : texte) {
        if (x == c)
            resultat += r;
        else
            resultat += x;
    }
    return resultat;
}

String substitute_string(const String& texte, const String& motif, const String& remplacement)
{
    // An empty pattern would match everywhere without advancing p, so the loop would never end.
    if (motif.empty())
        return texte;
    String resultat;
    std::size_t p = 0;
    while (p < texte.size()) {
        // Near the end, compare sees only the characters that remain, so a partial match is
        // unequal. Replacing "aa" by "b" in "aaa" gives "ba".
        if (texte.compare(p, motif.size(), motif) == 0) {
            resultat += remplacement;
            p += motif.size();
        } else {
            resultat += texte[p];
            ++p;
        }
    }
    return resultat;
}

String substitute_token(const String& texte, const String& jeton, const String& remplacement)
{
    // find would return an empty token at the same position each time, and the scan would not move
    // forward.
    if (jeton.empty())
        return texte;
    String resultat;
    std::size_t reste = 0;   // start of the text still to scan
    for (std::size_t p; (p = texte.find(jeton, reste)) != String::npos;) {
        // Only characters from reste on count as neighbours; what precedes it has already been
        // copied. Replacing "ab" by "x" in "ab ab1 ab" gives "x ab1 x", as the middle one is glued
        // to the 1.
        const bool colle_avant = p > reste && est_lc(texte[p - 1]);
        const std::size_t apres = p + jeton.size();
        const bool colle_apres = apres < texte.size() && est_lc(texte[apres]);
        resultat.append(texte, reste, p - reste);
        resultat += (colle_avant || colle_apres) ? jeton : remplacement;
        // The scan resumes after the token whether it was replaced or kept, so a refused
        // occurrence is not found again.
        reste = apres;
    }
    resultat.append(texte, reste, String::npos);
    return resultat;
}

// ---- Trimming -----------------------------------------------------------------------------

String clever_substitute_space(const String& texte, char c)
{
    // Trimming comes first so that the outer spaces do not turn into c: " a b " with '_' gives
    // "a_b".
    return substitute_char(sans_espaces_aux_bords(texte), ' ', c);
}

String cancel_begin_end_spaces(const String& texte)
{
    return sans_espaces_aux_bords(texte);
}

String bdelete(const String& texte)
{
    // The length test also keeps size() - 2 from wrapping around on a text shorter than two
    // characters.
    return texte.size() <= 2 ? String() : texte.substr(1, texte.size() - 2);
}

// ---- Searching and counting ---------------------------------------------------------------

bool contains(String texte, String motif)
{
    return find(std::move(texte), std::move(motif)) != -1;
}

bool contains_token(String texte, String jeton)
{
    // The first occurrence alone decides: "ab" in "ab1 ab" gives false. The character before the
    // token is not looked at.
    const int p = find(texte, jeton);
    if (p == -1)
        return false;
    const std::size_t q = static_cast<std::size_t>(p) + jeton.size();
    // A token that ends the text has no following character to read, and it counts as found.
    if (q >= texte.size())
        return true;
    const char c = texte[q];
    const bool alphanumerique = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                                || (c >= '0' && c <= '9');
    // Unlike est_lc, this test lets '_' and '@' follow the token but refuses the accented letters.
    return !alphanumerique && !lettre_accentuee(c);
}

int char_occurences(const String& texte, char c)
{
    return static_cast<int>(std::count(texte.begin(), texte.end(), c));
}

// ---- Records and tokens -------------------------------------------------------------------

// The text before position i, and in suite the text after it (suite may be the text
// itself); the whole text and an empty suite when there is no such position.
static String coupe_en_deux(const String& texte, std::size_t i, String& suite)
{
    if (i == String::npos) {
        // The text is copied before suite is cleared, because clearing suite empties texte when
        // both are the same object.
        String tout = texte;
        suite.clear();
        return tout;
    }
    // The first part is taken before suite is assigned, for the same reason. A separator in last
    // place makes i + 1 equal to the size, which substr accepts and turns into an empty suite.
    String avant = texte.substr(0, i);
    suite = texte.substr(i + 1);
    return avant;
}

// Passing the same variable as text and reste consumes a list record by record: "a/b/c" gives "a"
// and leaves "b/c".
String next_record(const String& texte, char separateur, String& reste)
{
    return coupe_en_deux(texte, texte.find(separateur), reste);
}

// Searches from the right, so "a/b/c" gives "a/b" and puts "c" in dernier. Without a separator the
// whole text is returned and dernier is empty.
String last_record(const String& texte, char separateur, String& dernier)
{
    return coupe_en_deux(texte, texte.rfind(separateur), dernier);
}

// Defines identifier characters for both substitute_token and next_Stringtoken. Accented letters
// are not among them.
bool est_lc(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
           || c == '_' || c == '@';
}

// The text is taken by value, so reste may point to the caller's own string and repeated calls can
// consume it. With a space as separator, " ab+c" yields "ab", then "+", then "c".
String next_Stringtoken(String texte, char separateur, String* reste)
{
    const std::size_t s = texte.find_first_not_of(separateur);
    // Nothing but separators, or an empty text, gives an empty token, which a caller can take as
    // the end.
    if (s == String::npos) {
        if (reste)
            reste->clear();
        return String();
    }
    std::size_t e = s + 1;
    // The separator is tested as well because it may itself be an identifier character, such as
    // '_'. Any other first character stays a token of its own.
    if (est_lc(texte[s]))
        while (e < texte.size() && texte[e] != separateur && est_lc(texte[e]))
            ++e;
    if (reste)
        *reste = texte.substr(e);
    return texte.substr(s, e - s);
}
