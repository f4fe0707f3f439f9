// The line record and the program as values: equality, copies, text forms.
#include <gtest/gtest.h>

#include <sstream>

#include "outils_acc.h"

using namespace outils_acc;

// The arguments are the line number, the order type, the instruction and the operand text. The
// last three names also serve as setters when given an argument; the line number is read again at
// the end to show that those setters left it alone.
TEST(acc_tpe_ligne, ConstructeurEtAccesseurs)
{
    acc_tpe_ligne r(5, 0, 11, "$10");
    EXPECT_EQ(5, r.num_ligne());
    EXPECT_EQ(0, r.tpe_ordre());
    EXPECT_EQ(11, r.inst());
    EXPECT_EQ("$10", r.adresse());
    r.tpe_ordre(1);
    r.inst(0);
    r.adresse(String("X+3"));
    EXPECT_EQ(1, r.tpe_ordre());
    EXPECT_EQ(0, r.inst());
    EXPECT_EQ("X+3", r.adresse());
    EXPECT_EQ(5, r.num_ligne());
}

TEST(acc_tpe_ligne, EgaliteChampParChamp)
{
    const acc_tpe_ligne base(4, 0, 0, "12");
    // One field differs from base in each unequal case. Operands compare as text, not as values:
    // "$C" and "12" both denote twelve, yet the records differ, and so does one trailing blank.
    const struct { acc_tpe_ligne autre; bool egal; const char* quoi; } cas[] = {
        {acc_tpe_ligne(4, 0, 0, "12"), true, "identique"},
        {acc_tpe_ligne(5, 0, 0, "12"), false, "numero de ligne"},
        {acc_tpe_ligne(4, 1, 0, "12"), false, "type d'ordre"},
        {acc_tpe_ligne(4, 0, 2, "12"), false, "instruction"},
        {acc_tpe_ligne(4, 0, 0, "$C"), false, "meme nombre ecrit autrement"},
        {acc_tpe_ligne(4, 0, 0, "12 "), false, "un blanc de plus"},
        {acc_tpe_ligne(4, 0, 0, ""), false, "operande vide"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(c.egal, base == c.autre) << c.quoi;
        EXPECT_EQ(!c.egal, base != c.autre) << c.quoi;
        // Swapped operands, so that equality gives the same answer from either side.
        EXPECT_EQ(c.egal, c.autre == base) << c.quoi;
    }
}

TEST(acc_tpe_ligne, CopieEtAffectation)
{
    const acc_tpe_ligne a(3, 3, 3, "boucle:");
    acc_tpe_ligne b(a);
    EXPECT_EQ(a, b);
    acc_tpe_ligne c(9, 0, 39, "");
    c = a;
    EXPECT_EQ(a, c);
    // Changed after the assignment: a must keep its own text, which fails if the two records share
    // the operand.
    c.adresse(String("fin:"));
    EXPECT_EQ("boucle:", a.adresse());
}

TEST(acc_tpe_ligne, FormeTexte)
{
    // The order type and the instruction print as numbers, so inst_load shows 0 and inst_nop 39. A
    // blank follows the operand even when it is empty, hence the two blanks that end such a line.
    const struct { acc_tpe_ligne r; const char* texte; } cas[] = {
        {acc_tpe_ligne(5, ordre_instruction, inst_load, "$10"), "ligne 5 TPE ORDRE:0 INST:0 ADRESSE:$10 "},
        {acc_tpe_ligne(2, ordre_instruction, inst_nop, ""), "ligne 2 TPE ORDRE:0 INST:39 ADRESSE: "},
        {acc_tpe_ligne(3, 3, 3, "boucle:"), "ligne 3 TPE ORDRE:3 INST:3 ADRESSE:boucle: "},
        {acc_tpe_ligne(7, 1, 0, "X+$1F"), "ligne 7 TPE ORDRE:1 INST:0 ADRESSE:X+$1F "},
        {acc_tpe_ligne(-1, 2, 2, ""), "ligne -1 TPE ORDRE:2 INST:2 ADRESSE: "},
    };
    for (const auto& c : cas) {
        std::ostringstream os;
        std::ostream& retour = os << c.r;
        // The operator must hand back the stream it was given, or chained output would go
        // elsewhere.
        EXPECT_EQ(&os, &retour);
        EXPECT_EQ(c.texte, os.str());
    }
}

TEST(acc_tpen_fichier, ConstructeurCopieLaListe)
{
    list_acc_tpe_ligne liste{instr(inst_nop)};
    acc_tpen_fichier p(liste);
    EXPECT_EQ(0, p.pc);
    // Added after construction, so a program that merely referred to the caller's list would count
    // 2 lines.
    liste.push_back(instr(inst_nop));
    EXPECT_EQ(1u, p.sequence().size());
}

TEST(acc_tpen_fichier, SequenceRendUneCopieEtLaRemplace)
{
    acc_tpen_fichier p = programme({instr(inst_load, "5"), instr(inst_nop)});
    list_acc_tpe_ligne copie = p.sequence();
    // Edits only the returned copy; the program still holds "5" until the list is handed back
    // through the setter.
    copie.front().adresse(String("6"));
    EXPECT_EQ("5", p.sequence().front().adresse());
    p.sequence(copie);
    EXPECT_EQ("6", p.sequence().front().adresse());
    // The setter must have copied too: emptying the caller's list leaves the program its 2 lines.
    copie.clear();
    EXPECT_EQ(2u, p.sequence().size());
}

TEST(acc_tpen_fichier, EgaliteParSequences)
{
    const acc_tpen_fichier a = programme({instr(inst_load, "5"), instr(inst_nop)});
    const struct { acc_tpen_fichier autre; bool egal; const char* quoi; } cas[] = {
        {programme({instr(inst_load, "5"), instr(inst_nop)}), true, "identique"},
        {programme({instr(inst_load, "5")}), false, "plus courte"},
        {programme({instr(inst_load, "5"), instr(inst_nop), instr(inst_nop)}), false, "plus longue"},
        {programme({instr(inst_nop), instr(inst_load, "5")}), false, "autre ordre"},
        {programme({instr(inst_load, "$5"), instr(inst_nop)}), false, "operande ecrit autrement"},
        {programme({}), false, "vide"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(c.egal, a == c.autre) << c.quoi;
        EXPECT_EQ(!c.egal, a != c.autre) << c.quoi;
    }
    // The empty case is checked apart, since a comparison that walks both lists has no element to
    // look at here.
    EXPECT_TRUE(programme({}) == programme({}));
    EXPECT_FALSE(programme({}) != programme({}));
}

// Copy construction starts the counter at 0, whereas assignment takes the source's counter, here 7
// over 3. Code that replaces one with the other changes pc.
TEST(acc_tpen_fichier, CopieRepartAZeroAffectationCopieLeCompteur)
{
    acc_tpen_fichier source = programme({instr(inst_nop), etiquette("fin:")});
    source.pc = 7;
    const acc_tpen_fichier copie(source);
    EXPECT_EQ(0, copie.pc);
    // Equal although the counters are 7 and 0.
    EXPECT_EQ(source, copie);

    acc_tpen_fichier affecte = programme({});
    affecte.pc = 3;
    acc_tpen_fichier& retour = (affecte = source);
    EXPECT_EQ(&affecte, &retour);
    EXPECT_EQ(7, affecte.pc);
    EXPECT_EQ(source, affecte);
    // pc is not compared.
    affecte.pc = 1234;
    EXPECT_TRUE(affecte == copie);

    // Self-assignment keeps everything.
    affecte = affecte;
    EXPECT_EQ(1234, affecte.pc);
    // An assignment that emptied its own list before reading the source would leave 0 lines.
    EXPECT_EQ(2u, affecte.sequence().size());
}

TEST(acc_tpen_fichier, FormeTexte)
{
    acc_tpen_fichier vide_ = programme({});
    std::ostringstream os_vide;
    std::ostream& retour = os_vide << vide_;
    EXPECT_EQ(&os_vide, &retour);
    // An empty program still prints its parentheses and the final line end.
    EXPECT_EQ("compteur programme: 0\n()\n", os_vide.str());

    acc_tpen_fichier un = programme({instr(inst_nop)});
    un.pc = 7;
    std::ostringstream os_un;
    os_un << un;
    EXPECT_EQ("compteur programme: 7\n(ligne 2 TPE ORDRE:0 INST:39 ADRESSE: )\n", os_un.str());

    acc_tpen_fichier trois = programme({org("$100"), etiquette("fin:"), instr(inst_load, "X+5")});
    trois.pc = -2;
    std::ostringstream os_trois;
    os_trois << trois;
    // The separator is a comma and a blank; the blank before each comma belongs to the line's own
    // text, as does the one before the closing parenthesis. The counter prints signed.
    EXPECT_EQ("compteur programme: -2\n"
              "(ligne 2 TPE ORDRE:1 INST:0 ADRESSE:$100 , "
              "ligne 3 TPE ORDRE:3 INST:3 ADRESSE:fin: , "
              "ligne 4 TPE ORDRE:0 INST:0 ADRESSE:X+5 )\n",
              os_trois.str());
}
