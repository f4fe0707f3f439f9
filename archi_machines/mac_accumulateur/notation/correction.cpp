// correction.cpp — a source assembled and run against the cases, and the results' records.
#include "correction.h"

#include <algorithm>
#include <memory>

#include "assemblage.h"
#include "listing.h"
#include "nombres_texte.h"
#include "rendus.h"

namespace {

// The name the assembler's messages give a submission's source.
const char* const nom_base_rendu = "rendu";

// The output port's values, the first gardees kept, all counted.
class sortie_bornee : public puits_sortie {
public:
    explicit sortie_bornee(std::size_t gardees) : internal_gardees(gardees) {}
    void ecrire(uint8_t valeur) override
    {
        // Only the storage is bounded: a program that writes without end cannot fill the memory,
        // while the count below stays exact for comparer_sortie.
        if (internal_valeurs.size() < internal_gardees)
            internal_valeurs.push_back(valeur);
        ++internal_nombre;
    }
    const std::vector<uint8_t>& valeurs() const { return internal_valeurs; }
    uint64_t nombre() const { return internal_nombre; }

private:
    std::size_t internal_gardees;
    std::vector<uint8_t> internal_valeurs;
    uint64_t internal_nombre = 0;
};

String octet_hexa(unsigned valeur)
{
    return "$" + hexa(valeur, 2);
}

// Reduces the machine's ways of ending to the three a case can expect. Whatever is not listed
// counts as arret, so a new ending lands there until it gets its own case.
fin_attendue fin_obtenue(fin_execution fin)
{
    switch (fin) {
    case fin_execution::instruction_invalide:
        return fin_attendue::invalide;
    case fin_execution::limite_pas:
        return fin_attendue::limite;
    default:
        return fin_attendue::arret;
    }
}

void comparer_fin(const cas_exercice& cas, fin_attendue obtenue, std::vector<raison_echec>& raisons)
{
    if (obtenue == cas.fin)
        return;
    // A program that should have stopped but ran out of steps gets its own wording. The genre
    // leaves the limit out, so cases with different limits share the same genre; the text gives
    // the number.
    if (cas.fin == fin_attendue::arret && obtenue == fin_attendue::limite) {
        raisons.push_back({"limite de pas atteinte", "limite de pas atteinte (" + std::to_string(cas.limite) + " pas)"});
        return;
    }
    const String texte = String("fin attendue : ") + texte_fin(cas.fin) + ", obtenue : " + texte_fin(obtenue);
    raisons.push_back({texte, texte});
}

void comparer_octets(const cas_exercice& cas, const machine_acc& machine, std::vector<raison_echec>& raisons)
{
    // Each expected block gives one reason at most: its first wrong byte in full, the others as a
    // count.
    for (const octets_poses& attendus : cas.attendus) {
        std::size_t fautifs = 0;
        raison_echec premiere;
        for (std::size_t k = 0; k < attendus.valeurs.size(); ++k) {
            // The cast keeps the address on 16 bits: a block at $FFFF continues at $0000.
            const auto adresse = static_cast<uint16_t>(attendus.adresse + k);
            const uint8_t obtenu = machine.octet(adresse);
            if (obtenu == attendus.valeurs[k])
                continue;
            // The count goes up for every wrong byte, but only the first one, seen while it is
            // still 0, fills premiere.
            if (fautifs++ == 0) {
                const String lieu = "$" + hexa(adresse, 4);
                premiere = {"octet faux a " + lieu, "octet a " + lieu + " : attendu " + octet_hexa(attendus.valeurs[k])
                                                        + ", obtenu " + octet_hexa(obtenu)};
            }
        }
        // The byte already described is not among the others, hence the plural from 3 up: 2 wrong
        // bytes give "(et 1 autre octet faux)", 3 give "(et 2 autres octets faux)".
        if (fautifs > 1)
            premiere.texte += " (et " + std::to_string(fautifs - 1) + " autre" + (fautifs > 2 ? "s" : "") + " octet"
                              + (fautifs > 2 ? "s" : "") + " faux)";
        if (fautifs > 0)
            raisons.push_back(premiere);
    }
}

void comparer_sortie(const cas_exercice& cas, const sortie_bornee& sortie, std::vector<raison_echec>& raisons)
{
    // The flag tells a case that says nothing of the output from one that expects no output: the
    // second has an empty list and is still compared.
    if (!cas.sortie_donnee)
        return;
    // The counts must be compared first. Once they are equal, the sink holds every expected value,
    // since its bound is at least cas.sortie.size(), and the loop below can index both lists with
    // the same k.
    if (sortie.nombre() != cas.sortie.size()) {
        const String valeurs = cas.sortie.size() > 1 ? " valeurs" : " valeur";
        raisons.push_back({"port de sortie : nombre de valeurs", "port de sortie : attendu "
                                                                      + std::to_string(cas.sortie.size()) + valeurs
                                                                      + ", obtenu " + std::to_string(sortie.nombre())});
        return;
    }
    for (std::size_t k = 0; k < cas.sortie.size(); ++k)
        if (sortie.valeurs()[k] != cas.sortie[k]) {
            // Positions are told from 1, so k = 0 is "valeur 1". The first difference ends the
            // comparison.
            raisons.push_back({"port de sortie : valeur fausse", "port de sortie : valeur " + std::to_string(k + 1)
                                                                      + " attendue " + octet_hexa(cas.sortie[k])
                                                                      + ", obtenue " + octet_hexa(sortie.valeurs()[k])});
            return;
        }
}

void comparer_registres(const registres_attendus& r, const machine_acc& machine, std::vector<raison_echec>& raisons)
{
    // A chiffres of 0 marks a flag, written in decimal and called "drapeau"; any other value is
    // the number of hexadecimal digits of a register.
    auto comparer = [&](const char* nom, unsigned attendu, unsigned obtenu, int chiffres) {
        if (attendu == obtenu)
            return;
        auto texte = [chiffres](unsigned v) { return chiffres == 0 ? std::to_string(v) : "$" + hexa(v, chiffres); };
        const String genre = String(chiffres == 0 ? "drapeau " : "registre ") + nom;
        raisons.push_back({genre, genre + " : attendu " + texte(attendu) + ", obtenu " + texte(obtenu)});
    };
    if (r.a)
        comparer("A", *r.a, machine.a(), 2);
    if (r.x)
        comparer("X", *r.x, machine.x(), 4);
    // Each flag's name goes with the address of its expected value and the machine's value. In the
    // loop the first star reaches the optional and the second its content, so a flag the case
    // leaves unset is skipped.
    const std::pair<const char*, std::pair<const std::optional<bool>*, bool>> drapeaux[] = {
        {"N", {&r.n, machine.n()}}, {"Z", {&r.z, machine.z()}}, {"V", {&r.v, machine.v()}}, {"C", {&r.c, machine.c()}}};
    for (const auto& d : drapeaux)
        if (*d.second.first)
            comparer(d.first, **d.second.first ? 1u : 0u, d.second.second ? 1u : 0u, 0);
}

// ---- Records: fields "LONGUEUR:OCTETS", a record "TYPE" then its fields, ended by "\n".

String champ(const String& texte)
{
    // The length in bytes comes first, so the text may hold colons, digits or line feeds without
    // escaping: "abc" gives "3:abc", an empty text "0:".
    return std::to_string(texte.size()) + ":" + texte;
}

// Reads one field at position; false when the text ends before it does.
bool lire_champ(const String& octets, std::size_t& position, String& champ_lu)
{
    std::size_t longueur = 0;
    std::size_t k = position;
    // Twelve digits at most are read, which keeps longueur far from overflowing 64 bits. With a
    // thirteenth, the next character is not the colon and the field is refused.
    while (k < octets.size() && octets[k] >= '0' && octets[k] <= '9' && k - position < 12)
        longueur = longueur * 10 + static_cast<std::size_t>(octets[k++] - '0');
    // The order of the tests matters: k is known to be inside the text before the subtraction,
    // which therefore cannot wrap around. Comparing what remains with longueur also avoids a sum
    // that could overflow.
    if (k == position || k >= octets.size() || octets[k] != ':' || octets.size() - k - 1 < longueur)
        return false;
    champ_lu = octets.substr(k + 1, longueur);
    // The position moves only once the field is whole. For "3:abc" read at 0, k stops at 1, the
    // text starts at 2 and the position becomes 5.
    position = k + 1 + longueur;
    return true;
}

bool lire_nombre_champ(const String& octets, std::size_t& position, uint64_t maximum, uint64_t& valeur)
{
    String texte;
    // A field that is read but refused as a number has already moved the position;
    // decoder_correction then drops the whole record.
    return lire_champ(octets, position, texte) && lire_nombre(texte, maximum, valeur);
}

}  // namespace

