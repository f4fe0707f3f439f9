// simu.cpp — tarvik-simu's runs.
#include "simu.h"

#include <iostream>
#include <memory>

#include "chargement_module.h"
#include "fenetres_simu.h"
#include "listing.h"
#include "sortie_standard.h"
#include "textes_machine.h"

const char* const tarvik_simu_version = TARVIK_VERSION;

static const char* const nom_programme = "tarvik-simu";
static const char* const message_version = "TARVIK-SIMU : simulateur de machine a accumulateur  ";
static const char* const message_aide_debut =
    "\n"
    "        TARVIK-SIMU : simulateur de machine a accumulateur, version ";
static const char* const message_aide_fin =
    "\n"
    "\n"
    "   syntaxe :\n"
    "\n"
    "         tarvik-simu [-p N] [-e V,V,...] [-s ADR:V,V,...]... [-m ADR:LONG]... [-t] prog.bin\n"
    "         tarvik-simu -d prog.bin\n"
    "         tarvik-simu -l prog.bin\n"
    "         tarvik-simu -f [-p N] [-s ADR:V,V,...]... prog.bin\n"
    "         tarvik-simu -h | -v\n"
    "\n"
    "   Lance prog.bin (prog ou prog.acc : prog.bin) jusqu'a son arret (une branche prise\n"
    "   vers elle-meme), une instruction invalide ou la limite de pas, puis ecrit l'etat\n"
    "   final : arret a $PPPP apres S pas : A=$AA X=$XXXX N=n Z=z V=v C=c\n"
    "   Chaque ecriture du port de sortie $FF00 ecrit : sortie $VV (d)\n"
    "\n"
    "   options :\n"
    "\n"
    "      -p N           limite de pas, de 1 a 4294967295 (10000000 sans -p)\n"
    "      -e V,V,...     valeurs lues sur le port d'entree $FF01, une par lecture, puis 0\n"
    "      -s ADR:V,V,... octets poses en memoire a partir de ADR avant le lancement\n"
    "      -m ADR:LONG    apres l'etat final, LONG octets de la memoire a partir de ADR\n"
    "      -t             une ligne par pas : adresse, octets, instruction, A, X, drapeaux\n"
    "      -c             verifications : apres l'etat final, sur la sortie d'erreur, les\n"
    "                     erreurs probables du programme (octet lu jamais ecrit, code\n"
    "                     ecrase, instruction hors du programme, port d'entree mal lu ou\n"
    "                     ecrit, boucle sans fin), chacune avec son pas et sa ligne\n"
    "      -d             le programme desassemble, en source que tarvik assemble\n"
    "      -l             listing du source prog.acc voisin : adresse, octets et texte\n"
    "                     de chaque ligne, puis les etiquettes\n"
    "      -f             la fenetre : pas a pas, retour en arriere, points d'arret,\n"
    "                     memoire, port d'entree en signaux, port de sortie en lampes\n"
    "      -h             cette aide\n"
    "      -v             version\n"
    "\n"
    "   Nombres en decimal, ou en hexadecimal apres $ (entre apostrophes pour le shell :\n"
    "   '$FF'). -e, -s et -m peuvent etre repetes.\n"
    "\n"
    "   statut : 0 arret, 1 instruction invalide, 2 fichier refuse ou argument invalide,\n"
    "            3 limite de pas atteinte ; avec -f : 0 en quittant la fenetre, 2 sans\n"
    "            affichage ; 4 sortie standard perdue (une ecriture a echoue)\n"
    "\n";

static const char* const message_sans_affichage =
    "tarvik-simu : aucun affichage X disponible pour la fenetre (DISPLAY) ; "
    "sans -f, le programme s'execute en ligne de commande : tarvik-simu prog.bin";

