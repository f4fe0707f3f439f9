#!/usr/bin/env python3
"""Writes the benchmark sources.

  generer.py programme N DOSSIER   a teaching-style program of N lines for tarvik (prog.acc),
                                   and the same program for the two 6502 assemblers
                                   (prog.a65 for xa, prog.s for ca65 + ld65)
  generer.py etiquettes N FICHIER  N label definitions, then END (tarvik)
  generer.py blancs N FICHIER      one line of N blanks, then END (tarvik)

The program is made of blocks of counting loops that use every addressing mode (inherent,
immediate, direct, indirect through X), decimal, hexadecimal, binary and negative numbers,
labels defined and used forward and backward, comments and empty lines. The three sources
hold the same instructions and labels, each in its assembler's own syntax; lines left over
after the last whole block are comment lines, and the tarvik source ends with END.
"""
import sys

# One block: (tarvik line, 6502 line); "{k}" is the block number, "{e}" the label end
# (":" for tarvik and ca65, "" for xa). None: the line is the same comment for all three.
# No colon in comments: xa ends a statement at a colon, even inside a comment.
BLOC = [
    ("/* bloc {k}, boucle de comptage */", None),
    ("debut_{k}:", "debut_{k}{e}"),
    ("        LOADI 10          /* compteur */", "        LDA #10           ; compteur"),
    ("        STORE $0300", "        STA $0300"),
    ("boucle_{k}:", "boucle_{k}{e}"),
    ("        LOAD $0300", "        LDA $0300"),
    ("        SUBI 1", "        SBC #1"),
    ("        STORE $0300", "        STA $0300"),
    ("        LOAD 4,X", "        LDA 4,X"),
    ("        ADD %0101", "        ADC %0101"),
    ("        AND $00FF,X", "        AND $00FF,X"),
    ("        CMPI -1", "        CMP #$FF"),
    ("        BNE boucle_{k}:", "        BNE boucle_{k}"),
    ("        TAXL", "        TAX"),
    ("        B suite_{k}:", "        JMP suite_{k}"),
    ("suite_{k}:", "suite_{k}{e}"),
    ("", ""),
]


def programme(n, dossier):
    acc, xa, ca = [], [], []
    # The start address, then whole blocks while they fit before END.
    acc.append("        ORG $0200")
    xa.append("        * = $0200")
    ca.append("        .org $0200")
    k = 0
    while len(acc) + len(BLOC) + 1 <= n:
        for ligne_acc, ligne_6502 in BLOC:
            acc.append(ligne_acc.format(k=k))
            if ligne_6502 is None:
                commentaire = "; bloc {k}, boucle de comptage".format(k=k)
                xa.append(commentaire)
                ca.append(commentaire)
            else:
                xa.append(ligne_6502.format(k=k, e=""))
                ca.append(ligne_6502.format(k=k, e=":"))
        k += 1
    while len(acc) + 1 < n:
        acc.append("/* fin */")
        xa.append("; fin")
        ca.append("; fin")
    acc.append("END")
    # Nothing may follow END in a tarvik source, not even a line end.
    for nom, texte in (("prog.acc", "\n".join(acc)), ("prog.a65", "\n".join(xa) + "\n"),
                       ("prog.s", "\n".join(ca) + "\n")):
        with open(dossier + "/" + nom, "w") as f:
            f.write(texte)


def etiquettes(n, fichier):
    with open(fichier, "w") as f:
        f.write("".join("e%d:\n" % i for i in range(n)) + "END")


def blancs(n, fichier):
    with open(fichier, "w") as f:
        f.write(" " * n + "\nEND")


if __name__ == "__main__":
    sorte, n, cible = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    {"programme": programme, "etiquettes": etiquettes, "blancs": blancs}[sorte](n, cible)
