// seance_simu.h — what the simulator's window and its web page work on, without a window
// toolkit: the machine file loaded with the view that shows it (presentation_programme.h: the source
// beside it when that source assembles to the same bytes, else the disassembly),
// breakpoints set by line (the one store of them: the views' margins read them here), the
// input signals (or a list of values, as the command line's -e), the output port's writes as
// the command line prints them, the steps and Lancer's slices at the speed chosen with the
// end they met, the trace, and every text that the window and the page both show: the
// status, the registers, flags and ports, the marks of the memory's bytes, the end of a run
// with the dumps asked, the remarks of the machine's run-time checks (on from the start)
// with the lines and steps they go to. Also the page's own rules that the command lines share: the options
// it takes, the END that ends a source, the names of a machine file and of its trace. The
// window and the page draw what the session says; neither has a rule of its own.
#ifndef SEANCE_SEANCE_SIMU_H
#define SEANCE_SEANCE_SIMU_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "desassemblage.h"
#include "journal_sorties.h"
#include "machine.h"
#include "options_simu.h"
#include "presentation_programme.h"
#include "signaux_entree.h"

// Bytes put into memory before the run, as the command line's -s puts them.
using octets_a_poser = octets_poses;

// Lancer at full speed runs slices of about this many milliseconds, the window refreshed
// and its events served between two: the display keeps up and Arret is taken at once,
// while the refreshes cost a few percent of the run.
const int duree_tranche_ms = 40;
// The size of Lancer's first slice at full speed, in steps.
const uint64_t premiere_tranche = 1000000;
// The size of the next slice, from the last one's size and the microseconds it took:
// scaled toward duree_tranche_ms, by a factor of 4 at most each time, and kept between
// 1000 steps and 2^30.
uint64_t tranche_suivante(uint64_t taille, uint64_t duree_us);
// Lancer slowed down: ticks a second (at most 30, the display's pace) and the steps of
// tick n (from 1), so that the steps of the first n ticks add up to vitesse x n / ticks.
int tics_par_seconde(uint64_t vitesse);
uint64_t pas_du_tic(uint64_t vitesse, uint64_t tic);
// The speeds of Lancer offered, in steps a second, the first 0: as fast as the machine goes.
struct vitesse_simu {
    const char* libelle;
    uint64_t pas_par_seconde;
};
extern const vitesse_simu vitesses_simu[];
extern const int nombre_vitesses_simu;

// What a field of the registers or flags shows, and whether the last step changed it.
struct champ_simu {
    String texte;
    bool change = false;
};
// The registers' and flags' fields ("$VV (d)" for A, "$VVVV" for X and PC, the steps in
// decimal, "0" or "1" for N, Z, V and C), and the ports' texts.
struct etat_simu {
    champ_simu a, x, pc, pas;
    champ_simu drapeaux[4];  // N, Z, V, C
    String sortie;           // the output port's byte: "$VV (d)"
    String entree;           // the input port's byte: "$VV", or "valeurs -e" while a list is read
    String lu;               // the last byte the program read on the input port: "$VV", "aucun" before any
    String ports;            // both on one line: "entree $FF01 : $VV        sortie $FF00 : $VV (d)"
};
// The marks of a byte in the memory view: written by the last step; else differing from the
// memory the run started from; and, either way, among the bytes of the instruction at PC.
enum : unsigned { octet_ecrit = 1, octet_modifie = 2, octet_pc = 4 };

// A remark of the run-time checks as the window and the page list it: its line
// (ligne_remarque: its identifier, step, address, the source's line when the source is
// shown), the index of the program view's line it goes to (its instruction's; -1 when no
// line shows one there) and its step (from 1).
struct remarque_simu {
    String texte;
    int ligne = -1;
    uint64_t pas = 0;
};

// A byte as the registers and ports show it: "$VV (d)".
String texte_octet(uint8_t valeur);

// ---- The page's rules, shared with the command lines ----
// The options the page takes, and how many values follow each: -s, -e, -m and -p, one each
// ("-s ADR:V,V -p 100").
struct option_page {
    const char* nom;
    int valeurs;
};
extern const option_page options_page[];
extern const int nombre_options_page;
// The words of the page's options read as tarvik-simu reads its own; false with the
// message when an option is not one of options_page ("option non prise par la page : -d
// (-s, -e, -m et -p seulement)") or is wrong.
bool lire_options_page(const std::vector<String>& mots, options_simu& options, String& erreur);
// The same for another view with its own table (the debug adapter's), named qui in the
// refusal ("option non prise par tarvik-dap : -t (-p, -e, -s, -m et -c seulement)").
bool lire_options_prises(const std::vector<String>& mots, const option_page* prises, int nombre, const String& qui,
                         options_simu& options, String& erreur);
