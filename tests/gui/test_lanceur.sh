#!/bin/bash
# test_lanceur.sh — the real tarvik driven in a private X server: the launcher window, its file chooser and message boxes, and the run's boxes.
# Usage: test_lanceur.sh CAS, with TARVIK (the program) and CAPTURES (folder of kept screenshots) in the environment.
set -u
NOM_CAS=${1:?cas}
: "${TARVIK:?programme}" "${CAPTURES:?dossier des captures}"
source "$(dirname "$0")/outils_x.sh"

readonly TITRE=win_tarvik
readonly TITRE_CHOIX="acc selection"
# Places of the widgets in the window: x y w h.
readonly ZONE_CHARGER="15 40 145 35"
readonly ZONE_GO="40 100 170 35"
readonly ZONE_FICHIER="170 40 305 35"
readonly ZONE_VERSION="0 10 255 25"
readonly ZONE_QUITTER="315 100 130 35"
readonly SOURCE_PROG=$'LOAD 5\nNOP\nEND'
readonly OCTETS_PROG="00 08 00 00 02 00 05 7c"

appuyer() { cliquer "$FENETRE" "$1"; }

# Starts the launcher in a folder of its own and waits for its window.
ouvrir_lanceur() {
    LANCEMENT=$TRAVAIL/lancement
    mkdir -p "$LANCEMENT"
    lancer "$LANCEMENT" "$TARVIK"
    attendre_fenetre "$TITRE"
}

# Opens the chooser with "Chargement"; sets CHOIX.
ouvrir_choix() {
    appuyer "$ZONE_CHARGER"
    attendre_fenetre "$TITRE_CHOIX"
    CHOIX=$FENETRE
    FENETRE=$(fenetre_titree "$TITRE")
}

ecrire_source() {
    mkdir -p "$(dirname "$1")"
    printf '%s' "$SOURCE_PROG" >"$1"
}

# Both keep what they read for the failure message.
champ_montre() {
    DERNIER_LU=$(zone_texte "$FENETRE" "$ZONE_FICHIER" | tr -d ' ')
    [[ $DERNIER_LU == *"$1" ]]
}
boite_montre() {
    DERNIER_LU=$(texte_fenetre "$BOITE")
    local ligne
    for ligne in "$@"; do
        [[ $DERNIER_LU == *"$ligne"* ]] || return 1
    done
}

# boite_attendue ETAPE LIGNE... : waits for a box showing these lines, keeps its screenshot, closes it.
boite_attendue() {
    local etape=$1
    shift
    attendre_boite
    attendre "texte de la boite : $*" boite_montre "$@"
    capture "$etape"
    fermer_boite "$BOITE" "$1"
}

fichiers_de() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ' | sed 's/ $//'; }

verifier_fin() {
    attendre_fin
    verifier_egal "statut de sortie" "$STATUT" "$1"
}

cas_titre_taille_libelles() {
    ouvrir_lanceur
    capture lanceur
    verifier_egal "titre" "$(xdotool getwindowname "$FENETRE")" "$TITRE"
    local geometrie
    geometrie=$(xwininfo -id "$FENETRE")
    verifier_contient "largeur" "$geometrie" "Width: 490"
    verifier_contient "hauteur" "$geometrie" "Height: 150"
    verifier_egal "bouton de chargement" "$(zone_texte "$FENETRE" "$ZONE_CHARGER")" "Chargement"
    verifier_egal "bouton d'assemblage" "$(zone_texte "$FENETRE" "$ZONE_GO")" "Assemble & Quitter"
    verifier_egal "bouton de sortie" "$(zone_texte "$FENETRE" "$ZONE_QUITTER")" "Quitter"
    verifier_egal "version" "$(zone_texte "$FENETRE" "$ZONE_VERSION")" "tarvik version : 0.2.3"
    zone_unie "$FENETRE" "$ZONE_FICHIER" || echec "le champ du fichier n'est pas vide"
    appuyer "$ZONE_QUITTER"
    verifier_fin 0
}

cas_choisir_et_assembler() {
    ecrire_source "$TRAVAIL/sources/prog.acc"
    ouvrir_lanceur
    ouvrir_choix
    coller "$CHOIX" "$TRAVAIL/sources/prog.acc"
    capture selecteur
    valider_choix
    attendre "chemin dans le champ" champ_montre "sources/prog.acc"
    capture choisi
    appuyer "$ZONE_GO"
    boite_attendue resultat "generation de $TRAVAIL/sources/prog.bin"
    verifier_fin 0
    verifier_egal "fichier machine" "$(octets "$TRAVAIL/sources/prog.bin")" "$OCTETS_PROG"
    [[ -s $TRAVAIL/sources/prog.log ]] || echec "pas de journal a cote de la source"
    verifier_egal "sortie" "$(cat "$TRAVAIL/sortie")" "generation de $TRAVAIL/sources/prog.bin"
    verifier_egal "fichiers du dossier de lancement" "$(fichiers_de "$LANCEMENT")" ""
}

cas_quitter() {
    ouvrir_lanceur
    appuyer "$ZONE_QUITTER"
    verifier_fin 0
    verifier_egal "fichiers ecrits" "$(fichiers_de "$LANCEMENT")" ""
    verifier_egal "sortie" "$(cat "$TRAVAIL/sortie" "$TRAVAIL/erreurs")" ""
}

