// entiers_bornes.h — numbers brought back into an int: the library's geometry computes in
// wider types and gives, past the range of int, the nearest int instead of an overflow.
#ifndef BIBLIO_ENTIERS_BORNES_H
#define BIBLIO_ENTIERS_BORNES_H

#include <climits>
#include <cmath>

// The int nearest to v.
inline int entier_borne(long long v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// v truncated toward zero, then the int nearest to that; NaN gives 0.
inline int entier_tronque(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

#endif
