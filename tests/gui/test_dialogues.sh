#!/bin/bash
# test_dialogues.sh — the library's dialogs driven in a private X server through the example
# program, which writes each answer on its standard output: question, text, integer and real
# number, the long message saved and closed, segments picked with the mouse.
# Usage: test_dialogues.sh CAS, with DIALOGUES (the example program) and CAPTURES (folder of
# kept screenshots) in the environment.
set -u
CAS=${1:?cas}
# Captures are named after the script and the case: cases of other scripts share names.
NOM_CAS=dialogues.$CAS
: "${DIALOGUES:?programme}" "${CAPTURES:?dossier des captures}"
source "$(dirname "$0")/outils_x.sh"
export TITRE_BOITES=dialogues

readonly TITRE="essai des dialogues"
# Places in the program's window: x y w h.
readonly ZONE_QUESTION="10 10 120 25"
readonly ZONE_TEXTE="10 40 120 25"
readonly ZONE_ENTIER="10 70 120 25"
readonly ZONE_REEL="10 100 120 25"
readonly ZONE_MESSAGE="10 130 120 25"
readonly ZONE_ETROIT="10 160 120 25"
readonly ZONE_QUITTER="10 220 120 25"
readonly ORIGINE_SEGMENTS_X=150 ORIGINE_SEGMENTS_Y=10
# In the long-message window.
readonly ZONE_QUIT="250 530 50 30"
readonly ZONE_SAVE="80 530 50 30"

ouvrir() {
    DOSSIER=$TRAVAIL/dossier
    mkdir -p "$DOSSIER"
    lancer "$DOSSIER" "$DIALOGUES"
    attendre_fenetre "$TITRE"
    PRINCIPALE=$FENETRE
}

appuyer() { cliquer "$PRINCIPALE" "$1"; }

# reponse_attendue LIGNE : the program has written that line.
a_ecrit() { grep -qxF -- "$1" "$TRAVAIL/sortie"; }
reponse_attendue() { attendre "reponse : $1" a_ecrit "$1"; }

# Opens a dialog with its button and waits for its box; sets BOITE.
demander() { cliquer_pour_boite "$PRINCIPALE" "$1"; }

# The button at the right end of the box's row (the first button of the choice: "No").
bouton_droit() {
    local infos l h
    infos=$(xwininfo -id "$BOITE")
    l=$(sed -n 's/.*Width: *//p' <<<"$infos")
    h=$(sed -n 's/.*Height: *//p' <<<"$infos")
    xdotool mousemove --window "$BOITE" $((l - 30)) $((h - 20)) click 1
}

boite_fermee_ici() { attendre "fermeture de la boite" cachee "$BOITE"; }

quitter() {
    appuyer "$ZONE_QUITTER"
    attendre_fin
    verifier_egal "statut de sortie" "$STATUT" 0
}

cas_question() {
    ouvrir
    demander "$ZONE_QUESTION"
    capture question
    verifier_contient "question" "$(texte_fenetre "$BOITE")" "Assembler le fichier"
    touche "$BOITE" Return
    reponse_attendue "question : 1"
    boite_fermee_ici
    demander "$ZONE_QUESTION"
    bouton_droit
    reponse_attendue "question : 0"
    boite_fermee_ici
    demander "$ZONE_QUESTION"
    touche "$BOITE" Escape
    attendre "deuxieme non" test "$(grep -c 'question : 0' "$TRAVAIL/sortie")" -eq 2
    boite_fermee_ici
    demander "$ZONE_QUESTION"
    fermer_par_gestionnaire "$BOITE"
    attendre "troisieme non" test "$(grep -c 'question : 0' "$TRAVAIL/sortie")" -eq 3
    verifier_egal "reponses" "$(tr '\n' ' ' <"$TRAVAIL/sortie")" "question : 1 question : 0 question : 0 question : 0 "
    quitter
}

cas_texte() {
    ouvrir
    demander "$ZONE_TEXTE"
    capture texte
    verifier_contient "invite litterale" "$(texte_fenetre "$BOITE")" "100 % libre"
    touche "$BOITE" ctrl+a BackSpace
    ecrire "$BOITE" 'mon $(fichier) "x"'
    touche "$BOITE" Return
    reponse_attendue 'texte : [mon $(fichier) "x"]'
    boite_fermee_ici
    demander "$ZONE_TEXTE"
    touche "$BOITE" Escape
    reponse_attendue "texte : []"
    quitter
}

