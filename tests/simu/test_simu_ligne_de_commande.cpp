// The real tarvik-simu on small machine files and sources written by each case: its exact
// lines on both streams and its exit status.
#include <gtest/gtest.h>

#include <csignal>
#include <utility>

#include "execution.h"
#include "outils_machine.h"

namespace {

// Starts the real simulator on small programs and compares its exit status and both output streams
// with text written out in full. A row of cas_simus gives the files, the arguments and the
// expected result; the parameterised test fills a folder from the row, runs its shell command if
// it has one, starts the simulator there and compares. The machine files are constants shared by
// the rows, so one changed byte alters the addresses, registers and dumps several rows expect. Two
// tests stand outside the table: one looks for fragments of the help, the other assembles a
// disassembly again.
typedef std::vector<std::pair<String, String>> fichiers;

// A machine file from its bytes.
String octets(std::initializer_list<int> valeurs)
{
    // Built a char at a time, so zero bytes stay in the text; a C string literal would be cut at
    // the first one, and premier starts with a zero.
    String texte;
    // The values are int so that the braces take 0xFF without a narrowing error where char is
    // signed; the cast keeps the low eight bits.
    for (int v : valeurs)
        texte += static_cast<char>(v);
    // The header is the caller's to write: two bytes of total length, high byte first, then two of
    // load address. For premier, 4 + 7 bytes of code make 11, hence 00 0B.
    return texte;
}

// LOADI 5, ADDI 3, fin: B fin: (the definition's first example), at $0000.
const String premier = octets({0x00, 0x0B, 0x00, 0x00, 0x01, 0x05, 0x25, 0x03, 0x7A, 0x00, 0x00});
// At $0010: an invalid byte.
const String invalide = octets({0x00, 0x05, 0x00, 0x10, 0xFF});
// At $0000: NOP, B -1 (back to the NOP): never stops.
const String boucle = octets({0x00, 0x08, 0x00, 0x00, 0x7C, 0x7A, 0xFF, 0xFF});
// Reads the input port twice, adds, writes the output port twice, stops.
const String entree_sortie = octets({0x00, 0x15, 0x00, 0x00, 0x02, 0xFF, 0x01, 0x26, 0xFF, 0x01, 0x06, 0xFF,
                                     0x00, 0x29, 0x01, 0x06, 0xFF, 0x00, 0x7A, 0x00, 0x00});
// 5 + 3 gives A=$08. The two immediates take two bytes apiece, so the branch sits at $0004; it
// goes to itself, which is how a program stops, and counts as the third step.
const char* const etat_premier = "arret a $0004 apres 3 pas : A=$08 X=$0000 N=0 Z=0 V=0 C=0\n";

// At $0000: STORE $FF00, B -3 (back to the STORE): an output event a step, forever.
const String sorties_sans_fin = octets({0x00, 0x0A, 0x00, 0x00, 0x06, 0xFF, 0x00, 0x7A, 0xFF, 0xFD});
// Must assemble to the bytes of premier, since -l refuses a source that gives another machine
// file, as the row with LOADI 6 shows. Change both together.
const char* const source_premier = "LOADI 5\nADDI 3\nfin:\n        B fin:\nEND";
// LOADI 5, ADD $0080 (a byte nothing wrote), fin: B fin:
const String somme_sans_zero = octets({0x00, 0x0C, 0x00, 0x00, 0x01, 0x05, 0x26, 0x00, 0x80, 0x7A, 0x00, 0x00});
const char* const source_somme_sans_zero = "        LOADI 5\n        ADD $0080\nfin:\n        B fin:\nEND";
const char* const disque_plein = "tarvik-simu : erreur d'ecriture sur la sortie standard : No space left on device\n";
// The usual text of EPIPE, an error the program can see only if SIGPIPE has not ended it first;
// the rows that expect this line therefore take vers_tube_ferme.
const char* const tube_ferme = "tarvik-simu : erreur d'ecriture sur la sortie standard : Broken pipe\n";
// A full device raises no signal, so ignoring SIGPIPE is not needed here. A time limit set in
// these shared settings would have no effect: the test writes its own over it.
const reglages_execution vers_disque_plein{sortie_programme::pleine, false, 0};
// The true has SIGPIPE ignored in the program started, so that the write comes back as an error it
// can report with status 4. With false the signal ends it, as in the table's last row.
const reglages_execution vers_tube_ferme{sortie_programme::tube_ferme, true, 0};

// Filled by position in the table, so a field put in the middle would shift the values of the
// rows. The two fields with a default come last, which lets a row stop after erreur.
struct cas_simu {
    const char* nom;
    // Names are relative to the case's folder and may hold one slash: {"d.bin/x", ""} is there to
    // make d.bin a folder. A file that must be missing is simply not listed.
    fichiers contenus;
    // Without the program's name. {} passes no argument (machine file missing), while {""} passes
    // one empty argument (empty file name): two different messages.
    std::vector<String> arguments;
    // 0 for a stop, 1 for an invalid instruction, 2 for a refusal, 3 for the step limit, 4 for an
    // output that cannot be written. The 4 wins over the run's own end: the loop limited to 3
    // steps gives 3 normally and 4 on a full disk.
    int statut;
    // Compared whole, so the trace rows also fix the column widths. With inputs 1 and 2, LOAD
    // gives A=$01, ADD gives $03, which is written out, then SUBI gives $02, written out in turn.
    String sortie;
    // The order of the lines is checked too: the message of the run's end comes before the remarks
    // of -c, and before the line about a failed write.
    String erreur;
    // A shell command run in the folder once the files are written (a FIFO, a link...).
    const char* avant = "";
    // Where the standard output goes (a file, read back as sortie, by default). Every run is
    // ended after 60 seconds, if it has not ended: a run that waits fails.
    reglages_execution execution = reglages_execution();
};

// Uses the String constants above, which are initialised first because they come first in this
// source; the table cannot move before them. Some values by hand: the endless loop has two steps,
// so 3 steps end at $0001 and 10000000 at $0000. With no input left the port reads 0, and 0 - 1
// gives $FF with N and C set. With $FF placed at $0001, $FF + 3 is $102: A=$02, C=1. Overlapping
// -s apply in order: $0201 gets $FF, then 7.
const cas_simu cas_simus[] = {
    {"premier exemple", {{"prog.bin", premier}}, {"prog.bin"}, 0, etat_premier, ""},
    {"nom sans extension", {{"prog.bin", premier}}, {"prog"}, 0, etat_premier, ""},
    {"nom du source", {{"prog.bin", premier}}, {"prog.acc"}, 0, etat_premier, ""},
    {"options puis --", {{"-prog.bin", premier}}, {"-p", "5", "--", "-prog.bin"}, 0, etat_premier, ""},
    {"instruction invalide",
     {{"prog.bin", invalide}},
     {"-m", "$0010:2", "prog.bin"},
     1,
     "arret a $0010 apres 0 pas : A=$00 X=$0000 N=0 Z=0 V=0 C=0\n$0010: FF 00\n",
     "instruction invalide $FF a l'adresse $0010\n"},
    {"limite de pas",
     {{"prog.bin", boucle}},
     {"-p", "3", "prog.bin"},
     3,
     "arret a $0001 apres 3 pas : A=$00 X=$0000 N=0 Z=0 V=0 C=0\n",
     "limite de 3 pas atteinte a l'adresse $0001\n"},
    {"limite par defaut",
     {{"prog.bin", boucle}},
     {"prog.bin"},
     3,
     "arret a $0000 apres 10000000 pas : A=$00 X=$0000 N=0 Z=0 V=0 C=0\n",
     "limite de 10000000 pas atteinte a l'adresse $0000\n"},
    {"ports",
     {{"prog.bin", entree_sortie}},
     {"-e", "$10,7", "-e", "99", "prog.bin"},
     0,
     "sortie $17 (23)\nsortie $16 (22)\narret a $000E apres 6 pas : A=$16 X=$0000 N=0 Z=0 V=0 C=0\n",
     ""},
    {"entree epuisee",
     {{"prog.bin", entree_sortie}},
     {"prog.bin"},
     0,
     "sortie $00 (0)\nsortie $FF (255)\narret a $000E apres 6 pas : A=$FF X=$0000 N=1 Z=0 V=0 C=1\n",
     ""},
    {"trace",
     {{"prog.bin", entree_sortie}},
     {"-t", "-e", "1,2", "prog.bin"},
     0,
     "$0000  02 FF 01  LOAD $FF01      A=$01 X=$0000 N=0 Z=0 V=0 C=0\n"
     "$0003  26 FF 01  ADD $FF01       A=$03 X=$0000 N=0 Z=0 V=0 C=0\n"
     "$0006  06 FF 00  STORE $FF00     A=$03 X=$0000 N=0 Z=0 V=0 C=0\n"
     "sortie $03 (3)\n"
     "$0009  29 01     SUBI $01        A=$02 X=$0000 N=0 Z=0 V=0 C=0\n"
     "$000B  06 FF 00  STORE $FF00     A=$02 X=$0000 N=0 Z=0 V=0 C=0\n"
     "sortie $02 (2)\n"
     "$000E  7A 00 00  B 0             A=$02 X=$0000 N=0 Z=0 V=0 C=0\n"
     "arret a $000E apres 6 pas : A=$02 X=$0000 N=0 Z=0 V=0 C=0\n",
     ""},
    {"trace jusqu'a la limite",
     {{"prog.bin", boucle}},
     {"-t", "-p", "2", "prog.bin"},
     3,
     "$0000  7C        NOP             A=$00 X=$0000 N=0 Z=0 V=0 C=0\n"
     "$0001  7A FF FF  B -1            A=$00 X=$0000 N=0 Z=0 V=0 C=0\n"
     "arret a $0000 apres 2 pas : A=$00 X=$0000 N=0 Z=0 V=0 C=0\n",
     "limite de 2 pas atteinte a l'adresse $0000\n"},
    {"octets poses et vidages",
     {{"prog.bin", premier}},
     {"-s", "$0200:1,$FF,255", "-s", "513:7", "-m", "$01FF:4", "-m", "65535:1", "-m", "0:17", "prog.bin"},
     0,
     String(etat_premier) + "$01FF: 00 01 07 FF\n$FFFF: 00\n$0000: 01 05 25 03 7A 00 00 00 00 00 00 00 00 00 00 00\n"
         + "$0010: 00\n",
     ""},
    {"octets poses sur le programme",
     {{"prog.bin", premier}},
     {"-s", "1:$FF", "prog.bin"},
     0,
     "arret a $0004 apres 3 pas : A=$02 X=$0000 N=0 Z=0 V=0 C=1\n",
     ""},
    {"fichier absent", {}, {"absent.bin"}, 2, "", "tarvik-simu : absent.bin : fichier introuvable\n"},
    {"fichier vide", {{"vide.bin", ""}}, {"vide"}, 2, "",
     "tarvik-simu : vide.bin : fichier trop court : 0 octet, l'en-tete en a 4\n"},
    {"fichier d'un octet", {{"un.bin", "x"}}, {"un.bin"}, 2, "",
     "tarvik-simu : un.bin : fichier trop court : 1 octet, l'en-tete en a 4\n"},
    {"fichier de trois octets", {{"trois.bin", "xyz"}}, {"trois.bin"}, 2, "",
     "tarvik-simu : trois.bin : fichier trop court : 3 octets, l'en-tete en a 4\n"},
    {"nom vide", {}, {""}, 2, "", "tarvik-simu : nom de fichier vide\n"},
    {"nom vide apres --", {}, {"-t", "--", ""}, 2, "", "tarvik-simu : nom de fichier vide\n"},
    {"longueur fausse", {{"faux.bin", octets({0x00, 0x09, 0x00, 0x00, 0x7C})}}, {"faux.bin"}, 2, "",
     "tarvik-simu : faux.bin : longueur 9 dans l'en-tete pour un fichier de 5 octets\n"},
    {"longueur sous 4", {{"faux.bin", octets({0x00, 0x02, 0x00, 0x00})}}, {"faux.bin"}, 2, "",
     "tarvik-simu : faux.bin : longueur 2 dans l'en-tete, 4 au moins\n"},
    {"dossier", {{"d.bin/x", ""}}, {"d.bin"}, 2, "", "tarvik-simu : d.bin : c'est un dossier, pas un fichier machine\n"},
    {"refus avant les options de sortie", {}, {"-m", "0:1", "absent.bin"}, 2, "",
     "tarvik-simu : absent.bin : fichier introuvable\n"},
    {"sans argument", {}, {}, 2, "", "tarvik-simu : fichier machine manquant (tarvik-simu -h : l'aide)\n"},
    {"option inconnue", {}, {"-x", "prog.bin"}, 2, "", "tarvik-simu : option inconnue : -x\n"},
    // Without a display the window waits for nothing: one line, and the status of a run that
    // could not start (these tests run with DISPLAY empty).
    {"fenetre sans affichage", {{"prog.bin", premier}}, {"-f", "prog.bin"}, 2, "",
     "tarvik-simu : aucun affichage X disponible pour la fenetre (DISPLAY) ; sans -f, le programme s'execute en "
     "ligne de commande : tarvik-simu prog.bin\n"},
    {"fenetre sans affichage avant le fichier", {}, {"-f", "absent.bin"}, 2, "",
     "tarvik-simu : aucun affichage X disponible pour la fenetre (DISPLAY) ; sans -f, le programme s'execute en "
     "ligne de commande : tarvik-simu prog.bin\n"},
    {"fenetre et trace", {}, {"-f", "-t", "p.bin"}, 2, "",
     "tarvik-simu : -f prend le fichier avec -p et -s seulement, sans -e, -m ni -t\n"},
    {"fenetre et desassemblage", {}, {"-f", "-d", "p.bin"}, 2, "", "tarvik-simu : -f et -d ne vont pas ensemble\n"},
    {"argument en trop", {}, {"prog.bin", "-t"}, 2, "", "tarvik-simu : argument en trop apres le fichier : -t\n"},
    {"valeur manquante", {}, {"-p"}, 2, "", "tarvik-simu : valeur manquante apres -p\n"},
    {"limite nulle", {}, {"-p", "0", "p.bin"}, 2, "",
     "tarvik-simu : -p : limite de pas invalide : 0 (en decimal, de 1 a 4294967295)\n"},
    {"limite trop grande", {}, {"-p", "4294967296", "p.bin"}, 2, "",
     "tarvik-simu : -p : limite de pas invalide : 4294967296 (en decimal, de 1 a 4294967295)\n"},
    {"limite hexadecimale", {}, {"-p", "$10", "p.bin"}, 2, "",
     "tarvik-simu : -p : limite de pas invalide : $10 (en decimal, de 1 a 4294967295)\n"},
    {"entree trop grande", {}, {"-e", "1,256", "p.bin"}, 2, "",
     "tarvik-simu : -e : valeur d'entree invalide : \"256\" (de 0 a 255, ou de $00 a $FF)\n"},
    {"entree vide", {}, {"-e", "1,,2", "p.bin"}, 2, "",
     "tarvik-simu : -e : valeur d'entree invalide : \"\" (de 0 a 255, ou de $00 a $FF)\n"},
    {"entree negative", {}, {"-e", "-1", "p.bin"}, 2, "",
     "tarvik-simu : -e : valeur d'entree invalide : \"-1\" (de 0 a 255, ou de $00 a $FF)\n"},
    {"vidage sans longueur", {}, {"-m", "$10", "p.bin"}, 2, "",
     "tarvik-simu : -m : ADR:LONG attendu, ADR de 0 a 65535 ($0000 a $FFFF) : $10\n"},
    {"vidage adresse trop grande", {}, {"-m", "65536:1", "p.bin"}, 2, "",
     "tarvik-simu : -m : ADR:LONG attendu, ADR de 0 a 65535 ($0000 a $FFFF) : 65536:1\n"},
    {"vidage trop long", {}, {"-m", "$FFF0:17", "p.bin"}, 2, "",
     "tarvik-simu : -m : longueur invalide : \"17\" (de 1 a 16 depuis cette adresse)\n"},
    {"vidage nul", {}, {"-m", "0:0", "p.bin"}, 2, "",
     "tarvik-simu : -m : longueur invalide : \"0\" (de 1 a 65536 depuis cette adresse)\n"},
    // From $FFFF one byte is left: a longer dump never wraps to $0000, whatever its digits.
    {"vidage de 2 depuis FFFF", {{"prog.bin", premier}}, {"-m", "$FFFF:2", "prog.bin"}, 2, "",
     "tarvik-simu : -m : longueur invalide : \"2\" (de 1 a 1 depuis cette adresse)\n"},
    {"vidage de 19 depuis FFFF", {{"prog.bin", premier}}, {"-m", "$FFFF:19", "prog.bin"}, 2, "",
     "tarvik-simu : -m : longueur invalide : \"19\" (de 1 a 1 depuis cette adresse)\n"},
    {"vidage de 2 puissance 32 depuis FFFF", {{"prog.bin", premier}}, {"-m", "$FFFF:4294967296", "prog.bin"}, 2, "",
     "tarvik-simu : -m : longueur invalide : \"4294967296\" (de 1 a 1 depuis cette adresse)\n"},
    {"vidage de FFFFFFFF depuis FFFF", {{"prog.bin", premier}}, {"-m", "$FFFF:$FFFFFFFF", "prog.bin"}, 2, "",
     "tarvik-simu : -m : longueur invalide : \"$FFFFFFFF\" (de 1 a 1 depuis cette adresse)\n"},
    {"vidage de F depuis FFFF", {{"prog.bin", premier}}, {"-m", "$FFFF:$F", "prog.bin"}, 2, "",
     "tarvik-simu : -m : longueur invalide : \"$F\" (de 1 a 1 depuis cette adresse)\n"},
    {"vidage de 10 depuis FFF7", {{"prog.bin", premier}}, {"-m", "$FFF7:10", "prog.bin"}, 2, "",
     "tarvik-simu : -m : longueur invalide : \"10\" (de 1 a 9 depuis cette adresse)\n"},
    {"vidage de 9 depuis FFF7", {{"prog.bin", premier}}, {"-m", "$FFF7:9", "prog.bin"}, 0,
     String(etat_premier) + "$FFF7: 00 00 00 00 00 00 00 00 00\n", ""},
    {"vidage de 1 depuis FFFF en hexadecimal", {{"prog.bin", premier}}, {"-m", "$FFFF:$01", "prog.bin"}, 0,
     String(etat_premier) + "$FFFF: 00\n", ""},
    {"vidage d'adresse 2 puissance 64", {}, {"-m", "18446744073709551616:1", "p.bin"}, 2, "",
     "tarvik-simu : -m : ADR:LONG attendu, ADR de 0 a 65535 ($0000 a $FFFF) : 18446744073709551616:1\n"},
    {"limite de 2 puissance 64", {}, {"-p", "18446744073709551616", "p.bin"}, 2, "",
     "tarvik-simu : -p : limite de pas invalide : 18446744073709551616 (en decimal, de 1 a 4294967295)\n"},
    {"entree de 2 puissance 64", {}, {"-e", "18446744073709551617", "p.bin"}, 2, "",
     "tarvik-simu : -e : valeur d'entree invalide : \"18446744073709551617\" (de 0 a 255, ou de $00 a $FF)\n"},
    {"octets poses a 2 puissance 32", {}, {"-s", "4294967296:1", "p.bin"}, 2, "",
     "tarvik-simu : -s : ADR:V,V,... attendu, ADR de 0 a 65535 ($0000 a $FFFF) : 4294967296:1\n"},
    {"octets au dela de FFFF", {}, {"-s", "$FFFF:1,2", "p.bin"}, 2, "",
     "tarvik-simu : -s : 2 valeurs depuis $FFFF depassent $FFFF\n"},
    {"octet invalide", {}, {"-s", "$10:1,x", "p.bin"}, 2, "",
     "tarvik-simu : -s : valeur invalide : \"x\" (de 0 a 255, ou de $00 a $FF)\n"},
    {"desassemblage avec options", {}, {"-d", "-t", "p.bin"}, 2, "",
     "tarvik-simu : -d prend le fichier seul, sans -p, -e, -s, -m ni -t\n"},
    {"desassemblage et listing", {}, {"-d", "-l", "p.bin"}, 2, "", "tarvik-simu : -d et -l ne vont pas ensemble\n"},
    {"version", {}, {"-v"}, 0, "TARVIK-SIMU : simulateur de machine a accumulateur  " TARVIK_VERSION "\n", ""},
    {"version avant le reste", {}, {"-v", "-x"}, 0,
     "TARVIK-SIMU : simulateur de machine a accumulateur  " TARVIK_VERSION "\n", ""},
    {"desassemblage",
     {{"prog.bin", premier}},
     {"-d", "prog"},
     0,
     "/* 7 octets a partir de $0000 */\n"
     "        ORG $0000\n"
     "        LOADI $05       /* $0000 : 01 05 */\n"
     "        ADDI $03        /* $0002 : 25 03 */\n"
     "        B 0             /* $0004 : 7A 00 00 arret si pris */\n"
     "END",
     ""},
    {"listing",
     {{"prog.bin", premier}, {"prog.acc", "LOADI 5\nADDI 3\nfin:\n        B fin:\nEND"}},
     {"-l", "prog.bin"},
     0,
     "   1 $0000  01 05        LOADI 5\n"
     "   2 $0002  25 03        ADDI 3\n"
     "   3                     fin:\n"
     "   4 $0004  7A 00 00             B fin:\n"
     "   5                     END\n"
     "etiquettes :\n"
     "  fin: $0004\n",
     ""},
    // The run's checks: the run's lines as without them, the remarks after them on the
    // standard error, with the source's lines when the neighbouring source gives the file.
    {"verifications sans remarque", {{"prog.bin", premier}}, {"-c", "prog.bin"}, 0, etat_premier, ""},
    {"verifications avec le source",
     {{"prog.bin", somme_sans_zero}, {"prog.acc", source_somme_sans_zero}},
     {"-c", "prog.bin"},
     0,
     "arret a $0005 apres 3 pas : A=$05 X=$0000 N=0 Z=0 V=0 C=0\n",
     "lecture_non_ecrite : pas 2, $0002 (ligne 2) : lecture de l'octet $0080, que rien n'a ecrit avant (il vaut 0 "
     "seulement parce que la memoire part de 0)\n"},
    {"verifications sans le source",
     {{"prog.bin", somme_sans_zero}},
     {"-c", "-s", "$0081:1", "prog.bin"},
     0,
     "arret a $0005 apres 3 pas : A=$05 X=$0000 N=0 Z=0 V=0 C=0\n",
     "lecture_non_ecrite : pas 2, $0002 : lecture de l'octet $0080, que rien n'a ecrit avant (il vaut 0 seulement "
     "parce que la memoire part de 0)\n"},
    {"verifications avec octets poses", {{"prog.bin", somme_sans_zero}}, {"-c", "-s", "$0080:1", "prog.bin"}, 0,
     "arret a $0005 apres 3 pas : A=$06 X=$0000 N=0 Z=0 V=0 C=0\n", ""},
    {"verifications a la limite",
     {{"prog.bin", boucle}},
     {"-c", "-p", "3", "prog.bin"},
     3,
     "arret a $0001 apres 3 pas : A=$00 X=$0000 N=0 Z=0 V=0 C=0\n",
     "limite de 3 pas atteinte a l'adresse $0001\n"
     "boucle_sans_fin : boucle sans fin : les instructions de $0000 a $0001 se repetent a l'identique depuis le pas 1\n"},
    {"listing sans source", {{"prog.bin", premier}}, {"-l", "prog.bin"}, 2, "",
     "tarvik-simu : prog.acc : source introuvable\n"},
    {"listing d'un source faux",
     {{"prog.bin", premier}, {"prog.acc", "LOADI 5\nB nulle:\nEND"}},
     {"-l", "prog.bin"},
     2,
     "",
     "tarvik-simu : prog.acc ne s'assemble pas : ERREUR ligne 2 : etiquette \"nulle:\" introuvable!\n"},
    {"listing d'un source change",
     {{"prog.bin", premier}, {"prog.acc", "LOADI 6\nADDI 3\nfin:\n        B fin:\nEND"}},
     {"-l", "prog.bin"},
     2,
     "",
     "tarvik-simu : prog.acc ne donne pas prog.bin (a assembler de nouveau)\n"},
    {"listing d'un fichier refuse", {{"prog.acc", "NOP\nEND"}}, {"-l", "prog.bin"}, 2, "",
     "tarvik-simu : prog.bin : fichier introuvable\n"},
    // The source's refusals, as the machine file's: a FIFO is refused at once, without
    // waiting for a writer (the run would otherwise be ended after 60 seconds).
    {"listing d'une FIFO", {{"prog.bin", premier}}, {"-l", "prog.bin"}, 2, "",
     "tarvik-simu : prog.acc : pas un fichier ordinaire\n", "mkfifo prog.acc"},
    {"listing d'un dossier", {{"prog.bin", premier}, {"prog.acc/x", ""}}, {"-l", "prog.bin"}, 2, "",
     "tarvik-simu : prog.acc : c'est un dossier\n"},
    {"listing d'un lien sans fin", {{"prog.bin", premier}}, {"-l", "prog.bin"}, 2, "",
     "tarvik-simu : prog.acc : lecture impossible\n", "ln -s prog.acc prog.acc"},
    {"listing d'un source qui ne se lit pas", {{"prog.bin", premier}}, {"-l", "prog.bin"}, 2, "",
     "tarvik-simu : prog.acc : lecture impossible\n", "ln -s /proc/self/mem prog.acc"},
    {"listing d'un lien vers rien", {{"prog.bin", premier}}, {"-l", "prog.bin"}, 2, "",
     "tarvik-simu : prog.acc : source introuvable\n", "ln -s absent.acc prog.acc"},
    // The assembler's whole message, on one line.
    {"listing d'un source en erreur de syntaxe",
     {{"prog.bin", premier}, {"prog.acc", "LOADI 5\nx\nEND"}},
     {"-l", "prog.bin"},
     2,
     "",
     "tarvik-simu : prog.acc ne s'assemble pas : ERREUR de syntaxe en ligne 2 : tentative de decodage de la chaine "
     "debutant par \"x\" peut-etre est-ce une etiquette ne finissant pas par \":\" ?\n"},
    {"listing d'un source sans END",
     {{"prog.bin", premier}, {"prog.acc", "LOADI 5\n"}},
     {"-l", "prog.bin"},
     2,
     "",
     "tarvik-simu : prog.acc ne s'assemble pas : ERREUR de syntaxe en ligne 2 : La fin de programme \"END\" est "
     "peut-etre manquante ?\n"},
    {"listing d'un source a caractere inconnu",
     {{"prog.bin", premier}, {"prog.acc", "LOADI 5\n?\nEND"}},
     {"-l", "prog.bin"},
     2,
     "",
     "tarvik-simu : prog.acc ne s'assemble pas : ERREUR ligne 2 : instruction non reconnue : ? Est-ce une etiquette ?\n"},
    // A standard output that cannot be written: a full disk, or a pipe without a reader (SIGPIPE
    // ignored, so that the write fails). Said on the standard error, status 4; the end's own
    // message comes before it.
    {"execution vers un disque plein", {{"prog.bin", premier}}, {"prog.bin"}, 4, "", disque_plein, "",
     vers_disque_plein},
    {"trace vers un disque plein", {{"prog.bin", entree_sortie}}, {"-t", "prog.bin"}, 4, "", disque_plein, "",
     vers_disque_plein},
    {"limite vers un disque plein", {{"prog.bin", boucle}}, {"-p", "3", "prog.bin"}, 4, "",
     String("limite de 3 pas atteinte a l'adresse $0001\n") + disque_plein, "", vers_disque_plein},
    {"vidage vers un disque plein", {{"prog.bin", premier}}, {"-m", "0:4", "prog.bin"}, 4, "", disque_plein, "",
     vers_disque_plein},
    {"desassemblage vers un disque plein", {{"prog.bin", premier}}, {"-d", "prog.bin"}, 4, "", disque_plein, "",
     vers_disque_plein},
    {"listing vers un disque plein", {{"prog.bin", premier}, {"prog.acc", source_premier}}, {"-l", "prog.bin"}, 4, "",
     disque_plein, "", vers_disque_plein},
    {"aide vers un disque plein", {}, {"-h"}, 4, "", disque_plein, "", vers_disque_plein},
    {"version vers un disque plein", {}, {"-v"}, 4, "", disque_plein, "", vers_disque_plein},
    {"execution vers un tube ferme", {{"prog.bin", premier}}, {"prog.bin"}, 4, "", tube_ferme, "", vers_tube_ferme},
    {"trace vers un tube ferme", {{"prog.bin", entree_sortie}}, {"-t", "prog.bin"}, 4, "", tube_ferme, "",
     vers_tube_ferme},
    {"vidage vers un tube ferme", {{"prog.bin", premier}}, {"-m", "0:4", "prog.bin"}, 4, "", tube_ferme, "",
     vers_tube_ferme},
    {"desassemblage vers un tube ferme", {{"prog.bin", premier}}, {"-d", "prog.bin"}, 4, "", tube_ferme, "",
     vers_tube_ferme},
    {"listing vers un tube ferme", {{"prog.bin", premier}, {"prog.acc", source_premier}}, {"-l", "prog.bin"}, 4, "",
     tube_ferme, "", vers_tube_ferme},
    {"aide vers un tube ferme", {}, {"-h"}, 4, "", tube_ferme, "", vers_tube_ferme},
    {"version vers un tube ferme", {}, {"-v"}, 4, "", tube_ferme, "", vers_tube_ferme},
    // The run stops at the first write that fails, long before its step limit: a trace of a
    // line a step, output events at every other step (with the limit's 4294967295 steps, the
    // run would take minutes and be ended after 60 seconds).
    {"trace sans fin vers un tube ferme", {{"prog.bin", boucle}}, {"-t", "-p", "4294967295", "prog.bin"}, 4, "",
     tube_ferme, "", vers_tube_ferme},
    {"sorties sans fin vers un tube ferme", {{"prog.bin", sorties_sans_fin}}, {"-p", "4294967295", "prog.bin"}, 4, "",
     tube_ferme, "", vers_tube_ferme},
    {"trace de sorties sans fin vers un disque plein", {{"prog.bin", sorties_sans_fin}},
     {"-t", "-p", "4294967295", "prog.bin"}, 4, "", disque_plein, "", vers_disque_plein},
    // SIGPIPE at its default action: the signal ends the program, whose status is not 0.
    {"trace vers un tube ferme sans ignorer SIGPIPE", {{"prog.bin", boucle}}, {"-t", "-p", "4294967295", "prog.bin"},
     128 + SIGPIPE, "", "", "", {sortie_programme::tube_ferme, false, 0}},
};

// Holds no state; the row comes through GetParam. The prefix given at instantiation registers the
// suite as Cas/Simu, which keeps it apart from the plain TEST(Simu, ...) below: GoogleTest wants a
// single fixture class per suite.
class Simu : public testing::TestWithParam<cas_simu> {};

}  // namespace

