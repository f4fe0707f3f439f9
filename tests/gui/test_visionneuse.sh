#!/bin/bash
# test_visionneuse.sh — the report viewer driven in a private X server through the example
# program: pages, page entry, the PDF and text exports, the PDF viewer program, the ways out;
# and its exports without a window, in place of links and refused on FIFOs.
# Usage: test_visionneuse.sh CAS, with VISIONNEUSE (the example program), RAPPORT (the
# shipped report) and CAPTURES (folder of kept screenshots) in the environment.
set -u
CAS=${1:?cas}
# Captures are named after the script and the case: cases of other scripts share names.
NOM_CAS=visionneuse.$CAS
: "${VISIONNEUSE:?programme}" "${RAPPORT:?rapport}" "${CAPTURES:?dossier des captures}"
source "$(dirname "$0")/outils_x.sh"
export TITRE_BOITES=visionneuse_rapport

# Places of the widgets in the viewer: x y w h.
readonly ZONE_INDICATEUR="80 20 120 20"
readonly ZONE_LISTE="10 50 780 370"
readonly ZONE_SUIVANTE="270 430 100 20"
readonly ZONE_PRECEDENTE="270 460 100 20"
readonly ZONE_ANNULER="40 430 70 50"
readonly ZONE_PDF="460 430 100 50"
readonly ZONE_TEXTE="660 430 100 50"
readonly ZONE_ENTREE="150 445 40 20"
readonly ZONE_VALIDER="190 445 20 20"

# ouvrir [COMMANDE_PDF [LANGUE]] : the example on the shipped report in $DOSSIER; sets FENETRE.
ouvrir() {
    DOSSIER=$TRAVAIL/dossier
    mkdir -p "$DOSSIER"
    lancer "$DOSSIER" "$VISIONNEUSE" "$RAPPORT" "$@"
    attendre "fenetre de la visionneuse" fenetre_visionneuse
    FENETRE=$(fenetre_visionneuse)
    attendre "indicateur de page" indicateur_montre "page 1 / 3"
}

appuyer() { cliquer "$FENETRE" "$1"; }

# Keeps what it read for the failure message.
# The indicator is read without blanks, a 1 often being read as l, I or |.
indicateur_montre() {
    DERNIER_LU=$(zone_texte "$FENETRE" "$ZONE_INDICATEUR")
    [[ $(tr 'lI|' '111' <<<"$DERNIER_LU" | tr -d ' ') == "$(tr -d ' ' <<<"$1")" ]]
}
# liste_montre TEXTE [Y] : the list's line at that height (the first one by default) holds the text.
liste_montre() {
    DERNIER_LU=$(zone_texte "$FENETRE" "10 ${2:-50} 780 24")
    [[ $DERNIER_LU == *"$1"* ]]
}

# page_attendue N : the indicator shows page N of 3.
page_attendue() { attendre "page $1" indicateur_montre "page $1 / 3"; }

# entrer_page TEXTE : types the text in the page entry and presses its button.
entrer_page() {
    appuyer "$ZONE_ENTREE"
    touche "$FENETRE" ctrl+a BackSpace
    ecrire "$FENETRE" "$1"
    appuyer "$ZONE_VALIDER"
}

boite_montre() {
    DERNIER_LU=$(texte_fenetre "$BOITE")
    [[ $DERNIER_LU == *"$1"* ]]
}

appuyer_pour_boite() { cliquer_pour_boite "$FENETRE" "$1"; }

# boite_attendue ETAPE TEXTE : waits for a box showing the text, keeps its screenshot, closes it.
boite_attendue() {
    attendre_boite
    attendre "texte de la boite : $2" boite_montre "$2"
    capture "$1"
    # No other box follows before the next click: the box must be hidden.
    touche "$BOITE" Return
    attendre "fermeture de la boite" cachee "$BOITE"
}

verifier_fin() {
    attendre_fin
    verifier_egal "statut de sortie" "$STATUT" 0
}

# A PDF that qpdf finds sound and that renders, page by page.
verifier_pdf() {
    qpdf --check "$1" >"$TRAVAIL/qpdf" 2>&1 || { cat "$TRAVAIL/qpdf" >&2; echec "qpdf --check $1"; }
    rm -f "$TRAVAIL"/rendu-*.png
    pdftoppm -r 40 -png "$1" "$TRAVAIL/rendu" || echec "pdftoppm $1"
    verifier_egal "pages rendues" "$(find "$TRAVAIL" -maxdepth 1 -name 'rendu-*.png' | wc -l)" 3
}

