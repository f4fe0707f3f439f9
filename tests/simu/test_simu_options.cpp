// tarvik-simu's arguments read into options: numbers, names, and what each option gives.
#include <gtest/gtest.h>

#include "nombres_texte.h"
#include "options_simu.h"
#include "simu.h"

// Checks how the simulator's arguments become options by calling the functions directly, without
// starting the program. lire_nombre is tried on digits and bounds; then lire_options, which fills
// an options_simu or gives a message, at the limits of its values and with several options
// together. The rules for file names and exit statuses are checked apart, as plain functions. The
// tests share no state and write no file: a machine file is only named here.
TEST(Options, Nombres)
{
    const uint64_t max64 = UINT64_MAX;
    // Each caller's bound: -e and the values of -s (255), the addresses of -s and -m and the
    // window's address field (65535), the length of -m (65536 minus the address: from 65536
    // down to 1, 9, 10, 15, 16...), -p (4294967295); and the reader's own limit. At each: the
    // bound, one past it, a digit larger than all that is left, 2^32, 2^64 and past, long
    // strings of digits.
    const struct {
        // A leading $ means hexadecimal, in capitals or not; otherwise the digits are decimal,
        // even after zeros: "0010" is 10 and "$0010" is 16. Signs, spaces and 0x are refused.
        String texte;
        // Inclusive: with 255, "255" is read and "256" is not.
        uint64_t maximum;
        bool lu;
        // Compared on success alone; the 0 beside a refused text is a filler.
        uint64_t valeur;
    } cas[] = {
        {"0", 255, true, 0},        {"255", 255, true, 255},     {"256", 255, false, 0},  {"$FF", 255, true, 255},
        {"$ff", 255, true, 255},    {"$100", 255, false, 0},     {"$", 255, false, 0},    {"", 255, false, 0},
        {"-1", 255, false, 0},      {"+1", 255, false, 0},       {" 1", 255, false, 0},   {"1 ", 255, false, 0},
        {"0x10", 255, false, 0},    {"0010", 255, true, 10},     {"$0010", 65535, true, 16},
        {"4294967295", 4294967295u, true, 4294967295u},          {"4294967296", 4294967295u, false, 0},
        {"99999999999999999999999", 4294967295u, false, 0},
        {"25", 255, true, 25},      {"2550", 255, false, 0},     {"$1FF", 255, false, 0}, {"$0FF", 255, true, 255},
        {"4294967296", 255, false, 0},                           {"18446744073709551616", 255, false, 0},
        // 65535: the addresses.
        {"65535", 65535, true, 65535}, {"65536", 65535, false, 0}, {"$FFFF", 65535, true, 65535},
        {"$10000", 65535, false, 0},   {"655350", 65535, false, 0}, {"99999", 65535, false, 0},
        {"$FFFFF", 65535, false, 0},   {"$0000FFFF", 65535, true, 65535},
        // The lengths of -m: 65536 from $0000 ...
        {"65536", 65536, true, 65536}, {"65537", 65536, false, 0}, {"$10000", 65536, true, 65536},
        {"$10001", 65536, false, 0},
        // ... 1 from $FFFF: every digit but 0 and 1 is more than is left, alone or after a 1.
        {"1", 1, true, 1},          {"0", 1, true, 0},           {"01", 1, true, 1},      {"$1", 1, true, 1},
        {"2", 1, false, 0},         {"9", 1, false, 0},          {"$2", 1, false, 0},     {"$F", 1, false, 0},
        {"$f", 1, false, 0},        {"10", 1, false, 0},         {"11", 1, false, 0},     {"19", 1, false, 0},
        {"$1F", 1, false, 0},       {"$10", 1, false, 0},        {"4294967296", 1, false, 0},
        {"$FFFFFFFF", 1, false, 0}, {"18446744073709551615", 1, false, 0},
        {"18446744073709551616", 1, false, 0},
        // ... 2 from $FFFE, 9 from $FFF7, 10 from $FFF6, 15 from $FFF1, 16 from $FFF0.
        {"2", 2, true, 2},          {"3", 2, false, 0},          {"$3", 2, false, 0},     {"12", 2, false, 0},
        {"9", 9, true, 9},          {"10", 9, false, 0},         {"$9", 9, true, 9},      {"$A", 9, false, 0},
        {"10", 10, true, 10},       {"11", 10, false, 0},        {"$A", 10, true, 10},    {"$B", 10, false, 0},
        {"$F", 15, true, 15},       {"15", 15, true, 15},        {"16", 15, false, 0},    {"$10", 15, false, 0},
        {"16", 16, true, 16},       {"17", 16, false, 0},        {"$10", 16, true, 16},   {"$11", 16, false, 0},
        {"$F", 16, true, 15},       {"$1F", 16, false, 0},
        // 4294967295: -p.
        {"$FFFFFFFF", 4294967295u, true, 4294967295u},           {"$100000000", 4294967295u, false, 0},
        {"42949672950", 4294967295u, false, 0},                  {"18446744073709551615", 4294967295u, false, 0},
        {"18446744073709551616", 4294967295u, false, 0},         {"$FFFFFFFFFFFFFFFF", 4294967295u, false, 0},
        {"$10000000000000000", 4294967295u, false, 0},
        // The reader's own limit, 2^64 - 1: no wrap on the way.
        {"18446744073709551615", max64, true, max64},            {"18446744073709551616", max64, false, 0},
        {"18446744073709551619", max64, false, 0},               {"99999999999999999999", max64, false, 0},
        {"$FFFFFFFFFFFFFFFF", max64, true, max64},               {"$10000000000000000", max64, false, 0},
        {"184467440737095516150", max64, false, 0},
        // Long strings of digits.
        {String(1000, '9'), 4294967295u, false, 0},              {String(1000, '9'), max64, false, 0},
        {"$" + String(1000, 'F'), max64, false, 0},              {String(1000, '0') + "1", 1, true, 1},
        {String(1000, '0'), 1, true, 0},                         {"$" + String(1000, '0') + "FF", 255, true, 255},
        {String(1000, '0') + "2", 1, false, 0},
    };
    for (const auto& c : cas) {
        // No row expects 12345, so a reader that returned true without storing a result would fail
        // the check below.
        uint64_t valeur = 12345;
        // The bound is printed with the text because the same digits come back under several
        // bounds: "10" is refused up to 9 and read up to 10.
        EXPECT_EQ(c.lu, lire_nombre(c.texte, c.maximum, valeur)) << c.texte << " up to " << c.maximum;
        // What valeur holds after a refusal is left open by this test.
        if (c.lu) {
            EXPECT_EQ(c.valeur, valeur) << c.texte;
        }
    }
}

