#!/bin/bash
# sous_x.sh — runs a test program in a private X server with a window manager, and gives its status.
# Usage: sous_x.sh NOM PROGRAMME ARGUMENTS..., with CAPTURES (folder of kept screenshots) in the environment.
set -u
NOM_CAS=${1:?nom}
shift
: "${CAPTURES:?dossier des captures}"
source "$(dirname "$0")/outils_x.sh"
preparer
demarrer_x
"$@"
