" Vim syntax file
" Language: assembly of the teaching accumulator machine (tarvik, *.acc)
"
" Mnemonics and words are written all in capitals or all in lower case ('Load' is no
" mnemonic). A name followed by ':' is a label, where it is defined and where it is used,
" even when the name is a mnemonic ('LOAD:'). Numbers are decimal ('12', '-12'),
" hexadecimal ('$1F') or binary ('%0101'). A comment runs from '/*' to the last '*/' of
" its line.
if exists("b:current_syntax")
  finish
endif

syn case match
" ':' belongs to words, so that 'LOAD:' and '5:' are labels and not a mnemonic or a number.
syn iskeyword @,48-57,_,:

syn keyword tarvikInstruction LOAD LOADI STORE TAXL TAXH TXLA TXHA XAXL XAXH MUL ADD ADDI
syn keyword tarvikInstruction SUB SUBI CMP CMPI NEG AND ANDI OR ORI XOR XORI NOT ASR LSR LSL NOP
syn keyword tarvikInstruction load loadi store taxl taxh txla txha xaxl xaxh mul add addi
syn keyword tarvikInstruction sub subi cmp cmpi neg and andi or ori xor xori not asr lsr lsl nop
syn keyword tarvikBranchement BEQ BNE BLT BLE BGE BGT BC BNC BV BNV B
syn keyword tarvikBranchement beq bne blt ble bge bgt bc bnc bv bnv b
syn keyword tarvikDirective ORG END org end
syn keyword tarvikRegistre X x
" MULI is known to the scanner but has no form in the language.
syn keyword tarvikInconnu MULI muli

syn match tarvikNombre "[$%-]\=\<\x\+\>"
syn match tarvikEtiquette "\<\w\+:"
syn match tarvikCommentaire "/\*.*\*/"

hi def link tarvikInstruction Statement
hi def link tarvikBranchement Conditional
hi def link tarvikDirective PreProc
hi def link tarvikRegistre Type
hi def link tarvikInconnu Error
hi def link tarvikNombre Number
hi def link tarvikEtiquette Label
hi def link tarvikCommentaire Comment

let b:current_syntax = "tarvik"
