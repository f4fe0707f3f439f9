// seance_simu.cpp — the simulator window's program, run and texts.
#include "seance_simu.h"

#include <algorithm>
#include <string>

#include "decodage.h"
#include "desassemblage.h"
#include "textes_machine.h"
#include "trace_rapport.h"

// Holds one program with its machine, its input port and its displayed lines, and supplies the
// texts the window shows. ouvrir loads the machine file, then shows the assembled source if it
// gives the same machine, or a disassembly if not; either way it fills a table from addresses to
// lines that ligne_de searches. Steps and slices pass through noter, which records how they ended
// for termine and texte_fin; ouvrir, retour and init clear that record. The free functions build
// the line texts, expand tabs to columns of eight, and size the slices and ticks of a run.
String developper_tabulations(const String& texte)
{
    String resultat;
    for (char caractere : texte) {
        if (caractere == '\t')
            resultat.append(8 - resultat.size() % 8, ' ');
        else
            resultat += caractere;
    }
    return resultat;
}

// The bytes in hexadecimal, one space between them, padded to three bytes' width.
static String colonne_octets(const uint8_t* octets, std::size_t nombre)
{
    String texte;
    for (std::size_t k = 0; k < nombre; ++k)
        texte += (k == 0 ? "" : " ") + hexa(octets[k], 2);
    // Three bytes take 8 characters ("A9 05 8D"), so shorter lists, even an empty one, keep the
    // next column aligned. A longer list is shown whole and pushes the rest of its line to the
    // right.
    if (texte.size() < 8)
        texte.resize(8, ' ');
    return texte;
}

std::vector<ligne_programme> lignes_source(const listing_source& listing)
{
    std::vector<ligne_programme> lignes;
    for (const ligne_listing& source : listing.lignes) {
        ligne_programme ligne;
        String numero = std::to_string(source.numero);
        // Right-aligns the number on four columns: 7 gets three spaces before it. The test avoids
        // an unsigned underflow for numbers of five digits or more.
        numero.insert(0, numero.size() < 4 ? 4 - numero.size() : 0, ' ');
        // This flag decides whether the line can carry a breakpoint. It asks for bytes and a
        // 16-bit address, so comments and blank lines are left out, and the cast below loses
        // nothing.
        ligne.instruction = !source.octets.empty() && source.adresse <= 0xFFFF;
        String adresse(5, ' ');
        if (ligne.instruction) {
            ligne.adresse = static_cast<uint16_t>(source.adresse);
            adresse = "$" + hexa(ligne.adresse, 4);
        }
        ligne.texte = numero + "  " + adresse + "  " + colonne_octets(source.octets.data(), source.octets.size()) + "  "
                      + developper_tabulations(source.texte);
        lignes.push_back(ligne);
    }
    return lignes;
}

std::vector<ligne_programme> lignes_desassemblage(const programme_machine& programme)
{
    std::vector<ligne_programme> lignes;
    // Kept on 32 bits so that a program reaching the top of memory ends at $10000 instead of
    // wrapping to 0, which would leave the loop with nothing to show.
    const uint32_t fin = programme.adresse_chargement + programme.octets_places;
    // The step is made at the bottom by the size shown, so the loop moves forward only if decoding
    // gives a size of at least 1, for invalid bytes too.
    for (uint32_t adresse = programme.adresse_chargement; adresse < fin;) {
        const instruction_lue instruction = lire_instruction(programme.image.data(), static_cast<uint16_t>(adresse));
        // An instruction cut by the file's end shows the bytes the file has.
        const uint32_t taille = std::min<uint32_t>(static_cast<uint32_t>(instruction.decode.taille), fin - adresse);
        ligne_programme ligne;
        ligne.instruction = true;
        ligne.adresse = static_cast<uint16_t>(adresse);
        ligne.texte = "$" + hexa(adresse, 4) + "  " + colonne_octets(instruction.octets, taille) + "  ";
        if (!instruction.decode.valide)
            ligne.texte += "octet $" + hexa(instruction.octets[0], 2) + " : pas une instruction";
        else if (taille < static_cast<uint32_t>(instruction.decode.taille))
            ligne.texte += "instruction coupee par la fin du fichier";
        else {
            ligne.texte += texte_instruction(instruction);
            if (est_branchement(instruction.decode.inst) && instruction.decode.mode == mode_direct) {
                // The operand is an offset from the branch's own address, wrapped to 16 bits: at
                // $0300, an operand of $FFFD gives $02FD.
                const unsigned cible = (adresse + instruction.mot()) & 0xFFFFu;
                ligne.texte += "   -> $" + hexa(cible, 4);
            }
        }
        lignes.push_back(ligne);
        adresse += taille;
    }
    return lignes;
}