// Works on source in place: the mark at the start goes first, then each line is checked, and only
// a source that passes has its end adjusted. On false, probleme is set; remarque is written only
// when blanks were removed.
bool preparer_source(String& source, String& remarque, raison_echec& probleme)
{
    // These three bytes are the UTF-8 byte order mark. A shorter source simply compares as
    // different.
    if (source.compare(0, 3, "\xEF\xBB\xBF") == 0)
        source.erase(0, 3);
    std::size_t debut = 0;
    // The bound includes source.size(), so that a last line without a line feed, or an empty one,
    // is visited too. For "ab\n" the starts are 0 and 3; the next one, 4, ends the loop.
    for (std::size_t numero = 1; debut <= source.size(); ++numero) {
        // On the last line find gives npos, which min turns into the end of the source.
        const std::size_t fin = std::min(source.find('\n', debut), source.size());
        const auto ligne = source.begin() + static_cast<std::ptrdiff_t>(debut);
        // A CR anywhere in the line is refused, even just before the line feed: CR LF endings must
        // have become LF before this call.
        if (std::find(ligne, ligne + static_cast<std::ptrdiff_t>(fin - debut), '\r') != ligne + static_cast<std::ptrdiff_t>(fin - debut)) {
            probleme = {"fins de ligne CR seules", "fins de ligne CR seules (ligne " + std::to_string(numero)
                                                       + ") : enregistrez le source avec des fins de ligne LF ou CR LF"};
            return false;
        }
        // The length is in bytes, without the line feed; a line of exactly longueur_ligne_max
        // bytes passes.
        if (fin - debut > longueur_ligne_max) {
            probleme = {"ligne trop longue", "ligne " + std::to_string(numero) + " trop longue : "
                                                 + std::to_string(fin - debut) + " octets ("
                                                 + std::to_string(longueur_ligne_max) + " au plus)"};
            return false;
        }
        debut = fin + 1;
    }
    bool blancs_retires;
    finir_par_end(source, blancs_retires);
    if (blancs_retires)
        remarque = remarque_blancs_apres_end;
    return true;
}

