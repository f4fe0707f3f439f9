// texte_utf8.h — UTF-8 text, the grader's encoding, and the one other encoding it writes:
// whether bytes are UTF-8, and UTF-8 turned into ISO 8859-1. An exercise file's lines, a
// submission's name read from its folder, and what the grader writes (notes.csv, the
// feedback files, the report's lines) are UTF-8; the class report's PDF alone is ISO 8859-1,
// its font's encoding.
//
// The check and the conversion are one concern, kept together: both read the same
// sequences (a lead byte, then its continuation bytes), so that a reader sees side by side
// what the grader takes as UTF-8 and what each sequence becomes in the PDF.
//
// Guarantees: utf8_valide takes exactly the well-formed UTF-8 sequences: no overlong form,
// no surrogate (U+D800 to U+DFFF), nothing past U+10FFFF, no sequence cut short; ASCII, and
// the empty text, are UTF-8. en_latin1 takes any bytes and never fails: ASCII stays as it
// is, a character from U+0080 to U+00FF becomes its one byte, and any other sequence (a
// character outside ISO 8859-1, or bytes that are not UTF-8) becomes one "?".
#ifndef NOTATION_TEXTE_UTF8_H
#define NOTATION_TEXTE_UTF8_H

#include "Stringpp.h"

// True when the bytes are UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF).
bool utf8_valide(const String& texte);

// UTF-8 turned into ISO 8859-1 (the report's and the PDF font's encoding); a character
// outside it becomes "?".
String en_latin1(const String& texte);

#endif
