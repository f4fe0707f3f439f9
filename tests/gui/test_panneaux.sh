#!/bin/bash
# test_panneaux.sh — the simulator panels, the drawing sheet and the wait form in a private X server: the test program essai_panneaux and the example programs feu_tricolore and figures, read back from their output, pixels and OCR.
# Usage: test_panneaux.sh CAS, with ESSAI, FEU, FIGURES (the programs) and CAPTURES (folder of kept screenshots) in the environment.
set -u
NOM_CAS=${1:?cas}
: "${ESSAI:?programme d essai}" "${FEU:?feu_tricolore}" "${FIGURES:?figures}" "${CAPTURES:?dossier des captures}"
source "$(dirname "$0")/outils_x.sh"

readonly TITRE_ENTREES="Inputs Pannel"
readonly TITRE_SORTIES="Outputs"
# Colours as RRGGBB: the lamps' blue (1), yellow (0) and red (other values), the grey of
# a lamp never evaluated (also the panel's background, where no lamp is shown).
readonly BLEU=0000FF JAUNE=FFFF00 ROUGE=FF0000 GRIS=C0C0C0 BLANC=FFFFFF

# Places in the input panel, x y w h, for a panel h pixels high placed at x0.
bouton_go() { echo "$(($1 + 180)) $(($2 - 30)) 60 20"; }
bouton_init() { echo "$(($1 + 10)) $(($2 - 30)) 60 20"; }
bouton_quit() { echo "$(($1 + 330)) $(($2 - 30)) 60 20"; }
# Entry i of the check lists: rows of 16 pixels inside the lists' 2-pixel frame.
ligne_signal() { echo "$(($1 + 30)) $((32 + 16 * ($2 - 1))) 100 16"; }
ligne_collant() { echo "$(($1 + 230)) $((32 + 16 * ($2 - 1))) 100 16"; }
# The middle of lamp r of an output panel placed at x0.
lampe() { echo "$(($1 + 12)) $((40 + 16 * $2))"; }

# Left edge of a window on the screen.
abscisse() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p'; }
# The panels open under the pointer, one over the other, and the programs then move the
# outputs aside: clicks wait for it.
cote_a_cote() { (($(abscisse "$2") >= $(abscisse "$1") + 400)); }

# essai ARGUMENTS... : starts the test program with its panels in their own windows (input
# 400 x 300, outputs 240 x 400) and sets ENTREES and SORTIES.
essai() {
    lancer "$TRAVAIL" "$ESSAI" "$@"
    attendre_fenetre "$TITRE_ENTREES"
    ENTREES=$FENETRE
    attendre_fenetre "$TITRE_SORTIES"
    SORTIES=$FENETRE
    attendre "programme pret" grep -qx pret "$TRAVAIL/sortie"
    attendre "panneaux cote a cote" cote_a_cote "$ENTREES" "$SORTIES"
}

# After each return of check the program prints four lines, the last one "page P".
pas_rendus() { grep -c '^page' "$TRAVAIL/sortie"; }
au_moins_pas() { (($(pas_rendus) >= $1)); }
# pas_attendu N TEXTE : waits for the Nth return of check and compares its four lines,
# joined by " | ".
pas_attendu() {
    attendre "retour $1 de check" au_moins_pas "$1"
    verifier_egal "retour $1 de check" "$(grep -A3 '^[A-Z]' "$TRAVAIL/sortie" | grep -v '^--' |
        sed -n "$((4 * $1 - 3)),$((4 * $1))p" | paste -sd '|' | sed 's/|/ | /g')" "$2"
}

