// main_fuzz.cpp — the entry point of the assembler built for the coverage-guided fuzzer.
//
// The same run as the program's own main, repeated in one process. The fuzzer's fork server
// starts once the program is loaded (shared libraries, static objects) and before the first
// source is opened; then each forked process runs up to 1000 inputs in a row (persistent
// mode), because a fork alone costs milliseconds on the machines this runs on.
//
// A run ends the process itself on every source error (exit with status 1, or 2 for a
// scanner failure). In this build only, the link turns exit into __wrap_exit, which throws
// the status back to the loop: the run's objects are unwound (its files are closed) and the
// next input starts a new run. The scanner's line counter, the parser and the image are
// set afresh by each run; what an ended run leaves allocated (its program) is freed when
// the forked process ends. Crashes and hangs are found as in the normal program; exit
// statuses are not looked at.
#include <cstdlib>

#include "boucle_afl.h"
#include "tarvik.h"

namespace {
struct fin_du_run {
    int statut;
};
}  // namespace

extern "C" [[noreturn]] void __wrap_exit(int statut)
{
    throw fin_du_run{statut};
}

int main(int argc, char** argv)
{
    __AFL_INIT();
    int statut = 0;
    while (__AFL_LOOP(1000)) {
        try {
            statut = tarvik_main(argc, argv);
        } catch (const fin_du_run& fin) {
            statut = fin.statut;
        }
    }
    return statut;
}
