// acc.h — the program model of the accumulator machine: line records, programs, the
// instruction set, operand decoding, label resolution and the machine file.
#ifndef MODELE_ACC_H
#define MODELE_ACC_H

#include <istream>
#include <list>
#include <ostream>

#include "Stringpp.h"
#include "list.h"

// ---- Instruction set ----------------------------------------------------------------
// Indexed by instruction number 0 to 39 (LOAD 0 ... NOP 39; 10 is the immediate form of
// MUL, which no source line produces). An instruction with 0 in both flags is a memory
// instruction with a 16-bit operand.
const int nombre_instructions = 40;
extern const int internal_code[nombre_instructions];
extern const int internal_inherent[nombre_instructions];
extern const int internal_immediat[nombre_instructions];
// From this instruction number on (the branches, and NOP) a label operand becomes the
// distance from the instruction to the label instead of the label's address.
const int premiere_instruction_relative = 28;
// Size in bytes: 1 for an inherent instruction, 2 for an immediate one, 3 otherwise.
int taille_instruction(int inst);

// Kinds of line (internal_tpe_ordre).
enum { ordre_instruction = 0, ordre_directive = 1, ordre_ligne_vide = 2, ordre_etiquette = 3 };
// The only directive number.
const int directive_org = 0;

// ---- Line record ----------------------------------------------------------------------
// One meaningful source line. The line number is the scanner's count right after the
// line's end, so one ahead of the source line; messages print it minus one. Labels are
// stored with their colon, both where defined and where used.
class acc_tpe_ligne {
public:
    acc_tpe_ligne(int num_ligne, int tpe_ordre_param, int inst_param, const String& adresse_param);

    int num_ligne() const { return internal_num_ligne; }
    int tpe_ordre() const { return internal_tpe_ordre; }
    int inst() const { return internal_inst; }
    String adresse() const { return internal_adresse; }
    void tpe_ordre(int v) { internal_tpe_ordre = v; }
    void inst(int v) { internal_inst = v; }
    void adresse(const String& s) { internal_adresse = s; }
    // Stores the decimal text of v taken as unsigned 32 bits (-6 gives "4294967290"),
    // which adresse_binaire reads back as v.
    void adresse(int v);

    // 1 when the operand names a label (its last character is ':'), else 0.
    int adresse_est_etiquette() const;
    // The operand's value ("X+" marks an indirect operand and sets *pindirecte to 1;
    // '$' hexadecimal, '%' binary, otherwise decimal). An empty operand is worth 0.
    int adresse_binaire(int* pindirecte) const;

    friend bool operator==(const acc_tpe_ligne& a, const acc_tpe_ligne& b);

private:
    int internal_num_ligne;
    int internal_tpe_ordre;
    int internal_inst;
    String internal_adresse;
};

bool operator==(const acc_tpe_ligne& a, const acc_tpe_ligne& b);
bool operator!=(const acc_tpe_ligne& a, const acc_tpe_ligne& b);
// "ligne N TPE ORDRE:T INST:I ADRESSE:A " with no line end.
std::ostream& operator<<(std::ostream& os, const acc_tpe_ligne& r);

typedef std::list<acc_tpe_ligne> list_acc_tpe_ligne;

// ---- Machine image --------------------------------------------------------------------
const int taille_image = 65536;
// A machine file holds at most this many bytes, its four-byte header included.
const int taille_max_fichier_machine = 65535;
// The image of the last machine file built, shared by every program.
extern char fichier[taille_image];

// ---- Program --------------------------------------------------------------------------
class acc_tpen_fichier {
public:
    // Working counter of replace and put_machine.
    int pc;

    explicit acc_tpen_fichier(list_acc_tpe_ligne& sequence_param);
    // A copy starts with pc 0; an assignment copies pc too.
    acc_tpen_fichier(const acc_tpen_fichier& autre);
    acc_tpen_fichier& operator=(const acc_tpen_fichier& autre);

    list_acc_tpe_ligne sequence() const { return internal_sequence; }
    void sequence(const list_acc_tpe_ligne& l) { internal_sequence = l; }

    // Replaces every label operand of the instruction lines by its address (by the
    // distance from the instruction for the branches and NOP). Ends the process with
    // status 1 on a label defined twice or never.
    void replace();
    // Length of the machine file of this program, header included (may exceed 65535).
    int taille_machine() const;
    // Builds the image in fichier and writes the machine file to f, byte for byte. The
    // caller refuses programs whose taille_machine exceeds 65535 first; bytes beyond that
    // limit are never stored.
    void put_machine(std::ostream& f);
    // Loads a machine file into the 65536-byte buffer at its load address; bytes that
    // would fall past the buffer's end are dropped. Returns the count of bytes stored.
    unsigned read_machine(std::istream& f, char* fichier);

    friend bool operator==(const acc_tpen_fichier& a, const acc_tpen_fichier& b);

private:
    list_acc_tpe_ligne internal_sequence;
};

// Compares the sequences only, not pc.
bool operator==(const acc_tpen_fichier& a, const acc_tpen_fichier& b);
bool operator!=(const acc_tpen_fichier& a, const acc_tpen_fichier& b);
// "compteur programme: PC", a line end, "(" the records separated by ", " ")", a line end.
std::ostream& operator<<(std::ostream& os, const acc_tpen_fichier& p);

// The value of the label adr_chaine in the parallel lists, or -1 when it is not there.
// The lists are read in place: resolution looks up every label operand of the program.
int correspondance_etiquette(const String& adr_chaine, const list_String& lc, const list_int& lv);

// Writes the message and a line end to the standard error, shows it in a message box,
// and ends the process with status 1 once the box is closed.
[[noreturn]] void erreur_fatale(const String& message);

#endif