bool assembler_rendu(const String& source, programme_machine& programme, raison_echec& raison)
{
    // The warnings and the trace are not the grader's: the error alone is said.
    std::ostream perdu(nullptr);
    const programme_assemble assemble = assembler_programme(source, perdu, perdu);
    // Success needs both steps: a program was made, and its machine bytes load into programme
    // without refusal.
    if (assemble.programme && charger_octets_machine(assemble.machine, programme).refus == refus_machine::aucun)
        return true;
    // The assembler's own error comes first. Without one, a program whose bytes were refused gives
    // no message, and a missing program gives the loading message with the submission's name.
    const String message = assemble.erreur ? assemble.erreur->message
                           : assemble.programme ? String()
                                                : message_chargement + String(nom_base_rendu);
    raison = {genre_non_assemble, String(genre_non_assemble) + " : " + texte_affichable(message_sur_une_ligne(message))};
    return false;
}

// The case's ports and the machine's limit, set for its run and taken back after it.
struct cas_en_cours::ports {
    explicit ports(const cas_exercice& cas)
        : entree(cas.entrees)
        // As many values kept as the case expects, when it expects more than the bound: every
        // value expected is compared.
        , sortie(std::max(sorties_gardees_max, cas.sortie.size()))
    {
    }
    entree_liste entree;
    sortie_bornee sortie;
};

