// The reserve of list nodes: released nodes are taken again, blocks follow one another, and
// lists built on it behave as any list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "acc.h"

TEST(ReserveNoeuds, UnNoeudRenduEstRepris)
{
    using reserve = reserve_noeuds<40, 8>;
    void* a = reserve::prendre();
    void* b = reserve::prendre();
    EXPECT_NE(a, b);
    reserve::rendre(a);
    reserve::rendre(b);
    EXPECT_EQ(b, reserve::prendre());
    EXPECT_EQ(a, reserve::prendre());
}

// Several blocks' worth of nodes: each is distinct, aligned, and keeps what is written in it.
TEST(ReserveNoeuds, LesNoeudsDePlusieursBlocsSontDistincts)
{
    using reserve = reserve_noeuds<24, 8>;
    std::vector<unsigned char*> noeuds;
    for (int i = 0; i < 10000; ++i) {
        noeuds.push_back(static_cast<unsigned char*>(reserve::prendre()));
        std::memset(noeuds.back(), i & 0xFF, 24);
    }
    EXPECT_EQ(noeuds.size(), std::set<unsigned char*>(noeuds.begin(), noeuds.end()).size());
    for (std::size_t i = 0; i < noeuds.size(); ++i) {
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(noeuds[i]) % 8);
        for (int k = 0; k < 24; ++k)
            ASSERT_EQ(i & 0xFF, noeuds[i][k]) << "node " << i;
    }
    for (unsigned char* noeud : noeuds)
        reserve::rendre(noeud);
}

TEST(ReserveNoeuds, LesListesDeLignesSeCedentLeursNoeuds)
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
