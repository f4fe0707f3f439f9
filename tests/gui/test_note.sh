#!/bin/bash
# test_note.sh — tarvik-note -f driven in a private X server: the example class graded, its
# results written before the window, the class report in the library's viewer (its title,
# the table read back from the screen), the viewer's PDF export, and the end.
# Usage: test_note.sh CAS, with NOTE (tarvik-note) and CAPTURES (folder of kept
# screenshots) in the environment.
set -u
CAS=${1:?cas}
# Captures are named after the script and the case: cases of other scripts share names.
NOM_CAS=note.$CAS
: "${NOTE:?programme}" "${CAPTURES:?dossier des captures}"
source "$(dirname "$0")/outils_x.sh"
export TITRE_BOITES=tarvik-note

# Places in the viewer: x y w h.
readonly ZONE_TITRE="230 20 310 20"
readonly ZONE_ANNULER="40 430 70 50"
readonly ZONE_PDF="460 430 100 50"

cas_rapport() {
    local classe
    classe=$(cd "$(dirname "$0")/../../examples/classe" && pwd)
    cp -r "$classe" "$TRAVAIL/classe"
    (cd "$TRAVAIL/classe" && exec "$NOTE" -f exercice.txt rendus/* -o notes) >"$TRAVAIL/sortie" 2>"$TRAVAIL/erreurs" &
    PROGRAMME=$!
    suivre "$PROGRAMME"
    attendre "visionneuse" fenetre_visionneuse
    local visionneuse
    visionneuse=$(fenetre_visionneuse)
    # The results are there while the window is shown.
    cmp -s "$TRAVAIL/classe/notes/notes.csv" "$classe/notes.csv" || echec "notes.csv avant la fenetre"
    verifier_contient "titre" "$(zone_texte "$visionneuse" "$ZONE_TITRE")" "Somme sans signe"
    local texte
    texte=$(texte_fenetre "$visionneuse")
    verifier_contient "premiere ligne" "$texte" "correction de 12 rendus"
    verifier_contient "tableau" "$texte" "Aline Moreau"
    capture rapport "$visionneuse"
    cliquer_pour_boite "$visionneuse" "$ZONE_PDF"
    attendre "texte de la boite" boite_montre "generation du fichier tmp.pdf"
    fermer_boite "$BOITE" "generation du fichier tmp.pdf"
    qpdf --check "$TRAVAIL/classe/tmp.pdf" >"$TRAVAIL/qpdf" 2>&1 || { cat "$TRAVAIL/qpdf" >&2; echec "qpdf --check tmp.pdf"; }
    cliquer "$visionneuse" "$ZONE_ANNULER"
    attendre_fin
    verifier_egal "statut" "$STATUT" 0
    verifier_contient "sortie" "$(cat "$TRAVAIL/sortie")" "12 rendus corriges, moyenne 4.8 / 10"
    verifier_egal "erreurs" "$(cat "$TRAVAIL/erreurs")" ""
}

boite_montre() {
    DERNIER_LU=$(texte_fenetre "$BOITE")
    [[ $DERNIER_LU == *"$1"* ]]
}

preparer
outils_requis qpdf
demarrer_x
declare -F "cas_$CAS" >/dev/null || echec "cas inconnu"
"cas_$CAS"
echo "OK $CAS"
