// The window's session without a display: the program's lines (source or disassembly and
// why), breakpoints by line, addresses typed, the ends' texts, and the pace of Lancer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "execution.h"
#include "listing.h"
#include "noms_fichiers.h"
#include "outils_machine.h"
#include "seance_simu.h"
#include "textes_machine.h"

namespace {

const char* const source_somme =
    "/* somme */\n"
    "        LOADI 5\n"
    "\tADDI 3\n"
    "fin:\n"
    "        B fin:\n"
    "END";

// Writes the source and the machine file it gives (or other bytes) in a new folder; the
// machine file's name.
String ecrire_programme(const String& source, const String& machine = String())
{
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/prog.acc", source);
    ecrire_fichier(dossier + "/prog.bin", machine.empty() ? assembler_texte(source).fichier_machine : machine);
    return dossier + "/prog.bin";
}

// A session on the file; the source beside it.
std::unique_ptr<seance_simu> seance_sur(const String& bin)
{
    auto seance = std::make_unique<seance_simu>();
    String refus;
    EXPECT_TRUE(seance->ouvrir(bin, nom_source_voisine(bin), {}, refus)) << refus;
    return seance;
}

}  // namespace

TEST(SeanceSimu, LignesDuSourceQuandIlDonneLeMemeFichier)
{
    auto seance = seance_sur(ecrire_programme(source_somme));
    EXPECT_TRUE(seance->vue_source());
    const std::vector<ligne_programme>& lignes = seance->lignes();
    ASSERT_EQ(6u, lignes.size());
    // The listing's lines (tarvik-simu -l), the source's tabs to its columns of 8.
    EXPECT_EQ("   1" + String(21, ' ') + "/* somme */", lignes[0].texte);
    EXPECT_EQ("   2 $0000  01 05                LOADI 5", lignes[1].texte);
    EXPECT_EQ("   3 $0002  25 03     " + String(3, ' ') + String(8, ' ') + "ADDI 3", lignes[2].texte);
    EXPECT_EQ("   5 $0004  7A 00 00             B fin:", lignes[4].texte);
    EXPECT_FALSE(lignes[0].instruction);
    EXPECT_TRUE(lignes[4].instruction);
    EXPECT_EQ(0x0004, lignes[4].adresse);
    EXPECT_EQ(1, seance->ligne_de(0x0000));
    EXPECT_EQ(4, seance->ligne_de(0x0004));
    EXPECT_EQ(-1, seance->ligne_de(0x0001)) << "inside an instruction";
    EXPECT_NE(String::npos, seance->origine_lignes().find("source "));
}

TEST(SeanceSimu, DesassemblageEtSaRaisonQuandLeSourceNeConvientPas)
{
    const String fichier_somme = assembler_texte(source_somme).fichier_machine;
    struct cas {
        const char* nom;
        String source;  // empty: none beside the machine file
        const char* raison;  // after "desassemblage : " and the source's name
        // Made in place of the source, when given (the source's name).
        void (*remplacer)(const String& nom_acc);
    };
    const cas table[] = {
        {"source absent", "", " : source introuvable", nullptr},
        {"source faux", "LOADI 5\nfin:\nB fin:\nEND", " ne donne pas ce fichier machine", nullptr},
        {"source en erreur", "LOADI 5\nB nulle_part:\nEND",
         " : ERREUR ligne 2 : etiquette \"nulle_part:\" introuvable!", nullptr},
        {"source en erreur de syntaxe", "LOADI 5\nx\nEND",
         " : ERREUR de syntaxe en ligne 2 : tentative de decodage de la chaine debutant par \"x\" peut-etre est-ce "
         "une etiquette ne finissant pas par \":\" ?",
         nullptr},
        // Refused at once, as the command line's -l refuses it: the window never waits.
        {"source FIFO", source_somme, " : pas un fichier ordinaire",
         [](const String& nom_acc) { ASSERT_EQ(0, mkfifo(nom_acc.c_str(), 0666)); }},
        {"source dossier", source_somme, " : c'est un dossier",
         [](const String& nom_acc) { ASSERT_EQ(0, mkdir(nom_acc.c_str(), 0755)); }},
        {"source lien sans fin", source_somme, " : lecture impossible",
         [](const String& nom_acc) { ASSERT_EQ(0, symlink("prog.acc", nom_acc.c_str())); }},
    };
    for (const cas& c : table) {
        const String bin = ecrire_programme(c.source.empty() ? source_somme : c.source, fichier_somme);
        if (c.source.empty() || c.remplacer != nullptr)
            std::remove((nom_source_voisine(bin)).c_str());
        if (c.remplacer != nullptr)
            c.remplacer(nom_source_voisine(bin));
        // A source that would make the window wait ends the test program instead.
        alarm(60);
        auto seance = seance_sur(bin);
        alarm(0);
        EXPECT_FALSE(seance->vue_source()) << c.nom;
        EXPECT_EQ("desassemblage : " + nom_source_voisine(bin) + c.raison, seance->origine_lignes()) << c.nom;
        ASSERT_EQ(3u, seance->lignes().size()) << c.nom;
        EXPECT_EQ("$0000  01 05     LOADI $05", seance->lignes()[0].texte);
        EXPECT_EQ("$0004  7A 00 00  B 0   arret si pris", seance->lignes()[2].texte);
        EXPECT_EQ(2, seance->ligne_de(0x0004)) << c.nom;
    }
}

