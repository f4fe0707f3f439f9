// assemblage.h — the steps of every assembly, in one place: the parse (the scanner and the
// parser set up on a source), then what follows it (the warnings of ORG, the labels
// resolved, the size checked, the machine file's bytes); and a whole assembly done in
// process on a source's text, with the texts, the status and the files that the assembler's
// run would give, without touching any file and without ending the process.
//
// The assembler's process-wide state (its line counter, the current parser, the image
// buffer) serves one assembly at a time, as in the program.
#ifndef MODELE_ASSEMBLAGE_H
#define MODELE_ASSEMBLAGE_H

#include <istream>
#include <ostream>

#include "acc.h"

// Runs the grammar on the source, the analysis trace going to trace. The program made at
// END, owned by the caller; null when the grammar gave up without a source error (the
// assembler's run then says "ERREUR de chargement du fichier"). A source error ends the
// process, or goes to the installed function (acc.h).
acc_tpen_fichier* analyser(std::istream& source, std::ostream& trace);

// After the parse: the warnings of an ORG after the first instruction written to
// avertissements, the labels resolved, the program refused when its machine file would pass
// 65535 bytes ("ERREUR programme trop long : ..."), then the machine file's bytes. Errors
// go as analyser's do.
String construire_machine(acc_tpen_fichier& programme, std::ostream& avertissements);

// While it lives, source errors throw the erreur_source they carry instead of ending the
// process (the scanner's own failures included, with status 2); the function installed
// before is put back when it ends.
class erreurs_en_exception {
public:
    erreurs_en_exception();
    ~erreurs_en_exception();
    erreurs_en_exception(const erreurs_en_exception&) = delete;
    erreurs_en_exception& operator=(const erreurs_en_exception&) = delete;

private:
    fin_erreur_source internal_precedente;
};

// Texts of the run, shared by the program and the assembly in process: "generation de "
// before the machine file's name, "ERREUR de chargement du fichier : " before the base name
// when the grammar gave up.
extern const char* const message_generation;
extern const char* const message_chargement;

// What the assembler's run gives for a source, as the program would give it.
struct resultat_assemblage {
    // The exit status: 0 (a machine file made, or the grammar gave up), 1 a source error, 2
    // a failure of the scanner.
    int statut = 0;
    // The standard output's text: "generation de NOM.bin" and a line end when made.
    String sortie;
    // The standard error's text: the warnings, then the error's message, each with its line
    // end.
    String erreurs;
    // The source line that the error names, counted from 1; 0 without error, or for an
    // error of no line (a program too long, a scanner failure).
    int ligne_erreur = 0;
    // The log's bytes, CR LF line ends, as far as the analysis went.
    String log;
    // The machine file's bytes, header included; empty when none is made.
    String machine;
};

// Assembles the source's text (line ends already read: '\n'), its files named from
// nom_base as the program names them (nom_base + ".bin" in the output's text). Nothing is
// written anywhere and every error ends here, in the result.
resultat_assemblage assembler_en_memoire(const String& source, const String& nom_base);

#endif
