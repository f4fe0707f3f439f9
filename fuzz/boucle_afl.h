// boucle_afl.h — the fuzzer's loop for the programs built for it, and the same programs
// built without the fuzzer's compilers: then __AFL_LOOP runs once, for replaying an input
// by hand.
#ifndef FUZZ_BOUCLE_AFL_H
#define FUZZ_BOUCLE_AFL_H

#ifndef __AFL_LOOP
#define __AFL_INIT() \
    do {             \
    } while (0)
static int un_seul_tour = 1;
#define __AFL_LOOP(n) (un_seul_tour-- > 0)
#endif

#endif
