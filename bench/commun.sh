# commun.sh — the timing functions of the benchmark scripts (bench/lancer, bench/simulateur),
# sourced by them once $travail names their working folder.

# mesurer NOM TOURS RUNS -n NAME COMMAND...: TOURS rounds of hyperfine (no shell: -N), each
# running every command RUNS times in turn, so that a change in the machine's load falls on
# all the commands alike; the times of all rounds in $travail/NOM.TOUR.json. A ratio of two
# commands is taken round by round (the median of each in the round), then the median of
# those: the load of a shared machine changes from one second to the next, and two commands
# timed in the same round see the same load. The order of the commands turns by one place
# each round: the command run first in a round is slower (by a quarter, for 3 ms runs on the
# machine this was written on), and each command must take that place as often as the
# others: TOURS is a multiple of the count of commands.
mesurer() {
    local nom=$1 tours=$2 runs=$3
    shift 3
    local noms=() commandes=()
    while [ $# -gt 0 ]; do
        noms+=("$2")
        commandes+=("$3")
        shift 3
    done
    local k=${#noms[@]}
    for tour in $(seq "$tours"); do
        local ordre=()
        for i in $(seq 0 $((k - 1))); do
            local j=$(((i + tour - 1) % k))
            ordre+=(-n "${noms[$j]}" "${commandes[$j]}")
        done
        hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$travail/$nom.$tour.json" "${ordre[@]}" \
            > /dev/null 2> "$travail/$nom.err" || { cat "$travail/$nom.err" >&2; exit 1; }
    done
}
# instructions NOM COMMANDE...: the count of instructions of one run (valgrind), which
# does not depend on the machine's load.
instructions() {
    local nom=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 > /dev/null \
        | sed -n 's/.*Collected : *//p' > "$travail/$nom.instr"
}
# memoire NOM COMMANDE...: the median of 5 peaks of resident memory, in KiB.
memoire() {
    local nom=$1
    shift
    for _ in 1 2 3 4 5; do /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -1; done \
        | sort -n | sed -n 3p > "$travail/$nom.mem"
}