cas_go_sans_fichier() {
    ouvrir_lanceur
    appuyer "$ZONE_GO"
    boite_attendue non_selectionne "FICHIER NON SELECTIONNE!"
    attendre "fenetre fermee" cachee "$FENETRE"
    boite_attendue non_trouve "FICHIER non trouve !"
    verifier_fin 0
    verifier_egal "erreurs" "$(cat "$TRAVAIL/erreurs")" "FICHIER non trouve !"
    verifier_egal "fichiers ecrits" "$(fichiers_de "$LANCEMENT")" ".log"
}

# The name is typed key by key after the folder the chooser opens on: the program's own.
cas_nom_sans_acc() {
    ouvrir_lanceur
    printf 'texte\n' >"$LANCEMENT/notes.txt"
    ouvrir_choix
    taper "$CHOIX" notes.txt
    capture selecteur
    valider_choix
    boite_attendue erreur_chargement "ERREUR DANS LE CHARGEMENT DU FICHIER :" "$LANCEMENT/notes.txt"
    attendre "chemin dans le champ" champ_montre "/notes.txt"
    appuyer "$ZONE_GO"
    boite_attendue non_trouve "FICHIER non trouve !"
    verifier_fin 0
    verifier_egal "erreurs" "$(cat "$TRAVAIL/erreurs")" "FICHIER non trouve !"
    verifier_egal "fichiers" "$(fichiers_de "$LANCEMENT")" "notes.txt notes.txt.log"
}

# A cancelled choice keeps the previous one, which is then assembled.
cas_choix_annule() {
    ecrire_source "$TRAVAIL/sources/prog.acc"
    ouvrir_lanceur
    ouvrir_choix
    coller "$CHOIX" "$TRAVAIL/sources/prog.acc"
    valider_choix
    ouvrir_choix
    touche "$CHOIX" Escape
    boite_attendue non_trouve "FICHIER NON TROUVE!"
    verifier_egal "selecteur ferme" "$(fenetre_titree "$TITRE_CHOIX")" ""
    attendre "chemin garde dans le champ" champ_montre "sources/prog.acc"
    appuyer "$ZONE_GO"
    boite_attendue resultat "generation de $TRAVAIL/sources/prog.bin"
    verifier_fin 0
    verifier_egal "fichier machine" "$(octets "$TRAVAIL/sources/prog.bin")" "$OCTETS_PROG"
}

# The close button at the right end of the window manager's title bar.
cas_fermeture_gestionnaire() {
    ouvrir_lanceur
    local infos x y droite haut
    infos=$(xwininfo -id "$FENETRE")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$infos")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$infos")
    read -r _ droite haut _ < <(xprop -id "$FENETRE" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    ((haut > 0)) || echec "fenetre sans barre de titre"
    capture avant_fermeture
    xdotool mousemove $((x + 490 + droite - 12)) $((y - haut / 2)) click 1
    verifier_fin 0
    verifier_egal "fichiers ecrits" "$(fichiers_de "$LANCEMENT")" ""
    verifier_egal "sortie" "$(cat "$TRAVAIL/sortie" "$TRAVAIL/erreurs")" ""
}

cas_ligne_de_commande_avec_affichage() {
    ecrire_source "$TRAVAIL/prog.acc"
    lancer "$TRAVAIL" "$TARVIK" prog.acc
    attendre_boite
    attendre "texte dans la boite" boite_montre "generation de prog.bin"
    capture resultat
    verifier_egal "fichier machine" "$(octets "$TRAVAIL/prog.bin")" "$OCTETS_PROG"
    processus_vivant "$PROGRAMME" || echec "le programme s'est termine avant la fermeture de la boite"
    fermer_boite "$BOITE"
    verifier_fin 0
    verifier_egal "sortie" "$(cat "$TRAVAIL/sortie")" "generation de prog.bin"
}

# Without a display there is no server to start: one line on the error stream and a failure status.
cas_sans_affichage() {
    local reglage rang=0
    for reglage in "-u DISPLAY" "DISPLAY=" "DISPLAY=:99999"; do
        local dossier=$TRAVAIL/dossier$((++rang)) statut=0
        mkdir -p "$dossier"
        # shellcheck disable=SC2086 # the setting is one or two words for env
        (cd "$dossier" && exec env $reglage timeout 10 "$TARVIK") >"$TRAVAIL/sortie" 2>"$TRAVAIL/erreurs" || statut=$?
        verifier_egal "statut ($reglage)" "$statut" 1
        verifier_egal "lignes d'erreur ($reglage)" "$(wc -l <"$TRAVAIL/erreurs")" 1
        verifier_contient "message ($reglage)" "$(cat "$TRAVAIL/erreurs")" "aucun affichage"
        verifier_egal "sortie ($reglage)" "$(cat "$TRAVAIL/sortie")" ""
        verifier_egal "fichiers ($reglage)" "$(fichiers_de "$dossier")" ""
    done
}

# The waiting launcher must sleep: processor time used over DUREE_REPOS seconds.
cas_repos_processeur() {
    ouvrir_lanceur
    mesurer_repos "${DUREE_REPOS:-3}"
    ((POUR_MILLE < 50)) || echec "le lanceur au repos use ${POUR_MILLE} pour mille du processeur"
    appuyer "$ZONE_QUITTER"
    verifier_fin 0
}

preparer
if [[ $NOM_CAS != sans_affichage ]]; then
    demarrer_x
fi
declare -F "cas_$NOM_CAS" >/dev/null || echec "cas inconnu"
"cas_$NOM_CAS"
echo "OK $NOM_CAS"