// A source as it is saved and assembled: finir_par_end (assemblage.h), the grader's rule; a
// source that does not end with END is said so (message_sans_end).
extern const char* const message_sans_end;
// A file of the page taken as a machine file: its name ends in ".bin", in any case.
bool nom_fichier_machine_page(const String& nom);

// Texts of the status that are the same whatever the program.
extern const char* const message_pret;             // a program just shown
extern const char* const message_en_marche;        // Lancer running
extern const char* const message_init;             // after Init
extern const char* const message_sans_instruction; // a breakpoint asked on a line without one

class seance_simu {
public:
    // The output port's writes go to the journal (sorties).
    seance_simu();

    // Loads the machine file, and its source when nom_source assembles to the same bytes;
    // the bytes to put are then put (they survive Init). False with the one-line reason
    // ("prog.bin : fichier introuvable") when the file is refused: the program already
    // loaded, if any, stays. Breakpoints and the history start empty.
    bool ouvrir(const String& nom_fichier, const String& nom_source, const std::vector<octets_a_poser>& poses,
                String& refus);
    // The same from a machine file's bytes and the listing of its source (assembler_texte;
    // a listing_source() for none), nom_fichier and nom_source naming them in the texts.
    bool ouvrir_octets(const String& nom_fichier, const String& octets, listing_source listing,
                       const String& nom_source, const std::vector<octets_a_poser>& poses, String& refus);
    bool charge() const { return internal_charge; }
    const String& nom_fichier() const { return internal_nom; }

    // ---- The program view ----
    const presentation_programme& presentation() const { return internal_presentation; }
    const std::vector<ligne_programme>& lignes() const { return internal_presentation.lignes; }
    bool vue_source() const { return internal_presentation.source; }
    // What the lines are: "source prog.acc", or "desassemblage : " and why (presentation_programme.h).
    const String& origine_lignes() const { return internal_presentation.origine; }
    // The line of the instruction that begins at the address, or -1.
    int ligne_de(uint16_t adresse) const { return internal_presentation.ligne_de(adresse); }
    // Sets or clears the breakpoint of a line that has an instruction; false for another line.
    bool basculer_point_arret(std::size_t ligne);
    bool point_arret(std::size_t ligne) const;
    // An address typed by the person, spaces around it left out: a number read as the
    // command line reads one (decimal, or hexadecimal after "$") up to $FFFF, or a label of
    // the source shown (with or without its colon).
    bool lire_adresse(const String& texte, uint16_t& adresse) const;
    // The lines that hold a breakpoint, in their order.
    std::vector<std::size_t> lignes_points_arret() const;

    // ---- The settings of a run ----
    // The step limit (-p), the input port's values (-e, none: the signals) and the dumps that
    // follow the end of a run (-m), kept for every program loaded.
    void regler(const options_simu& options);

    // ---- The run ----
    // The step limit (the command line's -p), kept for every program loaded.
    void limite(uint64_t pas);
    fin_execution pas();
    fin_execution tranche(uint64_t nombre);
    // Undoes the last step, its write to the output port taken back from the journal; false
    // at the start or past the history's bound.
    bool retour();
    // The machine back to its start: memory as loaded, registers 0, history empty, the
    // journal of the output port emptied.
    void init();
    // The remarks of the run-time checks since the program was loaded or Init (the checks
    // are on from the session's start), in the order met; steps undone keep theirs.
    std::vector<remarque_simu> remarques() const;
    // Back to just before the step (pas counted from 1) by Retour, when the history still
    // holds it and the run is past it: true then, the machine left as it was otherwise.
    bool revenir_avant_le_pas(uint64_t pas);
    // A remark chosen in the list (numero from 0 in remarques()): back before its step when
    // Retour can go there; the status text, the remark then "retour avant le pas N" or
    // "le pas N n'est plus dans l'historique" (empty for no such remark).
    String choisir_remarque(std::size_t numero);
    // The last end met, aucune when the run can go on (after Init, Retour, or a slice that
    // met nothing).
    fin_execution fin() const { return internal_fin; }
    // Stop, invalid instruction or step limit: no step can follow before Retour or Init.
    bool termine() const;
    // Pas as the window and the page do it: nothing (empty) once the run has ended; else the
    // step, and the text of the step done ("pas S : $PPPP  INSTRUCTION") or of the end it met
    // (texte_fin).
    String avancer();
    // Retour: the text of the step undone, or why there is none.
    String reculer();

