#!/bin/bash
# test_ouverture.sh — a .acc file opened as a file manager opens it, from the installed files
# alone, in a private X server: its MIME type from the installed type's glob, the application
# from the desktop database built on the installed entry, the command from that entry's Exec
# line with %f made the file's path. The installed program (with its module from the installed
# folder) assembles at once and shows the result in a box.
# Usage: test_ouverture.sh CAS, with STAGING (the installed files) and CAPTURES (folder of kept
# screenshots) in the environment.
set -u
NOM_CAS=${1:?cas}
: "${STAGING:?dossier installe}" "${CAPTURES:?dossier des captures}"
source "$(dirname "$0")/../gui/outils_x.sh"

readonly SOURCE_PROG=$'LOAD 5\nNOP\nEND'
readonly OCTETS_PROG="00 08 00 00 02 00 05 7c"

octets() { od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }
verifier_egal() {
    [[ $2 == "$3" ]] || echec "$1 : attendu [$3], obtenu [$2]"
}

# The type that the MIME database made from the installed files gives the file's name.
type_mime() {
    local bases=$TRAVAIL/bases nom=$1
    mkdir -p "$bases/mime/packages"
    cp "$STAGING/share/mime/packages/"*.xml "$bases/mime/packages/"
    update-mime-database "$bases/mime" >/dev/null 2>&1 || echec "update-mime-database"
    local type motif
    while IFS=: read -r type motif; do
        # shellcheck disable=SC2053
        [[ $type != \#* && $nom == $motif ]] && { echo "$type"; return; }
    done <"$bases/mime/globs"
}

# The desktop entry that the desktop database made from the installed entries gives the type.
application_pour() {
    local bases=$TRAVAIL/bases
    mkdir -p "$bases/applications"
    cp "$STAGING/share/applications/"*.desktop "$bases/applications/"
    update-desktop-database "$bases/applications" || echec "update-desktop-database"
    sed -n "s|^$1=\([^;]*\);.*|\1|p" "$bases/applications/mimeinfo.cache"
}

cas_ouvrir_source() {
    mkdir -p "$TRAVAIL/sources"
    printf '%s' "$SOURCE_PROG" >"$TRAVAIL/sources/prog.acc"
    local type entree commande
    type=$(type_mime prog.acc)
    verifier_egal "type de prog.acc" "$type" "text/x-tarvik-acc"
    entree=$(application_pour "$type")
    verifier_egal "application de $type" "$entree" "tarvik.desktop"
    commande=$(sed -n 's/^Exec=//p' "$TRAVAIL/bases/applications/$entree")
    verifier_egal "commande" "$commande" "tarvik %f"
    # As a file manager starts it: the program found on the PATH, the file's full path for %f,
    # started from the home folder.
    local mots
    read -r -a mots <<<"${commande/\%f/$TRAVAIL/sources/prog.acc}"
    lancer "$HOME" env PATH="$STAGING/bin:$PATH" "${mots[@]}"
    attendre_boite
    attendre "texte de la boite" boite_texte "generation de $TRAVAIL/sources/prog.bin"
    capture resultat
    processus_vivant "$PROGRAMME" || echec "le programme s'est termine avant la fermeture de la boite"
    fermer_boite "$BOITE"
    attendre_fin
    verifier_egal "statut" "$STATUT" 0
    verifier_egal "erreurs" "$(cat "$TRAVAIL/erreurs")" ""
    verifier_egal "fichier machine" "$(octets "$TRAVAIL/sources/prog.bin")" "$OCTETS_PROG"
    [[ -f $TRAVAIL/sources/prog.log ]] || echec "pas de prog.log a cote de la source"
}

boite_texte() {
    DERNIER_LU=$(texte_fenetre "$BOITE")
    [[ $DERNIER_LU == *"$1"* ]]
}

outils_requis update-mime-database update-desktop-database
preparer
demarrer_x
declare -F "cas_$NOM_CAS" >/dev/null || echec "cas inconnu"
"cas_$NOM_CAS"
echo "OK $NOM_CAS"
