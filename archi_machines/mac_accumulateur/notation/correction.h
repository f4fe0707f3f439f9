// correction.h — one submission's source graded against an exercise's cases: assembled in
// memory (no file written anywhere), then every case run on one machine put back to the
// program's start before each; the result of each case, passed or failed with its reasons.
// Also the results' simple serialized form, in which a grading child hands them to the
// grader case by case (isolation.h).
//
// Reasons are French texts with the values (for the teacher), each with its kind, the same
// text without the student's values (for the class report's counts):
//   ne s'assemble pas : ERREUR ligne 3: etiquette "boucle:" deja definie!
//   octet a $0110 : attendu $96, obtenu $8C            (and "(et N autres octets faux)")
//   port de sortie : attendu 10 valeurs, obtenu 9       ("1 valeur", "0 valeur")
//   port de sortie : valeur 3 attendue $05, obtenue $07
//   limite de pas atteinte (100000 pas)
//   fin attendue : arret, obtenue : instruction invalide
//   plus de 200 pas : 245
//   registre A : attendu $0F, obtenu $0E               (X in 4 digits, the flags 0 or 1)
//   interdit : lecture_non_ecrite : pas 2, $0002 (ligne 3) : lecture de l'octet ...
//                                                      (genre "interdit : lecture_non_ecrite")
// Every case runs with the machine's run-time checks: their remarks are kept with the
// case's result, and fail it when the case forbids their check (interdit).
// The assembler and the machine share process-wide state: one grading at a time in a
// process (the grader runs each submission in a child of its own).
#ifndef NOTATION_CORRECTION_H
#define NOTATION_CORRECTION_H

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "exercice.h"

// Values of the output port kept for a case, at most, or as many as the case expects when it
// expects more (all of them are compared); further writes are counted only, so that a
// program writing in a loop costs a bounded memory.
const std::size_t sorties_gardees_max = 100000;

struct raison_echec {
    String genre;  // without the student's values: "octet faux a $0110"
    String texte;  // with them: "octet a $0110 : attendu $96, obtenu $8C"
};

// A remark of the run-time checks (verifications.h) on a case's run, passed or failed: its
// check's identifier, the instruction's and the byte's addresses (what tells two remarks
// apart from one case to the next), and its text with the source's lines (texte_remarque).
struct remarque_cas {
    String identifiant;
    uint16_t adresse = 0;
    uint16_t octet = 0;
    String texte;
};

struct resultat_cas {
    bool corrige = false;  // false until the case has its result
    bool reussi = false;
    std::vector<raison_echec> raisons;  // empty when passed
    std::vector<remarque_cas> remarques;  // the run's, in the order met
};

// A submission graded: when the source could not be graded at all (not read, not
// assembled, its child stopped), probleme says why and applies to each case without a
// result of its own.
struct correction_rendu {
    String fichier;     // the source's file name, when one was found
    String remarque;    // what was changed in the source before it was assembled, if anything
    raison_echec probleme;
    std::vector<resultat_cas> cas;  // one for each case of the exercise, in its order
};

// ---- Grading ----

// The kind of the problem of a source the assembler refuses (the page then assembles it again
// to show the assembler's message at its line).
const char* const genre_non_assemble = "ne s'assemble pas";

// The longest line of a source the grader assembles, in bytes.
const std::size_t longueur_ligne_max = 4096;

// A source's text (line ends '\n') made ready for the assembler, as an editor's saving
// leaves it: a UTF-8 byte order mark at its start skipped; blanks and line ends after the
// last END removed as the web page removes them (finir_par_end), remarque then saying so in
// one line ("blancs et fins de ligne apres END retires"). False with the reason, in valid UTF-8, when it cannot be assembled as it is: a
// CR line end alone ("fins de ligne CR seules (ligne 1) : ..."), a line longer than
// longueur_ligne_max ("ligne 2 trop longue : 20000 octets (4096 au plus)").
bool preparer_source(String& source, String& remarque, raison_echec& probleme);

// The source's text (line ends '\n') assembled in memory as tarvik would, its machine file
// loaded into programme. False with the reason ("ne s'assemble pas : " and the assembler's
// error on one line, message_sur_une_ligne, its warnings left out) when it does not assemble.
bool assembler_rendu(const String& source, programme_machine& programme, raison_echec& raison);

// One case run on the machine: the program installed (the machine back to its start), the
// case's bytes put, its input values and step limit, the run to its end, then every
// expectation compared. With the machine's checks on (machine_acc::verifier), their remarks
// are the result's, their texts with the lines of listing (null: addresses alone), and a
// remark of a check the case forbids fails it.
resultat_cas corriger_cas(machine_acc& machine, const programme_machine& programme, const cas_exercice& cas,
                          const listing_source* listing = nullptr);

