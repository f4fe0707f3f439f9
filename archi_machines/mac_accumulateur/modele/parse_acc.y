%{
// parse_acc.y — the grammar of the assembly language and the actions that build the program.
//
// Every reduction writes one trace line to the log. The engine reduces without reading the
// next token wherever the grammar allows it, so a number's or label's text is the token
// just shifted, and a line record carries the line counter right after its line end.
// Operands and line records live in the parser object until the program takes the records
// over (parse_supl.h): a line costs one allocation, its record's list node.
#include <utility>

#include "parse_supl.h"

// Deep enough for this grammar, which never stacks more than six entries.
#define YYMAXDEPTH 200

// A trace line whose explication is fixed is made once, at its first use, with its line
// end, and handed to the log as it is; one that shows a token's text is made each time.
// TRACE takes a string literal only (a text that could change would not be seen again):
// anything else does not compile.
#define TRACE(law, sublaw, texte)                                                     \
    do {                                                                              \
        static const String ligne_fixe = ligne_trace(law, sublaw, "" texte);          \
        ecrire_trace(ligne_fixe, pacc_parser->explain_param, *pacc_parser->parse_os); \
    } while (0)
#define TRACE_JETON(law, sublaw, texte) \
    acc_debuger_law(law, sublaw, texte, pacc_parser->explain_param, *pacc_parser->parse_os)
%}

%code requires {
#include "acc.h"
}

%union {
    String* u_pstring;
    int u_int;
    double u_real;
    acc_tpe_ligne* u_pacc_tpe_ligne;
    list_String* u_string_pliste;
    list_acc_tpe_ligne* u_acc_tpe_ligne_pliste;
    acc_tpen_fichier* u_pacc_tpen_fichier;
}

%token TOKEN_NOUVLIGNE TOKEN_LOAD TOKEN_LOADI TOKEN_STORE TOKEN_TAXL TOKEN_TAXH TOKEN_TXLA
%token TOKEN_TXHA TOKEN_XAXL TOKEN_XAXH TOKEN_MUL TOKEN_MULI TOKEN_ADD TOKEN_ADDI TOKEN_SUB
%token TOKEN_SUBI TOKEN_CMP TOKEN_CMPI TOKEN_NEG TOKEN_AND TOKEN_ANDI TOKEN_OR TOKEN_ORI
%token TOKEN_XOR TOKEN_XORI TOKEN_NOT TOKEN_ASR TOKEN_LSR TOKEN_LSL TOKEN_BEQ TOKEN_BNE
%token TOKEN_BLT TOKEN_BLE TOKEN_BGE TOKEN_BGT TOKEN_BC TOKEN_BNC TOKEN_BV TOKEN_BNV TOKEN_B
%token TOKEN_NOP TOKEN_X TOKEN_VIRGULE TOKEN_ORG TOKEN_END TOKEN_COMMENTAIRE TOKEN_ETIQUETTE
%token TOKEN_NOMBRE TOKEN_OTHER

%type <u_acc_tpe_ligne_pliste> programme
%type <u_pacc_tpe_ligne> ligne
%type <u_pstring> adresse valeur etiquette
%type <u_int> instruction directive

%start entry

%%

entry
    : programme TOKEN_END {
          TRACE(0, 1, "parsing termine");
          // The program takes the lines over: the list is moved, not copied.
          pacc_parser->pmodule_parse = new acc_tpen_fichier(std::move(*$1));
      }
    ;

programme
    : %empty {
          TRACE(1, 1, "generation liste vide ligne");
          $$ = pacc_parser->lignes_programme();
      }
    | programme ligne {
          TRACE(1, 2, "ajoute ligne liste");
          // $2 is the parser's record of the line just read: its node moves into the list.
          pacc_parser->ajouter_ligne(*$1);
          $$ = $1;
      }
    ;

ligne
    : instruction adresse TOKEN_NOUVLIGNE {
          TRACE(2, 1, "instruction");
          $$ = pacc_parser->nouvelle_ligne(ordre_instruction, $1, *$2);
      }
    | directive adresse TOKEN_NOUVLIGNE {
          TRACE(2, 2, "directive");
          $$ = pacc_parser->nouvelle_ligne(ordre_directive, $1, *$2);
      }
    | etiquette TOKEN_NOUVLIGNE {
          TRACE(2, 4, "ETIQUETTE");
          $$ = pacc_parser->nouvelle_ligne(ordre_etiquette, ordre_etiquette, *$1);
      }
    | TOKEN_NOUVLIGNE {
          TRACE(2, 5, "LIGNE VIDE");
          $$ = pacc_parser->nouvelle_ligne(ordre_ligne_vide, ordre_ligne_vide, *pacc_parser->operande_vide());
      }
    ;

adresse
    : %empty                       { TRACE(3, 1, "aucune adresse"); $$ = pacc_parser->operande_vide(); }
    | valeur                       { TRACE(3, 2, "adressage direct"); $$ = $1; }
    | valeur TOKEN_VIRGULE TOKEN_X {
          TRACE(3, 3, "adressage indirect");
          $$ = &$1->insert(0, "X+");
      }
    | etiquette                    { TRACE(3, 4, "adressage direct"); $$ = $1; }
    ;

