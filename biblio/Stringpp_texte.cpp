// Stringpp_texte.cpp
#include "Stringpp.h"