// The same case in steps, for a caller that must stay live between them: the machine set
// for the case (program installed, bytes put, ports and limit), then run to its end at once
// or in pieces on the same fast path (machine_acc::executer_morceau: the same steps and the
// same end), then its result. The machine's ports are taken back when it is destroyed.
class cas_en_cours {
public:
    cas_en_cours(machine_acc& machine, const programme_machine& programme, const cas_exercice& cas);
    ~cas_en_cours();
    cas_en_cours(const cas_en_cours&) = delete;
    cas_en_cours& operator=(const cas_en_cours&) = delete;
    // Runs at most pas steps more (0: to the end); true once the run has met its end.
    bool avancer(uint64_t pas);
    // Once ended: the expectations compared, as corriger_cas gives them.
    resultat_cas resultat(const listing_source* listing) const;

private:
    struct ports;
    machine_acc& internal_machine;
    const cas_exercice& internal_cas;
    std::unique_ptr<ports> internal_ports;
    fin_execution internal_fin = fin_execution::aucune;
};

// Where a grading hands each of its results as soon as it is made: the remark on what was
// changed in the source, the problem that stops the grading (a source that cannot be
// assembled), each case's result in the order of the exercise.
class puits_correction {
public:
    virtual ~puits_correction() = default;
    virtual void remarque(const String& remarque) = 0;
    virtual void probleme(const raison_echec& probleme) = 0;
    virtual void cas(std::size_t numero, const resultat_cas& resultat) = 0;
};

// The whole source against every case: made ready (preparer_source), assembled, then each
// case run; each result handed to puits as soon as it is made, so that a grading stopped
// midway keeps what it did. The one grading of a source, that the grader's children run
// (correction_en_enregistrements) and that the one below gathers.
void corriger_source(const exercice& exercice, const String& source, puits_correction& puits);
// The same grading in slices of steps, for the web page, which checks a source on the
// exercise's visible cases and must stay live (and stoppable) while a case runs to a large
// step limit: made ready and assembled at construction (remark and problem handed to puits
// then), each case's result handed as its run ends. The exercise and puits must outlive it.
class correction_progressive {
public:
    correction_progressive(const exercice& exercice, const String& source, puits_correction& puits);
    ~correction_progressive();
    correction_progressive(const correction_progressive&) = delete;
    correction_progressive& operator=(const correction_progressive&) = delete;
    // Runs about pas steps more over the cases (0: every case to its end; a case that ends
    // at once counts one step); true when every case has its result, or when the source was
    // refused.
    bool avancer(uint64_t pas);

private:
    const exercice& internal_exercice;
    puits_correction& internal_puits;
    std::unique_ptr<programme_machine> internal_programme;
    std::unique_ptr<machine_acc> internal_machine;
    std::unique_ptr<listing_source> internal_listing;
    std::unique_ptr<cas_en_cours> internal_en_cours;
    std::size_t internal_suivant = 0;  // the next case without its result
};
// The same, its results gathered: every case failed with the problem when there is one.
correction_rendu corriger_source(const exercice& exercice, const String& source);

// Every case still without its result fails with the problem as its reason ("cas non
// corrige" when there is none).
void completer_correction(correction_rendu& correction);
// The points the submission has: each passed case's.
uint64_t points_obtenus(const exercice& exercice, const correction_rendu& correction);

// ---- Serialized form ----
// Records written one after the other, each whole in itself: a reader takes every whole
// record and stops at a cut one (a child stopped mid-write).

String coder_fichier(const String& nom_fichier);
String coder_remarque(const String& remarque);
String coder_probleme(const raison_echec& probleme);
String coder_cas(std::size_t numero, const resultat_cas& resultat);
// Reads the records into correction (whose cas holds one entry per case of the exercise,
// set by the records read); the number of whole records read. Records naming a case past
// the exercise's are ignored.
std::size_t decoder_correction(const String& octets, correction_rendu& correction);

// A grading's results made into records, each handed to envoyer as soon as it is made.
class correction_en_enregistrements : public puits_correction {
public:
    explicit correction_en_enregistrements(std::function<void(const String&)> envoyer)
        : internal_envoyer(std::move(envoyer))
    {
    }
    void remarque(const String& remarque) override { internal_envoyer(coder_remarque(remarque)); }
    void probleme(const raison_echec& probleme) override { internal_envoyer(coder_probleme(probleme)); }
    void cas(std::size_t numero, const resultat_cas& resultat) override { internal_envoyer(coder_cas(numero, resultat)); }

private:
    std::function<void(const String&)> internal_envoyer;
};

#endif
