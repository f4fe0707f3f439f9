// main.cpp — the entry point of the assembler.
#include "tarvik.h"

int main(int argc, char** argv)
{
    return tarvik_main(argc, argv);
}
