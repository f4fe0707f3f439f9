# outils_x.sh — helpers for window tests: a private X server with a window manager, xdotool actions, screenshots and text read back by OCR.
# Sourced by a test script, which sets NOM_CAS and CAPTURES, then calls preparer and demarrer_x.

DELAI=${DELAI:-20}
# The screen is read back by OCR many times a test: one thread each, as the reader's many
# threads wait for one another on a busy machine and use more processor for nothing.
export OMP_THREAD_LIMIT=1
REPERTOIRE_OUTILS_X=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PROCESSUS_SUIVIS=()

echec() {
    echo "ECHEC ($NOM_CAS) : $*" >&2
    [[ -n ${DERNIER_LU:-} ]] && echo "dernier texte lu : $DERNIER_LU" >&2
    if ((${#ACTIONS[@]} > 0)); then
        local premiere=$((${#ACTIONS[@]} > 12 ? ${#ACTIONS[@]} - 12 : 0))
        echo "dernieres actions :" >&2
        printf '  %s\n' "${ACTIONS[@]:premiere}" >&2
    fi
    if [[ -n ${PROGRAMME:-} ]]; then
        processus_fini "$PROGRAMME" && echo "le programme est termine" >&2
        echo "sortie du programme :" >&2
        tail -n 40 "$TRAVAIL/sortie" >&2
        echo "erreurs du programme :" >&2
        tail -n 40 "$TRAVAIL/erreurs" >&2
    fi
    if [[ -n ${DISPLAY:-} ]]; then
        import -window root "$CAPTURES/$NOM_CAS-echec.png" 2>/dev/null &&
            echo "capture de l'ecran : $CAPTURES/$NOM_CAS-echec.png" >&2
        echo "clavier : fenetre $(xdotool getwindowfocus 2>/dev/null), active $(xdotool getactivewindow 2>/dev/null)" >&2
        echo "fenetres nommees :" >&2
        local fenetre nom
        for fenetre in $(xdotool search --name '' 2>/dev/null); do
            nom=$(xdotool getwindowname "$fenetre" 2>/dev/null)
            [[ -n $nom ]] && echo "  $fenetre '$nom' $(xwininfo -id "$fenetre" 2>/dev/null | grep -o 'Map State: [A-Za-z]*')" >&2
        done
        [[ -n ${PROGRAMME:-} ]] && echo "programme : $(tr '\0' ' ' <"/proc/$PROGRAMME/cmdline" 2>/dev/null) $(grep State "/proc/$PROGRAMME/status" 2>/dev/null) wchan=$(cat "/proc/$PROGRAMME/wchan" 2>/dev/null)" >&2
    fi
    if [[ -n ${TRAVAIL:-} && -s $TRAVAIL/openbox.log ]]; then
        echo "gestionnaire de fenetres :" >&2
        cat "$TRAVAIL/openbox.log" >&2
    fi
    if [[ -n ${TRAVAIL:-} && -s $TRAVAIL/xvfb.log ]]; then
        echo "serveur X :" >&2
        tail -n 20 "$TRAVAIL/xvfb.log" >&2
    fi
    echo "charge : $(cut -d ' ' -f 1-3 /proc/loadavg)" >&2
    exit 1
}

# The test's actions (clicks, keys, typed texts), the latest shown when it fails.
ACTIONS=()
noter() { ACTIONS+=("$(date +%T.%N | cut -c 1-12) $*"); }

outils_requis() {
    local outil
    for outil in "$@"; do
        command -v "$outil" >/dev/null || echec "outil manquant : $outil"
    done
}

# Polls every tenth of a second until the command succeeds, DELAI seconds at most.
attendre() {
    local description=$1
    shift
    local fin=$((SECONDS + DELAI))
    until "$@" >/dev/null; do
        ((SECONDS < fin)) || echec "delai depasse : $description"
        sleep 0.1
    done
}

suivre() { PROCESSUS_SUIVIS+=("$1"); }

# Ends the processes this script started, newest first, each by its own id.
arreter_tout() {
    local i
    for ((i = ${#PROCESSUS_SUIVIS[@]} - 1; i >= 0; i--)); do
        kill "${PROCESSUS_SUIVIS[i]}" 2>/dev/null
        wait "${PROCESSUS_SUIVIS[i]}" 2>/dev/null
    done
    [[ -n ${TRAVAIL:-} ]] && rm -rf "$TRAVAIL"
}

# A scratch folder (TRAVAIL, also HOME so that no tool writes into the real one).
preparer() {
    outils_requis Xvfb openbox xdotool xprop xwininfo xmessage import convert tesseract xclip
    mkdir -p "$CAPTURES"
    rm -f "$CAPTURES/$NOM_CAS"-*.png
    # Digits only in the path, which the tests read back from the screen.
    TRAVAIL=/tmp/tarvik$$
    rm -rf "$TRAVAIL"
    mkdir "$TRAVAIL" || echec "dossier de travail $TRAVAIL"
    trap arreter_tout EXIT
    export HOME=$TRAVAIL/home
    mkdir -p "$HOME"
}

gestionnaire_pret() {
    processus_vivant "$GESTIONNAIRE" || echec "le gestionnaire de fenetres s'est arrete"
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# The window manager announces itself before it maps the windows asked of it, and a window
# asked for in between may stay unmapped: a probe window is shown (again if need be) until
# one is mapped.
gestionnaire_mappe() {
    xmessage -name sonde_gestionnaire sonde >/dev/null 2>&1 &
    local sonde=$! i resultat=1
    for ((i = 0; i < 20; i++)); do
        if [[ -n $(xdotool search --onlyvisible --classname '^sonde_gestionnaire$' 2>/dev/null) ]]; then
            resultat=0
            break
        fi
        sleep 0.1
    done
    kill "$sonde" 2>/dev/null
    wait "$sonde" 2>/dev/null
    return "$resultat"
}

# Xvfb picks a free display number itself, so that tests can run side by side. -noreset:
# by default the server starts anew whenever its last client leaves, and the short-lived
# clients that look at it (xprop, xdotool) could leave it just as the window manager
# connects, which then loses its connection.
demarrer_x() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$TRAVAIL/affichage" >"$TRAVAIL/xvfb.log" 2>&1 &
    XVFB=$!
    suivre "$XVFB"
    attendre "demarrage de Xvfb" affichage_annonce
    DISPLAY=:$(head -n 1 "$TRAVAIL/affichage")
    export DISPLAY
    # The tests' own settings, whatever the system's are (see openbox.xml).
    openbox --config-file "$REPERTOIRE_OUTILS_X/openbox.xml" --sm-disable >"$TRAVAIL/openbox.log" 2>&1 &
    GESTIONNAIRE=$!
    suivre "$GESTIONNAIRE"
    attendre "demarrage du gestionnaire de fenetres" gestionnaire_pret
    attendre "premiere fenetre mappee par le gestionnaire" gestionnaire_mappe
}

# The display number written whole (Xvfb ends it with a line end), the server still there.
affichage_annonce() {
    processus_vivant "$XVFB" || echec "Xvfb s'est arrete : $(cat "$TRAVAIL/xvfb.log")"
    [[ $(tail -c 1 "$TRAVAIL/affichage" 2>/dev/null | od -An -c) == *'\n'* ]]
}

# lancer DOSSIER PROGRAMME ARGUMENTS... : starts the program in that folder, its id in PROGRAMME;
# its streams go to $TRAVAIL/sortie and $TRAVAIL/erreurs.
lancer() {
    local dossier=$1
    shift
    (cd "$dossier" && exec "$@") >"$TRAVAIL/sortie" 2>"$TRAVAIL/erreurs" &
    PROGRAMME=$!
    suivre "$PROGRAMME"
}

processus_fini() { [[ ! -e /proc/$1 ]] || [[ $(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null) == Z ]]; }
processus_vivant() { ! processus_fini "$1"; }

# Waits for the program's end and sets STATUT to its exit status.
attendre_fin() {
    attendre "fin du programme" processus_fini "$PROGRAMME"
    wait "$PROGRAMME"
    STATUT=$?
}

fenetre_titree() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
fenetre_presente() { [[ -n $(fenetre_titree "$1") ]]; }
visible() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
cachee() { ! visible "$1"; }

# attendre_fenetre TITRE : sets FENETRE to the shown window of that title.
attendre_fenetre() {
    attendre "fenetre $1" fenetre_presente "$1"
    FENETRE=$(fenetre_titree "$1")
}

# The library's report viewer: the shown window of 800 x 500.
fenetre_visionneuse() {
    local fenetre
    for fenetre in $(xdotool search --onlyvisible --class '^FLTK$' 2>/dev/null); do
        if xwininfo -id "$fenetre" | grep -q 'Width: 800' && xwininfo -id "$fenetre" | grep -q 'Height: 500'; then
            echo "$fenetre"
            return 0
        fi
    done
    return 1
}

# Message boxes bear the program's name (TITRE_BOITES, tarvik by default); tooltips and
# menus (override-redirect) are not boxes.
boite_visible() {
    local fenetre
    for fenetre in $(xdotool search --onlyvisible --class '^FLTK$' 2>/dev/null); do
        if [[ $(xdotool getwindowname "$fenetre") == "${TITRE_BOITES:-tarvik}" ]] &&
            xwininfo -id "$fenetre" | grep -q 'Override Redirect State: no'; then
            echo "$fenetre"
            return 0
        fi
    done
    return 1
}

# Sets BOITE to the message box on screen.
attendre_boite() {
    attendre "boite de message" boite_visible
    BOITE=$(boite_visible)
}

# boite_fermee BOITE [TEXTE] : the box is hidden, or FLTK has already reused its window for
# a message that no longer shows TEXTE (a hide and a show between two looks go unseen).
boite_fermee() {
    cachee "$1" && return 0
    [[ -n ${2:-} ]] || return 1
    import -window "$1" "$TRAVAIL/boite.png" 2>/dev/null || return 1
    [[ $(lire_image "$TRAVAIL/boite.png") != *"$2"* ]]
}

# cliquer_pour_boite FENETRE "X Y L H" : clicks the button that shows a box and waits for
# the box; sets BOITE. A click that comes while the program is still leaving the previous
# box can be lost: it is given again (while a box is up, clicks on the window are not taken,
# so no second box can come).
cliquer_pour_boite() {
    local essai i
    for essai in 1 2 3; do
        cliquer "$1" "$2"
        for ((i = 0; i < 50; i++)); do
            BOITE=$(boite_visible) && return 0
            sleep 0.1
        done
    done
    echec "boite de message apres trois clics"
}

# fermer_boite BOITE [TEXTE] : closes the box showing TEXTE with Return and waits until it is gone.
fermer_boite() {
    touche "$1" Return
    attendre "fermeture de la boite" boite_fermee "$@"
}

# cliquer FENETRE "X Y L H" : a click in the middle of that rectangle of the window.
cliquer() {
    local x y l h
    read -r x y l h <<<"$2"
    noter "clic en $((x + l / 2)),$((y + h / 2)) de $1"
    xdotool mousemove --window "$1" $((x + l / 2)) $((y + h / 2)) click 1
}

# The window has the keyboard: the server sends the keys to it, and the window manager,
# which acts on its own keys (alt+F4) for the window it believes focused, has taken note
# of it (it writes the active window once it has seen the focus arrive).
a_le_clavier() {
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" && $(xdotool getactivewindow 2>/dev/null) == "$1" ]]
}

# activer FENETRE : asks the window manager to give the window the keyboard and waits
# until it has it. Asking again is harmless: the request is repeated each second.
activer() {
    local fin=$((SECONDS + DELAI)) i
    until a_le_clavier "$1"; do
        ((SECONDS < fin)) || echec "la fenetre $1 n'a pas le clavier (il est a $(xdotool getwindowfocus 2>/dev/null), fenetre active $(xdotool getactivewindow 2>/dev/null))"
        xdotool windowactivate "$1" 2>/dev/null
        for ((i = 0; i < 10; i++)); do
            a_le_clavier "$1" && return 0
            sleep 0.1
        done
    done
}

# touche FENETRE TOUCHE... : the keys, sent once the window has the keyboard.
touche() {
    local fenetre=$1
    shift
    activer "$fenetre"
    noter "touches $* pour $fenetre"
    xdotool key --clearmodifiers "$@"
}

# ecrire FENETRE TEXTE : types the text in the window's focused field, once the window has
# the keyboard.
ecrire() {
    activer "$1"
    noter "texte '$2' pour $1"
    xdotool type -- "$2"
}

# Types a text key by key at the end of the focused field. A file chooser rewrites its
# field as soon as a typed name leads to another folder and puts the cursor back where it
# was: End after each key keeps typing at the end.
taper() {
    touche "$1" End
    noter "texte '$2' touche par touche pour $1"
    local i
    for ((i = 0; i < ${#2}; i++)); do
        xdotool type "${2:i:1}"
        xdotool key End
    done
}

# valider_choix : Return in the file chooser CHOIX. A key that comes while the chooser is
# still being drawn can be lost: Return is given again while the chooser stays on screen.
valider_choix() {
    local essai i
    for essai in 1 2 3; do
        # Sent only while the chooser is shown and has the keyboard.
        for ((i = 0; ; i++)); do
            cachee "$CHOIX" && return 0
            a_le_clavier "$CHOIX" && break
            ((i < 10 * DELAI)) || echec "le selecteur $CHOIX n'a pas le clavier"
            ((i % 10 == 0)) && xdotool windowactivate "$CHOIX" 2>/dev/null
            sleep 0.1
        done
        noter "touche Return pour le selecteur $CHOIX"
        xdotool key --clearmodifiers Return
        for ((i = 0; i < 50; i++)); do
            cachee "$CHOIX" && return 0
            sleep 0.1
        done
    done
    echec "fermeture du selecteur apres trois Return"
}

# Replaces the focused field's text by a paste, which reaches the field as one edit. The
# program asks the clipboard's owner for the text when it handles ctrl+v, maybe long after
# the key was sent: the owner stays until the end of the test, or until the next paste's
# owner takes its place (it then ends by itself), and the key is sent once the clipboard
# holds this text and not the previous one.
presse_papiers_tient() { [[ $(xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }
coller() {
    printf '%s' "$2" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
    suivre $!
    attendre "presse-papiers" presse_papiers_tient "$2"
    noter "collage de '$2'"
    touche "$1" ctrl+a BackSpace ctrl+v
}

# capture ETAPE [FENETRE] : keeps a screenshot (the whole screen by default) as a test artifact.
capture() {
    import -window "${2:-root}" "$CAPTURES/$NOM_CAS-$1.png" || echec "capture $1"
}

# The window as an image, in $TRAVAIL/fenetre.png.
image_fenetre() { import -window "$1" "$TRAVAIL/fenetre.png" || echec "image de la fenetre $1"; }

# The rectangle "X Y L H" of a window less a 4-pixel inset (borders and focus frames), as a crop geometry.
interieur() {
    local x y l h
    read -r x y l h <<<"$1"
    echo "$((l - 8))x$((h - 8))+$((x + 4))+$((y + 4))"
}

# zone_texte FENETRE "X Y L H" [CARACTERES] : the text read in that rectangle of the window,
# taken among the given characters when there are some (short names: 1 or l, 5 or s).
zone_texte() {
    image_fenetre "$1"
    convert "$TRAVAIL/fenetre.png" -crop "$(interieur "$2")" +repage -resize 400% -colorspace Gray "$TRAVAIL/zone.png"
    local choix=()
    [[ -n ${3:-} ]] && choix=(-c "tessedit_char_whitelist=$3")
    tesseract "$TRAVAIL/zone.png" stdout --psm 7 "${choix[@]}" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# All the text read in an image, on one line.
lire_image() {
    convert "$1" -resize 300% -colorspace Gray "$TRAVAIL/zone.png"
    tesseract "$TRAVAIL/zone.png" stdout --psm 6 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# All the text read in a window, on one line.
texte_fenetre() {
    image_fenetre "$1"
    lire_image "$TRAVAIL/fenetre.png"
}

# zone_unie FENETRE "X Y L H" : true when nothing is drawn inside the rectangle (one colour).
zone_unie() {
    image_fenetre "$1"
    [[ $(convert "$TRAVAIL/fenetre.png" -crop "$(interieur "$2")" +repage -format '%k' info:) == 1 ]]
}

# fermer_par_gestionnaire FENETRE : a click on the close button at the right end of the
# window manager's title bar.
fermer_par_gestionnaire() {
    local infos x y l droite haut
    infos=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$infos")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$infos")
    l=$(sed -n 's/.*Width: *//p' <<<"$infos")
    read -r _ droite haut _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    ((haut > 0)) || echec "fenetre sans barre de titre"
    xdotool mousemove $((x + l + droite - 12)) $((y - haut / 2)) click 1
}

# verifier_repos DESCRIPTION : the program, left alone DUREE_REPOS seconds (3 by default),
# uses less than 5 % of the processor: its windows wait for events.
verifier_repos() {
    mesurer_repos "${DUREE_REPOS:-3}"
    ((POUR_MILLE < 50)) || echec "$1 au repos use ${POUR_MILLE} pour mille du processeur"
}

verifier_egal() {
    [[ $2 == "$3" ]] || echec "$1 : attendu '$3', obtenu '$2'"
}

verifier_contient() {
    [[ $2 == *"$3"* ]] || echec "$1 : '$3' absent de '$2'"
}

# pixels FENETRE "X Y"... : the colours of those pixels of the window, as RRGGBB, one line.
pixels() {
    image_fenetre "$1"
    shift
    local point x y couleurs=()
    for point in "$@"; do
        read -r x y <<<"$point"
        couleurs+=("$(convert "$TRAVAIL/fenetre.png" -crop "1x1+$x+$y" +repage -depth 8 txt:- |
            sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tail -n 1)")
    done
    echo "${couleurs[*]}"
}

# Processor time a process has used, in clock ticks (user + system).
temps_processeur() { awk '{ print $14 + $15 }' <<<"$(sed 's/^.*) //; s/^/x x /' "/proc/$1/stat")"; }

# mesurer_repos DUREE : processor time the program uses over DUREE seconds, printed and in
# POUR_MILLE (thousandths of one processor).
mesurer_repos() {
    local duree=$1 debut fin tops
    debut=$(temps_processeur "$PROGRAMME")
    sleep "$duree"
    fin=$(temps_processeur "$PROGRAMME")
    tops=$(getconf CLK_TCK)
    POUR_MILLE=$(((fin - debut) * 1000 / (tops * duree)))
    echo "processeur au repos : utime+stime $debut puis $fin, $((fin - debut)) tops de 1/$tops s sur ${duree} s, $((POUR_MILLE / 10)),$((POUR_MILLE % 10)) %"
}

# The bytes of a file in hexadecimal, separated by blanks.
octets() { od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
