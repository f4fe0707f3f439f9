#!/bin/bash
# test_installation.sh — the installed tarvik and library, as a lab machine and another teaching
# program see them: installed into a staging folder with `cmake --install`, then used from there.
# Usage: test_installation.sh CAS, with CONSTRUCTION (the build folder), STAGING (the staging
# folder, made by the case "installer" that the others need), EXEMPLES (the shipped examples),
# VERSION (the project's) and SANITIZE (ON in sanitizer builds) in the environment.
set -u
NOM_CAS=${1:?cas}
: "${CONSTRUCTION:?dossier de construction}" "${STAGING:?dossier installe}" "${EXEMPLES:?dossier des exemples}"
: "${VERSION:?version du projet}"
SANITIZE=${SANITIZE:-OFF}
readonly ICI=$(cd "$(dirname "$0")" && pwd)

TRAVAIL=$(mktemp -d "${TMPDIR:-/tmp}/installation.XXXXXX")
trap 'rm -rf "$TRAVAIL"' EXIT

echec() {
    echo "ECHEC ($NOM_CAS) : $*" >&2
    exit 1
}
verifier_egal() {
    [[ $2 == "$3" ]] || echec "$1 : attendu [$3], obtenu [$2]"
}
octets() { od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }

# Installs the build afresh into the staging folder; the other cases only read it.
cas_installer() {
    rm -rf "$STAGING"
    cmake --install "$CONSTRUCTION" --prefix "$STAGING" >"$TRAVAIL/installation.log" 2>&1 ||
        echec "cmake --install : $(cat "$TRAVAIL/installation.log")"
    [[ -x $STAGING/bin/tarvik ]] || echec "pas de bin/tarvik installe"
}

