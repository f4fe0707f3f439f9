"""Writes a class for bench/note: an exercise of 10 cases (the unsigned sum of the five bytes
at $0100 into $0110 and $0111, the last case on the output port), N submissions, one folder
per student as a course platform names them, mixing right programs and the usual mistakes,
and the shell loop a teacher would write to grade them with tarvik and tarvik-simu: per
submission and per case, one tarvik and one tarvik-simu, the output compared with grep.

    python3 bench/rendus.py DOSSIER N
"""
import os
import random
import sys

dossier, nombre = sys.argv[1], int(sys.argv[2])
hasard = random.Random(20261216)

JUSTE = """/* somme sans signe de cinq octets sur 16 bits */
        LOADI 0
        TAXH
        TAXL
        STORE $0110
        STORE $0111
boucle:
        LOAD $0110
        ADD $0100,X
        STORE $0110
        BNC suite:
        LOAD $0111
        ADDI 1
        STORE $0111
suite:
        TXLA
        ADDI 1
        TAXL
        CMPI 5
        BNE boucle:
        LOAD $0110
        STORE $FF00
fin:
        B fin:
END"""

# The mistakes, each with its share of the class (the rest are right).
ERREURS = [
    ("signe", 0.15, lambda s: s.replace("BNC suite:", "BGE suite:")),
    ("un de moins", 0.15, lambda s: s.replace("CMPI 5", "CMPI 4")),
    ("sans END", 0.10, lambda s: s[: s.rindex("\nEND")]),
    ("etiquette", 0.05, lambda s: s.replace("BNE boucle:", "BNE boucle")),
    ("sans sortie", 0.10, lambda s: s.replace("        STORE $FF00\n", "")),
    ("sans fin", 0.02, lambda s: s.replace("        B fin:", "        B boucle:")),
]

cas = []
for k in range(9):
    octets = [hasard.randrange(256) if k >= 3 else hasard.randrange(40) for _ in range(5)]
    cas.append((f"somme {k + 1}", 1 + k % 3, octets, sum(octets)))
octets = [1, 2, 3, 4, 5]
cas.append(("port de sortie", 2, octets, sum(octets)))

with open(os.path.join(dossier, "exercice.txt"), "w") as f:
    f.write("titre Somme sans signe de cinq octets\n")
    for nom, points, octets, somme in cas:
        f.write(f'cas "{nom}" {points}\n')
        f.write("  memoire $0100 : " + ", ".join(f"${o:02X}" for o in octets) + "\n")
        f.write("  pas 100000\n  fin arret\n")
        if nom == "port de sortie":
            f.write(f"  sortie {somme & 0xFF}\n")
        else:
            f.write(f"  attendu $0110 : ${somme & 0xFF:02X}, ${somme >> 8:02X}\n")

os.makedirs(os.path.join(dossier, "rendus"))
for e in range(nombre):
    source = JUSTE
    tirage = hasard.random()
    for _, part, faute in ERREURS:
        if tirage < part:
            source = faute(source)
            break
        tirage -= part
    rendu = os.path.join(dossier, "rendus", f"Etudiant {e:04d}_{100000 + e}_assignsubmission_file_")
    os.makedirs(rendu)
    with open(os.path.join(rendu, "somme.acc"), "w") as f:
        f.write(source)

# The teacher's loop: each case assembles and runs the submission again, and greps the end
# and the expected bytes (or the output port's line).
with open(os.path.join(dossier, "boucle.sh"), "w") as f:
    f.write("#!/bin/sh\n# tarvik and tarvik-simu per submission and per case, the output compared with grep.\n")
    f.write('tarvik=$1\nsimu=$2\ntravail=$(mktemp -d)\necho "nom,total" > notes_shell.csv\n')
    f.write('for rendu in rendus/*/; do\n  total=0\n')
    for nom, points, octets, somme in cas:
        valeurs = ",".join(str(o) for o in octets)
        if nom == "port de sortie":
            motif = f"^sortie \\${somme & 0xFF:02X} "
        else:
            motif = f"^\\$0110: {somme & 0xFF:02X} {somme >> 8:02X}$"
        f.write(f'  cp "$rendu"somme.acc "$travail/prog.acc"\n')
        f.write(f'  if (cd "$travail" && "$tarvik" prog.acc > /dev/null 2>&1 && "$simu" -s \'$0100:{valeurs}\' -p 100000 '
                f'-m \'$0110:2\' prog.bin > sortie.txt 2>&1) && grep -q "^arret a" "$travail/sortie.txt" '
                f'&& grep -q "{motif}" "$travail/sortie.txt"; then total=$((total + {points})); fi\n')
        f.write('  rm -f "$travail/prog.bin"\n')
    f.write('  nom=$(basename "$rendu")\n  echo "${nom%%_*},$total" >> notes_shell.csv\ndone\nrm -rf "$travail"\n')