# A viewer program on PATH whose name holds spaces, quotes and a command substitution: it
# keeps its arguments one per line and a copy of the file it was given.
readonly NOM_LECTEUR='lecteur "pdf" $(touch pirate) ;x'
installer_lecteur() {
    mkdir -p "$TRAVAIL/bin"
    cat >"$TRAVAIL/bin/$NOM_LECTEUR" <<FIN
#!/bin/sh
cp "\$1" "$TRAVAIL/copie.pdf"
printf '%s\n' "\$#" "\$@" >"$TRAVAIL/arguments"
FIN
    chmod +x "$TRAVAIL/bin/$NOM_LECTEUR"
    export PATH="$TRAVAIL/bin:$PATH"
}

cas_disposition() {
    ouvrir
    capture visionneuse
    verifier_egal "titre de la fenetre" "$(xdotool getwindowname "$FENETRE")" ""
    verifier_egal "page suivante" "$(zone_texte "$FENETRE" "$ZONE_SUIVANTE")" "page suivante"
    # The label is a little wider than its button: its ends are cut.
    verifier_contient "page precedente" "$(zone_texte "$FENETRE" "$ZONE_PRECEDENTE")" "ge precedent"
    verifier_contient "annuler" "$(zone_texte "$FENETRE" "$ZONE_ANNULER")" "ANNULE"
    verifier_egal "pdf" "$(zone_texte "$FENETRE" "$ZONE_PDF")" "fichier pdf"
    verifier_egal "texte" "$(zone_texte "$FENETRE" "$ZONE_TEXTE")" "fichier texte"
    verifier_egal "entree" "$(zone_texte "$FENETRE" "$ZONE_ENTREE")" "1"
    verifier_contient "titre du rapport" "$(zone_texte "$FENETRE" "230 20 310 20")" "tp.txt"
    # The first line is the column line's empty one.
    attendre "premiere ligne du rapport" liste_montre "RELEVE DES ASSEMBLAGES" 64
    appuyer "$ZONE_ANNULER"
    verifier_fin
    verifier_egal "fichiers" "$(ls -A "$DOSSIER")" ""
}

cas_pages() {
    ouvrir
    appuyer "$ZONE_PRECEDENTE"
    page_attendue 1
    appuyer "$ZONE_SUIVANTE"
    page_attendue 2
    appuyer "$ZONE_SUIVANTE"
    page_attendue 3
    capture page3
    # On the last page "page suivante" stays there: "page precedente" after it leads to page 2.
    appuyer "$ZONE_SUIVANTE"
    appuyer "$ZONE_PRECEDENTE"
    page_attendue 2
    # A refused entry leaves page 2 shown. The viewer handles the clicks in order: the next
    # button's page shows that the entry was handled, and where it left the viewer; each
    # entry's button tells page 2 from the page a wrong entry could lead to.
    local entree bouton apres retour
    for entree in 0 -1 4 abc; do
        entrer_page "$entree"
        if [[ $entree == 4 ]]; then
            bouton=$ZONE_PRECEDENTE apres=1 retour=$ZONE_SUIVANTE
        else
            bouton=$ZONE_SUIVANTE apres=3 retour=$ZONE_PRECEDENTE
        fi
        if [[ $entree != abc ]]; then
            verifier_egal "entree gardee ($entree)" "$(zone_texte "$FENETRE" "$ZONE_ENTREE" | tr -d ' ' | tr 'lI|' '111')" "$entree"
        fi
        appuyer "$bouton"
        page_attendue "$apres"
        appuyer "$retour"
        page_attendue 2
    done
    entrer_page 1
    page_attendue 1
    entrer_page 3
    page_attendue 3
    attendre "derniere page" liste_montre "produ"
    appuyer "$ZONE_ANNULER"
    verifier_fin
}

# Without a viewer program the box tells the file was written; the viewer then goes on
# taking clicks (its window and the box share FLTK's one connection to the display).
cas_pdf_sans_lecteur() {
    ouvrir
    appuyer_pour_boite "$ZONE_PDF"
    boite_attendue pdf_ecrit "generation du fichier tmp.pdf"
    verifier_pdf "$DOSSIER/tmp.pdf"
    cp "$DOSSIER/tmp.pdf" "$CAPTURES/$NOM_CAS-tmp.pdf"
    pdftoppm -r 80 -png -f 1 -l 1 "$DOSSIER/tmp.pdf" "$CAPTURES/$NOM_CAS-page"
    appuyer "$ZONE_SUIVANTE"
    page_attendue 2
    appuyer "$ZONE_ANNULER"
    verifier_fin
    verifier_egal "fichiers" "$(ls -A "$DOSSIER")" "tmp.pdf"
}