cas_en_cours::cas_en_cours(machine_acc& machine, const programme_machine& programme, const cas_exercice& cas)
    : internal_machine(machine), internal_cas(cas), internal_ports(new ports(cas))
{
    // The program goes in before the case's bytes, so that where both cover an address, the case's
    // value is the one the run starts with.
    machine.installer(programme);
    for (const octets_poses& poses : cas.memoire)
        machine.poser_octets(poses.adresse, poses.valeurs.data(), poses.valeurs.size());
    machine.source(&internal_ports->entree);
    machine.puits(&internal_ports->sortie);
    machine.limite(cas.limite);
}

// The machine outlives the case and is used for the next one, so it must drop its pointers to the
// ports before they are destroyed.
cas_en_cours::~cas_en_cours()
{
    internal_machine.source(nullptr);
    internal_machine.puits(nullptr);
}

bool cas_en_cours::avancer(uint64_t pas)
{
    // Once an ending is recorded, further calls run nothing and return true again. A pas of 0 asks
    // for the whole run instead of a slice.
    if (internal_fin == fin_execution::aucune)
        internal_fin = pas == 0 ? internal_machine.executer() : internal_machine.executer_morceau(pas);
    return internal_fin != fin_execution::aucune;
}

resultat_cas cas_en_cours::resultat(const listing_source* listing) const
{
    const machine_acc& machine = internal_machine;
    const cas_exercice& cas = internal_cas;
    resultat_cas resultat;
    resultat.corrige = true;
    comparer_fin(cas, fin_obtenue(internal_fin), resultat.raisons);
    // This bound is separate from the machine's limit: the program may finish normally and still
    // fail here. Exactly pas_max steps are accepted.
    if (cas.pas_max && machine.pas_faits() > *cas.pas_max)
        resultat.raisons.push_back({"plus de " + std::to_string(*cas.pas_max) + " pas",
                                    "plus de " + std::to_string(*cas.pas_max) + " pas : "
                                        + std::to_string(machine.pas_faits())});
    comparer_octets(cas, machine, resultat.raisons);
    comparer_sortie(cas, internal_ports->sortie, resultat.raisons);
    comparer_registres(cas.registres, machine, resultat.raisons);
    for (const remarque& r : machine.remarques()) {
        const String identifiant = identifiant_verification(r.sorte);
        const String texte = texte_remarque(r, listing);
        resultat.remarques.push_back({identifiant, r.adresse, r.octet, texte});
        // Every remark is recorded in the result, but it fails the case only when the case forbids
        // its kind.
        if (std::find(cas.interdits.begin(), cas.interdits.end(), r.sorte) != cas.interdits.end())
            resultat.raisons.push_back({"interdit : " + identifiant, "interdit : " + identifiant + " : " + texte});
    }
    // Success is nothing more than the absence of reasons, so this must stay after the last
    // comparison.
    resultat.reussi = resultat.raisons.empty();
    return resultat;
}

resultat_cas corriger_cas(machine_acc& machine, const programme_machine& programme, const cas_exercice& cas,
                          const listing_source* listing)
{
    cas_en_cours en_cours(machine, programme, cas);
    en_cours.avancer(0);
    return en_cours.resultat(listing);
}

correction_progressive::correction_progressive(const exercice& exercice, const String& source, puits_correction& puits)
    : internal_exercice(exercice), internal_puits(puits), internal_programme(new programme_machine)
{
    // A copy, because preparer_source changes the text it is given.
    String texte = source;
    String remarque;
    raison_echec probleme;
    const bool preparee = preparer_source(texte, remarque, probleme);
    // Sent before the assembly is tried, so the remark is reported even when the source does not
    // assemble.
    if (!remarque.empty())
        puits.remarque(remarque);
    if (!preparee || !assembler_rendu(texte, *internal_programme, probleme)) {
        puits.probleme(probleme);
        // Placed past the last case, so that avancer returns true at once and never reaches the
        // machine, which is not created on this path.
        internal_suivant = exercice.cas.size();
        return;
    }
    internal_machine.reset(new machine_acc);
    internal_machine->verifier(true);
    // The remarks' lines: the source's listing, assembled as the source was.
    internal_listing.reset(new listing_source(assembler_texte(texte)));
}

