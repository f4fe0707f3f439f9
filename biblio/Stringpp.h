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

#endif