// Each option at the bounds of its values, as the reader gives them: what is read, or the
// message.
TEST(Options, BornesDesValeurs)
{
    const struct {
        // One option and its value: the loop adds the machine file and prints these two entries,
        // so a row needs both. For -m the longest length is 65536 minus the address: from $FFF7,
        // 65536 - 65527 = 9.
        std::vector<String> arguments;
        String lu;  // what the options hold, or the message
    } cas[] = {
        {{"-m", "0:65536"}, "m $0000:65536"},
        {{"-m", "0:65537"}, "-m : longueur invalide : \"65537\" (de 1 a 65536 depuis cette adresse)"},
        {{"-m", "$FFFF:1"}, "m $FFFF:1"},
        {{"-m", "$FFFF:2"}, "-m : longueur invalide : \"2\" (de 1 a 1 depuis cette adresse)"},
        {{"-m", "$FFFF:9"}, "-m : longueur invalide : \"9\" (de 1 a 1 depuis cette adresse)"},
        {{"-m", "$FFFF:$F"}, "-m : longueur invalide : \"$F\" (de 1 a 1 depuis cette adresse)"},
        {{"-m", "$FFFF:19"}, "-m : longueur invalide : \"19\" (de 1 a 1 depuis cette adresse)"},
        {{"-m", "$FFFF:4294967296"}, "-m : longueur invalide : \"4294967296\" (de 1 a 1 depuis cette adresse)"},
        {{"-m", "$FFFF:$FFFFFFFF"}, "-m : longueur invalide : \"$FFFFFFFF\" (de 1 a 1 depuis cette adresse)"},
        {{"-m", "$FFFF:18446744073709551616"},
         "-m : longueur invalide : \"18446744073709551616\" (de 1 a 1 depuis cette adresse)"},
        {{"-m", "$FFFE:2"}, "m $FFFE:2"},
        {{"-m", "$FFFE:3"}, "-m : longueur invalide : \"3\" (de 1 a 2 depuis cette adresse)"},
        {{"-m", "$FFF7:9"}, "m $FFF7:9"},
        {{"-m", "$FFF7:$A"}, "-m : longueur invalide : \"$A\" (de 1 a 9 depuis cette adresse)"},
        {{"-m", "$FFF0:16"}, "m $FFF0:16"},
        {{"-m", "$FFF0:$11"}, "-m : longueur invalide : \"$11\" (de 1 a 16 depuis cette adresse)"},
        {{"-m", "65535:1"}, "m $FFFF:1"},
        {{"-m", "65536:1"}, "-m : ADR:LONG attendu, ADR de 0 a 65535 ($0000 a $FFFF) : 65536:1"},
        {{"-m", "$10000:1"}, "-m : ADR:LONG attendu, ADR de 0 a 65535 ($0000 a $FFFF) : $10000:1"},
        {{"-s", "$FFFF:255"}, "s $FFFF:1"},
        {{"-s", "$FFFF:256"}, "-s : valeur invalide : \"256\" (de 0 a 255, ou de $00 a $FF)"},
        {{"-s", "$FFFF:$100"}, "-s : valeur invalide : \"$100\" (de 0 a 255, ou de $00 a $FF)"},
        {{"-s", "$10000:1"}, "-s : ADR:V,V,... attendu, ADR de 0 a 65535 ($0000 a $FFFF) : $10000:1"},
        {{"-s", "4294967296:1"}, "-s : ADR:V,V,... attendu, ADR de 0 a 65535 ($0000 a $FFFF) : 4294967296:1"},
        {{"-e", "255,$FF,0"}, "e 3"},
        {{"-e", "256"}, "-e : valeur d'entree invalide : \"256\" (de 0 a 255, ou de $00 a $FF)"},
        {{"-e", "18446744073709551616"},
         "-e : valeur d'entree invalide : \"18446744073709551616\" (de 0 a 255, ou de $00 a $FF)"},
        {{"-p", "1"}, "p 1"},
        {{"-p", "4294967295"}, "p 4294967295"},
        {{"-p", "4294967296"}, "-p : limite de pas invalide : 4294967296 (en decimal, de 1 a 4294967295)"},
        {{"-p", "18446744073709551617"},
         "-p : limite de pas invalide : 18446744073709551617 (en decimal, de 1 a 4294967295)"},
        {{"-p", String(1000, '9')},
         "-p : limite de pas invalide : " + String(1000, '9') + " (en decimal, de 1 a 4294967295)"},
    };
    for (const auto& c : cas) {
        // New for each row: the branches below tell the option by which list is not empty, so
        // values left from the row before would mislead them.
        options_simu options;
        String erreur;
        std::vector<String> arguments = c.arguments;
        // Added last, since the options come before the file. It does not have to exist for the
        // arguments to be read.
        arguments.push_back("p.bin");
        String lu;
        // Works because a row gives a single option. The limit comes last: it has a default and
        // cannot be recognised by being empty, so an option without effect would show as "p
        // 10000000". The message lacks the "tarvik-simu : " seen on the command line.
        if (!lire_options(arguments, options, erreur))
            lu = erreur;
        else if (!options.vidages.empty())
            lu = "m $" + hexa(options.vidages[0].adresse, 4) + ":" + std::to_string(options.vidages[0].longueur);
        else if (!options.poses.empty())
            lu = "s $" + hexa(options.poses[0].adresse, 4) + ":" + std::to_string(options.poses[0].valeurs.size());
        else if (!options.entrees.empty())
            lu = "e " + std::to_string(options.entrees.size());
        else
            lu = "p " + std::to_string(options.limite);
        EXPECT_EQ(c.lu, lu) << c.arguments[0] << " " << c.arguments[1];
    }
}