namespace {

// Thrown where a write to the output stream is found to have failed: what runs stops there
// and writes nothing more (executer_simu says so).
struct sortie_perdue_en_route {};

// Stops at once when a write to the output stream has failed.
void verifier(const std::ostream& sortie)
{
    if (!sortie)
        throw sortie_perdue_en_route{};
}

// The output port's events on the output stream, at once, or held until the step's trace
// line is written. A write that failed ends the run at that step (the machine's loop is
// left by the exception).
class sortie_texte : public puits_sortie {
public:
    sortie_texte(std::ostream& flux, bool retenir) : internal_flux(flux), internal_retenir(retenir) {}
    void ecrire(uint8_t valeur) override
    {
        if (internal_retenir) {
            internal_retenues += ligne_sortie(valeur) + "\n";
        } else {
            internal_flux << ligne_sortie(valeur) << '\n';
            verifier(internal_flux);
        }
    }
    // Writes what was held.
    void vider()
    {
        internal_flux << internal_retenues;
        internal_retenues.clear();
        verifier(internal_flux);
    }

private:
    std::ostream& internal_flux;
    bool internal_retenir;
    String internal_retenues;
};

// Writes the message line on the error stream, after what the output stream holds, so that
// a terminal shows both in their order.
void signaler_erreur(std::ostream& sortie, std::ostream& erreurs, const String& message)
{
    sortie.flush();
    erreurs << message << std::endl;
}

// Says why the machine file is refused; false when it was not.
bool refuse(const resultat_chargement& resultat, const String& nom, std::ostream& sortie, std::ostream& erreurs)
{
    if (resultat.refus == refus_machine::aucun)
        return false;
    signaler_erreur(sortie, erreurs, String(nom_programme) + " : " + nom + " : " + message_refus(resultat));
    return true;
}

// Loads the machine file, or says why it is refused; null then.
std::unique_ptr<programme_machine> charger(const String& nom, std::ostream& sortie, std::ostream& erreurs)
{
    // Not zeroed first: the loader sets every byte of the image.
    std::unique_ptr<programme_machine> programme(new programme_machine);
    if (refuse(charger_fichier_machine(nom, *programme), nom, sortie, erreurs))
        return nullptr;
    return programme;
}

// The run's remarks on the error stream, after what the output stream holds, one a line
// with its identifier; their source lines when the neighbouring source gives this machine
// file (as -l finds it).
void ecrire_remarques(const machine_acc& machine, const String& nom_bin, std::ostream& sortie, std::ostream& erreurs)
{
    const verifications& verifs = *machine.verifications_en_cours();
    if (verifs.remarques().empty())
        return;
    listing_source listing;
    std::unique_ptr<programme_machine> programme(new programme_machine);
    if (charger_fichier_machine(nom_bin, *programme).refus == refus_machine::aucun) {
        listing = assembler_source(nom_source_voisine(nom_bin));
        if (!listing.assemble || !meme_machine(listing, *programme))
            listing = listing_source{};
    }
    sortie.flush();
    for (const remarque& r : verifs.remarques())
        erreurs << ligne_remarque(r, listing.assemble ? &listing : nullptr) << '\n';
    if (verifs.non_gardees() != 0)
        erreurs << "et " << verifs.non_gardees() << " autres remarques, non gardees\n";
    erreurs.flush();
}

int lancer(const options_simu& options, std::ostream& sortie, std::ostream& erreurs)
{
    // The file goes straight into the machine's starting memory.
    auto machine = std::make_unique<machine_acc>();
    if (refuse(machine->charger(options.fichier), options.fichier, sortie, erreurs))
        return statut_refus;
    if (options.verifications)
        machine->verifier(true);
    entree_liste entree(options.entrees);
    sortie_texte evenements(sortie, options.trace);
    machine->source(&entree);
    machine->puits(&evenements);
    for (const octets_poses& poses : options.poses)
        machine->poser_octets(poses.adresse, poses.valeurs.data(), poses.valeurs.size());
    machine->limite(options.limite);

    fin_execution fin;
    if (options.trace) {
        // Step by step: each step's line, with the instruction as fetched, then its output.
        machine->capacite_historique(1);
        do {
            const instruction_lue instruction = lire_instruction(machine->memoire(), machine->pc());
            const uint64_t avant = machine->pas_faits();
            fin = machine->pas();
            if (machine->pas_faits() != avant) {
                sortie << ligne_trace(instruction, *machine) << '\n';
                verifier(sortie);
            }
            evenements.vider();
        } while (fin == fin_execution::aucune);
    } else {
        fin = machine->executer();
    }

    ecrire_fin_course(*machine, fin, options.vidages, sortie, erreurs);
    if (!options.vidages.empty())
        verifier(sortie);
    if (options.verifications)
        ecrire_remarques(*machine, options.fichier, sortie, erreurs);
    return statut_de_fin(fin);
}

int lister(const String& nom_bin, const programme_machine& programme, std::ostream& sortie, std::ostream& erreurs)
{
    const String nom_acc = nom_source_voisine(nom_bin);
    const listing_source listing = assembler_source(nom_acc);
    const String debut = String(nom_programme) + " : " + nom_acc;
    if (!listing.source_lue) {
        signaler_erreur(sortie, erreurs, debut + " : " + texte_refus_source(listing));
        return statut_refus;
    }
    if (!listing.assemble) {
        signaler_erreur(sortie, erreurs, debut + " ne s'assemble pas : " + listing.erreur);
        return statut_refus;
    }
    if (!meme_machine(listing, programme)) {
        signaler_erreur(sortie, erreurs, debut + " ne donne pas " + nom_bin + " (a assembler de nouveau)");
        return statut_refus;
    }
    sortie << texte_listing(listing);
    return statut_arret;
}

// The window: its module is loaded for it alone. Without a display nothing waits: one line,
// and the status of a run that could not start.
int ouvrir_fenetre(const options_simu& options, std::ostream& sortie, std::ostream& erreurs)
{
    const auto entrees = static_cast<const tarvik_simu_fenetres_entrees*>(charger_module_fenetres(
        {nom_programme, TARVIK_SIMU_FENETRES_FICHIER, TARVIK_SIMU_FENETRES_SYMBOLE, TARVIK_SIMU_FENETRES_INTERFACE}));
    if (entrees == nullptr || !entrees->affichage()) {
        // A module that cannot be loaded has said so already.
        if (entrees != nullptr || !affichage_nomme())
            signaler_erreur(sortie, erreurs, message_sans_affichage);
        return statut_refus;
    }
    std::vector<tarvik_simu_pose> poses;
    for (const octets_poses& pose : options.poses)
        poses.push_back({pose.adresse, pose.valeurs.data(), pose.valeurs.size()});
    const String source = nom_source_voisine(options.fichier);
    const tarvik_simu_demande demande = {options.fichier.c_str(), source.c_str(), options.limite, poses.data(),
                                         poses.size()};
    sortie.flush();
    return entrees->fenetre(nom_programme, &demande);
}

int executer_mode(const options_simu& options, std::ostream& sortie, std::ostream& erreurs)
{
    switch (options.mode) {
    case mode_simu::aide:
        sortie << message_aide_debut << tarvik_simu_version << message_aide_fin;
        return statut_arret;
    case mode_simu::version:
        sortie << message_version << tarvik_simu_version << std::endl;
        return statut_arret;
    case mode_simu::fenetre:
        // The window loads the file itself, and says a refusal in a box too.
        return ouvrir_fenetre(options, sortie, erreurs);
    default:
        break;
    }
    if (options.mode == mode_simu::execution)
        return lancer(options, sortie, erreurs);
    const std::unique_ptr<programme_machine> programme = charger(options.fichier, sortie, erreurs);
    if (!programme)
        return statut_refus;
    if (options.mode == mode_simu::listing)
        return lister(options.fichier, *programme, sortie, erreurs);
    // The disassembly, as a source: END ends it, without a line end after it.
    sortie << desassembler(*programme);
    return statut_arret;
}

}  // namespace

int statut_de_fin(fin_execution fin)
{
    switch (fin) {
    case fin_execution::instruction_invalide:
        return statut_instruction_invalide;
    case fin_execution::limite_pas:
        return statut_limite;
    default:
        return statut_arret;
    }
}

int executer_simu(const options_simu& options, std::ostream& sortie, std::ostream& erreurs)
{
    int statut;
    try {
        statut = executer_mode(options, sortie, erreurs);
    } catch (const sortie_perdue_en_route&) {
        statut = statut_sortie_perdue;
    }
    // Everything written reached the system, or the output was lost.
    if (sortie_perdue(sortie)) {
        erreurs << nom_programme << " : " << message_sortie_perdue(sortie) << std::endl;
        return statut_sortie_perdue;
    }
    return statut;
}

int tarvik_simu_main(int argc, char** argv)
{
    const sortie_standard_verifiee sortie_verifiee;
    const std::vector<String> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    options_simu options;
    String erreur;
    if (!lire_options(arguments, options, erreur)) {
        std::cerr << nom_programme << " : " << erreur << std::endl;
        return statut_refus;
    }
    return executer_simu(options, std::cout, std::cerr);
}