TEST(SeanceSimu, FichierRefuseGardeLeProgrammeCharge)
{
    auto seance = seance_sur(ecrire_programme(source_somme));
    const String nom = seance->nom_fichier();
    const String dossier = dossier_temporaire();
    ecrire_fichier(dossier + "/court.bin", String("\x00\x09\x00\x00\x01", 5));
    const struct {
        String fichier;
        const char* message;
    } table[] = {
        {dossier + "/absent.bin", "absent.bin : fichier introuvable"},
        {dossier + "/court.bin", "court.bin : longueur 9 dans l'en-tete pour un fichier de 5 octets"},
    };
    for (const auto& c : table) {
        String refus;
        EXPECT_FALSE(seance->ouvrir(c.fichier, dossier + "/absent.acc", {}, refus));
        EXPECT_EQ(dossier + "/" + c.message, refus);
        EXPECT_EQ(nom, seance->nom_fichier());
        EXPECT_EQ(6u, seance->lignes().size());
    }
}

TEST(SeanceSimu, PointDArretParLigneArreteLancer)
{
    auto seance = seance_sur(ecrire_programme(source_somme));
    EXPECT_FALSE(seance->basculer_point_arret(0)) << "a comment has no instruction";
    EXPECT_FALSE(seance->basculer_point_arret(99));
    ASSERT_TRUE(seance->basculer_point_arret(2));
    EXPECT_TRUE(seance->point_arret(2));
    EXPECT_EQ(fin_execution::point_arret, seance->tranche(100));
    EXPECT_EQ(0x0002, seance->machine().pc());
    EXPECT_EQ("point d'arret a $0002", seance->texte_fin());
    EXPECT_FALSE(seance->termine());
    // Lancer again leaves the breakpoint and runs to the stop.
    EXPECT_EQ(fin_execution::arret, seance->tranche(100));
    EXPECT_TRUE(seance->termine());
    EXPECT_EQ("arret a $0004 apres 3 pas : A=$08 X=$0000 N=0 Z=0 V=0 C=0", seance->texte_fin());
    ASSERT_TRUE(seance->basculer_point_arret(2));
    EXPECT_FALSE(seance->point_arret(2));
}

TEST(SeanceSimu, TextesDesFinsEtDuRetour)
{
    auto seance = seance_sur(ecrire_programme(source_somme));
    EXPECT_EQ("debut du programme : aucun pas a defaire", seance->texte_retour_impossible());
    EXPECT_FALSE(seance->retour());
    seance->limite(2);
    EXPECT_EQ(fin_execution::limite_pas, seance->tranche(100));
    EXPECT_EQ("limite de 2 pas atteinte a l'adresse $0004\narret a $0004 apres 2 pas : A=$08 X=$0000 N=0 Z=0 V=0 C=0",
              seance->texte_fin());
    EXPECT_EQ("execution arretee a $0004 apres 2 pas", seance->texte_arret());
    // Retour makes the run able to go on; Init starts it again.
    ASSERT_TRUE(seance->retour());
    EXPECT_EQ(fin_execution::aucune, seance->fin());
    seance->init();
    EXPECT_EQ(0u, seance->machine().pas_faits());
    EXPECT_EQ("", seance->texte_fin());

    const String bin = ecrire_programme("", String("\x00\x05\x00\x00\xFF", 5));
    auto invalide = seance_sur(bin);
    EXPECT_EQ(fin_execution::instruction_invalide, invalide->pas());
    EXPECT_EQ("instruction invalide $FF a l'adresse $0000\narret a $0000 apres 0 pas : A=$00 X=$0000 N=0 Z=0 V=0 C=0",
              invalide->texte_fin());
}

