#!/usr/bin/env python3
"""Writes the simulator benchmark's programs, each for tarvik-simu (prog.acc, to assemble
with tarvik) and for sim65 (prog.s, to assemble and link with cl65 -t sim6502), with the
count of 6502 instructions the second runs (instructions.txt, its start-up code aside).

  simulation.py comptage DOSSIER   nested counting loops of about 100 million instructions
  simulation.py court DOSSIER      a program of 30 lines that runs a few hundred steps

The counting loops are the same on both machines: an inner loop of two instructions (take
one from a counter, branch while not zero) run 256 times, inside a middle loop run 256
times, inside two outer loops of 252 and 3 turns whose counters are in memory. The
accumulator machine counts with A and memory, the 6502 with X, Y and memory. Each program
then stops: a branch to itself, or a return from main (status 0).
"""
import sys

EXTERNE, PLUS_EXTERNE = 252, 3


def comptage(dossier):
    acc = [
        "/* boucles de comptage imbriquees : 3 x 252 x 256 x 256 tours */",
        "        LOADI %d" % PLUS_EXTERNE,
        "        STORE $0081",
        "dehors:",
        "        LOADI %d" % EXTERNE,
        "        STORE $0080",
        "externe:",
        "        LOADI 0",
        "        STORE $0082",
        "milieu:",
        "        LOADI 0",
        "interne:",
        "        SUBI 1",
        "        BNE interne:",
        "        LOAD $0082",
        "        SUBI 1",
        "        STORE $0082",
        "        BNE milieu:",
        "        LOAD $0080",
        "        SUBI 1",
        "        STORE $0080",
        "        BNE externe:",
        "        LOAD $0081",
        "        SUBI 1",
        "        STORE $0081",
        "        BNE dehors:",
        "fin:",
        "        B fin:",
        "END",
    ]
    s = [
        "; boucles de comptage imbriquees : 3 x 252 x 256 x 256 tours",
        "        .export _main",
        "_main:",
        "        lda #%d" % PLUS_EXTERNE,
        "        sta $81",
        "dehors: lda #%d" % EXTERNE,
        "        sta $80",
        "externe:",
        "        ldy #0",
        "milieu: ldx #0",
        "interne:",
        "        dex",
        "        bne interne",
        "        dey",
        "        bne milieu",
        "        dec $80",
        "        bne externe",
        "        dec $81",
        "        bne dehors",
        "        lda #0",
        "        tax",
        "        rts",
    ]
    # The 6502 instructions: per middle turn ldx, the inner loop, dey, bne; per outer turn
    # ldy, the middle loop, dec, bne; then the outermost loop the same way.
    milieu = 1 + 256 * 2 + 2
    externe = 1 + 256 * milieu + 2
    dehors = 2 + EXTERNE * externe + 2
    ecrire(dossier, acc, s, 2 + PLUS_EXTERNE * dehors + 3)


def court(dossier):
    acc = ["/* programme court : trois boucles de 10 tours */"]
    s = ["; programme court : trois boucles de 10 tours", "        .export _main", "_main:"]
    for k in range(3):
        acc += ["        LOADI 10", "        STORE $0300", "boucle_%d:" % k, "        LOAD $0300",
                "        SUBI 1", "        STORE $0300", "        BNE boucle_%d:" % k, "/* boucle %d faite */" % k]
        s += ["        lda #10", "        sta $0300", "boucle_%d:" % k, "        dec $0300",
              "        lda $0300", "        cmp #0", "        bne boucle_%d" % k, "; boucle %d faite" % k]
    acc += ["fin:", "        B fin:"]
    s += ["        lda #0", "        tax", "        rts"]
    while len(acc) < 29:
        acc.insert(1, "/* ... */")
    while len(s) < 30:
        s.insert(1, "; ...")
    ecrire(dossier, acc + ["END"], s, 3 * (2 + 10 * 4) + 3)


def ecrire(dossier, acc, s, instructions_6502):
    # Nothing may follow END in a tarvik source, not even a line end.
    with open(dossier + "/prog.acc", "w") as f:
        f.write("\n".join(acc))
    with open(dossier + "/prog.s", "w") as f:
        f.write("\n".join(s) + "\n")
    with open(dossier + "/instructions.txt", "w") as f:
        f.write("%d\n" % instructions_6502)


if __name__ == "__main__":
    {"comptage": comptage, "court": court}[sys.argv[1]](sys.argv[2])