correction_progressive::~correction_progressive() = default;

// Runs the cases in order within a budget of pas steps, 0 meaning no budget, and returns true once
// none is left. A case cut short stays in internal_en_cours and resumes at the next call. With
// 1000 steps, a first case that takes 300 leaves 700 to the second.
bool correction_progressive::avancer(uint64_t pas)
{
    uint64_t restant = pas;
    while (internal_suivant < internal_exercice.cas.size()) {
        if (!internal_en_cours)
            internal_en_cours.reset(new cas_en_cours(*internal_machine, *internal_programme,
                                                     internal_exercice.cas[internal_suivant]));
        // Read after the case is set up, so that the difference below holds only the steps run by
        // this call.
        const uint64_t avant = internal_machine->pas_faits();
        const bool fini = internal_en_cours->avancer(restant);
        if (!fini)
            return false;
        // Given to the sink while the case still exists, as its result reads the ports. The
        // listing is passed only if its own assembly succeeded.
        internal_puits.cas(internal_suivant,
                           internal_en_cours->resultat(internal_listing->assemble ? internal_listing.get() : nullptr));
        // Must be released before the next case is made: its destructor detaches the machine's
        // ports, and run after the next constructor it would detach the new case's.
        internal_en_cours.reset();
        ++internal_suivant;
        if (pas != 0) {
            // A case that ends at once still costs a step of the slice, so that a slice always
            // ends.
            const uint64_t faits = std::max<uint64_t>(internal_machine->pas_faits() - avant, 1);
            // Returning here also keeps restant at 1 or more for the next case: a 0 would be taken
            // as a run without a budget.
            if (faits >= restant)
                return internal_suivant >= internal_exercice.cas.size();
            restant -= faits;
        }
    }
    return true;
}

void corriger_source(const exercice& exercice, const String& source, puits_correction& puits)
{
    // The temporary lives until the end of the statement, long enough for avancer(0) to run every
    // case.
    correction_progressive(exercice, source, puits).avancer(0);
}

correction_rendu corriger_source(const exercice& exercice, const String& source)
{
    // The results in the correction, as they come.
    class recueil : public puits_correction {
    public:
        explicit recueil(correction_rendu& correction) : internal_correction(correction) {}
        void remarque(const String& remarque) override { internal_correction.remarque = remarque; }
        void probleme(const raison_echec& probleme) override { internal_correction.probleme = probleme; }
        void cas(std::size_t numero, const resultat_cas& resultat) override { internal_correction.cas[numero] = resultat; }

    private:
        correction_rendu& internal_correction;
    };
    correction_rendu correction;
    // Sized beforehand because the sink stores each result by its case number.
    correction.cas.resize(exercice.cas.size());
    recueil puits(correction);
    corriger_source(exercice, source, puits);
    completer_correction(correction);
    return correction;
}

void completer_correction(correction_rendu& correction)
{
    // Cases that no result reached are turned into failures, with the problem of the whole source
    // as their reason, or a general one when there is none. Results already present are left
    // alone.
    for (resultat_cas& resultat : correction.cas)
        if (!resultat.corrige) {
            resultat.corrige = true;
            resultat.reussi = false;
            resultat.raisons = {correction.probleme.texte.empty() ? raison_echec{"cas non corrige", "cas non corrige"}
                                                                  : correction.probleme};
        }
}

uint64_t points_obtenus(const exercice& exercice, const correction_rendu& correction)
{
    uint64_t points = 0;
    // Bounded by both lists, so a correction with fewer results than the exercise has cases simply
    // earns nothing for the rest.
    for (std::size_t k = 0; k < exercice.cas.size() && k < correction.cas.size(); ++k)
        if (correction.cas[k].reussi)
            points += exercice.cas[k].points;
    return points;
}

String coder_fichier(const String& nom_fichier)
{
    return "F" + champ(nom_fichier) + "\n";
}

String coder_remarque(const String& remarque)
{
    return "R" + champ(remarque) + "\n";
}

