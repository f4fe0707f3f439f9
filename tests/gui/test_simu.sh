#!/bin/bash
# test_simu.sh — the simulator's window (tarvik-simu -f) driven in a private X server: steps,
# breakpoints, Arret during a long run, Retour back to the start, Init, the lamps of the
# output port, a signal read on the input port, the trace in the viewer and its PDF, the
# memory view, the file chooser, the idle processor, the ways out, and no display.
# Usage: test_simu.sh CAS, with SIMU (tarvik-simu), TARVIK (the assembler) and CAPTURES
# (folder of kept screenshots) in the environment.
set -u
CAS=${1:?cas}
# Captures are named after the script and the case: cases of other scripts share names.
NOM_CAS=simu.$CAS
: "${SIMU:?programme}" "${TARVIK:?assembleur}" "${CAPTURES:?dossier des captures}"
source "$(dirname "$0")/outils_x.sh"
export TITRE_BOITES=tarvik-simu

readonly BLEU=0000FF JAUNE=FFFF00
# The current line's band, and the ground of a register the last step changed.
readonly BANDE=C8DCFF CHANGE=FFF08C
# Places in the window: x y w h.
readonly ZONE_PAS="105 10 75 30"
readonly ZONE_RETOUR="185 10 75 30"
readonly ZONE_LANCER="265 10 75 30"
readonly ZONE_ARRET="345 10 75 30"
readonly ZONE_INIT="425 10 75 30"
readonly ZONE_TRACE="520 10 75 30"
readonly ZONE_QUITTER="890 10 75 30"
readonly ZONE_TITRE_PROGRAMME="10 48 490 20"
readonly ZONE_PROGRAMME="10 70 490 340"
readonly ZONE_A="530 70 105 25"
readonly ZONE_PC="770 70 65 25"
readonly ZONE_PAS_FAITS="880 70 90 25"
readonly ZONE_REGISTRES="510 65 465 70"
readonly ZONE_ADRESSE="660 140 90 24"
readonly ZONE_MEMOIRE="510 170 460 240"
readonly ZONE_PREMIERE_RANGEE="512 168 300 25"
readonly ZONE_PORTS="10 420 640 220"
# The input port's byte as the signals set it, and the output port's, under the panels.
readonly ZONE_OCTET_ENTREE="124 606 52 24"
readonly ZONE_OCTET_SORTIE="346 606 90 24"
readonly ZONE_ETAT="660 442 310 198"
# The list of the remarks of the machine's run-time checks, and its first row.
readonly ZONE_REMARQUES="10 667 960 68"
readonly ZONE_PREMIERE_REMARQUE="14 670 940 16"
# Rows of the program view: 17 pixels from its frame's inside.
rangee_programme() { echo "14 $((72 + 17 * $1)) 480 17"; }
# Entry i (from 0) of the input panel's "Signal" and "Sticky" lists: rows of 16 pixels.
signal() { echo "20 $((452 + 16 * $1)) 180 16"; }
maintenu() { echo "220 $((452 + 16 * $1)) 180 16"; }
# Lamp r of the output panel (bit r): the panel lies at x 400 of the ports' window.
lampe() { echo "$((10 + 400 + 12)) $((420 + 40 + 16 * $1))"; }
# The viewer's export and close buttons.
readonly ZONE_VISIONNEUSE_ANNULER="40 430 70 50"
readonly ZONE_VISIONNEUSE_PDF="460 430 100 50"
readonly ZONE_VISIONNEUSE_TEXTE="660 430 100 50"

# The programs of the cases, assembled in the work folder.
readonly SOURCE_SOMME=$'        LOADI 5\n        ADDI 3\nfin:\n        B fin:\nEND'
readonly SOURCE_INFINI=$'boucle:\n        NOP\n        B boucle:\nEND'
readonly SOURCE_LAMPES=$'        LOADI $A5\n        STORE $FF00\nfin:\n        B fin:\nEND'
readonly SOURCE_SANS_ZERO=$'/* somme jamais mise a 0 */\n        LOADI 5\n        ADD $0080\n        STORE $0081\nfin:\n        B fin:\nEND'
readonly SOURCE_ATTENTE=$'attente:\n        LOAD $FF01\n        ANDI 1\n        BEQ attente:\n        LOADI $5A\n        STORE $FF00\nfin:\n        B fin:\nEND'

