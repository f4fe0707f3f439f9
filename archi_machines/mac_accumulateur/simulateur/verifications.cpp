// verifications.cpp — the checks' maps, their remarks kept once per (check, address), the
// loop found again at the step limit, and each check's text.
#include "verifications.h"

#include <algorithm>
#include <cstring>

#include "decodage.h"
#include "listing.h"
#include "nombres_texte.h"

namespace {

const char* const identifiants[nombre_verifications] = {
    "lecture_non_ecrite", "ecriture_dans_le_code", "hors_du_code",   "milieu_instruction",
    "ecriture_port_entree", "entree_epuisee",      "boucle_sans_fin",
};

// The longest cycle looked for at the limit, and the most steps replayed from the last write
// to the cycle's first pass: beyond, no remark (a loop check never guesses).
const uint64_t plus_long_cycle = uint64_t(1) << 20;
const uint64_t plus_longue_approche = uint64_t(1) << 25;

String adresse_texte(uint16_t adresse)
{
    return "$" + hexa(adresse, 4);
}

// "$0004 (ligne 5)", or "$0004" without the line.
String instruction_texte(uint16_t adresse, const listing_source* listing)
{
    const int ligne = numero_ligne(listing, adresse);
    return adresse_texte(adresse) + (ligne > 0 ? " (ligne " + std::to_string(ligne) + ")" : String());
}

// "l'instruction de la ligne 5" or "une instruction du programme", for the byte at adresse.
String instruction_tenant(uint16_t adresse, const listing_source* listing)
{
    const int ligne = numero_ligne(listing, adresse);
    return ligne > 0 ? "l'instruction de la ligne " + std::to_string(ligne) : String("une instruction du programme");
}

String texte_boucle(const remarque& r, const listing_source* listing)
{
    const int premiere = numero_ligne(listing, r.adresse);
    const int derniere = numero_ligne(listing, r.octet);
    String qui;
    if (premiere > 0 && derniere > 0)
        qui = premiere == derniere ? "la ligne " + std::to_string(premiere) + " se repete"
                                   : "les lignes " + std::to_string(premiere) + " a " + std::to_string(derniere)
                                         + " se repetent";
    else
        qui = r.adresse == r.octet ? "l'instruction en " + adresse_texte(r.adresse) + " se repete"
                                   : "les instructions de " + adresse_texte(r.adresse) + " a "
                                         + adresse_texte(r.octet) + " se repetent";
    return "boucle sans fin : " + qui + " a l'identique depuis le pas " + std::to_string(r.pas);
}

}  // namespace

const char* identifiant_verification(verification sorte)
{
    return identifiants[static_cast<int>(sorte)];
}

bool lire_identifiant_verification(const String& identifiant, verification& sorte)
{
    for (int k = 0; k < nombre_verifications; ++k)
        if (identifiant == identifiants[k]) {
            sorte = static_cast<verification>(k);
            return true;
        }
    return false;
}

verifications::verifications()
    : internal_cartes(new uint8_t[2 * taille_image]()), internal_code(internal_cartes.get()),
      internal_ecrit(internal_cartes.get() + taille_image)
{
}

verifications::verifications(uint8_t* code, uint8_t* ecrit) : internal_code(code), internal_ecrit(ecrit) {}

void verifications::preparer(const programme_machine& programme,
                             const std::vector<std::pair<uint16_t, std::size_t>>& poses,
                             const registres_machine& depart)
{
    std::memset(internal_code, hors_code, taille_image);
    std::memset(internal_ecrit, 0, taille_image);
    const std::size_t debut = programme.adresse_chargement;
    const std::size_t fin = debut + programme.octets_places;
    std::memset(internal_ecrit + debut, 1, fin - debut);
    for (std::size_t a = debut; a < fin;) {
        internal_code[a] = debut_instruction;
        const std::size_t taille = static_cast<std::size_t>(table_decodage[programme.image[a]].taille);
        for (std::size_t k = 1; k < taille && a + k < fin; ++k)
            internal_code[a + k] = dans_instruction;
        a += taille;
    }
    for (const auto& pose : poses)
        std::memset(internal_ecrit + pose.first, 1,
                    std::min<std::size_t>(pose.second, taille_image - static_cast<std::size_t>(pose.first)));
    for (auto& index : internal_index)
        index.reset();
    internal_remarques.clear();
    internal_non_gardees = 0;
    internal_pas_ecriture = 0;
    internal_apres_ecriture = depart;
    internal_apres_connu = true;
    internal_precedent = depart.pc;
}

void verifications::remarquer(verification sorte, uint64_t pas, uint16_t adresse, uint16_t octet)
{
    std::unique_ptr<uint32_t[]>& index = internal_index[static_cast<int>(sorte)];
    if (!index)
        index.reset(new uint32_t[taille_image]());
    uint32_t& place = index[adresse];
    if (place != 0) {
        ++internal_remarques[place - 1].fois;
        return;
    }
    if (internal_remarques.size() >= remarques_gardees) {
        ++internal_non_gardees;
        return;
    }
    internal_remarques.push_back({sorte, pas, adresse, octet, 1});
    place = static_cast<uint32_t>(internal_remarques.size());
}

