// main_simu.cpp — the entry point of the simulator.
#include "simu.h"

int main(int argc, char** argv)
{
    return tarvik_simu_main(argc, argv);
}