// Scales the slice so that the next one lasts about the target time, changing it at most fourfold
// at once. A slice that took twice the target goes from 10000 steps to 5000. A duration of 0 takes
// the first branch, so the division never sees it.
uint64_t tranche_suivante(uint64_t taille, uint64_t duree_us)
{
    const uint64_t cible_us = static_cast<uint64_t>(duree_tranche_ms) * 1000;
    uint64_t suivante;
    if (duree_us * 4 <= cible_us)
        suivante = taille * 4;
    else if (duree_us >= cible_us * 4)
        suivante = taille / 4;
    else
        suivante = static_cast<uint64_t>(static_cast<double>(taille) * static_cast<double>(cible_us)
                                         / static_cast<double>(duree_us));
    const uint64_t plus_petite = 1000;
    const uint64_t plus_grande = uint64_t(1) << 30;
    // The bounds keep a slice from shrinking to nothing or growing without end; a size within them
    // can also be multiplied by 4 without overflowing 64 bits.
    return suivante < plus_petite ? plus_petite : suivante > plus_grande ? plus_grande : suivante;
}

int tics_par_seconde(uint64_t vitesse)
{
    // Up to 30 steps a second there is one tick per step; beyond that the ticks stay at 30 and
    // each carries several steps. A speed of 0 still gives 1, so pas_du_tic can divide by the
    // result.
    return vitesse < 30 ? static_cast<int>(vitesse < 1 ? 1 : vitesse) : 30;
}

uint64_t pas_du_tic(uint64_t vitesse, uint64_t tic)
{
    const uint64_t tics = static_cast<uint64_t>(tics_par_seconde(vitesse));
    // Takes the difference between two rounded-down running totals, so rounding never accumulates.
    // At 100 steps a second over 30 ticks, the first three ticks give 3, 3 and 4 steps, and 30
    // ticks give exactly 100. Tick 0 is set apart because tic - 1 would wrap.
    return tic == 0 ? 0 : vitesse * tic / tics - vitesse * (tic - 1) / tics;
}

seance_simu::seance_simu() : internal_machine(new machine_acc)
{
    internal_machine->source(&internal_entree);
}

bool seance_simu::ouvrir(const String& nom_fichier, const String& nom_source, const std::vector<octets_a_poser>& poses,
                         String& refus)
{
    // Loaded into a local object first: a refusal returns before any member changes, so the
    // program already open stays usable.
    std::unique_ptr<programme_machine> programme(new programme_machine);
    const resultat_chargement resultat = charger_fichier_machine(nom_fichier, *programme);
    if (resultat.refus != refus_machine::aucun) {
        refus = nom_fichier + " : " + message_refus(resultat);
        return false;
    }
    internal_charge = true;
    internal_nom = nom_fichier;
    internal_listing = assembler_source(nom_source);
    internal_vue_source = internal_listing.source_lue && internal_listing.assemble
                          && meme_machine(internal_listing, *programme);
    internal_lignes_par_adresse.clear();
    if (internal_vue_source) {
        internal_origine = "source " + nom_source;
        internal_lignes = lignes_source(internal_listing);
        // The listing numbers its lines from 1, while internal_lignes is indexed from 0. The pairs
        // must come in increasing address order for ligne_de.
        for (const auto& instruction : internal_listing.lignes_par_adresse)
            internal_lignes_par_adresse.emplace_back(instruction.first, instruction.second - 1);
    } else {
        internal_origine = "desassemblage : ";
        if (!internal_listing.source_lue)
            internal_origine += nom_source + " introuvable";
        else if (!internal_listing.assemble)
            internal_origine += nom_source + " : " + internal_listing.erreur;
        else
            internal_origine += nom_source + " ne donne pas ce fichier machine";
        // Drops the labels of a source that does not match the program, so that lire_adresse
        // cannot resolve them to wrong addresses. This comes after the text above, which still
        // needs the listing's error.
        internal_listing = listing_source();
        internal_lignes = lignes_desassemblage(*programme);
        for (std::size_t k = 0; k < internal_lignes.size(); ++k)
            internal_lignes_par_adresse.emplace_back(internal_lignes[k].adresse, static_cast<int>(k));
    }

    // Breakpoints are held by address and would otherwise carry over to the new program. The
    // requested bytes are placed after the installation, over the loaded image.
    internal_machine->effacer_points_arret();
    internal_machine->installer(*programme);
    for (const octets_a_poser& pose : poses)
        internal_machine->poser_octets(pose.adresse, pose.valeurs.data(), pose.valeurs.size());
    internal_entree.recommencer();
    internal_fin = fin_execution::aucune;
    return true;
}