# ecrire_programme NOM SOURCE : NOM.acc and the NOM.bin the assembler makes of it.
ecrire_programme() {
    printf '%s' "$2" >"$TRAVAIL/$1.acc"
    (cd "$TRAVAIL" && env -u DISPLAY "$TARVIK" "$1.acc" >/dev/null) || echec "assemblage de $1.acc"
}

# ouvrir NOM [OPTIONS...] : tarvik-simu -f OPTIONS NOM.bin in the work folder; sets FENETRE.
ouvrir() {
    local nom=$1
    shift
    lancer "$TRAVAIL" "$SIMU" -f "$@" "$nom.bin"
    attendre_fenetre "tarvik-simu : $nom.bin"
    attendre "etat initial" etat_montre "pret"
}

appuyer() { cliquer "$FENETRE" "$1"; }

# Each keeps what it read for the failure message. Blanks are not compared: the reading
# joins or splits words.
etat_montre() {
    DERNIER_LU=$(texte_fenetre_zone "$ZONE_ETAT")
    local lu=${DERNIER_LU// /} attendu=${1// /}
    [[ $lu == *"$attendu"* ]]
}
# champ_montre ZONE TEXTE CARACTERES : the field reads the text, blanks aside.
champ_montre() {
    DERNIER_LU=$(zone_texte "$FENETRE" "$1" "$3" | tr -d ' ')
    [[ $DERNIER_LU == "$2" ]]
}
pas_faits() { zone_texte "$FENETRE" "$ZONE_PAS_FAITS" 0123456789 | tr -d ' '; }
pas_montres() { champ_montre "$ZONE_PAS_FAITS" "$1" 0123456789; }
pas_au_dela() {
    DERNIER_LU=$(pas_faits)
    [[ $DERNIER_LU =~ ^[0-9]+$ ]] && ((DERNIER_LU > $1))
}
pas_commences() {
    DERNIER_LU=$(pas_faits)
    [[ $DERNIER_LU =~ ^[0-9]+$ ]] && ((DERNIER_LU > 0))
}
octets_ports_montres() {
    champ_montre "$ZONE_OCTET_ENTREE" "$1" '$0123456789ABCDEF' &&
        champ_montre "$ZONE_OCTET_SORTIE" "$2" '$0123456789ABCDEF()'
}
boite_montre() {
    DERNIER_LU=$(texte_fenetre "$BOITE")
    [[ $DERNIER_LU == *"$1"* ]]
}
# boite_attendue TEXTE : a box shows the text; it is closed.
boite_attendue() {
    attendre_boite
    attendre "texte de la boite : $1" boite_montre "$1"
    fermer_boite "$BOITE"
}
remarques_montrees() {
    DERNIER_LU=$(texte_fenetre_zone "$ZONE_REMARQUES")
    local lu=${DERNIER_LU// /} attendu=${1// /}
    [[ $lu == *"$attendu"* ]]
}
# Writes the example's source and its machine file in the work folder.
exemple() { ecrire_programme "$1" "$(cat "$TARVIK_EXEMPLES/$1.acc")"; }
registres_montres() {
    champ_montre "$ZONE_A" "$1" '$0123456789ABCDEF()' && champ_montre "$ZONE_PC" "$2" '$0123456789ABCDEF'
}
# The memory view's first row holds the text (its "$" left aside: it is drawn grey).
rangee_montre() {
    DERNIER_LU=$(zone_texte "$FENETRE" "$ZONE_PREMIERE_RANGEE" '$0123456789ABCDEF: ')
    [[ $DERNIER_LU == *"$1"* ]]
}
sortie_montre() {
    DERNIER_LU=$(cat "$TRAVAIL/sortie")
    [[ $DERNIER_LU == "$1" ]]
}
# The standard output matches the extended regular expression.
sortie_correspond() {
    DERNIER_LU=$(cat "$TRAVAIL/sortie")
    [[ $DERNIER_LU =~ $1 ]]
}

# The text of a rectangle of the window, read as a block.
texte_fenetre_zone() {
    rectangle "$1" "$TRAVAIL/bloc.png"
    lire_image "$TRAVAIL/bloc.png"
}

# rectangle ZONE FICHIER : that rectangle of the window, as an image.
rectangle() {
    image_fenetre "$FENETRE"
    convert "$TRAVAIL/fenetre.png" -crop "$(interieur "$1")" +repage "$2"
}
memes_images() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }

# lampes_montrent COULEUR... : the colours of lamps 0, 1... in order.
lampes_montrent() {
    local points=() r
    for ((r = 0; r < $#; r++)); do points+=("$(lampe "$r")"); done
    DERNIER_LU=$(pixels "$FENETRE" "${points[@]}")
    [[ $DERNIER_LU == "$*" ]]
}

# The command line's final state line for the same program, to compare the window's with
# (its output events aside).
ligne_batch() { (cd "$TRAVAIL" && env -u DISPLAY "$SIMU" "$@" 2>/dev/null) | tail -n 1; }

verifier_fin() {
    attendre_fin
    verifier_egal "statut de sortie" "$STATUT" 0
}
quitter() {
    appuyer "$ZONE_QUITTER"
    verifier_fin
}

# One step at a time: the registers, the changed register's mark, the current line's band,
# then the stop, written as the command line writes it.
cas_pas() {
    ecrire_programme prog "$SOURCE_SOMME"
    ouvrir prog
    attendre "depart" registres_montres '$00(0)' '$0000'
    verifier_egal "ligne courante au depart" "$(pixels "$FENETRE" "300 $((72 + 8))")" "$BANDE"
    appuyer "$ZONE_PAS"
    attendre "premier pas" pas_montres 1
    attendre "registres apres LOADI 5" registres_montres '$05(5)' '$0002'
    verifier_egal "A marque comme change" "$(pixels "$FENETRE" "628 82")" "$CHANGE"
    verifier_egal "ligne courante" "$(pixels "$FENETRE" "300 $((72 + 17 + 8))")" "$BANDE"
    attendre "etat du pas" etat_montre 'pas 1 : $0000 LOADI $05'
    appuyer "$ZONE_PAS"
    attendre "deuxieme pas" pas_montres 2
    attendre "registres apres ADDI 3" registres_montres '$08(8)' '$0004'
    capture pas "$FENETRE"
    appuyer "$ZONE_PAS"
    attendre "arret" pas_montres 3
    attendre "ligne d'etat" sortie_montre "arret a \$0004 apres 3 pas : A=\$08 X=\$0000 N=0 Z=0 V=0 C=0"
    verifier_egal "A non marque apres B fin:" "$(pixels "$FENETRE" "628 82")" FFFFFF
    attendre "fin dans l'etat" etat_montre 'arret a $0004 apres 3 pas'
    # The run is over: Pas does nothing more. The memory view shown at another address
    # afterwards (the window handles its events in order) shows that the click was handled.
    appuyer "$ZONE_PAS"
    appuyer "$ZONE_ADRESSE"
    ecrire "$FENETRE" '$0100'
    touche "$FENETRE" Return
    attendre "memoire montree en \$0100" etat_montre 'memoire a partir de $0100'
    pas_montres 3 || echec "Pas apres l'arret : $DERNIER_LU pas"
    quitter
    verifier_egal "une seule fin ecrite" "$(cat "$TRAVAIL/sortie")" "arret a \$0004 apres 3 pas : A=\$08 X=\$0000 N=0 Z=0 V=0 C=0"
}

# A breakpoint set by a click on the line of ADD stops Lancer there each time round the loop;
# a second click removes it, and the run goes to its end.
cas_point_arret() {
    exemple produit
    ouvrir produit -s '$80:6,7'
    # Line 10 of the source: ADD $0080.
    appuyer "$(rangee_programme 9)"
    attendre "point d'arret pose" etat_montre 'point d'"'"'arret pose en $0010'
    verifier_egal "disque du point d'arret" "$(pixels "$FENETRE" "$((10 + 2 + 7)) $((72 + 17 * 9 + 8))")" FF0000
    appuyer "$ZONE_LANCER"
    attendre "arret au point d'arret" etat_montre 'point d'"'"'arret a $0010'
    attendre "pas avant ADD" pas_montres 6
    attendre "PC sur ADD" registres_montres '$00(0)' '$0010'
    capture point_arret "$FENETRE"
    appuyer "$ZONE_LANCER"
    attendre "un tour de boucle" pas_montres 14
    appuyer "$(rangee_programme 9)"
    attendre "point d'arret retire" etat_montre 'point d'"'"'arret retire de $0010'
    appuyer "$ZONE_LANCER"
    local attendue
    attendue=$(ligne_batch -s '$80:6,7' produit.bin)
    verifier_contient "produit du lancement en ligne de commande" "$attendue" "apres 62 pas"
    attendre "fin du programme" sortie_montre "$attendue"
    quitter
}

# Arret stops a run that would go on for billions of steps; the window is live during the
# run (its step count grows on the screen) and sleeps after it.
cas_arret() {
    ecrire_programme infini "$SOURCE_INFINI"
    ouvrir infini -p 4294967295
    appuyer "$ZONE_LANCER"
    attendre "execution en cours" etat_montre "execution en cours"
    local premier second
    attendre "premiers pas" pas_commences
    premier=$(pas_faits)
    attendre "compte de pas au-dela de $premier pendant l'execution" pas_au_dela "$premier"
    second=$DERNIER_LU
    capture en_marche "$FENETRE"
    appuyer "$ZONE_ARRET"
    attendre "execution arretee" etat_montre "execution arretee a"
    premier=$(pas_faits)
    ((premier > second)) || echec "pas apres Arret : $premier"
    verifier_repos "la fenetre apres Arret"
    verifier_egal "pas apres le repos" "$(pas_faits)" "$premier"
    verifier_egal "aucune fin ecrite" "$(cat "$TRAVAIL/sortie" "$TRAVAIL/erreurs")" ""
    quitter
}

# Retour, again and again back to the start, gives the state Init gives: registers, flags,
# memory and current line drawn alike; and the run done again ends as the first did.
cas_retour_debut() {
    exemple produit
    ouvrir produit -s '$80:6,7'
    appuyer "$ZONE_LANCER"
    local fin
    fin=$(ligne_batch -s '$80:6,7' produit.bin)
    attendre "fin du programme" sortie_montre "$fin"
    touche "$FENETRE" --repeat 70 --delay 30 r
    attendre "retour au debut" etat_montre "debut du programme"
    local zone
    for zone in REGISTRES MEMOIRE PROGRAMME PORTS; do
        local place="ZONE_$zone"
        rectangle "${!place}" "$TRAVAIL/retour_$zone.png"
    done
    capture retour_debut "$FENETRE"
    appuyer "$ZONE_INIT"
    attendre "init" etat_montre "machine remise a son depart"
    for zone in REGISTRES MEMOIRE PROGRAMME PORTS; do
        local place="ZONE_$zone"
        rectangle "${!place}" "$TRAVAIL/init_$zone.png"
        memes_images "$TRAVAIL/retour_$zone.png" "$TRAVAIL/init_$zone.png" ||
            echec "apres Retour jusqu'au debut et apres Init, $zone differe"
    done
    appuyer "$ZONE_LANCER"
    attendre "deuxieme fin, la meme" sortie_montre "$fin"$'\n'"$fin"
    quitter
}

# Init after an end: the machine at its start, the same run again.
cas_init() {
    ecrire_programme prog "$SOURCE_SOMME"
    ouvrir prog
    appuyer "$ZONE_LANCER"
    local fin="arret a \$0004 apres 3 pas : A=\$08 X=\$0000 N=0 Z=0 V=0 C=0"
    attendre "fin" sortie_montre "$fin"
    appuyer "$ZONE_INIT"
    attendre "init" etat_montre "machine remise a son depart"
    attendre "registres au depart" registres_montres '$00(0)' '$0000'
    appuyer "$ZONE_LANCER"
    attendre "la meme fin" sortie_montre "$fin"$'\n'"$fin"
    quitter
}

# The output port's byte as eight lamps, bit 0 first: $A5 lights bits 0, 2, 5 and 7 (blue),
# the others show 0 (yellow); Retour past the STORE gives the port its byte back.
cas_lampes() {
    ecrire_programme lampes "$SOURCE_LAMPES"
    ouvrir lampes
    attendre "lampes a 0" lampes_montrent $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE
    appuyer "$ZONE_LANCER"
    attendre "fin" sortie_montre "arret a \$0005 apres 3 pas : A=\$A5 X=\$0000 N=1 Z=0 V=0 C=0"
    attendre "lampes de \$A5" lampes_montrent $BLEU $JAUNE $BLEU $JAUNE $JAUNE $BLEU $JAUNE $BLEU
    capture lampes "$FENETRE"
    appuyer "$ZONE_RETOUR"
    attendre "retour de B fin:" pas_montres 2
    appuyer "$ZONE_RETOUR"
    attendre "retour du STORE" pas_montres 1
    attendre "lampes a 0 de nouveau" lampes_montrent $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE
    quitter
}

# A program waiting for bit 0 of the input port: the signal set while it runs is read, then
# cleared (a pulse); held ("Sticky"), it stays set and the program reads it at once.
cas_entree() {
    ecrire_programme attente "$SOURCE_ATTENTE"
    ouvrir attente -p 4294967295
    appuyer "$ZONE_LANCER"
    attendre "attente du signal" pas_commences
    verifier_egal "pas de fin avant le signal" "$(cat "$TRAVAIL/sortie")" ""
    appuyer "$(signal 0)"
    attendre "signal lu" sortie_correspond '^arret a \$000D apres [0-9]+ pas : A=\$5A X=\$0000 N=0 Z=0 V=0 C=0$'
    attendre "lampes de \$5A" lampes_montrent $JAUNE $BLEU $JAUNE $BLEU $BLEU $JAUNE $BLEU $JAUNE
    attendre "impulsion effacee" octets_ports_montres '$00' '$5A(90)'
    capture entree "$FENETRE"
    # Held: Init keeps the signals, and the first read finds bit 0.
    appuyer "$(maintenu 0)"
    appuyer "$(signal 0)"
    attendre "signal tenu" octets_ports_montres '$01' '$5A(90)'
    appuyer "$ZONE_INIT"
    attendre "init" etat_montre "machine remise a son depart"
    appuyer "$ZONE_LANCER"
    attendre "lu des le premier pas" sortie_correspond $'\narret a \\$000D apres 6 pas : A=\\$5A X=\\$0000 N=0 Z=0 V=0 C=0$'
    attendre "signal toujours tenu" octets_ports_montres '$01' '$5A(90)'
    quitter
}

# The counter example in the window: its step held on the input port's bit 0, a breakpoint
# on the line that shows the count, the lamps counting one more each time round; then the
# signal cleared ends it as the command line ends it given the same reads.
cas_compteur() {
    exemple compteur
    ouvrir compteur
    # Line 12 of the source: STORE $FF00, at $0013.
    appuyer "$(rangee_programme 11)"
    attendre "point d'arret pose" etat_montre 'point d'"'"'arret pose en $0013'
    appuyer "$(maintenu 0)"
    appuyer "$(signal 0)"
    attendre "pas de 1 tenu" octets_ports_montres '$01' '$00(0)'
    local tour
    for tour in 1 2 3 4; do
        appuyer "$ZONE_LANCER"
        attendre "tour $tour" registres_montres "\$0$tour($tour)" '$0013'
    done
    attendre "lampes de 3" lampes_montrent $BLEU $BLEU $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE
    capture compteur
    appuyer "$(rangee_programme 11)"
    attendre "point d'arret retire" etat_montre 'point d'"'"'arret retire de $0013'
    appuyer "$(signal 0)"
    attendre "pas de 0" octets_ports_montres '$00' '$03(3)'
    appuyer "$ZONE_LANCER"
    attendre "arret" sortie_montre "$(ligne_batch -e 1,1,1,1,0 compteur.bin)"
    attendre "lampes de 4" lampes_montrent $JAUNE $JAUNE $BLEU $JAUNE $JAUNE $JAUNE $JAUNE $JAUNE
    quitter
}

# The trace in the report viewer: its text export line by line, its PDF sound for qpdf.
cas_trace_pdf() {
    ecrire_programme prog "$SOURCE_SOMME"
    ouvrir prog
    appuyer "$ZONE_LANCER"
    attendre "fin" sortie_montre "arret a \$0004 apres 3 pas : A=\$08 X=\$0000 N=0 Z=0 V=0 C=0"
    appuyer "$ZONE_TRACE"
    attendre "visionneuse" fenetre_visionneuse
    local visionneuse
    visionneuse=$(fenetre_visionneuse)
    capture trace "$visionneuse"
    cliquer_pour_boite "$visionneuse" "$ZONE_VISIONNEUSE_PDF"
    attendre "texte de la boite" boite_montre "generation du fichier tmp.pdf"
    fermer_boite "$BOITE" "generation du fichier tmp.pdf"
    qpdf --check "$TRAVAIL/tmp.pdf" >"$TRAVAIL/qpdf" 2>&1 || { cat "$TRAVAIL/qpdf" >&2; echec "qpdf --check tmp.pdf"; }
    pdftotext "$TRAVAIL/tmp.pdf" "$TRAVAIL/trace.txt" || echec "pdftotext"
    verifier_contient "texte du pdf" "$(tr -s ' \n' ' ' <"$TRAVAIL/trace.txt")" 'ADDI $03'
    cliquer_pour_boite "$visionneuse" "$ZONE_VISIONNEUSE_TEXTE"
    attendre "texte de la boite" boite_montre "generation du fichier tmp.txt"
    fermer_boite "$BOITE" "generation du fichier tmp.txt"
    verifier_egal "export texte" "$(tr -d '\r' <"$TRAVAIL/tmp.txt")" "$(printf '%s\n' \
        "-------------------------------------------------------" \
        "Trace de prog.bin : pas 1 a 3" \
        "-------------------------------------------------------" \
        "-------------------------------------------------------" \
        "pas# adresse# octets# instruction# registres apres le pas# port" \
        "-------------------------------------------------------" \
        '1# $0000# 01 05# LOADI $05# A=$05 X=$0000 N=0 Z=0 V=0 C=0# ' \
        '2# $0002# 25 03# ADDI $03# A=$08 X=$0000 N=0 Z=0 V=0 C=0# ' \
        '3# $0004# 7A 00 00# B 0# A=$08 X=$0000 N=0 Z=0 V=0 C=0# ')"
    cliquer "$visionneuse" "$ZONE_VISIONNEUSE_ANNULER"
    attendre "visionneuse fermee" cachee "$visionneuse"
    # The machine is as it was: Retour still undoes the last step.
    appuyer "$ZONE_RETOUR"
    attendre "retour apres la trace" pas_montres 2
    quitter
}

# The memory view follows an address typed, or a label of the source.
cas_memoire() {
    exemple produit
    ouvrir produit -s '$80:6,7'
    appuyer "$ZONE_ADRESSE"
    ecrire "$FENETRE" '$0080'
    touche "$FENETRE" Return
    attendre "rangee de \$0080" rangee_montre '0080: 06 07 00'

    touche "$FENETRE" ctrl+a BackSpace
    ecrire "$FENETRE" 'fin'
    touche "$FENETRE" Return
    attendre "rangee de fin: (\$0023)" rangee_montre '0020: 56 FF ED 7A'
    touche "$FENETRE" ctrl+a BackSpace
    ecrire "$FENETRE" 'nulle'
    touche "$FENETRE" Return
    boite_attendue 'adresse non comprise : "nulle"'
    quitter
}

# The file chooser opens another machine file; a refused one is said in a box and the
# program shown stays.
cas_ouvrir() {
    ecrire_programme prog "$SOURCE_SOMME"
    ecrire_programme lampes "$SOURCE_LAMPES"
    printf '\000\011\000\000\001' >"$TRAVAIL/court.bin"
    ouvrir prog
    touche "$FENETRE" ctrl+o
    attendre_fenetre "Ouvrir un fichier machine"
    local choix=$FENETRE
    FENETRE=$(fenetre_titree "tarvik-simu : prog.bin")
    coller "$choix" "$TRAVAIL/lampes.bin"
    CHOIX=$choix valider_choix
    attendre_fenetre "tarvik-simu : $TRAVAIL/lampes.bin"
    attendre "programme ouvert" etat_montre "lampes.bin ouvert"
    touche "$FENETRE" ctrl+o
    attendre_fenetre "Ouvrir un fichier machine"
    choix=$FENETRE
    FENETRE=$(fenetre_titree "tarvik-simu : $TRAVAIL/lampes.bin")
    coller "$choix" "$TRAVAIL/court.bin"
    CHOIX=$choix valider_choix
    attendre_boite
    attendre "texte du refus" boite_montre "court.bin : longueur 9 dans"
    capture refus
    fermer_boite "$BOITE"
    verifier_egal "titre garde" "$(xdotool getwindowname "$FENETRE")" "tarvik-simu : $TRAVAIL/lampes.bin"
    quitter
}

# A file refused at the start is said on the error stream and in a box (the window may have
# been opened from a file manager), then the program ends with status 2 and no window.
cas_fichier_refuse() {
    printf '\000\011\000\000\001' >"$TRAVAIL/court.bin"
    lancer "$TRAVAIL" "$SIMU" -f court.bin
    boite_attendue "court.bin : longueur 9 dans"
    attendre_fin
    verifier_egal "statut" "$STATUT" 2
    verifier_egal "erreurs" "$(cat "$TRAVAIL/erreurs")" \
        "tarvik-simu : court.bin : longueur 9 dans l'en-tete pour un fichier de 5 octets"
    verifier_egal "sortie" "$(cat "$TRAVAIL/sortie")" ""
}

# Without the source beside it the program is shown disassembled, and the view says why.
cas_desassemblage() {
    ecrire_programme prog "$SOURCE_SOMME"
    rm "$TRAVAIL/prog.acc"
    ouvrir prog
    # The title's bold letters are read loosely; the first line is the disassembly's
    # (the source says LOADI 5).
    DERNIER_LU=$(zone_texte "$FENETRE" "$ZONE_TITRE_PROGRAMME" 'abcdefghijklmnopqrstuvwxyzP.: ')
    verifier_contient "titre du programme" "$DERNIER_LU" "prog.acc : source introuvab"
    verifier_contient "premiere ligne" "$(zone_texte "$FENETRE" "40 68 460 25" '$0123456789ABCDEFILOAD ')" '05 LOADI $05'
    quitter
}

# The waiting window must sleep: processor time used over DUREE_REPOS seconds.
# The run-time checks are on in the window: the sum never set to 0 gives its remark under the
# run; a click on it goes back before its step, PC on its line, the line marked.
cas_remarques() {
    ecrire_programme prog "$SOURCE_SANS_ZERO"
    ouvrir prog
    DERNIER_LU=$(texte_fenetre_zone "$ZONE_REMARQUES")
    [[ -z ${DERNIER_LU//[[:space:]]/} ]] || echec "remarque avant la course : $DERNIER_LU"
    appuyer "$ZONE_LANCER"
    attendre "fin" pas_montres 4
    attendre "remarque montree" remarques_montrees 'pas 2, $0002 (ligne 3) : lecture de'
    capture remarque "$FENETRE"
    appuyer "$ZONE_PREMIERE_REMARQUE"
    attendre "retour au pas de la remarque" etat_montre 'retour avant le pas 2'
    attendre "un pas fait" pas_montres 1
    attendre "PC sur ADD" registres_montres '$05(5)' '$0002'
    verifier_egal "ligne de la remarque" "$(pixels "$FENETRE" "300 $((72 + 17 * 2 + 8))")" "$BANDE"
    capture remarque_choisie "$FENETRE"
    # The run goes on from there to the same end.
    appuyer "$ZONE_LANCER"
    attendre "fin de nouveau" pas_montres 4
    quitter
}

cas_repos_processeur() {
    exemple produit
    ouvrir produit
    verifier_repos "la fenetre"
    quitter
}

# The close button of the window manager's title bar quits, as "Quitter" does.
cas_fermeture_gestionnaire() {
    ecrire_programme prog "$SOURCE_SOMME"
    ouvrir prog
    fermer_par_gestionnaire "$FENETRE"
    verifier_fin
    verifier_egal "sorties" "$(cat "$TRAVAIL/sortie" "$TRAVAIL/erreurs")" ""
}

# Without a display nothing waits: one line on the error stream and status 2, no window.
cas_sans_affichage() {
    ecrire_programme prog "$SOURCE_SOMME"
    local reglage
    for reglage in "-u DISPLAY" "DISPLAY=" "DISPLAY=:99999"; do
        local statut=0
        # shellcheck disable=SC2086 # the setting is one or two words for env
        (cd "$TRAVAIL" && exec env $reglage timeout 10 "$SIMU" -f prog.bin) >"$TRAVAIL/sortie" 2>"$TRAVAIL/erreurs" ||
            statut=$?
        verifier_egal "statut ($reglage)" "$statut" 2
        verifier_egal "lignes d'erreur ($reglage)" "$(wc -l <"$TRAVAIL/erreurs")" 1
        verifier_contient "message ($reglage)" "$(cat "$TRAVAIL/erreurs")" "aucun affichage"
        verifier_egal "sortie ($reglage)" "$(cat "$TRAVAIL/sortie")" ""
    done
}

preparer
outils_requis qpdf pdftotext compare
TARVIK_EXEMPLES=$(cd "$(dirname "$0")/../../examples" && pwd)
if [[ $CAS != sans_affichage ]]; then
    export DUREE_REPOS=${DUREE_REPOS:-5}
    demarrer_x
fi
declare -F "cas_$CAS" >/dev/null || echec "cas inconnu"
"cas_$CAS"
echo "OK $CAS"
