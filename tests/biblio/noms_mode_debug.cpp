// The variable-name checks built with the standard library's debug mode (_GLIBCXX_DEBUG),
// which stops the program on an iterator range given backwards: names of every length from
// 0 to 3, each with its expected answers. Without gtest, whose library is not built in that
// mode; the exit status is 0 when every answer is right.
#include <cstdio>

#include "Stringpp.h"

int main()
{
    const struct { const char* nom; bool simple, souligne_en_tete; } cas[] = {
        {"", false, false},  {"a", true, true},    {"Z", true, true},   {"9", false, false},
        {"_", false, false}, {"ab", true, true},   {"_a", false, true}, {"a_", false, false},
        {"a9", true, true},  {"a_b", true, true},  {"__a", false, true}, {"a-b", false, false},
    };
    int erreurs = 0;
    for (const auto& c : cas) {
        if (checkvarname(c.nom) != c.simple || checkvarname_with_pre_underscore(c.nom) != c.souligne_en_tete) {
            std::printf("\"%s\": checkvarname %d, checkvarname_with_pre_underscore %d\n", c.nom,
                        checkvarname(c.nom), checkvarname_with_pre_underscore(c.nom));
            ++erreurs;
        }
    }
    return erreurs == 0 ? 0 : 1;
}
