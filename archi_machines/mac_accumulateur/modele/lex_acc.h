// lex_acc.h — the scanner of the assembly language: the class accFlexLexer and its globals.
#ifndef MODELE_LEX_ACC_H
#define MODELE_LEX_ACC_H

#ifndef __FLEX_LEXER_H
#define yyFlexLexer accFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

// 1 plus the count of line feeds delivered so far; constructing a scanner resets it to 1.
extern int acclineno;
// The characters matched by the rules of every scanner so far, blanks and comments
// included: where a scanner's last token ends, counted from where it was before.
extern long acccolonne;
// acclineno, read by the parser and the error reports.
int lineno();
// 1: the end of the source stream is the end of input.
int accwrap();

#endif
