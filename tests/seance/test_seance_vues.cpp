// What the window and the page both take from the session: Pas and Retour with their texts,
// the registers', flags' and ports' texts, the marks of memory's bytes, the end of a run with
// its dumps, Lancer's slices and ticks, the breakpoints' lines; and the page's rules shared
// with the command lines (its options, the END of a source, the names of files).
#include <gtest/gtest.h>

#include <memory>

#include "listing.h"
#include "seance_simu.h"

namespace {

// Writes 7 at $0100, then 9 to the output port, and stops.
const char* const source_ecritures =
    "        LOADI 7\n"
    "        STORE $0100\n"
    "        LOADI 9\n"
    "        STORE $FF00\n"
    "fin:\n"
    "        B fin:\n"
    "END";

// A session on the source's machine file, its lines the source's.
std::unique_ptr<seance_simu> seance_de(const String& source)
{
    auto seance = std::make_unique<seance_simu>();
    listing_source listing = assembler_texte(source);
    EXPECT_TRUE(listing.assemble) << listing.erreur;
    const String fichier = listing.fichier_machine;
    String refus;
    EXPECT_TRUE(seance->ouvrir_octets("prog.bin", fichier, std::move(listing), "prog.acc", {}, refus)) << refus;
    return seance;
}

}  // namespace

TEST(SeanceVues, PasEtRetourDisentCeQuIlsFont)
{
    auto seance = seance_de(source_ecritures);
    EXPECT_EQ("debut du programme : aucun pas a defaire", seance->reculer());
    EXPECT_EQ("pas 1 : $0000  LOADI $07", seance->avancer());
    EXPECT_EQ("pas 2 : $0002  STORE $0100", seance->avancer());
    EXPECT_EQ("pas 2 defait : $0002  STORE $0100", seance->reculer());
    seance->limite(3);
    EXPECT_EQ("pas 2 : $0002  STORE $0100", seance->avancer());
    // The end met is said in place of the step, then Pas does nothing.
    EXPECT_EQ("limite de 3 pas atteinte a l'adresse $0007\n" + ligne_etat(seance->machine()), seance->avancer());
    EXPECT_TRUE(seance->termine());
    EXPECT_EQ("", seance->avancer());
    EXPECT_EQ(3u, seance->machine().pas_faits());
}

