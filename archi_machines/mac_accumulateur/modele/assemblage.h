// assemblage.h — the steps of every assembly, in one place: the parse (the scanner and the
// parser set up on a source), then what follows it (the warnings of ORG, the labels
// resolved, the size checked, the machine file's bytes); one assembly done in process on a
// source's text, its source errors caught, on which every reader of a source in process
// builds (the simulator's listing, the grader, and the run below); on it, the texts, the
// status and the files that the assembler's run would give, without touching any file and
// without ending the process; the assembler's message put on one line; and the blanks after
// a source's END, removed as the grader and the page remove them.
//
// The assembler's process-wide state (its line counter, the current parser, the image
// buffer) serves one assembly at a time, as in the program.
#ifndef MODELE_ASSEMBLAGE_H
#define MODELE_ASSEMBLAGE_H

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>

#include "acc.h"

// Runs the grammar on the source, the analysis trace going to trace. The program made at
// END, owned by the caller; null when the grammar gave up without a source error (the
// assembler's run then says "ERREUR de chargement du fichier"). A source error ends the
// process, or goes to the installed function (acc.h).
acc_tpen_fichier* analyser(std::istream& source, std::ostream& trace);
// The parses run by this process (analyser's calls), counted: what is said to assemble once
// is checked to parse once.
unsigned long analyses_faites();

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

// A source's text (line ends already read: '\n') parsed, then its program built, as one
// assembly in process: the analysis trace goes to trace, the warnings to avertissements;
// avant_resolution, when given, sees the program between the parse and the resolution of its
// labels (where a listing counts their values). Every source error ends here, in the result.
struct programme_assemble {
    // The program made at END, its labels resolved (its lines in the order of the source);
    // null when the grammar gave up (the run then says "ERREUR de chargement du fichier"),
    // or on a source error.
    std::unique_ptr<acc_tpen_fichier> programme;
    String machine;                      // the machine file's bytes, header included; empty without program
    std::optional<erreur_source> erreur;  // the source error that stopped the assembly
};
programme_assemble assembler_programme(const String& source, std::ostream& trace, std::ostream& avertissements,
                                       const std::function<void(const acc_tpen_fichier&)>& avant_resolution = {});

// The assembler's message on one line, as the simulator's listing and the grader show it: each
// of its lines without the spaces, tabs and CRs around it, the non-empty ones joined by one
// space ("ERREUR de syntaxe en ligne 2 : tentative de decodage de la chaine debutant par "x"
// peut-etre est-ce une etiquette ne finissant pas par ":" ?").
String message_sur_une_ligne(const String& message);

// A source as an editor's saving leaves it, made ready to assemble as the grader and the web
// page assemble it (the language wants nothing after END; tarvik itself takes the source as it
// is): when it ends with the word END (or end), the blanks and line ends after it are removed
// (blancs_retires then true, said by remarque_blancs_apres_end) and true is returned; false
// otherwise, the source kept as it is (the assembler will refuse it).
bool finir_par_end(String& source, bool& blancs_retires);
bool finir_par_end(String& source);
extern const char* const remarque_blancs_apres_end;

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
// The same texts and files from an assembly already done (assembler_programme), with what
// its trace and its warnings received: for a reader that wants more of the same assembly
// (the page's listing) without parsing the source again.
resultat_assemblage resultat_assemblage_de(const programme_assemble& assemble, const String& trace,
                                           const String& avertissements, const String& nom_base);

#endif
