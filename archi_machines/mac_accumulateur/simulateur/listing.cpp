// listing.cpp — a source assembled in process, line by line.
#include "listing.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "assemblage.h"
#include "desassemblage.h"
#include "nombres_texte.h"

namespace {

// The source line of each line end the scanner gives, in order: a line feed, or a tab,
// which the scanner also takes as a line end without counting a line. Each record of the
// program ends with one, so the k-th record lies on the k-th one's line (its own line
// number, taken after a line feed, is one more, and after a tab the same).
std::vector<int> lignes_des_fins_de_ligne(const String& source)
{
    std::vector<int> lignes;
    int numero = 1;
    for (char caractere : source) {
        if (caractere == '\t')
            lignes.push_back(numero);
        else if (caractere == '\n')
            lignes.push_back(numero++);
    }
    return lignes;
}

}  // namespace

int ligne_a_l_adresse(const carte_lignes& carte, uint16_t adresse)
{
    const auto trouvee = std::lower_bound(carte.begin(), carte.end(), std::make_pair(adresse, -1));
    return trouvee != carte.end() && trouvee->first == adresse ? trouvee->second : -1;
}

listing_source assembler_source(const String& nom_acc)
{
    String source;
    const refus_lecture refus = lire_fichier_texte(nom_acc, source);
    if (refus != refus_lecture::aucun) {
        listing_source listing;
        listing.refus = refus;
        return listing;
    }
    return assembler_texte(source);
}

String texte_refus_source(const listing_source& listing)
{
    if (listing.source_lue)
        return String();
    return texte_refus_ouverture(refus_ouverture(listing.refus), "source introuvable", "c'est un dossier");
}

namespace {

// The listing of the source's text from its assembly in process, the trace and the warnings
// going to those streams; the assembly is left in assemble for what else is made of it.
listing_source lister(const String& source, std::ostream& trace, std::ostream& avertissements, programme_assemble& assemble)
{
    listing_source listing;
    listing.source_lue = true;
    listing.refus = refus_lecture::aucun;
    for (std::size_t debut = 0, numero = 1; debut <= source.size(); ++numero) {
        const std::size_t fin = std::min(source.find('\n', debut), source.size());
        ligne_listing ligne;
        ligne.numero = static_cast<int>(numero);
        ligne.texte = source.substr(debut, fin - debut);
        listing.lignes.push_back(ligne);
        debut = fin + 1;
    }

    assemble = assembler_programme(source, trace, avertissements, [&](const acc_tpen_fichier& programme) {
        // The labels' values, counted as the resolution counts them, before it replaces them.
        int pc = 0;
        for (const acc_tpe_ligne& ligne : programme.sequence()) {
            if (ligne.tpe_ordre() == ordre_etiquette)
                listing.etiquettes.push_back({ligne.adresse(), pc});
            pc = compte_ligne(ligne, pc);
        }
    });
    if (!assemble.programme) {
        listing.erreur = assemble.erreur ? message_sur_une_ligne(assemble.erreur->message) : "ERREUR de syntaxe";
        listing.etiquettes.clear();
        return listing;
    }
    listing.fichier_machine = assemble.machine;
    listing.assemble = true;

    // Each instruction's bytes, in the order of the file, to its source line.
    const std::vector<int> lignes_des_fins = lignes_des_fins_de_ligne(source);
    const String& octets = listing.fichier_machine;
    const uint32_t chargement = lire_entete(octets.data()).adresse_chargement;
    std::size_t place = taille_entete;
    std::size_t rang = 0;
    for (const acc_tpe_ligne& ligne : assemble.programme->sequence()) {
        const int numero = rang < lignes_des_fins.size() ? lignes_des_fins[rang] : ligne.num_ligne() - 1;
        ++rang;
        if (ligne.tpe_ordre() != ordre_instruction)
            continue;
        const std::size_t taille_inst = static_cast<std::size_t>(taille_instruction(ligne.inst()));
        const uint32_t adresse = chargement + static_cast<uint32_t>(place - taille_entete);
        if (numero >= 1 && numero <= static_cast<int>(listing.lignes.size())) {
            ligne_listing& ligne_source = listing.lignes[static_cast<std::size_t>(numero - 1)];
            if (ligne_source.octets.empty())
                ligne_source.adresse = adresse;
            if (adresse < static_cast<uint32_t>(taille_image))
                listing.lignes_par_adresse.emplace_back(static_cast<uint16_t>(adresse), numero - 1);
            ligne_source.octets.insert(ligne_source.octets.end(), octets.begin() + static_cast<std::ptrdiff_t>(place),
                                       octets.begin() + static_cast<std::ptrdiff_t>(place + taille_inst));
        }
        place += taille_inst;
    }
    return listing;
}

}  // namespace

listing_source assembler_texte(const String& source)
{
    // The trace and the warnings are not the listing's.
    std::ostream perdu(nullptr);
    programme_assemble assemble;
    return lister(source, perdu, perdu, assemble);
}

assemblage_liste assembler_avec_listing(const String& source, const String& nom_base)
{
    std::ostringstream trace;
    std::ostringstream avertissements;
    programme_assemble assemble;
    assemblage_liste resultat;
    resultat.listing = lister(source, trace, avertissements, assemble);
    resultat.assemblage = resultat_assemblage_de(assemble, trace.str(), avertissements.str(), nom_base);
    return resultat;
}

bool meme_machine(const listing_source& listing, const programme_machine& programme)
{
    const String& octets = listing.fichier_machine;
    if (!listing.assemble || octets.size() != programme.longueur
        || lire_entete(octets.data()).adresse_chargement != programme.adresse_chargement)
        return false;
    // The bytes the machine holds: those that fall before $FFFF's end.
    for (uint32_t k = 0; k < programme.octets_places; ++k)
        if (static_cast<uint8_t>(octets[taille_entete + k]) != programme.image[programme.adresse_chargement + k])
            return false;
    return true;
}

String marge_listing(const ligne_listing& ligne)
{
    String debut = std::to_string(ligne.numero);
    debut.insert(0, debut.size() < 4 ? 4 - debut.size() : 0, ' ');
    if (!ligne.octets.empty()) {
        debut += " $" + hexa(ligne.adresse, ligne.adresse > 0xFFFF ? 5 : 4) + " ";
        for (uint8_t octet : ligne.octets)
            debut += " " + hexa(octet, 2);
    }
    if (debut.size() < 23)
        debut.resize(23, ' ');
    return debut + "  ";
}

String texte_ligne_listing(const ligne_listing& ligne)
{
    return marge_listing(ligne) + ligne.texte;
}

String texte_listing(const listing_source& listing)
{
    String texte;
    for (const ligne_listing& ligne : listing.lignes)
        texte += texte_ligne_listing(ligne) + "\n";
    texte += "etiquettes :\n";
    for (const etiquette_listing& etiquette : listing.etiquettes)
        texte += "  " + etiquette.nom + " $" + hexa(static_cast<unsigned>(etiquette.valeur), 4) + "\n";
    return texte;
}