String coder_probleme(const raison_echec& probleme)
{
    return "P" + champ(probleme.genre) + champ(probleme.texte) + "\n";
}

String coder_cas(std::size_t numero, const resultat_cas& resultat)
{
    // Each list is preceded by its count, which tells the decoder how many fields to read. Case 0
    // passed, without reasons or remarks, gives "C1:01:11:01:0" and a line feed.
    String record = "C" + champ(std::to_string(numero)) + champ(resultat.reussi ? "1" : "0")
                    + champ(std::to_string(resultat.raisons.size()));
    for (const raison_echec& raison : resultat.raisons)
        record += champ(raison.genre) + champ(raison.texte);
    record += champ(std::to_string(resultat.remarques.size()));
    for (const remarque_cas& r : resultat.remarques)
        record += champ(r.identifiant) + champ(std::to_string(r.adresse)) + champ(std::to_string(r.octet))
                  + champ(r.texte);
    return record + "\n";
}

// Reads records until the end, or until the first one that is cut short, malformed or of an
// unknown type, and returns how many were whole. What earlier records put in correction stays, so
// a text that stops midway still gives its complete part.
std::size_t decoder_correction(const String& octets, correction_rendu& correction)
{
    std::size_t position = 0;
    std::size_t records = 0;
    while (position < octets.size()) {
        // The fields are read with k, while position keeps the start of the record until its line
        // feed has been checked.
        std::size_t k = position + 1;
        const char type = octets[position];
        if (type == 'F') {
            String nom_fichier;
            if (!lire_champ(octets, k, nom_fichier) || k >= octets.size() || octets[k] != '\n')
                break;
            correction.fichier = nom_fichier;
        } else if (type == 'R') {
            String remarque;
            if (!lire_champ(octets, k, remarque) || k >= octets.size() || octets[k] != '\n')
                break;
            correction.remarque = remarque;
        } else if (type == 'P') {
            raison_echec probleme;
            if (!lire_champ(octets, k, probleme.genre) || !lire_champ(octets, k, probleme.texte) || k >= octets.size()
                || octets[k] != '\n')
                break;
            correction.probleme = probleme;
        } else if (type == 'C') {
            uint64_t numero, reussi, nombre;
            if (!lire_nombre_champ(octets, k, UINT32_MAX, numero) || !lire_nombre_champ(octets, k, 1, reussi)
                || !lire_nombre_champ(octets, k, UINT32_MAX, nombre))
                break;
            resultat_cas resultat;
            resultat.corrige = true;
            resultat.reussi = reussi == 1;
            bool entier = true;
            // Stopping at the first field that fails means a large count in a short text costs no
            // more turns than the text has fields.
            for (uint64_t r = 0; r < nombre && entier; ++r) {
                raison_echec raison;
                entier = lire_champ(octets, k, raison.genre) && lire_champ(octets, k, raison.texte);
                resultat.raisons.push_back(raison);
            }
            uint64_t remarques = 0;
            entier = entier && lire_nombre_champ(octets, k, UINT32_MAX, remarques);
            for (uint64_t r = 0; r < remarques && entier; ++r) {
                remarque_cas remarque;
                uint64_t adresse = 0, octet = 0;
                // The maximum of 0xFFFF on both numbers makes the casts to 16 bits below lossless.
                entier = lire_champ(octets, k, remarque.identifiant) && lire_nombre_champ(octets, k, 0xFFFF, adresse)
                         && lire_nombre_champ(octets, k, 0xFFFF, octet) && lire_champ(octets, k, remarque.texte);
                remarque.adresse = static_cast<uint16_t>(adresse);
                remarque.octet = static_cast<uint16_t>(octet);
                resultat.remarques.push_back(remarque);
            }
            // A half-read result is dropped here as a whole, including the last entry pushed by
            // the loops above.
            if (!entier || k >= octets.size() || octets[k] != '\n')
                break;
            // The caller must have sized correction.cas: a number beyond it is not stored, though
            // its record still counts as read.
            if (numero < correction.cas.size())
                correction.cas[static_cast<std::size_t>(numero)] = resultat;
        } else {
            break;
        }
        position = k + 1;
        ++records;
    }
    return records;
}
