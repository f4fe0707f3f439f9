// Stringpp.h — the library's string type and its free functions over ISO 8859-1 byte strings.
//
// Numbers are 32 bits wide: a "long" here is a 32-bit signed value, an "unsigned" a
// 32-bit unsigned one, and the digit readers compute modulo 2^32 without notice.
// None of these functions reports an error: every input gives a defined result.
#ifndef BIBLIO_STRINGPP_H
#define BIBLIO_STRINGPP_H

#include <cstdint>
#include <string>

typedef std::string String;

// ---- Core conversions and cutting ---------------------------------------------------

// New NUL-terminated copy of the text (inner NUL bytes kept); release with delete[].
char* Stoa(const String& texte);
// Decimal text of a 32-bit unsigned value.
String unslong2S(uint32_t valeur);
// Decimal digits with an optional leading '-'; every other character counts as a digit
// worth its code minus '0' ('+5' is the digit -5 followed by 5).
int32_t Stol(String texte);
// Hexadecimal digits without prefix; other characters count as the digit 0.
uint32_t Stouhex(const String& texte);
// Binary digits without prefix; other characters add their code minus '0'.
uint32_t Stoubin(const String& texte);
// The first n characters (n <= 0 gives the empty text).
String my_before(String texte, int n);
// The characters from position n on; a negative n is taken as 0.
String my_after(const String& texte, int n);
// Position of the first occurrence of the pattern, or -1; the empty pattern is at 0.
int find(String texte, String motif);

// ---- Internal helpers ---------------------------------------------------------------

namespace stringpp_interne {
// A character taking part in arithmetic counts as a signed byte (128 to 255 are -128 to -1).
inline int code(char c)
{
    return static_cast<signed char>(c);
}
}

// ---- Numbers: writing ---------------------------------------------------------------

String long2S(int32_t valeur);
// Base 8 written with the letters 'A' (0) to 'H' (7).
String unslongbyS(uint32_t valeur);
// Fixed point with exactly that many decimals (none for <= 0); an exact half is dropped.
// Magnitudes of 2^31 and more are written in full; infinities give "inf" or "-inf", NaN "nan".
// More than 9 decimals are written as 9.
String dtoS(double valeur, int decimales);
// The 8 low bits as '0' and '1', most significant first.
String bin8toS(int valeur);
// Lower-case hexadecimal digits of the 4, 8, 16 or 32 low bits, zero-padded.
String hex1toS(int valeur);
String hex2toS(int valeur);
String hex4toS(int valeur);
String hex8toS(int32_t valeur);

// ---- Numbers: reading ---------------------------------------------------------------

// Same rules as Stol.
int Stoi(String texte);
// Stol's rules in 64 bits.
int64_t Stoll(String texte);
// Spaces, an optional '-', then digits up to any other character; decimals follow the last separator.
// Digits beyond the 9th decimal are ignored.
double Stod(String texte, char separateur);
// Hexadecimal digits read as a two's complement number of 4 bits per digit.
int32_t Stoshex(const String& texte);
// Binary digits read as a two's complement number whose first digit is the sign bit.
int32_t Stosbin(const String& texte);
// Stouhex of the text from the marker on when the marker occurs, Stol of the text otherwise.
int32_t Stoloruhex(const String& marqueur, const String& texte);
// Stouhex of the text before the marker, or Stol traced as "Decimal Conversion <value>" on std::cerr.
int32_t Stohex(const String& texte, const String& marqueur);

// ---- Numbers: checking --------------------------------------------------------------

bool checkuint(const String& texte);
// checkuint, after an optional leading '-'.
bool checkint(const String& texte);
bool beginbynumber(const String& texte);
// Always true; writes the line "checkdouble() a ecrire" on std::cerr.
bool checkdouble(const String& texte);
// Hexadecimal digits of either case only, the empty text included.
bool checkhex(const String& texte);
// Hexadecimal digits followed by a final lower-case 'h'.
bool checkhexintel(const String& texte);
// '0' and '1' only, the empty text included.
bool checkbin(const String& texte);

// ---- Text editing -------------------------------------------------------------------

// 'A' to 'Z' made lower case; every other byte unchanged.
String downcase(String texte);
// 'a' to 'z' made upper case; bytes of code 128 and above are dropped.
String upcase(String texte);
// As upcase, but é è ê, à â, ô, ç and code 140 become E, A, O, C and I.
String upcase_accent(String texte);
String ctoS(char c);
// The characters at positions debut to fin - 1 that lie inside the text.
// A negative start counts as 0.
String my_at(const String& texte, int debut, int fin);
String substitute_char(const String& texte, char c, char r);
String substitute_char(const String& texte, char c, const String& r);
// Every occurrence, left to right, without overlaps; the replacement is not rescanned.
// An empty pattern leaves the text unchanged.
String substitute_string(const String& texte, const String& motif, const String& remplacement);
// Occurrences not glued to an identifier character (est_lc) within the text still to scan.
// An empty token leaves the text unchanged.
String substitute_token(const String& texte, const String& jeton, const String& remplacement);
// Trimmed of spaces (code 32) at both ends, each inner space replaced by c.
String clever_substitute_space(const String& texte, char c);
// Trimmed of spaces (code 32) at both ends.
String cancel_begin_end_spaces(const String& texte);
// Without its first and last characters; 2 characters or fewer give the empty text.
String bdelete(const String& texte);
bool contains(String texte, String motif);
// The token's first occurrence is not followed by a letter, a digit, é è ê à â ô ç or code 140.
bool contains_token(String texte, String jeton);
int char_occurences(const String& texte, char c);
// The text before the first separator; reste (which may be the text) gets what follows it.
String next_record(const String& texte, char separateur, String& reste);
// The text before the last separator; dernier (which may be the text) gets what follows it.
String last_record(const String& texte, char separateur, String& dernier);
// '0' to '9', 'A' to 'Z', 'a' to 'z', '_' or '@'.
bool est_lc(char c);
// After leading separators, a run of identifier characters or one other character; *reste gets the rest.
// A null reste is allowed and receives nothing.
String next_Stringtoken(String texte, char separateur, String* reste);

// ---- Names and paths ----------------------------------------------------------------

// Cut at the last '.' after the last '/', unless that dot is followed by '\' or '/' or follows a '.'.
String supress_filename_extension(const String& nom);
// An ASCII letter, then ASCII letters, digits or '_', ending with a letter or a digit.
bool checkvarname(const String& texte);
// As checkvarname, but the first character may also be '_'.
bool checkvarname_with_pre_underscore(const String& texte);
// Codes 65-90, 97-122, 181, 192-214, 217-246, 249-253 and 255.
bool check_ISO_8859_1_alphabetical_letter(char c);
// Every '_' written as "\_".
String latex_String_filter(const String& texte);
// The current working directory (getcwd) with '/' separators.
// When getcwd fails or the path is longer than 1024 characters, the result is the empty text.
String my_current_directory();
// Target relative to base (empty: the current directory) by '/' components, traced on std::cerr.
// Paths that run out of components together ('a/b/' against 'a/b') give ".", after the "intermediaire: |" line.
String relative_directory_path(const String& cible, const String& base);

#endif
