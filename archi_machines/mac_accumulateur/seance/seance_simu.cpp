// seance_simu.cpp — the simulator window's program, run and texts.
#include "seance_simu.h"

#include <algorithm>

#include <chrono>
#include <sstream>
#include <string>
#include <utility>

#include "decodage.h"
#include "formspp_export.h"
#include "nombres_texte.h"
#include "textes_machine.h"
#include "trace_rapport.h"

// Drives the machine for a window or page and puts its state into words. A program is loaded
// apart, then goes through installer, which resets breakpoints, input, output log and end state
// together. Steps and slices pass through noter, which keeps why the last one stopped in
// internal_fin; termine, texte_fin and the console text depend on it. retour and init clear it and
// keep the output log in step with the machine. A paced run needs commencer_course first, then
// tranche_course for each slice and attente_course_us for the wait before the next.
const vitesse_simu vitesses_simu[] = {
    {"maximale", 0},        {"100000 pas/s", 100000}, {"10000 pas/s", 10000}, {"1000 pas/s", 1000},
    {"100 pas/s", 100},     {"10 pas/s", 10},         {"1 pas/s", 1},
};
const int nombre_vitesses_simu = sizeof vitesses_simu / sizeof vitesses_simu[0];

const char* const message_pret =
    "pret : Pas (P) execute une instruction, Lancer (L) le programme ; un clic sur une ligne y pose un point d'arret";
const char* const message_en_marche = "execution en cours : Arret (Echap) l'arrete";
const char* const message_init = "machine remise a son depart";
const char* const message_sans_instruction = "pas d'instruction sur cette ligne : pas de point d'arret";

// The number is how many words follow the option. lire_options_prises skips that many without
// looking at them, so a wrong count would make it take a value for an option.
const option_page options_page[] = {{"-s", 1}, {"-e", 1}, {"-m", 1}, {"-p", 1}};
const int nombre_options_page = sizeof options_page / sizeof options_page[0];
const char* const message_sans_end = "la source ne finit pas par END : tarvik ne l'assemblera pas";