TEST(SeanceSimu, OctetsPosesSurviventAInit)
{
    auto seance = std::make_unique<seance_simu>();
    const String bin = ecrire_programme(source_somme);
    String refus;
    ASSERT_TRUE(seance->ouvrir(bin, "", {{0x0080, {6, 7}}}, refus));
    EXPECT_EQ(6, seance->memoire_depart()[0x0080]);
    seance->init();
    EXPECT_EQ(7, seance->machine().octet(0x0081));
}

TEST(SeanceSimu, AdressesTapees)
{
    auto seance = seance_sur(ecrire_programme(source_somme));
    const struct {
        const char* texte;
        bool lue;
        uint16_t adresse;
    } table[] = {
        {"$80", true, 0x0080},      {" $FFFF ", true, 0xFFFF}, {"$abcd", true, 0xABCD},
        {"128", true, 128},         {"65535", true, 65535},    {"65536", false, 0},
        {"$10000", false, 0},       {"$", false, 0},           {"", false, 0},
        {"fin", true, 0x0004},      {"fin:", true, 0x0004},    {"debut", false, 0},
        {"-1", false, 0},           {"$12G", false, 0},
        // Read as the command line reads numbers: zeros in front, no wrap past 32 bits.
        {"$00080", true, 0x0080},   {"4294967424", false, 0},
        // Past the bound by a little and by far.
        {"$FFFF", true, 0xFFFF},    {"65536", false, 0},       {"$10000", false, 0},
        {"4294967296", false, 0},   {"$FFFFFFFF", false, 0},   {"18446744073709551616", false, 0},
        {"$FFFFFFFFFFFFFFFF", false, 0},                       {"$10000000000000000", false, 0},
        {"99999999999999999999999999999999999999999", false, 0},
        {"0000000000000000000000000000000000000065535", true, 0xFFFF},
    };
    for (const auto& c : table) {
        uint16_t adresse = 0;
        EXPECT_EQ(c.lue, seance->lire_adresse(c.texte, adresse)) << c.texte;
        if (c.lue) {
            EXPECT_EQ(c.adresse, adresse) << c.texte;
        }
    }
}

TEST(SeanceSimu, TranchesVersQuaranteMillisecondes)
{
    const struct {
        uint64_t taille, duree_us, suivante;
    } table[] = {
        {100000, 10000, 400000},       // a quarter of the aim or less: four times more
        {100000, 20000, 200000},       // in proportion
        {100000, 40000, 100000},
        {100000, 80000, 50000},
        {100000, 1000000, 25000},      // four times the aim or more: four times less
        {2000, 1000000, 1000},         // never under 1000 steps
        {uint64_t(1) << 29, 1, uint64_t(1) << 30},  // nor over 2^30
        {100000, 0, 400000},
    };
    for (const auto& c : table)
        EXPECT_EQ(c.suivante, tranche_suivante(c.taille, c.duree_us)) << c.taille << " " << c.duree_us;
}

TEST(SeanceSimu, PasDesTicsRalentis)
{
    for (uint64_t vitesse : {1u, 10u, 29u, 30u, 100u, 1000u, 100000u}) {
        const uint64_t tics = static_cast<uint64_t>(tics_par_seconde(vitesse));
        EXPECT_LE(tics, 30u);
        uint64_t somme = 0;
        for (uint64_t tic = 1; tic <= 3 * tics; ++tic) {
            EXPECT_GE(pas_du_tic(vitesse, tic), vitesse < 30 ? 1u : vitesse / 30) << vitesse;
            somme += pas_du_tic(vitesse, tic);
        }
        EXPECT_EQ(3 * vitesse, somme) << "three seconds at " << vitesse << " steps a second";
    }
}

TEST(SeanceSimu, SortiesDuPortEffaceesParInit)
{
    auto seance = seance_sur(ecrire_programme(outils_machine::source_a_rebours(2)));
    EXPECT_EQ(fin_execution::arret, seance->tranche(100));
    EXPECT_EQ("sortie $02 (2)\nsortie $01 (1)\n", seance->sorties().prendre());
    EXPECT_EQ(1, seance->sortie()) << "the lamps show the last write";
    seance->init();
    seance->pas();
    seance->pas();
    seance->init();
    EXPECT_EQ("", seance->sorties().prendre());
}

