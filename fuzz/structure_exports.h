// structure_exports.h — the structure of a report's exports, checked from their bytes alone:
// what a reader needs to find its way in them, whatever the report held.
//
// Each function gives the empty text for a well-formed export, otherwise what is wrong
// first, with its byte offset.
// - Every export: each line ends with CR LF (no LF alone).
// - PDF and PostScript: every string is closed, outside comments: "(" opens one, ")" closes
//   it, "(" inside nests, a backslash takes the next byte as it is; no ")" outside a string.
// - PDF: "startxref" at the end gives the offset of "xref"; every entry of its table in use
//   gives the offset of its own object's "N 0 obj" line; every object that has a stream
//   gives its /Length as the bytes between the line end after "stream" and the one before
//   "endstream"; the file ends with "%%EOF".
// - Text: one line per report line.
#ifndef FUZZ_STRUCTURE_EXPORTS_H
#define FUZZ_STRUCTURE_EXPORTS_H

#include <cstddef>
#include <vector>

#include "Stringpp.h"

String defaut_pdf(const String& pdf);
String defaut_postscript(const String& postscript);
String defaut_texte(const String& texte, std::size_t lignes_rapport);

// The report's lines exported as the viewer exports them (one printing filter for the PDF,
// then the PostScript; the text filter), each export written in memory and checked: empty
// when all three are well formed, else the first fault, after the export's kind ("pdf : ").
String defaut_exports(std::vector<String>& lignes);

#endif