namespace {

// The steady clock's time in microseconds, for Lancer's slices and ticks.
int64_t maintenant_us()
{
    // A steady clock never goes back when the system's time is set, which the differences taken
    // below rely on.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The option of that name among those the page takes, or null.
}  // namespace

String texte_octet(uint8_t valeur)
{
    return "$" + hexa(valeur, 2) + " (" + std::to_string(valeur) + ")";
}

// Checks only that each option is one of those taken, then leaves the values to lire_options, the
// command line's own reader.
bool lire_options_prises(const std::vector<String>& mots, const option_page* prises, int nombre, const String& qui,
                         options_simu& options, String& erreur)
{
    // Each option followed by its values.
    bool valeur_manquante = false;
    for (std::size_t k = 0; k < mots.size();) {
        const option_page* option = std::find_if(prises, prises + nombre, [&](const option_page& o) { return mots[k] == o.nom; });
        if (option == prises + nombre) {
            String liste;
            // Joins the names as a sentence does: commas, then " et " before the last.
            for (int n = 0; n < nombre; ++n)
                liste += String(n == 0 ? "" : n + 1 == nombre ? " et " : ", ") + prises[n].nom;
            erreur = "option non prise par " + qui + " : " + mots[k] + " (" + liste + " seulement)";
            return false;
        }
        k += 1 + static_cast<std::size_t>(option->valeurs);
        // With "-m" alone, k becomes 2 for one word, so the value is missing; with "-m 100" it
        // ends at 2 for two words, and nothing is.
        valeur_manquante = k > mots.size();
    }
    // The program's file follows the options, so that they are read as the command line's;
    // when the last option lacks its value, none follows, and the reader says the value is
    // missing (where the command line would have taken the file's name for it).
    std::vector<String> arguments = mots;
    if (!valeur_manquante)
        arguments.push_back("prog.bin");
    return lire_options(arguments, options, erreur);
}

bool lire_options_page(const std::vector<String>& mots, options_simu& options, String& erreur)
{
    return lire_options_prises(mots, options_page, nombre_options_page, "la page", options, erreur);
}

bool nom_fichier_machine_page(const String& nom)
{
    if (nom.size() < 4)
        return false;
    String extension = nom.substr(nom.size() - 4);
    // Only ASCII capitals are lowered, so "PROG.BIN" is taken whatever the locale.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension == ".bin";
}

// Sizes the next slice so that it lasts about duree_tranche_ms, from how long the last one took. A
// slice of 100000 steps that took half the target is followed by one of 200000; a change is held
// to a factor of 4 either way, so that one odd measure cannot throw the size far off.
uint64_t tranche_suivante(uint64_t taille, uint64_t duree_us)
{
    const uint64_t cible_us = static_cast<uint64_t>(duree_tranche_ms) * 1000;
    uint64_t suivante;
    // This branch also takes a duration of 0, which would otherwise be a divisor below.
    if (duree_us * 4 <= cible_us)
        suivante = taille * 4;
    else if (duree_us >= cible_us * 4)
        suivante = taille / 4;
    else
        suivante = static_cast<uint64_t>(static_cast<double>(taille) * static_cast<double>(cible_us)
                                         / static_cast<double>(duree_us));
    // The lower bound keeps the size from falling to 0, from which no multiplication would bring
    // it back; the upper one keeps taille * 4 far from overflow.
    const uint64_t plus_petite = 1000;
    const uint64_t plus_grande = uint64_t(1) << 30;
    return suivante < plus_petite ? plus_petite : suivante > plus_grande ? plus_grande : suivante;
}

int tics_par_seconde(uint64_t vitesse)
{
    // At most 30 ticks a second: slower speeds make one step a tick, faster ones several. Never 0,
    // since callers divide by it.
    return vitesse < 30 ? static_cast<int>(vitesse < 1 ? 1 : vitesse) : 30;
}

uint64_t pas_du_tic(uint64_t vitesse, uint64_t tic)
{
    const uint64_t tics = static_cast<uint64_t>(tics_par_seconde(vitesse));
    // The difference of two rounded-down totals spreads the remainder without losing a step. At
    // 100 steps a second and 30 ticks, the first ticks make 3, 3 and 4 steps, and 30 ticks make
    // exactly 100.
    return tic == 0 ? 0 : vitesse * tic / tics - vitesse * (tic - 1) / tics;
}

seance_simu::seance_simu() : internal_machine(new machine_acc)
{
    internal_machine->verifier(true);
    // The machine is given the addresses of this object's own input and output log, so they must
    // stay in place as long as the machine uses them.
    internal_machine->source(&internal_entree);
    internal_machine->puits(&internal_sorties);
}

bool seance_simu::ouvrir(const String& nom_fichier, const String& nom_source, const std::vector<octets_a_poser>& poses,
                         String& refus)
{
    // Loaded into a separate program first: a refused file returns before installer, and the
    // program already open stays as it was.
    std::unique_ptr<programme_machine> programme(new programme_machine);
    const resultat_chargement resultat = charger_fichier_machine(nom_fichier, *programme);
    if (resultat.refus != refus_machine::aucun) {
        refus = nom_fichier + " : " + message_refus(resultat);
        return false;
    }
    installer(*programme, nom_fichier, presenter_programme(*programme, assembler_source(nom_source), nom_source), poses);
    return true;
}

bool seance_simu::ouvrir_octets(const String& nom_fichier, const String& octets, listing_source listing,
                                const String& nom_source, const std::vector<octets_a_poser>& poses, String& refus)
{
    std::unique_ptr<programme_machine> programme(new programme_machine);
    const resultat_chargement resultat = charger_octets_machine(octets, *programme);
    if (resultat.refus != refus_machine::aucun) {
        refus = nom_fichier + " : " + message_refus(resultat);
        return false;
    }
    installer(*programme, nom_fichier, presenter_programme(*programme, std::move(listing), nom_source), poses);
    return true;
}

void seance_simu::installer(const programme_machine& programme, const String& nom_fichier, presentation_programme presentation,
                            const std::vector<octets_a_poser>& poses)
{
    internal_charge = true;
    internal_nom = nom_fichier;
    internal_presentation = std::move(presentation);
    // Breakpoints are held by address, so those of the previous program would mean nothing in the
    // new one.
    internal_machine->effacer_points_arret();
    internal_machine->installer(programme);
    // Laid after the program, so that these bytes replace its own where they overlap.
    for (const octets_a_poser& pose : poses)
        internal_machine->poser_octets(pose.adresse, pose.valeurs.data(), pose.valeurs.size());
    internal_entree.recommencer();
    internal_sorties.effacer();
    internal_fin = fin_execution::aucune;
}

bool seance_simu::basculer_point_arret(std::size_t ligne)
{
    if (ligne >= internal_presentation.lignes.size() || !internal_presentation.lignes[ligne].instruction)
        return false;
    // The point belongs to the address, not the line: lines that share an address show it and lose
    // it together.
    const uint16_t adresse = internal_presentation.lignes[ligne].adresse;
    internal_machine->point_arret(adresse, !internal_machine->point_arret(adresse));
    return true;
}

bool seance_simu::point_arret(std::size_t ligne) const
{
    return ligne < internal_presentation.lignes.size() && internal_presentation.lignes[ligne].instruction
           && internal_machine->point_arret(internal_presentation.lignes[ligne].adresse);
}

bool seance_simu::lire_adresse(const String& texte, uint16_t& adresse) const
{
    const String mot = cancel_begin_end_spaces(texte);
    if (mot.empty())
        return false;
    uint64_t valeur;
    // A number is tried first, so a label that also reads as a number cannot be reached by its
    // name. The bound 0xFFFF makes the cast below lossless.
    if (lire_nombre(mot, 0xFFFF, valeur)) {
        adresse = static_cast<uint16_t>(valeur);
        return true;
    }
    return internal_presentation.etiquette(mot, adresse);
}

std::vector<std::size_t> seance_simu::lignes_points_arret() const
{
    std::vector<std::size_t> lignes;
    for (std::size_t ligne = 0; ligne < internal_presentation.lignes.size(); ++ligne)
        if (point_arret(ligne))
            lignes.push_back(ligne);
    return lignes;
}

void seance_simu::regler(const options_simu& options)
{
    limite(options.limite);
    internal_entree.valeurs(options.entrees);
    internal_vidages = options.vidages;
}

void seance_simu::limite(uint64_t pas)
{
    internal_machine->limite(pas);
}

// Each step or slice passes its result through here, so that internal_fin always tells how the
// latest one ended.
fin_execution seance_simu::noter(fin_execution fin)
{
    internal_fin = fin;
    return fin;
}

fin_execution seance_simu::pas()
{
    return noter(internal_machine->pas());
}

fin_execution seance_simu::tranche(uint64_t nombre)
{
    return noter(internal_machine->executer_tranche(nombre));
}

bool seance_simu::retour()
{
    // Copied before the undo, because it describes the step about to be undone, and the machine's
    // record changes with it.
    const changements_pas dernier = internal_machine->changements();
    if (!internal_machine->retour())
        return false;
    // Only a step that wrote the port takes a line back; otherwise the log would lose a write that
    // still stands.
    if (dernier.pas_enregistre && dernier.sortie_ecrite)
        internal_sorties.retirer_derniere();
    // A program that had ended can go on from here, since termine is false again.
    internal_fin = fin_execution::aucune;
    return true;
}

void seance_simu::init()
{
    internal_machine->reinitialiser();
    internal_sorties.effacer();
    internal_fin = fin_execution::aucune;
}

std::vector<remarque_simu> seance_simu::remarques() const
{
    // Without a source there is no listing, and a null pointer tells ligne_remarque so.
    const listing_source* listing = internal_presentation.source ? &internal_presentation.listing : nullptr;
    std::vector<remarque_simu> resultat;
    for (const remarque& r : internal_machine->remarques())
        resultat.push_back({ligne_remarque(r, listing), ligne_de(r.adresse), r.pas});
    return resultat;
}

bool seance_simu::revenir_avant_le_pas(uint64_t pas)
{
    const uint64_t faits = internal_machine->pas_faits();
    // Steps count from 1. The second test comes before the subtraction, which is unsigned and
    // would wrap. With 10 steps done, going back before step 8 undoes 10 - 7 = 3, so at least 3
    // must still be in the history.
    if (pas == 0 || faits + 1 < pas || faits - (pas - 1) > internal_machine->pas_annulables())
        return false;
    // Goes through retour rather than the machine directly, so that the output log follows each
    // undone step.
    while (internal_machine->pas_faits() > pas - 1)
        retour();
    return true;
}

String seance_simu::choisir_remarque(std::size_t numero)
{
    // A copy, so that the chosen remark stays valid while going back changes the machine.
    const std::vector<remarque_simu> toutes = remarques();
    if (numero >= toutes.size())
        return "";
    const remarque_simu& r = toutes[numero];
    const String pas = std::to_string(r.pas);
    return r.texte + "\n"
           + (revenir_avant_le_pas(r.pas) ? "retour avant le pas " + pas : "le pas " + pas + " n'est plus dans l'historique");
}

// A breakpoint is not an end: the run can go on from it.
bool seance_simu::termine() const
{
    return internal_fin == fin_execution::arret || internal_fin == fin_execution::instruction_invalide
           || internal_fin == fin_execution::limite_pas;
}

String seance_simu::avancer()
{
    if (termine())
        return String();
    // Read before the step, which moves the program counter and may write over the instruction
    // itself.
    const instruction_lue instruction = lire_instruction(internal_machine->memoire(), internal_machine->pc());
    if (pas() == fin_execution::aucune)
        return texte_pas(instruction);
    return texte_fin();
}

String seance_simu::reculer()
{
    return retour() ? texte_defait() : texte_retour_impossible();
}

void seance_simu::commencer_course(uint64_t vitesse)
{
    internal_tranche = premiere_tranche;
    internal_vitesse = vitesse;
    internal_tic = 0;
    internal_debut_tics_us = maintenant_us();
}

fin_execution seance_simu::tranche_course(uint64_t vitesse)
{
    // A speed changed during the run starts the count of ticks again; the old count at the new
    // rate would put the next tick at a wrong time.
    if (vitesse != internal_vitesse) {
        internal_vitesse = vitesse;
        internal_tic = 0;
        internal_debut_tics_us = maintenant_us();
    }
    // Paced: each call is one tick. Speed 0 goes past this to slices without waits, sized by the
    // time measured.
    if (vitesse != 0)
        return tranche(pas_du_tic(vitesse, ++internal_tic));
    const int64_t debut = maintenant_us();
    const fin_execution fin = tranche(internal_tranche);
    const int64_t duree = maintenant_us() - debut;
    internal_tranche = tranche_suivante(internal_tranche, static_cast<uint64_t>(duree < 0 ? 0 : duree));
    return fin;
}

int64_t seance_simu::attente_course_us() const
{
    if (internal_vitesse == 0)
        return 0;
    // Due times are counted from the start of the ticks, so delays do not add up. At 10 steps a
    // second, the tick after the third is due 300000 microseconds after the start; a negative
    // result means it is already late.
    const int64_t prochain = internal_debut_tics_us
                             + 1000000 * static_cast<int64_t>(internal_tic) / tics_par_seconde(internal_vitesse);
    return prochain - maintenant_us();
}

etat_simu seance_simu::etat() const
{
    const machine_acc& m = *internal_machine;
    const changements_pas c = m.changements();
    // Without a recorded step, the change flags describe nothing, so no field is marked.
    const bool marque = c.pas_enregistre;
    etat_simu e;
    e.a = {texte_octet(m.a()), marque && c.a};
    e.x = {"$" + hexa(m.x(), 4), marque && c.x};
    e.pc = {"$" + hexa(m.pc(), 4), false};
    e.pas = {std::to_string(m.pas_faits()), false};
    // The order n, z, v, c must be the same in both arrays, since they are read by the same index.
    const bool valeurs[] = {m.n(), m.z(), m.v(), m.c()};
    const bool changes[] = {c.n, c.z, c.v, c.c};
    for (int k = 0; k < 4; ++k)
        e.drapeaux[k] = {valeurs[k] ? "1" : "0", marque && changes[k]};
    e.sortie = texte_octet(sortie());
    e.entree = internal_entree.liste() ? String("valeurs -e") : "$" + hexa(internal_entree.niveau(), 2);
    e.lu = internal_entree.a_lu() ? "$" + hexa(internal_entree.dernier_lu(), 2) : String("aucun");
    e.ports = "entree $FF01 : " + e.entree + "        sortie $FF00 : " + e.sortie;
    return e;
}

unsigned seance_simu::marques_octet(uint16_t adresse) const
{
    const machine_acc& m = *internal_machine;
    const changements_pas c = m.changements();
    unsigned marques = 0;
    // The byte just written is marked as written only, not also as modified; the program counter's
    // mark below is added to either.
    if (c.pas_enregistre && c.ecriture && adresse == c.adresse_ecrite)
        marques |= octet_ecrit;
    else if (m.octet(adresse) != memoire_depart()[adresse])
        marques |= octet_modifie;
    // The 16-bit difference wraps as addresses do: with the counter at $FFFF and a two-byte
    // instruction, $0000 is at distance 1 and marked, while an address just before the counter is
    // at $FFFF and is not.
    if (static_cast<uint16_t>(adresse - m.pc()) < table_decodage[m.octet(m.pc())].taille)
        marques |= octet_pc;
    return marques;
}

void seance_simu::ecrire_fin_course(std::ostream& sortie, std::ostream& erreurs) const
{
    ::ecrire_fin_course(*internal_machine, internal_fin, internal_vidages, sortie, erreurs);
}

String seance_simu::texte_fin_course() const
{
    std::ostringstream texte;
    // Both streams are the same one here, so results and errors keep the order in which they are
    // written.
    ecrire_fin_course(texte, texte);
    return texte.str();
}

String seance_simu::texte_console() const
{
    String texte;
    if (internal_sorties.cachees() > 0)
        texte = "(" + std::to_string(internal_sorties.cachees()) + " sorties plus anciennes non montrees)\n";
    texte += internal_sorties.lignes();
    if (termine())
        texte += texte_fin_course();
    return texte;
}

bool seance_simu::ecriture_memoire(uint16_t& adresse) const
{
    const changements_pas c = internal_machine->changements();
    // A write to the output port is not reported as a memory write; it already shows in the output
    // log.
    if (!c.pas_enregistre || !c.ecriture || c.adresse_ecrite == machine_acc::port_sortie)
        return false;
    adresse = c.adresse_ecrite;
    return true;
}

String seance_simu::nom_trace() const
{
    String nom = internal_nom;
    if (nom.size() >= 4 && nom.compare(nom.size() - 4, 4, ".bin") == 0)
        nom.erase(nom.size() - 4);
    return "trace_" + nom_de_base(nom) + ".txt";
}

String seance_simu::texte_fin() const
{
    switch (internal_fin) {
    case fin_execution::arret:
        return ligne_etat(*internal_machine);
    case fin_execution::instruction_invalide:
    case fin_execution::limite_pas:
        return message_fin(*internal_machine, internal_fin) + "\n" + ligne_etat(*internal_machine);
    case fin_execution::point_arret:
        return texte_sur_point_arret();
    // No end recorded, as after a plain step or an undo, gives an empty text.
    default:
        return String();
    }
}

String seance_simu::texte_arret() const
{
    return "execution arretee a $" + hexa(internal_machine->pc(), 4) + " apres "
           + std::to_string(internal_machine->pas_faits()) + " pas";
}

String seance_simu::texte_sur_point_arret() const
{
    return "point d'arret a $" + hexa(internal_machine->pc(), 4);
}

String seance_simu::texte_retour_impossible() const
{
    // An undo fails either because no step was made or because the history no longer reaches back;
    // the step count tells which.
    if (internal_machine->pas_faits() == 0)
        return "debut du programme : aucun pas a defaire";
    return "les pas plus anciens ne sont plus gardes : Retour ne remonte pas plus loin";
}

list_String seance_simu::trace()
{
    return rapport_trace(*internal_machine, internal_entree, internal_nom);
}

String seance_simu::trace_texte()
{
    std::vector<String> lignes;
    for (const String& ligne : trace())
        lignes.push_back(ligne);
    // The filter is given a pointer into lignes, so the vector must not change before imprime is
    // done.
    OFD_afficheur_filtre_texte filtre(lignes.data(), static_cast<int>(lignes.size()));
    std::ostringstream texte;
    filtre.imprime(texte);
    return texte.str();
}

String seance_simu::texte_ouvert() const
{
    return internal_nom + " ouvert (" + internal_presentation.origine + ")";
}

String seance_simu::texte_pas(const instruction_lue& instruction) const
{
    // Called after the step, so the count already includes it, while the instruction is the one
    // read before.
    return "pas " + std::to_string(internal_machine->pas_faits()) + " : $" + hexa(instruction.adresse, 4) + "  "
           + texte_instruction(instruction);
}

String seance_simu::texte_defait() const
{
    // Called after the undo: the counter is back on the undone instruction, and the count is one
    // short of its number, hence the + 1.
    const instruction_lue instruction = lire_instruction(internal_machine->memoire(), internal_machine->pc());
    return "pas " + std::to_string(internal_machine->pas_faits() + 1) + " defait : $" + hexa(instruction.adresse, 4)
           + "  " + texte_instruction(instruction);
}

String seance_simu::texte_point_arret(std::size_t ligne) const
{
    if (ligne >= internal_presentation.lignes.size() || !internal_presentation.lignes[ligne].instruction)
        return message_sans_instruction;
    const String adresse = "$" + hexa(internal_presentation.lignes[ligne].adresse, 4);
    // Tells the state after the toggle, so basculer_point_arret must be called first.
    return point_arret(ligne) ? "point d'arret pose en " + adresse : "point d'arret retire de " + adresse;
}

String seance_simu::texte_adresse_incomprise(const String& texte)
{
    return "adresse non comprise : \"" + texte + "\" ($hhhh, un nombre decimal ou une etiquette)";
}

String seance_simu::texte_memoire(uint16_t adresse)
{
    return "memoire a partir de $" + hexa(adresse, 4);
}