# The installed program, headless, on every shipped example: the machine file's bytes and the
# one line of result.
cas_programme() {
    local source base sortie statut
    for source in "$EXEMPLES"/*.acc; do
        base=$(basename "$source" .acc)
        cp "$source" "$TRAVAIL/$base.acc"
        sortie=$(cd "$TRAVAIL" && env -u DISPLAY "$STAGING/bin/tarvik" "$base.acc" 2>"$TRAVAIL/$base.err")
        statut=$?
        verifier_egal "statut pour $base" "$statut" 0
        verifier_egal "sortie pour $base" "$sortie" "generation de $base.bin"
        verifier_egal "erreurs pour $base" "$(cat "$TRAVAIL/$base.err")" ""
        verifier_egal "octets de $base.bin" "$(octets "$TRAVAIL/$base.bin")" "$(octets "$EXEMPLES/$base.bin")"
    done
    # The examples are installed too, as shipped.
    for source in "$EXEMPLES"/*.acc "$EXEMPLES"/fautes/*; do
        cmp -s "$source" "$STAGING/share/doc/tarvik/examples/${source#"$EXEMPLES"/}" ||
            echec "exemple non installe : ${source#"$EXEMPLES"/}"
    done
    sortie=$(env -u DISPLAY "$STAGING/bin/tarvik" -v)
    verifier_egal "version" "$sortie" "TARVIK : assembleur de machine a accumulateur  $VERSION"
    # The installed language server: its version, and a session that opens a faulty source and
    # gets tarvik's message as its diagnostic, then ends with status 0.
    sortie=$("$STAGING/bin/tarvik-lsp" -v)
    verifier_egal "version de tarvik-lsp" "$sortie" "tarvik-lsp $VERSION"
    local corps trames=
    for corps in '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}' \
        '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///f.acc","languageId":"tarvik","version":1,"text":"NOP\nEND\n"}}}' \
        '{"jsonrpc":"2.0","id":2,"method":"shutdown"}' '{"jsonrpc":"2.0","method":"exit"}'; do
        trames+="Content-Length: ${#corps}"$'\r\n\r\n'"$corps"
    done
    sortie=$(printf '%s' "$trames" | "$STAGING/bin/tarvik-lsp")
    statut=$?
    verifier_egal "statut de tarvik-lsp" "$statut" 0
    [[ $sortie == *'"message":"ERREUR de syntaxe en ligne 3 :'* ]] || echec "tarvik-lsp : diagnostic attendu, lu : $sortie"
}

# The installed program finds its windowed module in the installed layout (nothing lies beside
# it): DISPLAY names a display that is not there, so the module is loaded, finds no display,
# and the run goes on without a box.
cas_module() {
    [[ ! -e $STAGING/bin/tarvik_fenetres.so ]] || echec "le module ne doit pas etre a cote du programme"
    local module
    module=$(find "$STAGING/lib" -name tarvik_fenetres.so -path '*/tarvik/*')
    [[ -n $module ]] || echec "module non installe sous lib/.../tarvik/"
    printf 'NOP\nEND' >"$TRAVAIL/nop.acc"
    # A display number that no server holds (tests/gui's servers take free numbers below).
    local sortie statut absent=:$((RANDOM % 1000 + 5000))
    while [[ -e /tmp/.X11-unix/X${absent#:} ]]; do absent=:$((${absent#:} + 1)); done
    sortie=$(cd "$TRAVAIL" && DISPLAY=$absent "$STAGING/bin/tarvik" nop.acc 2>"$TRAVAIL/nop.err")
    statut=$?
    verifier_egal "statut" "$statut" 0
    verifier_egal "sortie" "$sortie" "generation de nop.bin"
    verifier_egal "erreurs (module charge)" "$(cat "$TRAVAIL/nop.err")" ""
    # The same program in a folder without the module says so, and still assembles.
    mkdir -p "$TRAVAIL/seul/bin"
    cp "$STAGING/bin/tarvik" "$TRAVAIL/seul/bin/"
    sortie=$(cd "$TRAVAIL" && DISPLAY=$absent "$TRAVAIL/seul/bin/tarvik" nop.acc 2>"$TRAVAIL/nop.err")
    verifier_egal "sortie sans module" "$sortie" "generation de nop.bin"
    [[ $(cat "$TRAVAIL/nop.err") == "tarvik : fenetres indisponibles, module non charge : "* ]] ||
        echec "message sans module : $(cat "$TRAVAIL/nop.err")"
    # The simulator's window is a module beside the assembler's: loaded by the installed
    # tarvik-simu -f, it finds no display and says so; the program alone says the module is
    # missing. Both end with status 2 and no window.
    [[ -n $(find "$STAGING/lib" -name tarvik_simu_fenetres.so -path '*/tarvik/*') ]] ||
        echec "module du simulateur non installe sous lib/.../tarvik/"
    cp "$STAGING/bin/tarvik-simu" "$TRAVAIL/seul/bin/"
    local simu attendu
    for simu in "$STAGING/bin/tarvik-simu" "$TRAVAIL/seul/bin/tarvik-simu"; do
        statut=0
        sortie=$(cd "$TRAVAIL" && DISPLAY=$absent timeout 20 "$simu" -f nop.bin 2>"$TRAVAIL/simu.err") || statut=$?
        verifier_egal "statut de $simu -f" "$statut" 2
        verifier_egal "sortie de $simu -f" "$sortie" ""
        attendu="tarvik-simu : aucun affichage X disponible pour la fenetre (DISPLAY) ; "
        [[ $simu == "$TRAVAIL"/* ]] && attendu="tarvik-simu : fenetres indisponibles, module non charge : "
        [[ $(cat "$TRAVAIL/simu.err") == "$attendu"* ]] || echec "$simu -f : $(cat "$TRAVAIL/simu.err")"
    done
}

# Another program built on the installed library alone, with find_package(biblio).
cas_bibliotheque() {
    local drapeaux=()
    if [[ $SANITIZE == ON ]]; then
        # The installed archives were compiled with the sanitizers: their users link them too.
        drapeaux=(-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
                  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
    fi
    cmake -S "$ICI/exterieur" -B "$TRAVAIL/exterieur" -DCMAKE_PREFIX_PATH="$STAGING" "${drapeaux[@]}" \
        >"$TRAVAIL/configuration.log" 2>&1 || echec "configuration : $(cat "$TRAVAIL/configuration.log")"
    cmake --build "$TRAVAIL/exterieur" >"$TRAVAIL/construction.log" 2>&1 ||
        echec "construction : $(cat "$TRAVAIL/construction.log")"
    grep -q -- "$STAGING" "$TRAVAIL/exterieur/CMakeCache.txt" || echec "biblio pas trouvee dans le staging"
    local sortie
    sortie=$(env -u DISPLAY "$TRAVAIL/exterieur/exterieur_chaines" "$TRAVAIL/texte.txt") || echec "exterieur_chaines"
    verifier_egal "exterieur_chaines" "$sortie" "1a2b 31 LIGNE UN"
    verifier_egal "fichier texte CR LF" "$(octets "$TRAVAIL/texte.txt")" \
        "6c 69 67 6e 65 20 75 6e 0d 0a 6c 69 67 6e 65 20 64 65 75 78 0d 0a"
    env -u DISPLAY "$TRAVAIL/exterieur/exterieur_rapport" "$TRAVAIL/rapport.pdf" || echec "exterieur_rapport"
    qpdf --check "$TRAVAIL/rapport.pdf" >"$TRAVAIL/qpdf.log" 2>&1 || echec "qpdf --check : $(cat "$TRAVAIL/qpdf.log")"
    verifier_egal "pages du rapport" "$(qpdf --show-npages "$TRAVAIL/rapport.pdf")" 2
    sortie=$(env -u DISPLAY "$TRAVAIL/exterieur/exterieur_biblio") || echec "exterieur_biblio"
    verifier_egal "exterieur_biblio" "$sortie" "sans affichage"
    # The example programs built on the library are installed, and build from their installed
    # copy against the installed library, as their README says.
    local exemple installes=$STAGING/share/doc/libbiblio-dev/examples
    for exemple in "$EXEMPLES"/*.cpp; do
        cmp -s "$exemple" "$installes/$(basename "$exemple")" || echec "exemple non installe : $(basename "$exemple")"
    done
    cmake -S "$installes" -B "$TRAVAIL/exemples" -DCMAKE_PREFIX_PATH="$STAGING" "${drapeaux[@]}" \
        >"$TRAVAIL/exemples.log" 2>&1 && cmake --build "$TRAVAIL/exemples" -j2 >>"$TRAVAIL/exemples.log" 2>&1 ||
        echec "exemples installes : $(cat "$TRAVAIL/exemples.log")"
    grep -q -- "$STAGING" "$TRAVAIL/exemples/CMakeCache.txt" || echec "exemples : biblio pas trouvee dans le staging"
    for exemple in "$EXEMPLES"/*.cpp; do
        [[ -x $TRAVAIL/exemples/$(basename "$exemple" .cpp) ]] || echec "exemple non construit : $(basename "$exemple" .cpp)"
    done
    # Every header of the library is installed.
    local entete
    for entete in "$ICI"/../../biblio/*.h; do
        [[ -f $STAGING/include/biblio/$(basename "$entete") ]] || echec "en-tete non installe : $(basename "$entete")"
    done
}

# The desktop files as the desktop reads them: entry, MIME type, highlighting, man page.
# verifier_entree PROGRAMME COMMANDE TYPE: the program's desktop entry is valid, runs the
# command on the file opened, and opens files of the MIME type.
verifier_entree() {
    local entree=$STAGING/share/applications/$1.desktop
    desktop-file-validate "$entree" >"$TRAVAIL/desktop.log" 2>&1 ||
        echec "desktop-file-validate $1 : $(cat "$TRAVAIL/desktop.log")"
    [[ ! -s $TRAVAIL/desktop.log ]] || echec "desktop-file-validate $1 : $(cat "$TRAVAIL/desktop.log")"
    grep -qx "Exec=$2" "$entree" || echec "Exec de l'entree $1"
    grep -qx "MimeType=$3;" "$entree" || echec "MimeType de l'entree $1"
}

# verifier_page PROGRAMME TEXTE: the program's man page renders without a warning and shows
# the text (one of its messages).
verifier_page() {
    local page=$STAGING/share/man/man1/$1.1.gz
    [[ -f $page ]] || echec "page de manuel de $1"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$TRAVAIL/man.log" ||
        echec "man $1 : $(cat "$TRAVAIL/man.log")"
    [[ ! -s $TRAVAIL/man.log ]] || echec "man $1 : $(cat "$TRAVAIL/man.log")"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -P cat -l "$page" >"$TRAVAIL/man.txt" 2>/dev/null
    grep -q "$2" "$TRAVAIL/man.txt" || echec "la page de $1 ne montre pas les messages"
}

cas_bureau() {
    local partage=$STAGING/share
    verifier_entree tarvik 'tarvik %f' text/x-tarvik-acc
    verifier_entree tarvik-simu 'tarvik-simu -f %f' application/x-tarvik-machine
    [[ -f $partage/icons/hicolor/scalable/apps/tarvik.svg ]] || echec "icone"
    xmllint --noout "$partage/icons/hicolor/scalable/apps/tarvik.svg" 2>"$TRAVAIL/xml.log" || echec "icone : $(cat "$TRAVAIL/xml.log")"

    # The MIME database built from the installed type gives *.acc to text/x-tarvik-acc.
    mkdir -p "$TRAVAIL/mime/packages"
    cp "$partage/mime/packages/tarvik.xml" "$TRAVAIL/mime/packages/"
    update-mime-database "$TRAVAIL/mime" >"$TRAVAIL/mime.log" 2>&1 || echec "update-mime-database : $(cat "$TRAVAIL/mime.log")"
    grep -q '^text/x-tarvik-acc:\*\.acc$' "$TRAVAIL/mime/globs" || echec "glob *.acc absent : $(cat "$TRAVAIL/mime/globs")"
    grep -q '^application/x-tarvik-machine:\*\.bin$' "$TRAVAIL/mime/globs" ||
        echec "glob *.bin absent : $(cat "$TRAVAIL/mime/globs")"

    local version
    for version in 4 5; do
        xmllint --noout --relaxng /usr/share/gtksourceview-5/language-specs/language2.rng \
            "$partage/gtksourceview-$version/language-specs/tarvik.lang" 2>"$TRAVAIL/lang.log" ||
            echec "tarvik.lang : $(cat "$TRAVAIL/lang.log")"
    done

    verifier_page tarvik 'generation de'
    verifier_page tarvik-simu 'instruction invalide'
    verifier_page tarvik-note 'ne s.assemble pas'
    verifier_page tarvik-lsp 'notification'
}

# The installed simulator, headless: every example disassembled into a source that the
# installed assembler turns back into the same machine file, and run to its stop; the
# window library never loaded, even with DISPLAY set.
cas_simulateur() {
    local bin base sortie statut
    [[ -x $STAGING/bin/tarvik-simu ]] || echec "pas de bin/tarvik-simu installe"
    for bin in "$EXEMPLES"/*.bin; do
        base=$(basename "$bin" .bin)
        sortie=$(cd "$TRAVAIL" && env -u DISPLAY "$STAGING/bin/tarvik-simu" -d "$bin" 2>"$TRAVAIL/$base.err")
        verifier_egal "statut de -d pour $base" "$?" 0
        printf '%s' "$sortie" >"$TRAVAIL/copie_$base.acc"
        (cd "$TRAVAIL" && env -u DISPLAY "$STAGING/bin/tarvik" "copie_$base.acc" >/dev/null 2>&1) ||
            echec "le desassemblage de $base ne s'assemble pas"
        verifier_egal "octets reassembles de $base" "$(octets "$TRAVAIL/copie_$base.bin")" "$(octets "$bin")"
        sortie=$(env -u DISPLAY "$STAGING/bin/tarvik-simu" -p 100000 "$bin" 2>"$TRAVAIL/$base.err")
        statut=$?
        verifier_egal "statut de $base" "$statut" 0
        [[ $(tail -n 1 <<<"$sortie") == "arret a "* ]] || echec "etat final de $base : $sortie"
        verifier_egal "erreurs de $base" "$(cat "$TRAVAIL/$base.err")" ""
    done
    sortie=$(env -u DISPLAY "$STAGING/bin/tarvik-simu" -v)
    verifier_egal "version" "$sortie" "TARVIK-SIMU : simulateur de machine a accumulateur  $VERSION"
    LD_DEBUG=files DISPLAY=:4095 "$STAGING/bin/tarvik-simu" "$EXEMPLES/somme.bin" >/dev/null 2>"$TRAVAIL/ld.log"
    grep -q 'file=' "$TRAVAIL/ld.log" || echec "pas de rapport du chargeur"
    ! grep -E 'file=[^ ]*(fltk|libX|xcb|fenetres)' "$TRAVAIL/ld.log" || echec "bibliotheque de fenetres chargee"
}

# The installed grader on the installed example class: the golden notes.csv and filled
# worksheet, no window library loaded; -f finds the installed module, which finds no display
# (one line, status 0), and the program alone says that the module is missing.
cas_notation() {
    local classe=$STAGING/share/doc/tarvik/examples/classe sortie statut
    [[ -x $STAGING/bin/tarvik-note ]] || echec "pas de bin/tarvik-note installe"
    cmp -s "$classe/notes.csv" "$EXEMPLES/classe/notes.csv" || echec "classe d'exemple non installee"
    # -t far above what any build needs: one submission runs to the step limit in six cases,
    # seconds of processor time with the sanitizers.
    (cd "$classe" && LD_DEBUG=files DISPLAY=:4095 "$STAGING/bin/tarvik-note" exercice.txt rendus/* -t 600 -o "$TRAVAIL/notes" \
        >"$TRAVAIL/note.out" 2>"$TRAVAIL/note.err")
    verifier_egal "statut de tarvik-note" "$?" 0
    cmp -s "$TRAVAIL/notes/notes.csv" "$EXEMPLES/classe/notes.csv" || echec "notes.csv : $(cat "$TRAVAIL/notes/notes.csv")"
    ! grep -E 'file=[^ ]*(fltk|libX|xcb|fenetres)' "$TRAVAIL/note.err" || echec "bibliotheque de fenetres chargee"
    # The installed example class's worksheet, filled in as the golden one.
    (cd "$classe" && "$STAGING/bin/tarvik-note" exercice.txt rendus/* -t 600 -g feuille.csv -o "$TRAVAIL/moodle" \
        >/dev/null 2>"$TRAVAIL/moodle.err")
    verifier_egal "statut de tarvik-note -g" "$?" 0
    cmp -s "$TRAVAIL/moodle/feuille_moodle.csv" "$EXEMPLES/classe/feuille_moodle.csv" ||
        echec "feuille_moodle.csv : $(cat "$TRAVAIL/moodle.err")"
    [[ -s $TRAVAIL/moodle/retours_moodle.zip ]] || echec "retours_moodle.zip absent"
    [[ -n $(find "$STAGING/lib" -name tarvik_note_fenetres.so -path '*/tarvik/*') ]] ||
        echec "module de tarvik-note non installe sous lib/.../tarvik/"
    local absent=:$((RANDOM % 1000 + 5000))
    while [[ -e /tmp/.X11-unix/X${absent#:} ]]; do absent=:$((${absent#:} + 1)); done
    mkdir -p "$TRAVAIL/seul/bin"
    cp "$STAGING/bin/tarvik-note" "$TRAVAIL/seul/bin/"
    local note attendu
    for note in "$STAGING/bin/tarvik-note" "$TRAVAIL/seul/bin/tarvik-note"; do
        statut=0
        (cd "$classe" && DISPLAY=$absent timeout 60 "$note" -f exercice.txt rendus/* -o "$TRAVAIL/f" \
            >/dev/null 2>"$TRAVAIL/f.err") || statut=$?
        verifier_egal "statut de $note -f" "$statut" 0
        attendu="tarvik-note : aucun affichage X disponible pour le rapport (DISPLAY) ; "
        [[ $note == "$TRAVAIL"/* ]] && attendu="tarvik-note : fenetres indisponibles, module non charge : "
        [[ $(cat "$TRAVAIL/f.err") == "$attendu"* ]] || echec "$note -f : $(cat "$TRAVAIL/f.err")"
        cmp -s "$TRAVAIL/f/notes.csv" "$EXEMPLES/classe/notes.csv" || echec "$note -f : notes.csv"
    done
    sortie=$(env -u DISPLAY "$STAGING/bin/tarvik-note" -v)
    verifier_egal "version" "$sortie" "TARVIK-NOTE : correcteur de rendus pour la machine a accumulateur  $VERSION"
}

# Vim, with only the installed files added to its runtime path: the file type of a .acc file
# and the syntax group under each kind of word.
cas_vim() {
    printf '%s\n' '/* note */' 'boucle:' '        LOAD $10,X' '        BNE boucle:' 'LOAD:' 'END' >"$TRAVAIL/essai.acc"
    local groupes
    groupes=$(vim -Nes -u NONE -i NONE --cmd "set rtp^=$STAGING/share/vim/vimfiles" \
        --cmd 'filetype on' --cmd 'syntax on' \
        -c 'let g:r = [&filetype, &syntax]' \
        -c 'for [l, c] in [[1, 1], [2, 1], [3, 9], [3, 14], [3, 18], [4, 9], [4, 13], [5, 1], [6, 1]] | call add(g:r, synIDattr(synID(l, c, 1), "name")) | endfor' \
        -c "call writefile([join(g:r)], '$TRAVAIL/vim.txt')" -c 'qa!' "$TRAVAIL/essai.acc" 2>&1)
    [[ -f $TRAVAIL/vim.txt ]] || echec "vim n'a rien ecrit : $groupes"
    verifier_egal "vim" "$(cat "$TRAVAIL/vim.txt")" \
        "tarvik tarvik tarvikCommentaire tarvikEtiquette tarvikInstruction tarvikNombre tarvikRegistre tarvikBranchement tarvikEtiquette tarvikEtiquette tarvikDirective"
}

