%{
// parse_acc.y — the grammar of the assembly language and the actions that build the program.
//
// Every reduction writes one trace line to the log. The engine reduces without reading the
// next token wherever the grammar allows it, so a number's or label's text is the token
// just shifted, and a line record carries the line counter right after its line end.
#include "parse_supl.h"

// Deep enough for this grammar, which never stacks more than six entries.
#define YYMAXDEPTH 200

#define TRACE(law, sublaw, texte) \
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
          pacc_parser->pmodule_parse = new acc_tpen_fichier(*$1);
          delete $1;
      }
    ;

programme
    : %empty {
          TRACE(1, 1, "generation liste vide ligne");
          $$ = new list_acc_tpe_ligne;
      }
    | programme ligne {
          TRACE(1, 2, "ajoute ligne liste");
          $1->push_back(*$2);
          delete $2;
          $$ = $1;
      }
    ;

ligne
    : instruction adresse TOKEN_NOUVLIGNE {
          TRACE(2, 1, "instruction");
          $$ = new acc_tpe_ligne(pacc_parser->numero_ligne(), ordre_instruction, $1, *$2);
          delete $2;
      }
    | directive adresse TOKEN_NOUVLIGNE {
          TRACE(2, 2, "directive");
          $$ = new acc_tpe_ligne(pacc_parser->numero_ligne(), ordre_directive, $1, *$2);
          delete $2;
      }
    | etiquette TOKEN_NOUVLIGNE {
          TRACE(2, 4, "ETIQUETTE");
          $$ = new acc_tpe_ligne(pacc_parser->numero_ligne(), ordre_etiquette, ordre_etiquette, *$1);
          delete $1;
      }
    | TOKEN_NOUVLIGNE {
          TRACE(2, 5, "LIGNE VIDE");
          $$ = new acc_tpe_ligne(pacc_parser->numero_ligne(), ordre_ligne_vide, ordre_ligne_vide, "");
      }
    ;

adresse
    : %empty                       { TRACE(3, 1, "aucune adresse"); $$ = new String; }
    | valeur                       { TRACE(3, 2, "adressage direct"); $$ = $1; }
    | valeur TOKEN_VIRGULE TOKEN_X {
          TRACE(3, 3, "adressage indirect");
          $$ = new String("X+" + *$1);
          delete $1;
      }
    | etiquette                    { TRACE(3, 4, "adressage direct"); $$ = $1; }
    ;

instruction
    : TOKEN_LOAD  { TRACE(4, 1, "instruction LOAD"); $$ = 0; }
    | TOKEN_LOADI { TRACE(4, 3, "instruction LOADI"); $$ = 1; }
    | TOKEN_STORE { TRACE(4, 2, "instruction STORE"); $$ = 2; }
    | TOKEN_TAXL  { TRACE(4, 4, "instruction TAXL"); $$ = 3; }
    | TOKEN_TAXH  { TRACE(4, 5, "instruction TAXH"); $$ = 4; }
    | TOKEN_TXLA  { TRACE(4, 6, "instruction TXLA"); $$ = 5; }
    | TOKEN_TXHA  { TRACE(4, 7, "instruction TXHA"); $$ = 6; }
    | TOKEN_XAXL  { TRACE(4, 8, "instruction XAXL"); $$ = 7; }
    | TOKEN_XAXH  { TRACE(4, 9, "instruction XAXH"); $$ = 8; }
    | TOKEN_MUL   { TRACE(4, 10, "instruction MUL"); $$ = 9; }
    | TOKEN_ADD   { TRACE(4, 10, "instruction ADD"); $$ = 11; }
    | TOKEN_ADDI  { TRACE(4, 13, "instruction ADDI"); $$ = 12; }
    | TOKEN_SUB   { TRACE(4, 11, "instruction SUB"); $$ = 13; }
    | TOKEN_SUBI  { TRACE(4, 14, "instruction SUBI"); $$ = 14; }
    | TOKEN_CMP   { TRACE(4, 11, "instruction CMP"); $$ = 15; }
    | TOKEN_CMPI  { TRACE(4, 11, "instruction CMPI"); $$ = 16; }
    | TOKEN_NEG   { TRACE(4, 12, "instruction NEG"); $$ = 17; }
    | TOKEN_AND   { TRACE(4, 15, "instruction AND"); $$ = 18; }
    | TOKEN_ANDI  { TRACE(4, 22, "instruction ANDI"); $$ = 19; }
    | TOKEN_OR    { TRACE(4, 16, "instruction OR"); $$ = 20; }
    | TOKEN_ORI   { TRACE(4, 23, "instruction ORI"); $$ = 21; }
    | TOKEN_XOR   { TRACE(4, 17, "instruction XOR"); $$ = 22; }
    | TOKEN_XORI  { TRACE(4, 24, "instruction XORI"); $$ = 23; }
    | TOKEN_NOT   { TRACE(4, 18, "instruction NOT"); $$ = 24; }
    | TOKEN_ASR   { TRACE(4, 19, "instruction ASR"); $$ = 25; }
    | TOKEN_LSR   { TRACE(4, 20, "instruction LSR"); $$ = 26; }
    | TOKEN_LSL   { TRACE(4, 21, "instruction LSL"); $$ = 27; }
    | TOKEN_BEQ   { TRACE(4, 25, "instruction BEQ"); $$ = 28; }
    | TOKEN_BNE   { TRACE(4, 26, "instruction BNE"); $$ = 29; }
    | TOKEN_BLT   { TRACE(4, 27, "instruction BLT"); $$ = 30; }
    | TOKEN_BLE   { TRACE(4, 28, "instruction BLE"); $$ = 31; }
    | TOKEN_BGE   { TRACE(4, 29, "instruction BGE"); $$ = 32; }
    | TOKEN_BGT   { TRACE(4, 30, "instruction BGT"); $$ = 33; }
    | TOKEN_BC    { TRACE(4, 31, "instruction BC"); $$ = 34; }
    | TOKEN_BNC   { TRACE(4, 32, "instruction BNC"); $$ = 35; }
    | TOKEN_BV    { TRACE(4, 33, "instruction BV"); $$ = 36; }
    | TOKEN_BNV   { TRACE(4, 34, "instruction BNV"); $$ = 37; }
    | TOKEN_B     { TRACE(4, 35, "instruction B"); $$ = 38; }
    | TOKEN_NOP   { TRACE(4, 36, "instruction NOP"); $$ = 39; }
    ;

directive
    : TOKEN_ORG { TRACE(5, 1, "directive ORG"); $$ = directive_org; }
    ;

valeur
    : TOKEN_NOMBRE {
          TRACE(6, 1, pacc_parser->plexer->YYText());
          $$ = new String(pacc_parser->plexer->YYText(), static_cast<std::size_t>(pacc_parser->plexer->YYLeng()));
      }
    ;

etiquette
    : TOKEN_ETIQUETTE {
          TRACE(7, 1, pacc_parser->plexer->YYText());
          $$ = new String(pacc_parser->plexer->YYText(), static_cast<std::size_t>(pacc_parser->plexer->YYLeng()));
      }
    ;

%%
