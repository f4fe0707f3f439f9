// The assembly in process: the line each error names, the scanner's failures with their
// status, and the process-wide state left ready for the next assembly.
#include <gtest/gtest.h>

#include "assemblage.h"
#include "parse_supl.h"

TEST(AssemblageEnMemoire, LigneDeChaqueErreur)
{
    const struct {
        const char* nom;
        String source;
        int statut;
        int ligne;
        const char* debut_erreurs;
    } table[] = {
        {"bon", "LOAD 5\nfin:\nB fin:\nEND", 0, 0, ""},
        {"caractere", "LOAD 5\nNOP\n?", 1, 3, "ERREUR ligne 3 : instruction non reconnue : ?"},
        {"syntaxe", "LOAD 5\nLOAD LOAD\nEND", 1, 2, "ERREUR de syntaxe en ligne 2 :\n"},
        {"END absent", "LOAD 5\n", 1, 2, "ERREUR de syntaxe en ligne 2 :\n"},
        // The program is made at END: an error read after it must release it (the sanitizers'
        // leak check sees it).
        {"apres END", "LOAD 5\nEND\n", 1, 3, "ERREUR de syntaxe en ligne 3 :\n"},
        {"etiquette double", "NOP\na:\na:\nEND", 1, 3, "ERREUR ligne 3: etiquette \"a:\" deja definie!\n"},
        {"etiquette inconnue", "NOP\n\nB nulle:\nEND", 1, 3, "ERREUR ligne 3 : etiquette \"nulle:\" introuvable!\n"},
        {"avertissement puis erreur", "NOP\nORG 5\nB nulle:\nEND", 1, 3,
         "WARNING: ORG apres la premiere instruction a la ligne 2\nERREUR ligne 3 : etiquette"},
        {"trop long", [] {
             String s;
             for (int k = 0; k < 22000; ++k)
                 s += "LOAD 1\n";
             return s + "END";
         }(),
         1, 0, "ERREUR programme trop long : 66004 octets pour 65535 au plus\n"},
        {"jeton trop long", String(20000, '1') + "\nEND", 2, 0,
         "input buffer overflow, can't enlarge buffer because scanner uses REJECT\n"},
    };
    for (const auto& c : table) {
        const resultat_assemblage r = assembler_en_memoire(c.source, "prog");
        EXPECT_EQ(c.statut, r.statut) << c.nom;
        EXPECT_EQ(c.ligne, r.ligne_erreur) << c.nom;
        EXPECT_EQ(0u, r.erreurs.find(c.debut_erreurs)) << c.nom << ": " << r.erreurs;
        EXPECT_EQ(c.statut == 0, !r.machine.empty()) << c.nom;
        EXPECT_EQ(c.statut == 0 ? "generation de prog.bin\n" : "", r.sortie) << c.nom;
        // Ready for the next one: no current parser, errors end the process again.
        EXPECT_EQ(nullptr, pacc_parser) << c.nom;
        EXPECT_EQ(nullptr, installer_fin_erreur_source(nullptr)) << c.nom;
    }
}

TEST(AssemblageEnMemoire, LogEnCrlfJusquALErreur)
{
    const resultat_assemblage r = assembler_en_memoire("NOP\nLOAD LOAD\nEND", "prog");
    EXPECT_EQ(0u, r.log.find("1 --> generation liste vide ligne\r\n")) << r.log;
    EXPECT_EQ(String::npos, r.log.find("parsing termine"));
    for (std::size_t k = r.log.find('\n'); k != String::npos; k = r.log.find('\n', k + 1))
        ASSERT_EQ('\r', r.log[k - 1]) << "every line end is CR LF";
}

// The blanks after END removed as the grader and the web page remove them, and said when
// there were some; tarvik itself takes a source as it is.
TEST(AssemblageEnMemoire, BlancsApresEnd)
{
    const struct {
        const char* source;
        bool fini;
        bool retires;
        const char* apres;
    } table[] = {
        {"NOP\nEND\n", true, true, "NOP\nEND"},
        {"NOP\nend \t\n\n", true, true, "NOP\nend"},
        {"NOP\nEND", true, false, "NOP\nEND"},
        {"NOP\nFIN_END\n", false, false, "NOP\nFIN_END\n"},
        {"NOP\n", false, false, "NOP\n"},
    };
    for (const auto& c : table) {
        String source = c.source;
        bool retires = !c.retires;
        EXPECT_EQ(c.fini, finir_par_end(source, retires)) << c.source;
        EXPECT_EQ(c.retires, retires) << c.source;
        EXPECT_EQ(c.apres, source) << c.source;
        // What is removed is what the assembler would refuse.
        if (c.retires) {
            EXPECT_EQ(0, assembler_en_memoire(source, "prog").statut) << c.source;
            EXPECT_EQ(1, assembler_en_memoire(c.source, "prog").statut) << c.source;
        }
    }
    EXPECT_STREQ("blancs et fins de ligne apres END retires", remarque_blancs_apres_end);
}