int seance_simu::ligne_de(uint16_t adresse) const
{
    // A binary search, so the table must stay sorted. The -1 sorts before any line index, so the
    // first line at that address is found. With lines at $0300 and $0302, a search for $0301 lands
    // on $0302, and the comparison below turns that into -1.
    const auto trouvee = std::lower_bound(internal_lignes_par_adresse.begin(), internal_lignes_par_adresse.end(),
                                          std::make_pair(adresse, -1));
    return trouvee != internal_lignes_par_adresse.end() && trouvee->first == adresse ? trouvee->second : -1;
}

bool seance_simu::basculer_point_arret(std::size_t ligne)
{
    if (ligne >= internal_lignes.size() || !internal_lignes[ligne].instruction)
        return false;
    const uint16_t adresse = internal_lignes[ligne].adresse;
    // The breakpoint belongs to the address, not to the line: lines that share an address show and
    // toggle the same one.
    internal_machine->point_arret(adresse, !internal_machine->point_arret(adresse));
    return true;
}

bool seance_simu::point_arret(std::size_t ligne) const
{
    return ligne < internal_lignes.size() && internal_lignes[ligne].instruction
           && internal_machine->point_arret(internal_lignes[ligne].adresse);
}

// Tries a number first, then a label, so a text valid as both is read as a number. Under a
// disassembly the listing is empty and only numbers are accepted. On failure adresse is left
// unchanged.
bool seance_simu::lire_adresse(const String& texte, uint16_t& adresse) const
{
    const String mot = cancel_begin_end_spaces(texte);
    if (mot.empty())
        return false;
    uint64_t valeur;
    if (lire_nombre(mot, 0xFFFF, valeur)) {
        adresse = static_cast<uint16_t>(valeur);
        return true;
    }
    // The listing's label names end with a colon, so the person may type it or leave it out. The
    // earlier test for an empty word is what allows back() here.
    const String etiquette = mot.back() == ':' ? mot : mot + ":";
    for (const etiquette_listing& connue : internal_listing.etiquettes) {
        if (connue.nom == etiquette) {
            adresse = static_cast<uint16_t>(connue.valeur);
            return true;
        }
    }
    return false;
}

void seance_simu::limite(uint64_t pas)
{
    internal_machine->limite(pas);
}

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
    if (!internal_machine->retour())
        return false;
    // Once a step is undone the machine is no longer at its end, so termine turns false and the
    // run can go on. When nothing can be undone, the recorded end stays.
    internal_fin = fin_execution::aucune;
    return true;
}

void seance_simu::init()
{
    internal_machine->reinitialiser();
    internal_fin = fin_execution::aucune;
}

bool seance_simu::termine() const
{
    // A breakpoint is left out on purpose: it pauses the run, and Pas or Lancer can continue from
    // it.
    return internal_fin == fin_execution::arret || internal_fin == fin_execution::instruction_invalide
           || internal_fin == fin_execution::limite_pas;
}

String seance_simu::texte_fin() const
{
    switch (internal_fin) {
    case fin_execution::arret:
        return ligne_etat(*internal_machine);
    case fin_execution::instruction_invalide:
    case fin_execution::limite_pas:
        // These two ends need their reason as well as the machine's state; an ordinary stop gives
        // the state line alone. With no end recorded the text is empty.
        return message_fin(*internal_machine, internal_fin) + "\n" + ligne_etat(*internal_machine);
    case fin_execution::point_arret:
        return "point d'arret a $" + hexa(internal_machine->pc(), 4);
    default:
        return String();
    }
}

String seance_simu::texte_arret() const
{
    return "execution arretee a $" + hexa(internal_machine->pc(), 4) + " apres "
           + std::to_string(internal_machine->pas_faits()) + " pas";
}

String seance_simu::texte_retour_impossible() const
{
    // Tells apart the two reasons for retour failing: no step made yet, or steps made whose
    // records are no longer held.
    if (internal_machine->pas_faits() == 0)
        return "debut du programme : aucun pas a defaire";
    return "les pas plus anciens ne sont plus gardes : Retour ne remonte pas plus loin";
}

list_String seance_simu::trace()
{
    return rapport_trace(*internal_machine, internal_entree, internal_nom);
}
