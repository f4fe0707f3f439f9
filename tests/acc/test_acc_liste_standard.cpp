// A program as another program builds it: from a plain std::list of line records, resolved
// and written to a plain binary std::fstream, and its lines read back as a std::list.
#include <gtest/gtest.h>

#include <fstream>
#include <list>
#include <string>
#include <utility>

#include "../biblio/octets_fichier.h"
#include "acc.h"

namespace {

// Records as the parser makes them: the line number is one ahead of the source line.
acc_tpe_ligne ligne(int source, int ordre, int inst, const String& operande)
{
    return acc_tpe_ligne(source + 1, ordre, inst, operande);
}

std::string ecrire_par_fstream(acc_tpen_fichier& programme, const std::string& nom)
{
    {
        std::fstream fichier(nom, std::ios::out | std::ios::trunc | std::ios::binary);
        programme.put_machine(fichier);
        fichier.close();
        EXPECT_FALSE(fichier.fail());
    }
    return octets(nom);
}

} // namespace

// ORG $10, a backward branch to a label, a forward reference and an indirect operand: the
// bytes of the machine file, from a std::list handed over by copy and by move alike.
TEST(ListeStandard, ConstruitResoutEtEcrit)
{
    std::list<acc_tpe_ligne> lignes{
        ligne(1, ordre_directive, directive_org, "$10"),
        ligne(2, ordre_etiquette, ordre_etiquette, "boucle:"),
        ligne(3, ordre_instruction, inst_load, "donnee:"),
        ligne(4, ordre_instruction, inst_add, "X+2"),
        ligne(5, ordre_instruction, inst_bne, "boucle:"),
        ligne(6, ordre_ligne_vide, ordre_ligne_vide, ""),
        ligne(7, ordre_etiquette, ordre_etiquette, "donnee:"),
        ligne(8, ordre_instruction, inst_nop, ""),
    };
    const std::string attendu{"\x00\x0E\x00\x10"       // 14 bytes, loaded at $10
                              "\x02\x00\x19"           // LOAD donnee: ($19)
                              "\x27\x00\x02"           // ADD X+2
                              "\x56\xFF\xFA"           // BNE boucle: (-6)
                              "\x7C",                  // NOP at donnee:
                              14};

    acc_tpen_fichier copie(lignes);
    EXPECT_EQ(8u, lignes.size());
    copie.replace();
    const std::string nom = ::testing::TempDir() + "liste_standard.bin";
    EXPECT_EQ(attendu, ecrire_par_fstream(copie, nom));

    acc_tpen_fichier deplace(std::move(lignes));
    deplace.replace();
    EXPECT_EQ(attendu, ecrire_par_fstream(deplace, nom));

    // The lines read back as a std::list: the label operands now hold the address and the distance.
    const std::list<acc_tpe_ligne>& resolues = deplace.sequence();
    EXPECT_EQ("25", std::next(resolues.begin(), 2)->adresse());
    EXPECT_EQ("4294967290", std::next(resolues.begin(), 4)->adresse());
    // And given back to a program, which writes them again as they are.
    acc_tpen_fichier autre(std::list<acc_tpe_ligne>{});
    autre.sequence(resolues);
    EXPECT_EQ(attendu, ecrire_par_fstream(autre, nom));
    std::remove(nom.c_str());
}

// Lines moved from list to list keep their records, and a program takes a list over.
TEST(ListeStandard, LesListesDeLignesSeCedentLeursNoeuds)
{
    list_acc_tpe_ligne a;
    list_acc_tpe_ligne b;
    for (int i = 0; i < 3000; ++i)
        a.emplace_back(i, ordre_instruction, inst_nop, "");
    b.splice(b.end(), a, std::next(a.begin()), a.end());
    EXPECT_EQ(1u, a.size());
    ASSERT_EQ(2999u, b.size());
    EXPECT_EQ(1, b.front().num_ligne());
    EXPECT_EQ(2999, b.back().num_ligne());
    acc_tpen_fichier programme(std::move(b));
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(2999u, programme.sequence().size());
}