instruction
    : TOKEN_LOAD  { TRACE(4, 1, "instruction LOAD"); $$ = inst_load; }
    | TOKEN_LOADI { TRACE(4, 3, "instruction LOADI"); $$ = inst_loadi; }
    | TOKEN_STORE { TRACE(4, 2, "instruction STORE"); $$ = inst_store; }
    | TOKEN_TAXL  { TRACE(4, 4, "instruction TAXL"); $$ = inst_taxl; }
    | TOKEN_TAXH  { TRACE(4, 5, "instruction TAXH"); $$ = inst_taxh; }
    | TOKEN_TXLA  { TRACE(4, 6, "instruction TXLA"); $$ = inst_txla; }
    | TOKEN_TXHA  { TRACE(4, 7, "instruction TXHA"); $$ = inst_txha; }
    | TOKEN_XAXL  { TRACE(4, 8, "instruction XAXL"); $$ = inst_xaxl; }
    | TOKEN_XAXH  { TRACE(4, 9, "instruction XAXH"); $$ = inst_xaxh; }
    | TOKEN_MUL   { TRACE(4, 10, "instruction MUL"); $$ = inst_mul; }
    | TOKEN_ADD   { TRACE(4, 10, "instruction ADD"); $$ = inst_add; }
    | TOKEN_ADDI  { TRACE(4, 13, "instruction ADDI"); $$ = inst_addi; }
    | TOKEN_SUB   { TRACE(4, 11, "instruction SUB"); $$ = inst_sub; }
    | TOKEN_SUBI  { TRACE(4, 14, "instruction SUBI"); $$ = inst_subi; }
    | TOKEN_CMP   { TRACE(4, 11, "instruction CMP"); $$ = inst_cmp; }
    | TOKEN_CMPI  { TRACE(4, 11, "instruction CMPI"); $$ = inst_cmpi; }
    | TOKEN_NEG   { TRACE(4, 12, "instruction NEG"); $$ = inst_neg; }
    | TOKEN_AND   { TRACE(4, 15, "instruction AND"); $$ = inst_and; }
    | TOKEN_ANDI  { TRACE(4, 22, "instruction ANDI"); $$ = inst_andi; }
    | TOKEN_OR    { TRACE(4, 16, "instruction OR"); $$ = inst_or; }
    | TOKEN_ORI   { TRACE(4, 23, "instruction ORI"); $$ = inst_ori; }
    | TOKEN_XOR   { TRACE(4, 17, "instruction XOR"); $$ = inst_xor; }
    | TOKEN_XORI  { TRACE(4, 24, "instruction XORI"); $$ = inst_xori; }
    | TOKEN_NOT   { TRACE(4, 18, "instruction NOT"); $$ = inst_not; }
    | TOKEN_ASR   { TRACE(4, 19, "instruction ASR"); $$ = inst_asr; }
    | TOKEN_LSR   { TRACE(4, 20, "instruction LSR"); $$ = inst_lsr; }
    | TOKEN_LSL   { TRACE(4, 21, "instruction LSL"); $$ = inst_lsl; }
    | TOKEN_BEQ   { TRACE(4, 25, "instruction BEQ"); $$ = inst_beq; }
    | TOKEN_BNE   { TRACE(4, 26, "instruction BNE"); $$ = inst_bne; }
    | TOKEN_BLT   { TRACE(4, 27, "instruction BLT"); $$ = inst_blt; }
    | TOKEN_BLE   { TRACE(4, 28, "instruction BLE"); $$ = inst_ble; }
    | TOKEN_BGE   { TRACE(4, 29, "instruction BGE"); $$ = inst_bge; }
    | TOKEN_BGT   { TRACE(4, 30, "instruction BGT"); $$ = inst_bgt; }
    | TOKEN_BC    { TRACE(4, 31, "instruction BC"); $$ = inst_bc; }
    | TOKEN_BNC   { TRACE(4, 32, "instruction BNC"); $$ = inst_bnc; }
    | TOKEN_BV    { TRACE(4, 33, "instruction BV"); $$ = inst_bv; }
    | TOKEN_BNV   { TRACE(4, 34, "instruction BNV"); $$ = inst_bnv; }
    | TOKEN_B     { TRACE(4, 35, "instruction B"); $$ = inst_b; }
    | TOKEN_NOP   { TRACE(4, 36, "instruction NOP"); $$ = inst_nop; }
    ;

directive
    : TOKEN_ORG { TRACE(5, 1, "directive ORG"); $$ = directive_org; }
    ;

valeur
    : TOKEN_NOMBRE {
          $$ = pacc_parser->operande_jeton();
          TRACE_JETON(6, 1, $$->c_str());
      }
    ;

etiquette
    : TOKEN_ETIQUETTE {
          $$ = pacc_parser->operande_jeton();
          TRACE_JETON(7, 1, $$->c_str());
      }
    ;

%%