// The console says what tarvik-simu prints for the same run: a step undone takes its write
// back, so that the run done again writes it once; past the journal's bound, the count of
// the older writes comes first and adds up with the lines to what the command line prints.
TEST(SeanceSimu, ConsoleCommeLaLigneDeCommande)
{
    const String dossier = dossier_temporaire();
    // 2500 writes: ten count downs from 250.
    const String dix_rebours = "        LOADI 10\n        STORE $0200\nexterieur:\n        LOADI 250\ntour:\n"
                               "        STORE $FF00\n        SUBI 1\n        BNE tour:\n        LOAD $0200\n"
                               "        SUBI 1\n        STORE $0200\n        BNE exterieur:\nfin:\n        B fin:\nEND";
    const struct {
        const char* nom;
        String source;
        uint64_t cachees;  // the writes before those the journal keeps
        int pas;           // Pas, then Retour as many times as asked, then the run to its end
        int retours;
    } cas[] = {
        {"retour sur une ecriture", outils_machine::source_a_rebours(2), 0, 5, 2},
        {"retour sans ecriture", outils_machine::source_a_rebours(2), 0, 3, 1},
        {"retour au debut", outils_machine::source_a_rebours(3), 0, 4, 4},
        {"plus que le journal n'en garde", dix_rebours, 1500, 4000, 3},
    };
    for (const auto& c : cas) {
        const String& source = c.source;
        ecrire_fichier(dossier + "/prog.acc", source);
        ecrire_fichier(dossier + "/prog.bin", assembler_texte(source).fichier_machine);
        auto seance = seance_sur(dossier + "/prog.bin");
        for (int k = 0; k < c.pas; ++k)
            seance->pas();
        for (int k = 0; k < c.retours; ++k)
            EXPECT_TRUE(seance->retour()) << c.nom;
        EXPECT_EQ(fin_execution::arret, seance->tranche(100000)) << c.nom;
        const resultat_execution simu =
            executer_programme(programme_teste("TARVIK_SIMU", TARVIK_SIMU), {"prog.bin"}, dossier, {});
        ASSERT_EQ(0, simu.statut) << c.nom;
        const String console = seance->texte_console();
        const uint64_t cachees = seance->sorties().cachees();
        EXPECT_EQ(c.cachees, cachees) << c.nom;
        String attendu = simu.sortie;
        if (cachees > 0) {
            // The lines not kept are the first ones the command line prints.
            std::size_t debut = 0;
            for (uint64_t k = 0; k < cachees; ++k)
                debut = attendu.find('\n', debut) + 1;
            attendu = "(" + std::to_string(cachees) + " sorties plus anciennes non montrees)\n" + attendu.substr(debut);
        }
        EXPECT_EQ(attendu, console) << c.nom;
    }
    // A write undone past the lines kept is taken from the count.
    journal_sorties journal(2);
    for (int valeur : {1, 2, 3, 4})
        journal.ecrire(static_cast<uint8_t>(valeur));
    journal.retirer_derniere();
    journal.retirer_derniere();
    EXPECT_EQ("", journal.lignes());
    EXPECT_EQ(2u, journal.cachees());
    journal.retirer_derniere();
    EXPECT_EQ(1u, journal.cachees());
    journal.ecrire(9);
    EXPECT_EQ("sortie $09 (9)\n", journal.lignes());
}

// The view that follows the writes follows memory's: a write to the output port is the lamps'.
TEST(SeanceSimu, EcrituresEnMemoireSeules)
{
    auto seance = seance_sur(ecrire_programme("        LOADI 7\n        STORE $FF00\n        STORE $0200\nfin:\n        B fin:\nEND"));
    uint16_t adresse = 0;
    seance->pas();
    EXPECT_FALSE(seance->ecriture_memoire(adresse)) << "LOADI writes nothing";
    seance->pas();
    EXPECT_FALSE(seance->ecriture_memoire(adresse)) << "the output port";
    seance->pas();
    ASSERT_TRUE(seance->ecriture_memoire(adresse));
    EXPECT_EQ(0x0200, adresse);
}

// The texts that the window and the page show after each action.
TEST(SeanceSimu, TextesDesActions)
{
    auto seance = seance_sur(ecrire_programme(source_somme));
    EXPECT_EQ(seance->nom_fichier() + " ouvert (" + seance->origine_lignes() + ")", seance->texte_ouvert());
    const instruction_lue premiere = lire_instruction(seance->machine().memoire(), seance->machine().pc());
    seance->pas();
    EXPECT_EQ("pas 1 : $0000  LOADI $05", seance->texte_pas(premiere));
    ASSERT_TRUE(seance->retour());
    EXPECT_EQ("pas 1 defait : $0000  LOADI $05", seance->texte_defait());
    ASSERT_TRUE(seance->basculer_point_arret(2));
    EXPECT_EQ("point d'arret pose en $0002", seance->texte_point_arret(2));
    ASSERT_TRUE(seance->basculer_point_arret(2));
    EXPECT_EQ("point d'arret retire de $0002", seance->texte_point_arret(2));
    EXPECT_EQ(message_sans_instruction, seance->texte_point_arret(0));
    EXPECT_EQ("adresse non comprise : \"zz\" ($hhhh, un nombre decimal ou une etiquette)",
              seance_simu::texte_adresse_incomprise("zz"));
    EXPECT_EQ("memoire a partir de $0080", seance_simu::texte_memoire(0x80));
}

