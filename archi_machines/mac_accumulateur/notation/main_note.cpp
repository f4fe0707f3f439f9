// main_note.cpp — the entry point of the grader.
#include "note.h"

int main(int argc, char** argv)
{
    return tarvik_note_main(argc, argv);
}
