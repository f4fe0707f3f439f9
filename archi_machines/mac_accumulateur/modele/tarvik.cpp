// tarvik.cpp — the assembler's run: command line, file names, and source to machine file.
#include "tarvik.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "assemblage.h"
#include "chargement_fenetres.h"
#include "ecriture_machine.h"
#include "flux_texte.h"
#include "messages.h"
#include "sortie_standard.h"

const char* const tarvik_version = TARVIK_VERSION;

static const char* const message_aide_debut =
    "\n"
    "        TARVIK: assembleur de machine a accumulateur\n"
    "        auteur Orbel , version ";
static const char* const message_aide_fin =
    "\n"
    "\n"
    "   syntax:\n"
    "\n"
    "         tarvik <filename> \n"
    "\n"
    "         OR tarvik -v\n"
    "\n"
    "         OR tarvik -h\n"
    "\n"
    "\n"
    "   options:\n"
    "\n"
    "      -h : this help\n"
    "\n"
    "      -v : version \n"
    "\n";
static const char* const message_version = "TARVIK : assembleur de machine a accumulateur  ";
static const char* const message_non_trouve = "FICHIER non trouve !";
static const char* const message_pas_de_generation = "pas de generation ...";
static const char* const message_log_incomplet = "WARNING: ecriture incomplete du fichier ";
static const char* const message_sans_affichage =
    "tarvik : aucun affichage X disponible pour la fenetre (DISPLAY) ; "
    "donner le fichier source en argument : tarvik <fichier>";

// The program of the run lives until the process ends, as the run's other objects do:
// taking its lines apart one by one just before the end would only cost time, the system
// taking the whole memory back. Held here, it stays reachable (no leak is reported). A
// program left by an earlier run in the same process is released when the next one is made.
static acc_tpen_fichier* programme_du_run = nullptr;

acc_tpen_fichier* parse(const String& fname)
{
    acc_tpen_fichier* resultat = nullptr;
    const String nomf_log = fname + extension_log;
    const String nomf_acc = fname + extension_source;
    ifstream_texte f_acc(nomf_acc);
    ofstream_texte f_log(nomf_log);
    if (!f_acc.good()) {
        signaler(std::cerr, message_non_trouve);
    } else {
        resultat = analyser(f_acc, f_log);
        if (resultat == nullptr)
            signaler(std::cerr, message_chargement + fname);
        f_acc.close();
    }
    f_log.close();
    // The run goes on: the log is a trace, the machine file does not depend on it.
    if (f_log.fail())
        std::cerr << message_log_incomplet << nomf_log << std::endl;
    return resultat;
}

// The run of the command line or the launcher: options, source, machine file; the exit
// status, the standard output not yet checked.
static int assembler(int argc, char** argv)
{
    // Boxes are shown only with a display, through the windowed module.
    installer_afficheur(boite_message);
    // Past a file size limit a write fails and is reported, instead of ending the run.
    std::signal(SIGXFSZ, SIG_IGN);
    String nomf;
    if (argc < 2) {
        const tarvik_fenetres_entrees* entrees = fenetres();
        if (entrees == nullptr || !entrees->affichage()) {
            // A module that cannot be loaded has said so already.
            if (entrees != nullptr || !affichage_nomme())
                std::cerr << message_sans_affichage << std::endl;
            return 1;
        }
        char* choisi = nullptr;
        const int fin = entrees->choisir_source(argc, argv, &choisi);
        nomf = choisi != nullptr ? choisi : "";
        std::free(choisi);
        // "Quitter": a normal end, nothing written.
        if (fin == tarvik_lanceur_quitter)
            return 0;
        if (fin != tarvik_lanceur_assembler) {
            std::cerr << message_sans_affichage << std::endl;
            return 1;
        }
    } else {
        const String argument = argv[1];
        if (argument == "-h") {
            std::cout << message_aide_debut << tarvik_version << message_aide_fin;
            return 0;
        }
        if (argument == "-v") {
            std::cout << message_version << tarvik_version << std::endl;
            return 0;
        }
        nomf = argument;
    }

    nomf = nom_de_base(nomf);
    const String nomf_bin = nomf + extension_machine;

    // Null before the parse: a parse left by an error must not leave the released program
    // behind for the next run to release again.
    delete programme_du_run;
    programme_du_run = nullptr;
    programme_du_run = parse(nomf);
    acc_tpen_fichier* pautom = programme_du_run;
    if (pautom == nullptr)
        return 0;
    const String image = construire_machine(*pautom, std::cerr);
    const String message = ecrire_fichier_machine(nomf_bin, image) ? message_generation + nomf_bin
                                                                   : String(message_pas_de_generation);
    signaler(std::cout, message);
    return 0;
}

int tarvik_main(int argc, char** argv)
{
    // A write to the standard output that fails is kept with its reason; the run goes on (the
    // machine file is written all the same) and its end says so.
    const sortie_standard_verifiee sortie;
    const int statut = assembler(argc, argv);
    if (sortie_perdue(std::cout)) {
        std::cerr << "tarvik : " << message_sortie_perdue(std::cout) << std::endl;
        return statut_sortie_perdue;
    }
    return statut;
}