// A final .bin is kept; .acc and what follows it give way to .bin ("a.acc.old" gives "a.bin");
// otherwise .bin is added. A .bin further inside does not count: "x.bin.acc" gives "x.bin.bin".
TEST(Options, NomsDesFichiers)
{
    const struct {
        const char* donne;
        const char* machine;
        const char* source;
    } cas[] = {
        {"prog.bin", "prog.bin", "prog.acc"},     {"prog", "prog.bin", "prog.acc"},
        {"prog.acc", "prog.bin", "prog.acc"},     {"a.acc.old", "a.bin", "a.acc"},
        {"dir/x.bin", "dir/x.bin", "dir/x.acc"},  {"x.bin.acc", "x.bin.bin", "x.bin.acc"},
        {".bin", ".bin", ".acc"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(c.machine, nom_fichier_machine(c.donne)) << c.donne;
        // The source is named from the completed machine file, not from the argument: "a.acc.old"
        // goes through "a.bin" to "a.acc".
        EXPECT_EQ(c.source, nom_source_voisine(nom_fichier_machine(c.donne))) << c.donne;
    }
}

// Five readings, each into its own options_simu, so that no list or mode carries over from one to
// the next.
TEST(Options, CeQueDonneChaqueOption)
{
    options_simu options;
    String erreur;
    ASSERT_TRUE(lire_options({"-t", "-p", "1000", "-e", "1,$FF", "-e", "3", "-s", "$0200:4,5", "-m", "$10:$20",
                              "-m", "0:1", "prog"},
                             options, erreur))
        << erreur;
    // No option that picks another mode was given, so the mode is a run.
    EXPECT_EQ(mode_simu::execution, options.mode);
    EXPECT_TRUE(options.trace);
    EXPECT_EQ(1000u, options.limite);
    // Repeated -e are joined in the order given. The outer parentheses keep the commas between the
    // braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<uint8_t>{1, 0xFF, 3}), options.entrees);
    // ASSERT, because the next lines index the list and an empty one would be read out of bounds.
    ASSERT_EQ(1u, options.poses.size());
    EXPECT_EQ(0x0200, options.poses[0].adresse);
    EXPECT_EQ((std::vector<uint8_t>{4, 5}), options.poses[0].valeurs);
    // Unlike the values of -e, each -m stays an entry of its own, the first one given at index 0.
    ASSERT_EQ(2u, options.vidages.size());
    EXPECT_EQ(0x10u, options.vidages[0].adresse);
    EXPECT_EQ(0x20u, options.vidages[0].longueur);
    // Stored already completed: the argument was "prog".
    EXPECT_EQ("prog.bin", options.fichier);

    options_simu defaut;
    ASSERT_TRUE(lire_options({"p.bin"}, defaut, erreur));
    // The same default at which the endless loop ends on the command line.
    EXPECT_EQ(10000000u, defaut.limite);
    EXPECT_FALSE(defaut.trace);
    EXPECT_TRUE(defaut.entrees.empty());

    options_simu listing;
    // The same mode given twice is accepted, while -d with -l is refused.
    ASSERT_TRUE(lire_options({"-l", "-l", "p"}, listing, erreur));
    EXPECT_EQ(mode_simu::listing, listing.mode);
    options_simu fenetre;
    // -p and -s go with the window; -e, -m and -t are refused with it.
    ASSERT_TRUE(lire_options({"-p", "50", "-f", "-s", "1:2", "p.acc"}, fenetre, erreur)) << erreur;
    EXPECT_EQ(mode_simu::fenetre, fenetre.mode);
    EXPECT_EQ(50u, fenetre.limite);
    EXPECT_EQ(1u, fenetre.poses.size());
    EXPECT_EQ("p.bin", fenetre.fichier);
    options_simu aide;
    // -h ends the reading: the unknown -zz after it is not reported.
    ASSERT_TRUE(lire_options({"-h", "-zz"}, aide, erreur));
    EXPECT_EQ(mode_simu::aide, aide.mode);
}

// The status of each end of a run, as the command line exits with it.
TEST(Options, StatutDeChaqueFin)
{
    // These comparisons tie each end to its constant; the numbers further down fix the constants
    // themselves, which a caller sees as the exit status. 2 and 4 are absent because they are not
    // ends of a run: 2 is a refusal, 4 an output that cannot be written.
    EXPECT_EQ(statut_arret, statut_de_fin(fin_execution::arret));
    EXPECT_EQ(statut_instruction_invalide, statut_de_fin(fin_execution::instruction_invalide));
    EXPECT_EQ(statut_limite, statut_de_fin(fin_execution::limite_pas));
    EXPECT_EQ(0, statut_arret);
    EXPECT_EQ(1, statut_instruction_invalide);
    EXPECT_EQ(3, statut_limite);
}