TEST(SeanceVues, RegistresDrapeauxEtPorts)
{
    auto seance = seance_de(source_ecritures);
    etat_simu e = seance->etat();
    EXPECT_EQ("$00 (0)", e.a.texte);
    EXPECT_EQ("$0000", e.x.texte);
    EXPECT_EQ("0", e.pas.texte);
    EXPECT_FALSE(e.a.change) << "no step yet";
    seance->avancer();
    e = seance->etat();
    EXPECT_EQ("$07 (7)", e.a.texte);
    EXPECT_TRUE(e.a.change);
    EXPECT_FALSE(e.x.change);
    EXPECT_EQ("$0002", e.pc.texte);
    EXPECT_EQ("1", e.pas.texte);
    const char* const drapeaux[] = {"0", "0", "0", "0"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(drapeaux[k], e.drapeaux[k].texte) << k;
    seance->tranche(10);
    e = seance->etat();
    EXPECT_EQ("$09 (9)", e.sortie);
    EXPECT_EQ("$00", e.entree);
    EXPECT_EQ("entree $FF01 : $00        sortie $FF00 : $09 (9)", e.ports);
    seance->entree().signaux(0xA5, 0);
    EXPECT_EQ("$A5", seance->etat().entree);
    seance->entree().valeurs({1, 2});
    EXPECT_EQ("valeurs -e", seance->etat().entree);
    EXPECT_EQ("$FF (255)", texte_octet(255));
}

TEST(SeanceVues, MarquesDesOctets)
{
    auto seance = seance_de(source_ecritures);
    // Before any step: the first instruction's two bytes at PC, nothing else.
    EXPECT_EQ(unsigned(octet_pc), seance->marques_octet(0x0000));
    EXPECT_EQ(unsigned(octet_pc), seance->marques_octet(0x0001));
    EXPECT_EQ(0u, seance->marques_octet(0x0002));
    seance->avancer();
    seance->avancer();
    EXPECT_EQ(unsigned(octet_ecrit), seance->marques_octet(0x0100)) << "written by the last step";
    EXPECT_EQ(unsigned(octet_pc), seance->marques_octet(0x0005));
    EXPECT_EQ(0u, seance->marques_octet(0x0004));
    seance->avancer();
    EXPECT_EQ(unsigned(octet_modifie), seance->marques_octet(0x0100)) << "changed since the start";
    seance->init();
    EXPECT_EQ(0u, seance->marques_octet(0x0100));
}

TEST(SeanceVues, FinDeCourseSuivieDesVidages)
{
    auto seance = seance_de(source_ecritures);
    options_simu options;
    String erreur;
    ASSERT_TRUE(lire_options_page({"-m", "$0100:2", "-p", "3"}, options, erreur)) << erreur;
    seance->regler(options);
    EXPECT_EQ(fin_execution::limite_pas, seance->tranche(100));
    const String fin = seance->texte_fin_course();
    EXPECT_EQ(seance->texte_fin() + "\n" + vidage(seance->machine(), 0x0100, 2), fin);
    EXPECT_EQ("$0100: 07 00\n", vidage(seance->machine(), 0x0100, 2));
}

TEST(SeanceVues, OptionsDeLaPage)
{
    const String refus = " (-s, -e, -m et -p seulement)";
    const struct {
        std::vector<String> mots;
        String erreur;  // empty: read
    } table[] = {
        {{}, ""},
        {{"-s", "$80:1,2", "-e", "3", "-m", "0:16", "-p", "100"}, ""},
        {{"-d"}, "option non prise par la page : -d" + refus},
        {{"-p", "10", "-f"}, "option non prise par la page : -f" + refus},
        {{"-p", "10", "prog.bin"}, "option non prise par la page : prog.bin" + refus},
        // The last value missing: said so, as the command line says it of an option last.
        {{"-p"}, "valeur manquante apres -p"},
        {{"-s", "$80:1", "-m"}, "valeur manquante apres -m"},
        {{"-e", "300", "-p"}, "-e : valeur d'entree invalide : \"300\" (de 0 a 255, ou de $00 a $FF)"},
    };
    for (const auto& c : table) {
        options_simu options;
        String erreur;
        EXPECT_EQ(c.erreur.empty(), lire_options_page(c.mots, options, erreur)) << c.erreur;
        EXPECT_EQ(c.erreur, erreur);
    }
    // The values read as tarvik-simu reads them, with its messages.
    options_simu options;
    String erreur;
    ASSERT_TRUE(lire_options_page({"-s", "$80:1,2", "-e", "3", "-p", "100"}, options, erreur));
    EXPECT_EQ(100u, options.limite);
    ASSERT_EQ(1u, options.poses.size());
    EXPECT_EQ(0x80, options.poses[0].adresse);
    EXPECT_EQ(std::vector<uint8_t>({3}), options.entrees);
    options_simu lues;
    String attendue;
    EXPECT_FALSE(lire_options({"-p", "0", "prog.bin"}, lues, attendue));
    EXPECT_FALSE(lire_options_page({"-p", "0"}, options, erreur));
    EXPECT_EQ(attendue, erreur);
    options_simu defaut;
    ASSERT_TRUE(lire_options_page({}, defaut, erreur));
    EXPECT_EQ(uint64_t(machine_acc::limite_par_defaut), defaut.limite);
}

TEST(SeanceVues, FinParEnd)
{
    const struct {
        const char* source;
        bool fini;
        const char* apres;
    } table[] = {
        {"LOADI 1\nEND\n\n", true, "LOADI 1\nEND"},
        {"LOADI 1\nend \t\r\n", true, "LOADI 1\nend"},
        {"END", true, "END"},
        {"LOADI 1\nEND", true, "LOADI 1\nEND"},
        {"LOADI 1\n B END", true, "LOADI 1\n B END"},
        {"LOADI 1\nEnd\n", false, "LOADI 1\nEnd\n"},
        {"LOADI 1\nFIN_END\n", false, "LOADI 1\nFIN_END\n"},
        {"LOADI 1\n2END\n", false, "LOADI 1\n2END\n"},
        {"LOADI 1\nEND /* fin */\n", false, "LOADI 1\nEND /* fin */\n"},
        {"ND\n", false, "ND\n"},
        {"", false, ""},
        {"\xE9" "END\n", true, "\xE9" "END"},
    };
    for (const auto& c : table) {
        String source = c.source;
        EXPECT_EQ(c.fini, finir_par_end(source)) << c.source;
        EXPECT_EQ(c.apres, source) << c.source;
    }
}

TEST(SeanceVues, NomsDesFichiers)
{
    const struct {
        const char* nom;
        bool machine;
    } table[] = {
        {"prog.bin", true}, {"PROG.BIN", true}, {"a.Bin", true}, {".bin", true},
        {"prog.acc", false}, {"prog.bin.acc", false}, {"bin", false}, {"", false},
    };
    for (const auto& c : table)
        EXPECT_EQ(c.machine, nom_fichier_machine_page(c.nom)) << c.nom;

    auto seance = seance_de(source_ecritures);
    EXPECT_EQ("trace_prog.txt", seance->nom_trace());
}

TEST(SeanceVues, LignesDesPointsDArret)
{
    auto seance = seance_de(source_ecritures);
    EXPECT_TRUE(seance->lignes_points_arret().empty());
    ASSERT_TRUE(seance->basculer_point_arret(3));
    ASSERT_TRUE(seance->basculer_point_arret(1));
    EXPECT_EQ(std::vector<std::size_t>({1, 3}), seance->lignes_points_arret());
    ASSERT_TRUE(seance->basculer_point_arret(3));
    EXPECT_EQ(std::vector<std::size_t>({1}), seance->lignes_points_arret());
}

TEST(SeanceVues, LancerParTranchesEtParTics)
{
    auto seance = seance_de("boucle:\n        ADDI 1\n        B boucle:\nEND");
    // Full speed: the first slice, then one sized from its time (four times more or less).
    seance->commencer_course(0);
    EXPECT_EQ(fin_execution::aucune, seance->tranche_course(0));
    EXPECT_EQ(premiere_tranche, seance->machine().pas_faits());
    EXPECT_EQ(0, seance->attente_course_us());
    seance->tranche_course(0);
    const uint64_t seconde = seance->machine().pas_faits() - premiere_tranche;
    EXPECT_GE(seconde, premiere_tranche / 4);
    EXPECT_LE(seconde, premiere_tranche * 4);
    // 10 steps a second: one step a tick of 100 ms, the next tick at most 100 ms away.
    seance->commencer_course(10);
    uint64_t avant = seance->machine().pas_faits();
    seance->tranche_course(10);
    EXPECT_EQ(avant + 1, seance->machine().pas_faits());
    EXPECT_LE(seance->attente_course_us(), 100000);
    // A new speed counts its ticks from the change: the first tick of 1000 steps a second.
    avant = seance->machine().pas_faits();
    seance->tranche_course(1000);
    EXPECT_EQ(avant + pas_du_tic(1000, 1), seance->machine().pas_faits());
    EXPECT_LE(seance->attente_course_us(), 1000000 / tics_par_seconde(1000));
    // A breakpoint ends the slice.
    ASSERT_TRUE(seance->basculer_point_arret(2));
    seance->commencer_course(0);
    EXPECT_EQ(fin_execution::point_arret, seance->tranche_course(0));
}