// The order of the steps matters: the files, then the shell command that completes the folder,
// then the simulator. The three checks that follow do not stop one another, so a failure shows the
// status and both streams together.
TEST_P(Simu, LignesEtStatut)
{
    const cas_simu& c = GetParam();
    // Rows about a missing file, such as absent.bin or prog.acc, hold only if this folder starts
    // without it.
    const String dossier = dossier_temporaire();
    for (const auto& [nom, contenu] : c.contenus) {
        // For "d.bin/x" the slash is at 5, and the five characters before it name the folder,
        // which must exist before the file inside it is written. One level is made, no deeper.
        const std::size_t barre = nom.find('/');
        if (barre != String::npos)
            mkdir((dossier + "/" + nom.substr(0, barre)).c_str(), 0755);
        // An empty content still makes a file: the row with vide.bin expects it to be found and
        // refused for its 0 bytes.
        ecrire_fichier(dossier + "/" + nom, contenu);
    }
    if (*c.avant != '\0') {
        // Run in the case's folder, so that the FIFO and the links land beside prog.bin. A command
        // that fails ends the case here; going on without its FIFO, the row would report a source
        // not found and hide the cause.
        ASSERT_EQ(0, executer_programme("/bin/sh", {"-c", c.avant}, dossier, {}).statut) << c.avant;
    }
    reglages_execution execution = c.execution;
    // Replaces what the row gives, the 0 of the shared settings included. It bounds the runs that
    // could hang or last for minutes: a listing waiting on a FIFO, or 4294967295 steps traced into
    // a closed pipe.
    execution.secondes_max = 60;
    // The program starts in dossier, which is why arguments and messages name files without a
    // path. No environment entry is added: the rows with -f count on DISPLAY being empty already.
    const resultat_execution r = executer_programme(programme_teste("TARVIK_SIMU", TARVIK_SIMU), c.arguments, dossier, {}, execution);
    // An end by signal is reported as 128 plus its number: SIGPIPE is 13 on Linux, so the last row
    // expects 141.
    EXPECT_EQ(c.statut, r.statut);
    // Nothing is trimmed: the disassembly ends on END without a line feed, while the state line of
    // a run has one.
    EXPECT_EQ(c.sortie, r.sortie);
    // The rows that expect "" check that the stream stays silent. An invalid instruction or the
    // step limit adds its line here, while the state line stays on the standard output.
    EXPECT_EQ(c.erreur, r.erreur);
}