# Vim, with only the installed files added to its runtime path and its file type plugins on
# (as Debian's default settings have them), edits a source read with a final line end (as
# other editors leave it) and writes a new one: both are written without a line end after
# END, and tarvik assembles them. Without the installed files, Vim writes the line end that
# makes the same source fail.
cas_vim_ecriture() {
    # vim_ecrit RUNTIME FICHIER COMMANDE: the command run on the file, then written; RUNTIME
    # empty: Vim's own files alone.
    vim_ecrit() {
        local rtp=()
        [[ -n $1 ]] && rtp=(--cmd "set rtp^=$1")
        vim -Nes -u NONE -i NONE "${rtp[@]}" --cmd 'filetype plugin on' -c "$3" -c 'wq' "$2" \
            >"$TRAVAIL/vim.log" 2>&1 || echec "vim sur $2 : $(cat "$TRAVAIL/vim.log")"
    }
    local installes=$STAGING/share/vim/vimfiles nom sortie
    printf 'NOP\nEND\n' >"$TRAVAIL/lu.acc"
    vim_ecrit "$installes" "$TRAVAIL/lu.acc" 'call append(0, "LOAD 5")'
    vim_ecrit "$installes" "$TRAVAIL/nouveau.acc" 'call setline(1, ["LOAD 5", "NOP", "END"])'
    vim_ecrit "" "$TRAVAIL/sans_reglages.acc" 'call setline(1, ["LOAD 5", "NOP", "END"])'
    for nom in lu nouveau; do
        verifier_egal "$nom.acc ecrit par vim" "$(octets "$TRAVAIL/$nom.acc")" "4c 4f 41 44 20 35 0a 4e 4f 50 0a 45 4e 44"
        sortie=$(cd "$TRAVAIL" && env -u DISPLAY "$STAGING/bin/tarvik" "$nom.acc" 2>&1) ||
            echec "tarvik $nom.acc : $sortie"
        verifier_egal "tarvik $nom.acc" "$sortie" "generation de $nom.bin"
        verifier_egal "octets de $nom.bin" "$(octets "$TRAVAIL/$nom.bin")" "00 08 00 00 02 00 05 7c"
    done
    verifier_egal "sans_reglages.acc ecrit par vim" "$(tail -c 1 "$TRAVAIL/sans_reglages.acc" | od -An -tx1)" " 0a"
    (cd "$TRAVAIL" && env -u DISPLAY "$STAGING/bin/tarvik" sans_reglages.acc >/dev/null 2>&1)
    verifier_egal "statut sans les fichiers installes" "$?" 1
}