# lampes_montrent FENETRE X0 COULEUR... : the lamps from row 0 show these colours.
lampes_montrent() {
    local fenetre=$1 x0=$2 r=0 points=()
    shift 2
    for ((r = 0; r < $#; r++)); do
        points+=("$(lampe "$x0" "$r")")
    done
    DERNIER_LU=$(pixels "$fenetre" "${points[@]}")
    [[ $DERNIER_LU == "$*" ]]
}
attendre_lampes() {
    local fenetre=$1 x0=$2
    shift 2
    attendre "lampes $*" lampes_montrent "$fenetre" "$x0" "$@"
}

# Output names are "sortie" and a number.
readonly CARACTERES_NOMS=sortie0123456789
# The first name of the output list, read by OCR.
premier_nom_montre() {
    DERNIER_LU=$(zone_texte "$1" "$(($2 + 20)) 30 100 22" "$CARACTERES_NOMS")
    [[ $DERNIER_LU == "$3" ]]
}
attendre_premier_nom() { attendre "premier nom $3" premier_nom_montre "$@"; }

verifier_fin() {
    attendre_fin
    verifier_egal "statut de sortie" "$STATUT" "$1"
}

# 20 outputs in pages of 19: the 20th opens page 1; + and - stop at both ends; each lamp
# keeps its own output's colour across pages. "+" and "-" are pressed in the output window
# between two "GO" in the input window: both take input.
cas_pages() {
    essai -e 2 -s 20 -v 1,0,7
    capture depart
    attendre_premier_nom "$SORTIES" 0 sortie20
    zone_unie "$SORTIES" "20 50 198 300" || echec "la page 1 montre plus d'une sortie"
    cliquer "$ENTREES" "$(bouton_go 0 300)"
    pas_attendu 1 "GO 0 0 | coches 0 0 | collants 0 0 | page 1"
    # Output 20 is worth 0 (values 1, 0, 7 repeated); row 1 has no lamp.
    attendre_lampes "$SORTIES" 0 $JAUNE $GRIS
    cliquer "$SORTIES" "70 370 20 20"
    attendre_premier_nom "$SORTIES" 0 sortie20
    lampes_montrent "$SORTIES" 0 $JAUNE $GRIS || echec "+ sur la derniere page : $DERNIER_LU"
    cliquer "$SORTIES" "30 370 20 20"
    attendre_premier_nom "$SORTIES" 0 sortie1
    attendre_lampes "$SORTIES" 0 $BLEU $JAUNE $ROUGE $BLEU $JAUNE $ROUGE $BLEU $JAUNE $ROUGE \
        $BLEU $JAUNE $ROUGE $BLEU $JAUNE $ROUGE $BLEU $JAUNE $ROUGE $BLEU
    verifier_egal "dernier nom de la page 0" "$(zone_texte "$SORTIES" "20 318 100 22" "$CARACTERES_NOMS")" sortie19
    capture page0
    cliquer "$SORTIES" "30 370 20 20"
    cliquer "$ENTREES" "$(bouton_go 0 300)"
    pas_attendu 2 "GO 0 0 | coches 0 0 | collants 0 0 | page 0"
    premier_nom_montre "$SORTIES" 0 sortie1 || echec "- sur la premiere page : $DERNIER_LU"
    cliquer "$SORTIES" "70 370 20 20"
    attendre_premier_nom "$SORTIES" 0 sortie20
    attendre_lampes "$SORTIES" 0 $JAUNE $GRIS
    capture page1
    cliquer "$ENTREES" "$(bouton_quit 0 300)"
    pas_attendu 3 "QUIT reset=0 quit=1 | coches 0 0 | collants 0 0 | page 1"
    verifier_fin 0
}

# Signal 1 set, signal 2 set and sticky: "GO" reports both, then only signal 2 stays set.
cas_go_collant() {
    essai -e 2 -s 3 -v 1,0,7
    cliquer "$ENTREES" "$(ligne_signal 0 1)"
    cliquer "$ENTREES" "$(ligne_signal 0 2)"
    cliquer "$ENTREES" "$(ligne_collant 0 2)"
    capture coches
    cliquer "$ENTREES" "$(bouton_go 0 300)"
    pas_attendu 1 "GO 1 1 | coches 0 1 | collants 0 1 | page 0"
    attendre_lampes "$SORTIES" 0 $BLEU $JAUNE $ROUGE $GRIS
    capture apres_go
    cliquer "$ENTREES" "$(bouton_go 0 300)"
    pas_attendu 2 "GO 0 1 | coches 0 1 | collants 0 1 | page 0"
    cliquer "$ENTREES" "$(bouton_quit 0 300)"
    verifier_fin 0
}

# "INIT" clears every signal and keeps the sticky marks; "QUIT" then leaves the reset flag.
cas_init() {
    essai -e 2 -s 3
    cliquer "$ENTREES" "$(ligne_signal 0 1)"
    cliquer "$ENTREES" "$(ligne_signal 0 2)"
    cliquer "$ENTREES" "$(ligne_collant 0 2)"
    cliquer "$ENTREES" "$(bouton_init 0 300)"
    pas_attendu 1 "INIT reset=1 quit=0 | coches 0 0 | collants 0 1 | page 0"
    capture apres_init
    cliquer "$ENTREES" "$(bouton_quit 0 300)"
    pas_attendu 2 "QUIT reset=1 quit=1 | coches 0 0 | collants 0 1 | page 0"
    verifier_fin 0
}

cas_quit() {
    essai -e 2 -s 3
    cliquer "$ENTREES" "$(bouton_quit 0 300)"
    pas_attendu 1 "QUIT reset=5 quit=1 | coches 0 0 | collants 0 0 | page 0"
    verifier_fin 0
}

# The window manager's close on the input window ends check as "QUIT" does.
cas_fermeture() {
    essai -e 2 -s 3
    touche "$ENTREES" alt+F4
    pas_attendu 1 "QUIT reset=5 quit=1 | coches 0 0 | collants 0 0 | page 0"
    verifier_fin 0
}

# Both panels placed into one window of the program: input at x 0, outputs at x 400.
cas_integre() {
    lancer "$TRAVAIL" "$ESSAI" -i -e 2 -s 3 -v 1,0,7
    attendre_fenetre Simulateur
    local hote=$FENETRE
    attendre "programme pret" grep -qx pret "$TRAVAIL/sortie"
    verifier_contient "taille" "$(xwininfo -id "$hote")" "Width: 640"
    verifier_egal "titre de colonne" "$(zone_texte "$hote" "476 6 100 28")" "Outputs"
    verifier_egal "bouton GO" "$(zone_texte "$hote" "$(bouton_go 0 400)")" "GO"
    cliquer "$hote" "$(ligne_signal 0 1)"
    cliquer "$hote" "$(bouton_go 0 400)"
    pas_attendu 1 "GO 1 0 | coches 0 0 | collants 0 0 | page 0"
    attendre_lampes "$hote" 400 $BLEU $JAUNE $ROUGE $GRIS
    attendre_premier_nom "$hote" 400 sortie1
    capture integre
    cliquer "$hote" "$(bouton_quit 0 400)"
    pas_attendu 2 "QUIT reset=0 quit=1 | coches 0 0 | collants 0 0 | page 0"
    verifier_fin 0
}

# The wait form is on screen, drawn, while the program computes without processing events,
# and gone when the computation ends.
cas_attente() {
    lancer "$TRAVAIL" "$ESSAI" -a "calcul des pas en cours" "$TRAVAIL"
    attendre_fenetre "travail en cours ..."
    local attente=$FENETRE
    attendre "attente montree" grep -qx "attente montree" "$TRAVAIL/sortie"
    local geometrie
    geometrie=$(xwininfo -id "$attente")
    verifier_contient "largeur" "$geometrie" "Width: 600"
    verifier_contient "hauteur" "$geometrie" "Height: 60"
    verifier_egal "message" "$(zone_texte "$attente" "10 10 580 40")" "calcul des pas en cours"
    capture attente
    touch "$TRAVAIL/fin_calcul"
    attendre "attente finie" grep -qx "attente finie" "$TRAVAIL/sortie"
    attendre "fenetre d'attente cachee" cachee "$attente"
    processus_vivant "$PROGRAMME" || echec "le programme s'est termine avant la fin annoncee"
    capture apres
    touch "$TRAVAIL/fin_programme"
    verifier_fin 0
}

# A message longer than the window is centred and cut at both edges.
cas_attente_longue() {
    local milieu
    milieu=$(printf 'milieu %.0s' {1..14})
    lancer "$TRAVAIL" "$ESSAI" -a "gauche ${milieu}droite" "$TRAVAIL"
    attendre_fenetre "travail en cours ..."
    attendre "attente montree" grep -qx "attente montree" "$TRAVAIL/sortie"
    verifier_contient "largeur" "$(xwininfo -id "$FENETRE")" "Width: 600"
    local lu
    lu=$(texte_fenetre "$FENETRE")
    capture attente_longue
    verifier_contient "milieu du message" "$lu" "milieu milieu"
    [[ $lu != *gauche* && $lu != *droite* ]] || echec "message non coupe : $lu"
    touch "$TRAVAIL/fin_calcul" "$TRAVAIL/fin_programme"
    verifier_fin 0
}

# The example simulator: inputs 400 x 260, outputs 240 x 220 beside them; lamps from the
# top: red light, amber, green, pedestrians crossing, call waiting.
ouvrir_feu() {
    lancer "$TRAVAIL" "$FEU"
    attendre_fenetre "$TITRE_ENTREES"
    ENTREES=$FENETRE
    attendre_fenetre "Feu tricolore"
    SORTIES=$FENETRE
    attendre "panneaux cote a cote" cote_a_cote "$ENTREES" "$SORTIES"
}

cas_feu_tricolore() {
    ouvrir_feu
    attendre_lampes "$SORTIES" 0 $ROUGE $ROUGE $ROUGE $ROUGE $ROUGE
    capture depart
    # "marche" set and sticky.
    cliquer "$ENTREES" "$(ligne_signal 0 1)"
    cliquer "$ENTREES" "$(ligne_collant 0 1)"
    cliquer "$ENTREES" "$(bouton_go 0 260)"
    attendre_lampes "$SORTIES" 0 $BLEU $JAUNE $JAUNE $BLEU $JAUNE
    cliquer "$ENTREES" "$(bouton_go 0 260)"
    attendre_lampes "$SORTIES" 0 $JAUNE $JAUNE $BLEU $JAUNE $JAUNE
    # A pedestrian's call cuts the green short.
    cliquer "$ENTREES" "$(ligne_signal 0 3)"
    cliquer "$ENTREES" "$(bouton_go 0 260)"
    attendre_lampes "$SORTIES" 0 $JAUNE $BLEU $JAUNE $JAUNE $BLEU
    capture appel_pieton
    cliquer "$ENTREES" "$(bouton_go 0 260)"
    attendre_lampes "$SORTIES" 0 $BLEU $JAUNE $JAUNE $BLEU $JAUNE
    cliquer "$ENTREES" "$(bouton_init 0 260)"
    attendre_lampes "$SORTIES" 0 $ROUGE $ROUGE $ROUGE $ROUGE $ROUGE
    cliquer "$ENTREES" "$(bouton_quit 0 260)"
    verifier_fin 0
    verifier_egal "sortie" "$(cat "$TRAVAIL/sortie" "$TRAVAIL/erreurs")" ""
}

# The example simulator waiting for "GO" must sleep.
cas_repos_processeur() {
    ouvrir_feu
    attendre_lampes "$SORTIES" 0 $ROUGE $ROUGE $ROUGE $ROUGE $ROUGE
    mesurer_repos "${DUREE_REPOS:-5}"
    ((POUR_MILLE < 50)) || echec "le simulateur au repos use ${POUR_MILLE} pour mille du processeur"
    cliquer "$ENTREES" "$(bouton_quit 0 260)"
    verifier_fin 0
}

# Every figure on the white sheet 20, 20, 600 x 380 of a grey window; the figures crossing
# its edges are cut there, the caption drawn through an undefined sheet is not.
cas_figures() {
    lancer "$TRAVAIL" "$FIGURES"
    attendre_fenetre Figures
    local feuille=$FENETRE
    attendre "feuille blanche" zone_unie "$feuille" "24 300 20 20"
    capture figures
    local cas point attendu
    # name: point: expected colour
    for cas in \
        "hors_feuille_haut_gauche:5 5:$GRIS" \
        "fond_de_la_feuille:30 380:$BLANC" \
        "rectangle_plein_bleu:560 80:$BLEU" \
        "rectangle_borde_interieur:90 190:$JAUNE" \
        "rectangle_borde_bord:40 190:000000" \
        "cercle_plein_centre:300 190:00FF00" \
        "cercle_borde_centre:400 190:00FFFF" \
        "cercle_vide_centre:200 190:$BLANC" \
        "fleche_pleine_milieu:530 200:FF00FF" \
        "au_dela_de_la_pointe:590 150:$BLANC" \
        "disque_coupe_dedans:600 380:$ROUGE" \
        "disque_coupe_a_droite:630 380:$GRIS" \
        "disque_coupe_en_bas:600 410:$GRIS" \
        "ligne_non_coupee:300 440:$BLEU"; do
        point=${cas#*:}
        attendu=${point#*:}
        point=${point%:*}
        verifier_egal "${cas%%:*}" "$(pixels "$feuille" "$point")" "$attendu"
    done
    # Nothing drawn around the sheet but the caption: the diagonal and the disc stop at its edges.
    zone_unie "$feuille" "620 0 20 480" || echec "dessin a droite de la feuille"
    zone_unie "$feuille" "0 0 640 20" || echec "dessin au-dessus de la feuille"
    zone_unie "$feuille" "0 0 20 480" || echec "dessin a gauche de la feuille"
    zone_unie "$feuille" "0 400 640 36" || echec "dessin sous la feuille"
    verifier_contient "legende" "$(zone_texte "$feuille" "20 445 600 30")" "les figures sont coupees"
    touche "$feuille" alt+F4
    verifier_fin 0
}

preparer
demarrer_x
declare -F "cas_$NOM_CAS" >/dev/null || echec "cas inconnu"
"cas_$NOM_CAS"
echo "OK $NOM_CAS"