// nom_du_cas is the name generator. GoogleTest wants names that are unique and made of letters,
// digits and underscores, so a new row needs a nom that stays distinct once converted.
INSTANTIATE_TEST_SUITE_P(Cas, Simu, testing::ValuesIn(cas_simus), outils_machine::nom_du_cas<cas_simu>);

// Fragments are searched for, not the whole text, so descriptions can be reworded; the usage and
// status lines must stay as written here. A new option is not covered until its fragment joins the
// list.
TEST(Simu, AideAvecChaqueOption)
{
    const resultat_execution r = executer_programme(programme_teste("TARVIK_SIMU", TARVIK_SIMU), {"-h"}, dossier_temporaire(), {});
    // Help that was asked for is a success on the standard output, unlike a start without
    // arguments, which gives status 2 and a line on the standard error.
    EXPECT_EQ(0, r.statut);
    EXPECT_EQ("", r.erreur);
    // The space that ends a fragment counts: "-t " is not found in the "[-t]" of the usage line,
    // so the option's own description must be there. The same holds for "-p N " and "-m ADR:LONG
    // ".
    for (const char* ligne : {"tarvik-simu [-p N] [-e V,V,...] [-s ADR:V,V,...]... [-m ADR:LONG]... [-t] prog.bin",
                              "tarvik-simu -d prog.bin", "tarvik-simu -l prog.bin",
                              "tarvik-simu -f [-p N] [-s ADR:V,V,...]... prog.bin", "tarvik-simu -h | -v", "-p N ",
                              "-e V,V,... ", "-s ADR:V,V,... ", "-m ADR:LONG ", "-t ", "-c ", "-d ", "-l ", "-f ", "-h ", "-v ",
                              "statut : 0 arret, 1 instruction invalide, 2 fichier refuse ou argument invalide,",
                              "4 sortie standard perdue (une ecriture a echoue)"})
        EXPECT_NE(String::npos, r.sortie.find(ligne)) << ligne;
}