# The installed debug adapter driven as an editor drives it: an installed example launched with
# tarvik-simu's options runs to its end, which comes as tarvik-simu prints it, with its status;
# its man page renders.
cas_debogage() {
    [[ -x $STAGING/bin/tarvik-dap ]] || echec "pas de bin/tarvik-dap installe"
    verifier_page tarvik-dap 'requete avant initialize'
    trame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
    local somme=$STAGING/share/doc/tarvik/examples/somme.acc statut=0
    coproc DAP { env -u DISPLAY "$STAGING/bin/tarvik-dap" 2>"$TRAVAIL/dap.err"; }
    {
        trame '{"seq":1,"type":"request","command":"initialize","arguments":{}}'
        trame '{"seq":2,"type":"request","command":"launch","arguments":{"program":"'"$somme"'","args":["-s","$0100:10,20,30,40,50","-m","$0110:1"]}}'
        trame '{"seq":3,"type":"request","command":"configurationDone"}'
    } >&"${DAP[1]}"
    # Read until the exited event, the input kept open meanwhile: its end would stop the run.
    # sed unbuffered: it takes the lines as they come, never waiting for a full block.
    timeout 60 sed -u '/"event":"exited"/q' <&"${DAP[0]}" >"$TRAVAIL/dap.out"
    exec {DAP[1]}>&-
    wait "$DAP_PID" || statut=$?
    verifier_egal "statut de tarvik-dap" "$statut" 0
    grep -qF '"output":"arret a $0019 apres 45 pas : A=$05 X=$0005 N=0 Z=1 V=0 C=0\n$0110: 96\n"' "$TRAVAIL/dap.out" ||
        echec "fin de somme par tarvik-dap : $(cat "$TRAVAIL/dap.out")"
    grep -qF '"body":{"exitCode":0}' "$TRAVAIL/dap.out" || echec "statut de somme par tarvik-dap : $(cat "$TRAVAIL/dap.out")"
    verifier_egal "erreurs de tarvik-dap" "$(cat "$TRAVAIL/dap.err")" ""
    verifier_egal "version" "$("$STAGING/bin/tarvik-dap" -v)" \
        "TARVIK-DAP : adaptateur de debogage de la machine a accumulateur  $VERSION"
}

type -t "cas_$NOM_CAS" >/dev/null || echec "cas inconnu"
"cas_$NOM_CAS"
echo "ok : $NOM_CAS"
