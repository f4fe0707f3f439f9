#!/bin/bash
# sous_x.sh — runs a test program in a private X server with a window manager, and gives its status.
# Usage: sous_x.sh NOM PROGRAMME ARGUMENTS..., with CAPTURES (folder of kept screenshots) in the environment.
# When the program fails, the screen as it was is kept and named, with the machine's load.
set -u
NOM_CAS=${1:?nom}
shift
: "${CAPTURES:?dossier des captures}"
source "$(dirname "$0")/outils_x.sh"
preparer
demarrer_x
"$@"
statut=$?
if ((statut != 0)); then
    import -window root "$CAPTURES/$NOM_CAS-echec.png" 2>/dev/null &&
        echo "capture de l'ecran : $CAPTURES/$NOM_CAS-echec.png" >&2
    echo "charge : $(cut -d ' ' -f 1-3 /proc/loadavg)" >&2
fi
exit "$statut"
