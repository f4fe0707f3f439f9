// presentation_programme.cpp — the lines of a program as a window or a page shows them.
#include "presentation_programme.h"

#include <utility>

#include "desassemblage.h"
#include "nombres_texte.h"

// Builds the lines shown for a loaded program, either from its source's listing or from a
// disassembly of its bytes. presenter_programme makes that choice, has lignes_source or
// lignes_desassemblage fill the lines, and sets the address map that goes with them. The view
// keeps the listing only when its lines are shown, so a label lookup on a disassembly searches an
// empty one.
String developper_tabulations(const String& texte)
{
    String resultat;
    for (char caractere : texte) {
        // A tab adds from 1 to 8 spaces: at size 3 it adds 5, at size 8 a full 8.
        if (caractere == '\t')
            resultat.append(8 - resultat.size() % 8, ' ');
        else
            resultat += caractere;
    }
    return resultat;
}

std::vector<ligne_programme> lignes_source(const listing_source& listing)
{
    std::vector<ligne_programme> lignes;
    lignes.reserve(listing.lignes.size());
    for (const ligne_listing& source : listing.lignes) {
        ligne_programme ligne;
        // An address past $FFFF would wrap in the cast below, $10002 becoming $0002, and the line
        // would pass for another instruction's.
        ligne.instruction = !source.octets.empty() && source.adresse <= 0xFFFF;
        ligne.adresse = ligne.instruction ? static_cast<uint16_t>(source.adresse) : 0;
        // The margin goes on after the expansion, so its width does not shift the tab stops.
        ligne.texte = marge_listing(source) + developper_tabulations(source.texte);
        lignes.push_back(ligne);
    }
    return lignes;
}

std::vector<ligne_programme> lignes_desassemblage(const programme_machine& programme)
{
    std::vector<ligne_programme> lignes;
    for (const morceau_programme& morceau : decouper_programme(programme)) {
        const instruction_lue& instruction = morceau.instruction;
        ligne_programme ligne;
        // Set for all three kinds of piece, even a byte that is no instruction.
        ligne.instruction = true;
        ligne.adresse = instruction.adresse;
        String octets = texte_octets(instruction);
        // Eight characters hold three bytes, "BB BB BB", so shorter instructions still align.
        octets.resize(8, ' ');
        ligne.texte = "$" + hexa(instruction.adresse, 4) + "  " + octets + "  ";
        switch (morceau.genre) {
        case genre_morceau::pas_une_instruction:
            ligne.texte += "octet qui n'est pas une instruction";
            break;
        case genre_morceau::coupee:
            ligne.texte += String(table_instructions[instruction.decode.inst].mnemonique) + " coupe par la fin du fichier";
            break;
        case genre_morceau::instruction: {
            ligne.texte += texte_instruction(instruction);
            const String cible = cible_branchement(instruction);
            if (!cible.empty())
                ligne.texte += "   " + cible;
            break;
        }
        }
        lignes.push_back(ligne);
    }
    return lignes;
}

bool presentation_programme::etiquette(const String& nom, uint16_t& valeur) const
{
    // back() below needs a name that is not empty.
    if (nom.empty())
        return false;
    const String cherche = nom.back() == ':' ? nom : nom + ":";
    for (const etiquette_listing& connue : listing.etiquettes) {
        if (connue.nom == cherche) {
            valeur = static_cast<uint16_t>(connue.valeur);
            return true;
        }
    }
    return false;
}

presentation_programme presenter_programme(const programme_machine& programme, listing_source listing, const String& nom_source)
{
    presentation_programme vue;
    // meme_machine is asked only about a listing that was read and assembled; the reasons given
    // below follow the same order.
    vue.source = listing.source_lue && listing.assemble && meme_machine(listing, programme);
    if (vue.source) {
        vue.origine = "source " + nom_source;
        vue.lignes = lignes_source(listing);
        vue.carte = listing.lignes_par_adresse;
        // Moved last, since the lines and the map are taken from the listing first.
        vue.listing = std::move(listing);
        return vue;
    }
    vue.origine = "desassemblage : ";
    if (!listing.source_lue)
        vue.origine += nom_source + " : " + texte_refus_source(listing);
    else if (!listing.assemble)
        vue.origine += nom_source + " : " + listing.erreur;
    else
        vue.origine += nom_source + " ne donne pas ce fichier machine";
    vue.lignes = lignes_desassemblage(programme);
    for (std::size_t k = 0; k < vue.lignes.size(); ++k)
        vue.carte.emplace_back(vue.lignes[k].adresse, static_cast<int>(k));
    return vue;
}
