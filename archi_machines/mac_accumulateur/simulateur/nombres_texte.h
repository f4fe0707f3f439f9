// nombres_texte.h — numbers as the project's texts write them and read them back: bytes,
// addresses and registers in hexadecimal (capitals, a fixed count of digits), numbers read
// in decimal or, after '$', in hexadecimal, or in decimal only. Every text that shows a
// value of the machine (the simulator, its window and page, the listing, the grader's
// feedback) and every reader of a number given as text (the command line's options, the
// exercise files, the grader's records) goes through here.
#ifndef SIMULATEUR_NOMBRES_TEXTE_H
#define SIMULATEUR_NOMBRES_TEXTE_H

#include <cstdint>

#include "Stringpp.h"

// The hexadecimal digits of the chiffres low nibbles of valeur, in capitals ("0A", "01FF").
String hexa(unsigned valeur, int chiffres);

// A number as the texts write it, read back: decimal, or hexadecimal after '$', from 0 to
// maximum (any maximum up to 2^64 - 1); false otherwise (a sign, a space, an empty text, a
// value past maximum, whatever its digits: nothing wraps on the way).
bool lire_nombre(const String& texte, uint64_t maximum, uint64_t& valeur);
// The same number in decimal only (what a count, a limit or a number of points is given
// in: "$" refused), from minimum to maximum; false otherwise.
bool lire_decimal(const String& texte, uint64_t minimum, uint64_t maximum, uint64_t& valeur);

#endif