    // ---- Lancer ----
    // Lancer at the speed chosen (steps a second, 0 for full speed): slices of about
    // duree_tranche_ms at full speed, each sized from the last one's time, or the steps of each
    // tick at a chosen speed, the ticks counted from the start or from the last change of speed.
    void commencer_course(uint64_t vitesse);
    // The next slice, at the speed chosen now; the end it met.
    fin_execution tranche_course(uint64_t vitesse);
    // At a chosen speed, the microseconds until the next tick is due (0 or less: now); 0 at
    // full speed, where the next slice follows at once.
    int64_t attente_course_us() const;

    machine_acc& machine() { return *internal_machine; }
    const machine_acc& machine() const { return *internal_machine; }
    signaux_entree& entree() { return internal_entree; }
    const signaux_entree& entree() const { return internal_entree; }
    // The output port's writes since the program was loaded or Init, a step undone taking
    // its write back.
    journal_sorties& sorties() { return internal_sorties; }
    const journal_sorties& sorties() const { return internal_sorties; }
    // The byte the last step wrote to memory, when it wrote one: the output port's address
    // left out (the lamps show it), so that a view that follows the writes follows the data.
    bool ecriture_memoire(uint16_t& adresse) const;
    // The memory the run starts from: the file's bytes and those put, as Init restores it.
    const uint8_t* memoire_depart() const { return internal_machine->memoire_depart(); }
    // Lamps of the output port: its memory byte, the last value written.
    uint8_t sortie() const { return internal_machine->octet(machine_acc::port_sortie); }

    // ---- Texts ----
    // The registers, flags and ports as shown, with what the last step changed.
    etat_simu etat() const;
    // The marks of a byte of memory (octet_ecrit, octet_modifie, octet_pc).
    unsigned marques_octet(uint16_t adresse) const;
    // The end of the run as tarvik-simu writes it, the dumps asked (regler) after it: the
    // message of an invalid instruction or of the step limit on erreurs, the rest on sortie.
    void ecrire_fin_course(std::ostream& sortie, std::ostream& erreurs) const;
    // The same on one text, as a console shows both streams.
    String texte_fin_course() const;
    // What tarvik-simu has written so far for the same run, as a console shows it: the
    // writes to the output port kept by the journal, after the count of the older ones when
    // some are not kept ("(N sorties plus anciennes non montrees)", the first line: the count
    // and the lines add up to what the command line prints), then, once the run has ended,
    // texte_fin_course. A step undone takes its lines back.
    String texte_console() const;
    // The name of the trace's file: "trace_prog.txt" for prog.bin.
    String nom_trace() const;
    // The end as the command line says it: the final state line, after the message of an
    // invalid instruction or of the step limit ('\n' between them); for a breakpoint "point
    // d'arret a $PPPP"; empty for none.
    String texte_fin() const;
    // A run stopped by the person: "execution arretee a $PPPP apres S pas".
    String texte_arret() const;
    // PC on a breakpoint: "point d'arret a $PPPP" (texte_fin's, whichever way the run came there).
    String texte_sur_point_arret() const;
    // Why Retour can go no further: "debut du programme", or the history's bound.
    String texte_retour_impossible() const;
    // The trace of the last steps, as a report (trace_rapport.h).
    list_String trace();
    // The same as the report viewer's text export writes it (tmp.txt): CR LF line ends.
    String trace_texte();
    // The program just opened: "prog.bin ouvert (" and what the lines are, then ")".
    String texte_ouvert() const;
    // A step done, the instruction as it was fetched before it: "pas S : $PPPP  INSTRUCTION".
    String texte_pas(const instruction_lue& instruction) const;
    // A step undone by retour: "pas S defait : $PPPP  INSTRUCTION" (the instruction now at PC).
    String texte_defait() const;
    // A breakpoint just set or removed on a line: "point d'arret pose en $PPPP" or
    // "point d'arret retire de $PPPP".
    String texte_point_arret(std::size_t ligne) const;
    // An address not understood ("adresse non comprise : ..."), and memory shown from one.
    static String texte_adresse_incomprise(const String& texte);
    static String texte_memoire(uint16_t adresse);

private:
    fin_execution noter(fin_execution fin);
    // Takes the loaded program, its view and the bytes to put.
    void installer(const programme_machine& programme, const String& nom_fichier, presentation_programme presentation,
                   const std::vector<octets_a_poser>& poses);

    std::unique_ptr<machine_acc> internal_machine;
    signaux_entree internal_entree;
    journal_sorties internal_sorties;
    bool internal_charge = false;
    String internal_nom;
    presentation_programme internal_presentation;
    fin_execution internal_fin = fin_execution::aucune;
    std::vector<vidage_demande> internal_vidages;
    // Lancer: the size of the next slice at full speed, the speed of the last slice, the
    // ticks done at that speed and when they began.
    uint64_t internal_tranche = premiere_tranche;
    uint64_t internal_vitesse = 0;
    uint64_t internal_tic = 0;
    int64_t internal_debut_tics_us = 0;
};

#endif