cas_nombres() {
    ouvrir
    demander "$ZONE_ENTIER"
    touche "$BOITE" Escape
    reponse_attendue "entier : 7"
    boite_fermee_ici
    demander "$ZONE_ENTIER"
    touche "$BOITE" ctrl+a BackSpace
    ecrire "$BOITE" "-12"
    touche "$BOITE" Return
    reponse_attendue "entier : -12"
    boite_fermee_ici
    demander "$ZONE_ENTIER"
    touche "$BOITE" ctrl+a BackSpace
    ecrire "$BOITE" "abc"
    touche "$BOITE" Return
    attendre "entier garde" test "$(grep -c 'entier : -12' "$TRAVAIL/sortie")" -eq 2
    boite_fermee_ici
    demander "$ZONE_REEL"
    capture reel
    verifier_contient "reel en notation fixe" "$(texte_fenetre "$BOITE")" "2.500000"
    touche "$BOITE" Return
    reponse_attendue "reel : 2.5"
    boite_fermee_ici
    demander "$ZONE_REEL"
    touche "$BOITE" ctrl+a BackSpace
    ecrire "$BOITE" "0.125"
    touche "$BOITE" Return
    reponse_attendue "reel : 0.125"
    quitter
}

# The text of the long message as the program builds it, with CR LF line ends.
texte_attendu() {
    printf "Compte rendu de l'assemblage\r\n\r\n"
    local i
    for ((i = 1; i <= 40; i++)); do
        printf 'ligne %d : LOAD $%04x\r\n' "$i" $((0x100 + i))
    done
    printf 'fin du compte rendu\r\n'
}

cas_message_enregistre() {
    ouvrir
    appuyer "$ZONE_MESSAGE"
    attendre_fenetre Messages
    local messages=$FENETRE
    capture message
    verifier_contient "largeur" "$(xwininfo -id "$messages")" "Width: 370"
    verifier_contient "hauteur" "$(xwininfo -id "$messages")" "Height: 570"
    verifier_contient "premiere ligne" "$(zone_texte "$messages" "5 10 360 22")" "Compte rendu"
    cliquer "$messages" "$ZONE_SAVE"
    attendre_fenetre "save message"
    local choix=$FENETRE
    coller "$choix" "$DOSSIER/message.txt"
    touche "$choix" Return
    attendre "fichier enregistre" test -s "$DOSSIER/message.txt"
    texte_attendu >"$TRAVAIL/attendu"
    cmp "$TRAVAIL/attendu" "$DOSSIER/message.txt" || echec "contenu du message enregistre"
    visible "$messages" || echec "la fenetre du message s'est fermee"
    cliquer "$messages" "$ZONE_QUIT"
    reponse_attendue "message ferme"
    attendre "fenetre du message fermee" cachee "$messages"
    quitter
}

# Below 50 columns "Quit" lies outside the window: the close control ends it, and Escape.
cas_message_etroit() {
    ouvrir
    appuyer "$ZONE_ETROIT"
    attendre_fenetre Messages
    local messages=$FENETRE
    capture message_etroit
    verifier_contient "largeur" "$(xwininfo -id "$messages")" "Width: 190"
    fermer_par_gestionnaire "$messages"
    reponse_attendue "message ferme"
    appuyer "$ZONE_ETROIT"
    attendre_fenetre Messages
    touche "$FENETRE" Escape
    attendre "deuxieme fermeture" test "$(grep -c 'message ferme' "$TRAVAIL/sortie")" -eq 2
    quitter
}

# cliquer_segment X Y : a click at that point of the sheet.
cliquer_segment() {
    xdotool mousemove --window "$PRINCIPALE" $((ORIGINE_SEGMENTS_X + $1)) $((ORIGINE_SEGMENTS_Y + $2)) click 1
}

cas_segments() {
    ouvrir
    capture segments
    cliquer_segment 100 70
    reponse_attendue "segment 1"
    cliquer_segment 100 132
    reponse_attendue "segment 2"
    cliquer_segment 198 60
    reponse_attendue "segment 3"
    cliquer_segment 60 200
    reponse_attendue "aucun segment"
    verifier_egal "reponses" "$(tr '\n' ' ' <"$TRAVAIL/sortie")" "segment 1 segment 2 segment 3 aucun segment "
    quitter
}

# The long-message window, open and idle, sleeps.
cas_repos_processeur() {
    ouvrir
    appuyer "$ZONE_MESSAGE"
    attendre_fenetre Messages
    local messages=$FENETRE
    verifier_repos "la fenetre du message"
    cliquer "$messages" "$ZONE_QUIT"
    reponse_attendue "message ferme"
    quitter
}

preparer
demarrer_x
declare -F "cas_$CAS" >/dev/null || echec "cas inconnu"
"cas_$CAS"
echo "OK $NOM_CAS"
