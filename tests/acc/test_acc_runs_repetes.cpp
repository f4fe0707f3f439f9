// Runs of the assembler one after the other in one process, as a program that assembles
// for itself (or the fuzzing loop) makes them: a run left by a source error must not leave
// anything behind that breaks the next one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "../biblio/octets_fichier.h"
#include "tarvik.h"

namespace {

[[noreturn]] void lever(const erreur_source& erreur)
{
    throw std::runtime_error(erreur.message);
}

int assembler(const char* source)
{
    char programme[] = "tarvik";
    std::string nom = source;
    char* argv[] = {programme, nom.data(), nullptr};
    return tarvik_main(2, argv);
}

} // namespace

// A good source, then one with an unknown instruction (its parse is left by the error),
// then the good one again: the third run releases the first program only once, and writes
// the same bytes.
TEST(RunsRepetes, UneErreurEntreDeuxRuns)
{
    char modele[] = "/tmp/tarvik_runsXXXXXX";
    ASSERT_NE(mkdtemp(modele), nullptr);
    const std::string dossier = modele;
    char ancien[4096];
    ASSERT_NE(getcwd(ancien, sizeof ancien), nullptr);
    ASSERT_EQ(chdir(dossier.c_str()), 0);
    const fin_erreur_source precedente = installer_fin_erreur_source(lever);

    // Header: size $000A, start $0000.
    ecrire_octets("bon.acc", "debut:\nLOAD $1234 /* = 02 12 34 */\nB debut: /* = 7A FF FD */\nEND");
    ecrire_octets("faux.acc", "INCONNUE\nEND");
    EXPECT_EQ(assembler("bon.acc"), 0);
    const std::string premier = octets("bon.bin");
    EXPECT_EQ(premier, std::string("\x00\x0A\x00\x00\x02\x12\x34\x7A\xFF\xFD", 10));
    EXPECT_THROW(assembler("faux.acc"), std::runtime_error);
    EXPECT_EQ(assembler("bon.acc"), 0);
    EXPECT_EQ(octets("bon.bin"), premier);

    installer_fin_erreur_source(precedente);
    ASSERT_EQ(chdir(ancien), 0);
    std::filesystem::remove_all(dossier);
}
