// acc.h — the program model of the accumulator machine: line records, programs, the
// instruction set, operand decoding, label resolution and the machine file.
#ifndef MODELE_ACC_H
#define MODELE_ACC_H

#include <array>
#include <cstdint>
#include <istream>
#include <list>
#include <ostream>

#include "Stringpp.h"
#include "list.h"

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
// The instruction set, one row per instruction number, in order. Visible to the compiler,
// so that the simulator derives its decoding from it at compile time.
inline constexpr ligne_instruction table_instructions[nombre_instructions] = {
    // number     mnemonic code inherent immediate
    {inst_load,  "LOAD",  0,  0, 0},
    {inst_loadi, "LOADI", 0,  0, 1},
    {inst_store, "STORE", 1,  0, 0},
    {inst_taxl,  "TAXL",  2,  1, 0},
    {inst_taxh,  "TAXH",  3,  1, 0},
    {inst_txla,  "TXLA",  4,  1, 0},
    {inst_txha,  "TXHA",  5,  1, 0},
    {inst_xaxl,  "XAXL",  6,  1, 0},
    {inst_xaxh,  "XAXH",  7,  1, 0},
    {inst_mul,   "MUL",   8,  0, 0},
    {inst_muli,  "MULI",  8,  0, 1},
    {inst_add,   "ADD",   9,  0, 0},
    {inst_addi,  "ADDI",  9,  0, 1},
    {inst_sub,   "SUB",   10, 0, 0},
    {inst_subi,  "SUBI",  10, 0, 1},
    {inst_cmp,   "CMP",   11, 0, 0},
    {inst_cmpi,  "CMPI",  11, 0, 1},
    {inst_neg,   "NEG",   12, 1, 0},
    {inst_and,   "AND",   13, 0, 0},
    {inst_andi,  "ANDI",  13, 0, 1},
    {inst_or,    "OR",    14, 0, 0},
    {inst_ori,   "ORI",   14, 0, 1},
    {inst_xor,   "XOR",   15, 0, 0},
    {inst_xori,  "XORI",  15, 0, 1},
    {inst_not,   "NOT",   16, 1, 0},
    {inst_asr,   "ASR",   17, 1, 0},
    {inst_lsr,   "LSR",   18, 1, 0},
    {inst_lsl,   "LSL",   19, 1, 0},
    {inst_beq,   "BEQ",   20, 0, 0},
    {inst_bne,   "BNE",   21, 0, 0},
    {inst_blt,   "BLT",   22, 0, 0},
    {inst_ble,   "BLE",   23, 0, 0},
    {inst_bge,   "BGE",   24, 0, 0},
    {inst_bgt,   "BGT",   25, 0, 0},
    {inst_bc,    "BC",    26, 0, 0},
    {inst_bnc,   "BNC",   27, 0, 0},
    {inst_bv,    "BV",    28, 0, 0},
    {inst_bnv,   "BNV",   29, 0, 0},
    {inst_b,     "B",     30, 0, 0},
    {inst_nop,   "NOP",   31, 1, 0},
};

// The columns of table_instructions, indexed by instruction number.
extern const std::array<int, nombre_instructions> internal_code;
extern const std::array<int, nombre_instructions> internal_inherent;
extern const std::array<int, nombre_instructions> internal_immediat;
// From this instruction on (the branches, and NOP) a label operand becomes the distance
// from the instruction to the label instead of the label's address.
const int premiere_instruction_relative = inst_beq;
// Addressing modes, in the low two bits of an instruction's first byte (its operation code
// times 4 plus the mode).
enum { mode_inherent = 0, mode_immediat = 1, mode_direct = 2, mode_indirect = 3 };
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

// The program's lines: a standard list, as callers build and read it.
typedef std::list<acc_tpe_ligne> list_acc_tpe_ligne;

// ---- Machine image --------------------------------------------------------------------
const int taille_image = 65536;
// A machine file begins with its length and its load address, two bytes each, high first.
const int taille_entete = 4;
// A machine file holds at most this many bytes, its four-byte header included.
const int taille_max_fichier_machine = 65535;
// A machine file's header as its first four bytes give it: the file's length, header
// included, then the load address, each high byte first. Read here only, by every reader.
struct entete_machine {
    uint32_t longueur;
    uint16_t adresse_chargement;
};
inline entete_machine lire_entete(const unsigned char* octets)
{
    return {static_cast<uint32_t>(octets[0] * 256u + octets[1]), static_cast<uint16_t>(octets[2] * 256u + octets[3])};
}
inline entete_machine lire_entete(const char* octets)
{
    return lire_entete(reinterpret_cast<const unsigned char*>(octets));
}
// "programme trop long : N octets pour 65535 au plus": a program past that size.
String message_trop_long(int taille);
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
    // Writes "WARNING: ORG apres la premiere instruction a la ligne N" and a line end to
    // erreurs for each ORG that follows an instruction (N the source line, as in the error
    // messages): such an ORG moves the labels after it but not the bytes, which follow the
    // bytes before it in the machine file.
    void avertir_org_apres_instructions(std::ostream& erreurs) const;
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

// The program counter after one line, as the label resolution counts: an instruction adds
// its size, ORG sets the counter, other lines leave it. A label's address is the counter
// at its definition.
int compte_ligne(const acc_tpe_ligne& ligne, int pc);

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

// A source error as it ends an assembly: its message as the standard error shows it, the
// source line it names (0 for an error of no line: a program too long, a scanner failure),
// and the exit status it gives (1; 2 for a failure of the scanner itself).
struct erreur_source {
    String message;
    int ligne;
    int statut;
};

// Writes the message and a line end to the standard error, shows it in a message box,
// and ends the process with status 1 once the box is closed; or, when a function is
// installed below, hands it the error instead. ligne is the source line the message names.
[[noreturn]] void erreur_fatale(const String& message, int ligne = 0);
// A failure of the scanner itself (a token too long, a failed read): handed to the installed
// function with status 2, if there is one; else it returns, and the scanner ends the process
// with status 2 as it always does.
void echec_scanner(const char* message);

// What a source error does in place of ending the process: a program that assembles a
// source for itself and goes on after its errors (an assembly in process, the simulator's
// listing) installs a function that throws, and catches. Null, the start, keeps the
// assembler's behaviour; if the function returns, the process ends as without it. Returns
// the function replaced.
typedef void (*fin_erreur_source)(const erreur_source& erreur);
fin_erreur_source installer_fin_erreur_source(fin_erreur_source fin);

#endif
