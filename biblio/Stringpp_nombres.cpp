// Stringpp_nombres.cpp
#include "Stringpp.h"