// The disassembly, written to a file, is a source the real assembler turns back into the
// same machine file.
TEST(Simu, DesassemblageReassemble)
{
    // The two machine files are compared, not the two sources, which differ: the disassembly has
    // no labels and adds the addresses and bytes as comments.
    const String dossier = dossier_temporaire();
    // A load address other than 0, an indexed store, a backward conditional branch and a read of
    // the input port. A branch comes back as a displacement from its own address, so B fin: is
    // written B 0.
    ecrire_fichier(dossier + "/prog.acc", "        ORG $0100\n        LOADI 10\nb:\n        STORE $0200,X\n"
                                          "        SUBI 1\n        BNE b:\n        MUL $FF01\nfin:\n        B fin:\nEND");
    // prog.bin is both the input of the disassembly and the reference of the last comparison, so
    // nothing after this line means anything without it.
    ASSERT_EQ(0, executer_tarvik({"prog.acc"}, dossier).statut);
    const resultat_execution r = executer_programme(programme_teste("TARVIK_SIMU", TARVIK_SIMU), {"-d", "prog.bin"}, dossier, {});
    ASSERT_EQ(0, r.statut);
    // A second name, because the assembler names its result after the source: written over
    // prog.acc, it would replace prog.bin and the file would be compared with itself.
    ecrire_fichier(dossier + "/copie.acc", r.sortie);
    const resultat_execution assemblage = executer_tarvik({"copie.acc"}, dossier);
    EXPECT_EQ(0, assemblage.statut) << assemblage.erreur;
    // The header is compared too: the ORG line must bring back the load address $0100, and the
    // length must match as well as the code.
    EXPECT_EQ(lire_fichier(dossier + "/prog.bin"), lire_fichier(dossier + "/copie.bin"));
}