// The trace as the viewer's text export writes it: the report's lines, a rule for each
// column or rule line, CR LF; the machine left as it was.
TEST(SeanceSimu, TraceEnTexte)
{
    auto seance = seance_sur(ecrire_programme(source_somme));
    seance->tranche(100);
    const String texte = seance->trace_texte();
    const String regle(55, '-');
    EXPECT_EQ(0u, texte.find(regle + "\r\nTrace de "));
    EXPECT_NE(String::npos, texte.find("\r\npas# adresse# octets# instruction# registres apres le pas# port\r\n"));
    const String derniere = "\r\n3# $0004# 7A 00 00# B 0# A=$08 X=$0000 N=0 Z=0 V=0 C=0# \r\n";
    ASSERT_GT(texte.size(), derniere.size());
    EXPECT_EQ(derniere, texte.substr(texte.size() - derniere.size())) << "the last step ends the text";
    EXPECT_EQ(String::npos, texte.find("\r\r")) << "one CR a line end";
    EXPECT_EQ(3u, seance->machine().pas_faits());
    EXPECT_EQ(fin_execution::arret, seance->fin());
}

// The run-time checks are on: their remarks listed with the view's line of their instruction
// and their step; one chosen goes back before its step while the history holds it.
TEST(SeanceSimu, RemarquesDeLaMachine)
{
    // A sum never set to 0: ADD $0080 on line 3 reads a byte nothing wrote, at step 2.
    auto seance = seance_sur(ecrire_programme("/* somme */\n        LOADI 5\n        ADD $0080\n        STORE $0081\n"
                                              "fin:\n        B fin:\nEND"));
    EXPECT_TRUE(seance->remarques().empty());
    EXPECT_EQ("", seance->choisir_remarque(0));
    EXPECT_EQ(fin_execution::arret, seance->tranche(100));
    const std::vector<remarque_simu> remarques = seance->remarques();
    ASSERT_EQ(1u, remarques.size());
    EXPECT_EQ("lecture_non_ecrite : pas 2, $0002 (ligne 3) : lecture de l'octet $0080, que rien n'a ecrit avant (il "
              "vaut 0 seulement parce que la memoire part de 0)",
              remarques[0].texte);
    EXPECT_EQ(2, remarques[0].ligne);
    EXPECT_EQ(2u, remarques[0].pas);
    EXPECT_EQ(remarques[0].texte + "\nretour avant le pas 2", seance->choisir_remarque(0));
    EXPECT_EQ(1u, seance->machine().pas_faits());
    EXPECT_EQ(0x0002, seance->machine().pc());
    EXPECT_FALSE(seance->termine());
    // Steps undone keep their remarks; Init starts them again.
    EXPECT_EQ(1u, seance->remarques().size());
    seance->init();
    EXPECT_TRUE(seance->remarques().empty());
    // Past the history's bound, the step is out of reach: the machine stays where it is.
    seance->machine().capacite_historique(1);
    EXPECT_EQ(fin_execution::arret, seance->tranche(100));
    EXPECT_EQ(remarques[0].texte + "\nle pas 2 n'est plus dans l'historique", seance->choisir_remarque(0));
    EXPECT_EQ(4u, seance->machine().pas_faits());
}

// The port's list spent and read again: the remark that tarvik-simu -c gives with the same -e.
TEST(SeanceSimu, ListeEpuiseeCommeLaLigneDeCommande)
{
    const String source = String(TARVIK_EXEMPLES) + "/fautes/entree_epuisee.acc";
    auto seance = seance_sur(ecrire_programme(lire_fichier(source)));
    options_simu options;
    String erreur;
    ASSERT_TRUE(lire_options_page({"-e", "3,1"}, options, erreur)) << erreur;
    seance->regler(options);
    seance->tranche(1000);
    const std::vector<remarque_simu> remarques = seance->remarques();
    ASSERT_EQ(1u, remarques.size());
    EXPECT_EQ(0u, remarques[0].texte.find("entree_epuisee : ")) << remarques[0].texte;
}
