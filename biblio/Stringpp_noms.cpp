// Stringpp_noms.cpp
#include "Stringpp.h"