cas_texte() {
    ouvrir
    appuyer_pour_boite "$ZONE_TEXTE"
    boite_attendue texte_ecrit "generation du fichier tmp.txt"
    local lignes
    lignes=$(wc -l <"$RAPPORT")
    verifier_egal "lignes CR LF" "$(grep -c $'\r$' "$DOSSIER/tmp.txt")" "$lignes"
    verifier_egal "lignes" "$(wc -l <"$DOSSIER/tmp.txt")" "$lignes"
    verifier_egal "octets" "$(wc -c <"$DOSSIER/tmp.txt")" "$(sed 's/^#[CPT].*/-------------------------------------------------------/' "$RAPPORT" | sed 's/$/\r/' | wc -c)"
    verifier_egal "premieres lignes" "$(head -n 2 "$DOSSIER/tmp.txt" | tr -d '\r')" \
        "$(printf '%s\n' "-------------------------------------------------------" "RELEVE DES ASSEMBLAGES - TRAVAUX PRATIQUES DE LA MACHINE A ACCUMULATEUR")"
    appuyer "$ZONE_ANNULER"
    verifier_fin
}

# The viewer program gets "tmp.pdf" as its one argument, its odd name runs nothing else,
# no box is shown, and the file is gone once the program has ended.
cas_lecteur_pdf() {
    installer_lecteur
    ouvrir "$NOM_LECTEUR"
    appuyer "$ZONE_PDF"
    attendre "arguments du lecteur" test -s "$TRAVAIL/arguments"
    verifier_egal "arguments" "$(cat "$TRAVAIL/arguments")" "$(printf '1\ntmp.pdf')"
    attendre "fichier supprime" test ! -e "$DOSSIER/tmp.pdf"
    verifier_pdf "$TRAVAIL/copie.pdf"
    boite_visible >/dev/null && echec "une boite est montree"
    appuyer "$ZONE_SUIVANTE"
    page_attendue 2
    appuyer "$ZONE_ANNULER"
    verifier_fin
    verifier_egal "fichiers" "$(ls -A "$DOSSIER")" ""
    [[ -e $TRAVAIL/bin/pirate || -e $DOSSIER/pirate ]] && echec "le nom du lecteur a ete interprete"
    return 0
}

# A file that cannot be written is reported, and the viewer program is not started.
cas_echec_ecriture() {
    installer_lecteur
    mkdir -p "$TRAVAIL/dossier/tmp.pdf"
    ouvrir "$NOM_LECTEUR"
    appuyer_pour_boite "$ZONE_PDF"
    boite_attendue pdf_non_ecrit "pas de generation du fichier tmp.pdf"
    [[ -e $TRAVAIL/arguments ]] && echec "le lecteur a ete lance"
    appuyer "$ZONE_ANNULER"
    verifier_fin
}

# The same in English, on FIFOs: refused at once (the window waits for no reader), and left
# as they were.
cas_echec_ecriture_anglais() {
    installer_lecteur
    mkdir -p "$TRAVAIL/dossier"
    mkfifo "$TRAVAIL/dossier/tmp.txt" "$TRAVAIL/dossier/tmp.pdf"
    ouvrir "$NOM_LECTEUR" 1
    appuyer_pour_boite "$ZONE_TEXTE"
    boite_attendue texte_non_ecrit "no generation of tmp.txt file"
    appuyer_pour_boite "$ZONE_PDF"
    boite_attendue pdf_non_ecrit "no generation of tmp.pdf file"
    [[ -e $TRAVAIL/arguments ]] && echec "le lecteur a ete lance"
    appuyer "$ZONE_ANNULER"
    verifier_fin
    verifier_egal "fichiers" "$(ls -A "$DOSSIER" | tr '\n' ' ')" "tmp.pdf tmp.txt "
    [[ -p $DOSSIER/tmp.pdf && -p $DOSSIER/tmp.txt ]] || echec "les FIFO ont ete remplacees"
}

cas_anglais() {
    ouvrir "" 1
    capture visionneuse
    verifier_egal "next page" "$(zone_texte "$FENETRE" "$ZONE_SUIVANTE")" "next page"
    verifier_contient "previous page" "$(zone_texte "$FENETRE" "$ZONE_PRECEDENTE")" "previous pag"
    verifier_contient "cancel" "$(zone_texte "$FENETRE" "$ZONE_ANNULER")" "CANCE"
    verifier_egal "pdf" "$(zone_texte "$FENETRE" "$ZONE_PDF")" "pdf file"
    verifier_egal "text" "$(zone_texte "$FENETRE" "$ZONE_TEXTE")" "text file"
    appuyer_pour_boite "$ZONE_PDF"
    boite_attendue pdf_ecrit "generation of tmp.pdf file"
    appuyer_pour_boite "$ZONE_TEXTE"
    boite_attendue texte_ecrit "generation of tmp.txt file"
    appuyer "$ZONE_ANNULER"
    verifier_fin
    verifier_egal "fichiers" "$(ls -A "$DOSSIER" | tr '\n' ' ')" "tmp.pdf tmp.txt "
}

# The window manager's close control, and Escape, end the viewer as CANCEL does.
cas_fermeture_gestionnaire() {
    ouvrir
    fermer_par_gestionnaire "$FENETRE"
    verifier_fin
}

