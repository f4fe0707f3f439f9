// parse_supl.h — the parser object, the token source, syntax errors and the analysis trace.
#ifndef MODELE_PARSE_SUPL_H
#define MODELE_PARSE_SUPL_H

#include <ostream>

#include "acc.h"
#include "lex_acc.h"

class class_acc_parser {
public:
    // Non-zero writes the trace; parse sets it to 1.
    int explain_param = 0;
    std::ostream* parse_os = nullptr;
    // The scanner the grammar reads from, owned by whoever runs the parse and set before it.
    accFlexLexer* plexer = nullptr;
    // The program made at END; whoever takes it owns it.
    acc_tpen_fichier* pmodule_parse = nullptr;

    // Runs the grammar on plexer with the trace going to f; 0 when the source was
    // accepted. A syntax error ends the process instead of returning. This object is the
    // current parser only while the grammar runs (and no longer once an exception leaves it).
    int parse(std::ostream& f);
    int numero_ligne();
    // The text of the scanner's current token: the token just read, empty at the end of input.
    String texte_jeton() const;

    // The operand of the line being read, in one slot of the parser: a line holds one
    // operand at most, and its record is made as soon as its line end is read, so the slot
    // serves every line and no operand is allocated. operande_jeton puts the current
    // token's text in it, operande_vide empties it; both return the slot.
    String* operande_jeton();
    String* operande_vide();
    // Makes the record of the line just read, in a one-record list of the parser, and
    // returns it; ajouter_ligne then moves that list node to the end of the program's lines,
    // so that a record is allocated once and never copied.
    acc_tpe_ligne* nouvelle_ligne(int tpe_ordre, int inst, const String& adresse);
    void ajouter_ligne(list_acc_tpe_ligne& lignes);
    // The program's lines as the grammar gathers them, empty at the start; the program made
    // at END takes them over. Held here, so that a parse left by an exception (a source
    // error in a program that goes on after it) leaves nothing allocated behind it.
    list_acc_tpe_ligne* lignes_programme() { return &internal_lignes; }

private:
    String internal_operande;
    list_acc_tpe_ligne internal_ligne;
    list_acc_tpe_ligne internal_lignes;
};

// The parser whose parse is running, null between parses.
extern class_acc_parser* pacc_parser;

int accparse();
int acclex();
// Reports the syntax error at the current token (msg is not used) and ends the process
// with status 1.
[[noreturn]] void accerror(const char* msg);
// One trace line, "law --> explication" or "law,sublaw --> explication", flushed at once.
void acc_debuger_law(int law, int sublaw, const char* explication, int explain, std::ostream& os);
// The same line as a text, with its line end, for a line whose explication is fixed: the
// grammar makes each such line once and writes it with ecrire_trace.
String ligne_trace(int law, int sublaw, const char* explication);

// Hands a trace line and its line end to the stream's buffer in one call, then flushes it.
// With the log's buffer the line end becomes CR LF and the flush hands the whole line to the
// system in one write, so that a run that stops leaves in the log every line written so far;
// any other stream gets the same bytes. A write error shows when the log is closed.
// Defined here and inlined where a line is written, as the log's flush is (flux_texte.cpp):
// each call left between the parser and the system's write costs more than its instructions
// for every line of the log, most likely a return mispredicted after the system call.
__attribute__((always_inline)) inline void envoyer_ligne(std::ostream& os, const char* ligne, std::size_t taille)
{
    std::streambuf* sortie = os.rdbuf();
    if (sortie == nullptr) {
        os.setstate(std::ios::badbit);
        return;
    }
    sortie->sputn(ligne, static_cast<std::streamsize>(taille));
    sortie->pubsync();
}

// Writes a line made by ligne_trace as acc_debuger_law writes its own: nothing when explain
// is 0, else the line, flushed at once. Inlined in the grammar's actions, which write most
// of the log's lines through it.
__attribute__((always_inline)) inline void ecrire_trace(const String& ligne, int explain, std::ostream& os)
{
    if (explain != 0)
        envoyer_ligne(os, ligne.data(), ligne.size());
}

#endif