void verifications::prise_hors_code(uint64_t pas, uint16_t precedent, uint16_t pc)
{
    // Once off the code, the steps that follow there are the same mistake: only the step
    // that left the code remarks (or the run's first).
    if (pas > 1 && internal_code[precedent] != debut_instruction)
        return;
    const verification sorte =
        internal_code[pc] == dans_instruction ? verification::milieu_instruction : verification::hors_du_code;
    remarquer(sorte, pas, pas > 1 ? precedent : pc, pc);
}

void verifications::limite_atteinte(uint64_t pas, const registres_machine& fin, const uint8_t* memoire)
{
    if (!internal_apres_connu || internal_pas_ecriture > pas)
        return;
    // The cycle's length from the final state (Brent): the state that comes back to itself.
    registres_machine lievre = fin, tortue = fin;
    uint64_t puissance = 1, longueur = 0;
    do {
        if (puissance == longueur) {
            tortue = lievre;
            puissance *= 2;
            longueur = 0;
        }
        if (!pas_sans_effet(memoire, lievre) || puissance > plus_long_cycle)
            return;
        ++longueur;
    } while (lievre != tortue);
    // The final state lies on the cycle when it comes back to itself after longueur steps.
    registres_machine r = fin;
    uint16_t plus_basse = r.pc, plus_haute = r.pc;
    for (uint64_t k = 0; k < longueur; ++k) {
        plus_basse = std::min(plus_basse, r.pc);
        plus_haute = std::max(plus_haute, r.pc);
        pas_sans_effet(memoire, r);
    }
    if (r != fin)
        return;
    // The cycle's first pass: from the state after the last write, the first state that the
    // state longueur steps later repeats (every step since the last write was one that
    // changes no memory, so the replay is the run).
    const uint64_t depuis_ecriture = pas - internal_pas_ecriture;
    if (longueur > depuis_ecriture)
        return;
    registres_machine avant = internal_apres_ecriture, apres = internal_apres_ecriture;
    for (uint64_t k = 0; k < longueur; ++k)
        if (!pas_sans_effet(memoire, apres))
            return;
    uint64_t approche = 0;
    while (avant != apres) {
        if (approche + longueur >= depuis_ecriture || approche >= plus_longue_approche)
            return;
        if (!pas_sans_effet(memoire, avant) || !pas_sans_effet(memoire, apres))
            return;
        ++approche;
    }
    // The cycle went round once whole, from the step after internal_pas_ecriture + approche.
    remarquer(verification::boucle_sans_fin, internal_pas_ecriture + approche + 1, plus_basse, plus_haute);
}

int numero_ligne(const listing_source* listing, uint16_t adresse)
{
    if (listing == nullptr)
        return 0;
    for (const ligne_listing& ligne : listing->lignes)
        if (!ligne.octets.empty() && ligne.adresse <= adresse && adresse < ligne.adresse + ligne.octets.size())
            return ligne.numero;
    return 0;
}

String texte_remarque(const remarque& r, const listing_source* listing)
{
    String texte;
    switch (r.sorte) {
    case verification::boucle_sans_fin:
        texte = texte_boucle(r, listing);
        break;
    case verification::hors_du_code:
    case verification::milieu_instruction:
        texte = "pas " + std::to_string(r.pas)
                + (r.pas > 1 ? ", apres " + instruction_texte(r.adresse, listing) : String()) + " : instruction prise en "
                + adresse_texte(r.octet)
                + (r.sorte == verification::hors_du_code
                       ? ", ou le programme n'en a pas (apres sa derniere instruction, ou dans des donnees)"
                       : ", au milieu de " + instruction_tenant(r.octet, listing) + " (un branchement mal dirige ?)");
        break;
    default: {
        texte = "pas " + std::to_string(r.pas) + ", " + instruction_texte(r.adresse, listing) + " : ";
        switch (r.sorte) {
        case verification::lecture_non_ecrite:
            texte += "lecture de l'octet " + adresse_texte(r.octet)
                     + ", que rien n'a ecrit avant (il vaut 0 seulement parce que la memoire part de 0)";
            break;
        case verification::ecriture_dans_le_code:
            texte += "ecriture en " + adresse_texte(r.octet) + ", dans " + instruction_tenant(r.octet, listing)
                     + " : le programme modifie son propre code";
            break;
        case verification::ecriture_port_entree:
            texte += "ecriture sur le port d'entree $FF01, que la machine ignore";
            break;
        default:
            texte += "lecture du port d'entree $FF01 apres la fin de ses valeurs et le 0 qui la suit";
            break;
        }
    }
    }
    if (r.fois > 1)
        texte += " (" + std::to_string(r.fois) + " fois)";
    return texte;
}

String ligne_remarque(const remarque& r, const listing_source* listing)
{
    return String(identifiant_verification(r.sorte)) + " : " + texte_remarque(r, listing);
}
