// acc.h — the program model of the accumulator machine: line records, programs, the
// instruction set, operand decoding, label resolution and the machine file.
#ifndef MODELE_ACC_H
#define MODELE_ACC_H

#include <array>
#include <istream>
#include <list>
#include <ostream>

#include "Stringpp.h"
#include "list.h"
#include "reserve_noeuds.h"

// ---- Instruction set ----------------------------------------------------------------
// The instruction numbers stored in internal_inst of an instruction line. inst_muli (10)
// is the immediate form of MUL: the scanner knows the word but no grammar rule makes it.
enum numero_instruction {
    inst_load, inst_loadi, inst_store, inst_taxl, inst_taxh, inst_txla, inst_txha, inst_xaxl,
    inst_xaxh, inst_mul, inst_muli, inst_add, inst_addi, inst_sub, inst_subi, inst_cmp,
    inst_cmpi, inst_neg, inst_and, inst_andi, inst_or, inst_ori, inst_xor, inst_xori,
    inst_not, inst_asr, inst_lsr, inst_lsl, inst_beq, inst_bne, inst_blt, inst_ble,
    inst_bge, inst_bgt, inst_bc, inst_bnc, inst_bv, inst_bnv, inst_b, inst_nop,
    nombre_instructions
};

// One row of the instruction set: its mnemonic, operation code (0 to 31), and whether it
// takes no operand byte (inherent) or one immediate byte. 0 in both flags: a memory
// instruction with a 16-bit operand.
struct ligne_instruction {
    numero_instruction numero;
    const char* mnemonique;
    int code;
    int inherent;
    int immediat;
};
// The instruction set, one row per instruction number, in order.
extern const ligne_instruction table_instructions[nombre_instructions];
// The columns of table_instructions, indexed by instruction number.
extern const std::array<int, nombre_instructions> internal_code;
extern const std::array<int, nombre_instructions> internal_inherent;
extern const std::array<int, nombre_instructions> internal_immediat;
// From this instruction on (the branches, and NOP) a label operand becomes the distance
// from the instruction to the label instead of the label's address.
const int premiere_instruction_relative = inst_beq;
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
    const String& adresse() const { return internal_adresse; }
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

// The program's lines; their nodes come from a reserve of their own (reserve_noeuds.h).
typedef std::list<acc_tpe_ligne, allocateur_noeuds<acc_tpe_ligne>> list_acc_tpe_ligne;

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

    // Copies the lines.
    explicit acc_tpen_fichier(list_acc_tpe_ligne& sequence_param);
    // Takes the lines over, leaving the list empty.
    explicit acc_tpen_fichier(list_acc_tpe_ligne&& sequence_param);
    // A copy starts with pc 0; an assignment copies pc too.
    acc_tpen_fichier(const acc_tpen_fichier& autre);
    acc_tpen_fichier& operator=(const acc_tpen_fichier& autre);

    // The lines, read in place (a caller that keeps them takes a copy).
    const list_acc_tpe_ligne& sequence() const { return internal_sequence; }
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

// The value of the label adr_chaine in the parallel lists (of the last equal name), or -1
// when it is not there. A walk through the lists: replace itself looks labels up by hashing.
int correspondance_etiquette(const String& adr_chaine, const list_String& lc, const list_int& lv);

// "ERREUR ligne " and the line number: how every message about a source line begins.
String erreur_ligne(int ligne);

// Writes the message and a line end to the standard error, shows it in a message box,
// and ends the process with status 1 once the box is closed.
[[noreturn]] void erreur_fatale(const String& message);

#endif