cas_echap() {
    ouvrir
    touche "$FENETRE" Escape
    verifier_fin
}

# Without a window: the three exports of the shipped report, checked and rendered (PDF by
# qpdf and pdftoppm, PostScript by ghostscript), the first pages kept as captures.
cas_exports_rendus() {
    DOSSIER=$TRAVAIL/dossier
    mkdir -p "$DOSSIER"
    (cd "$DOSSIER" && env -u DISPLAY "$VISIONNEUSE" --exports "$RAPPORT") || echec "exports"
    verifier_egal "fichiers" "$(ls -A "$DOSSIER" | tr '\n' ' ')" "tmp.pdf tmp.ps tmp.txt "
    verifier_pdf "$DOSSIER/tmp.pdf"
    pdftoppm -r 80 -png -f 1 -l 1 "$DOSSIER/tmp.pdf" "$CAPTURES/$NOM_CAS-pdf"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r40 -sOutputFile="$TRAVAIL/ps-%d.png" \
        "$DOSSIER/tmp.ps" >"$TRAVAIL/gs" 2>&1 || { cat "$TRAVAIL/gs" >&2; echec "ghostscript"; }
    [[ -s $TRAVAIL/gs ]] && { cat "$TRAVAIL/gs" >&2; echec "messages de ghostscript"; }
    verifier_egal "pages PostScript" "$(find "$TRAVAIL" -maxdepth 1 -name 'ps-*.png' | wc -l)" 3
    cp "$TRAVAIL/ps-1.png" "$CAPTURES/$NOM_CAS-ps-1.png"
    # Both pages show ink: something was drawn.
    [[ $(convert "$TRAVAIL/ps-1.png" -format '%k' info:) -gt 1 ]] || echec "page PostScript vide"
    [[ $(convert "$TRAVAIL/rendu-1.png" -format '%k' info:) -gt 1 ]] || echec "page PDF vide"
}

# Without a window: exports named by links, to a victim and to a full disk, are put in place
# of the links; the victim keeps its bytes.
cas_exports_liens() {
    DOSSIER=$TRAVAIL/dossier
    mkdir -p "$DOSSIER"
    printf 'ancien' >"$TRAVAIL/victime"
    ln -s ../victime "$DOSSIER/tmp.pdf"
    ln -s ../victime "$DOSSIER/tmp.ps"
    ln -s /dev/full "$DOSSIER/tmp.txt"
    (cd "$DOSSIER" && env -u DISPLAY "$VISIONNEUSE" --exports "$RAPPORT") || echec "exports"
    verifier_egal "victime" "$(cat "$TRAVAIL/victime")" "ancien"
    local nom
    for nom in tmp.pdf tmp.ps tmp.txt; do
        [[ -f $DOSSIER/$nom && ! -L $DOSSIER/$nom ]] || echec "$nom n'est pas un fichier a la place du lien"
    done
    verifier_pdf "$DOSSIER/tmp.pdf"
    verifier_egal "fichiers" "$(ls -A "$DOSSIER" | tr '\n' ' ')" "tmp.pdf tmp.ps tmp.txt "
}

# Without a window: FIFOs named tmp.pdf and tmp.txt are refused at once (the program, bounded
# far above what it takes, would be killed if it waited), tmp.ps is written, the FIFOs stay.
cas_exports_fifo() {
    DOSSIER=$TRAVAIL/dossier
    mkdir -p "$DOSSIER"
    mkfifo "$DOSSIER/tmp.pdf" "$DOSSIER/tmp.txt"
    local statut=0
    (cd "$DOSSIER" && env -u DISPLAY timeout -s KILL 60 "$VISIONNEUSE" --exports "$RAPPORT") 2>"$TRAVAIL/erreur" || statut=$?
    verifier_egal "statut" "$statut" 1
    verifier_egal "messages" "$(cat "$TRAVAIL/erreur")" \
        "$(printf 'visionneuse_rapport : tmp.pdf non ecrit\nvisionneuse_rapport : tmp.txt non ecrit')"
    [[ -p $DOSSIER/tmp.pdf && -p $DOSSIER/tmp.txt ]] || echec "les FIFO ont ete remplacees"
    verifier_egal "fichiers" "$(ls -A "$DOSSIER" | tr '\n' ' ')" "tmp.pdf tmp.ps tmp.txt "
}

cas_repos_processeur() {
    ouvrir
    verifier_repos "la visionneuse"
    appuyer "$ZONE_ANNULER"
    verifier_fin
}

preparer
outils_requis qpdf pdftoppm gs
if [[ $CAS != exports_* ]]; then
    demarrer_x
fi
declare -F "cas_$CAS" >/dev/null || echec "cas inconnu"
"cas_$CAS"
echo "OK $NOM_CAS"
