// desassemblage.cpp — instructions as a source writes them.
#include "desassemblage.h"

#include <iterator>
#include <string>

#include "nombres_texte.h"

// Turns bytes of memory back into source text, in layers. An instruction is fetched with its
// decoding, its text and its bytes are formatted from that one value, and a program is cut into
// successive pieces, which the full listing then writes line by line. The fetch wraps past $FFFF
// as the machine's does, so it knows nothing of where a program ends; the cutting step sets that
// limit and shortens the size of a last instruction that crosses it. The formatting functions rely
// on that size and on the validity flag.
instruction_lue lire_instruction(const uint8_t* memoire, uint16_t adresse)
{
    instruction_lue instruction;
    instruction.adresse = adresse;
    instruction.decode = table_decodage[memoire[adresse]];
    // (Bounded by the array too: the table's sizes are at most its length, which the
    // optimiser cannot see.)
    for (std::size_t k = 0; k < static_cast<std::size_t>(instruction.decode.taille) && k < std::size(instruction.octets); ++k)
        instruction.octets[k] = memoire[static_cast<uint16_t>(adresse + k)];
    return instruction;
}

String texte_instruction(const instruction_lue& instruction)
{
    const octet_decode& d = instruction.decode;
    // Must come before the table is indexed: a byte that is no instruction carries
    // nombre_instructions as its number, which is not a row's number.
    if (!d.valide)
        return String();
    String texte = table_instructions[d.inst].mnemonique;
    switch (d.mode) {
    case mode_inherent:
        return texte;
    case mode_immediat:
        return texte + " $" + hexa(instruction.immediat(), 2);
    default:
        // A branch operand is read as signed 16 bits, so $FFF3 is written -13; other operands stay
        // unsigned addresses in four hexadecimal digits.
        texte += ' ';
        texte += est_branchement(d.inst) ? std::to_string(static_cast<int16_t>(instruction.mot()))
                                         : "$" + hexa(instruction.mot(), 4);
        return d.mode == mode_indirect ? texte + ",X" : texte;
    }
}

// Follows decode.taille, so a cut instruction shows just the bytes that the file holds, although
// lire_instruction filled octets from the memory after them.
String texte_octets(const instruction_lue& instruction)
{
    String texte;
    for (int k = 0; k < instruction.decode.taille; ++k) {
        if (k > 0)
            texte += ' ';
        texte += hexa(instruction.octets[k], 2);
    }
    return texte;
}

// Pads the text with spaces to that width.
static String a_largeur(String texte, std::size_t largeur)
{
    if (texte.size() < largeur)
        texte.append(largeur - texte.size(), ' ');
    return texte;
}

// The pieces cover the placed bytes in order, with no gap or overlap. Each one advances by at
// least 1 byte, since an invalid byte has size 1 and a cut one keeps at least its first byte, so
// the loop ends. A program with no bytes gives an empty list.
std::vector<morceau_programme> decouper_programme(const programme_machine& programme)
{
    std::vector<morceau_programme> morceaux;
    // Kept in 32 bits because the end may be 65536: 2 bytes loaded at $FFFE end at $10000, which
    // 16 bits would turn into 0.
    const uint32_t fin = programme.adresse_chargement + programme.octets_places;
    for (uint32_t adresse = programme.adresse_chargement; adresse < fin;) {
        morceau_programme morceau;
        morceau.instruction = lire_instruction(programme.image.data(), static_cast<uint16_t>(adresse));
        octet_decode& d = morceau.instruction.decode;
        if (!d.valide) {
            morceau.genre = genre_morceau::pas_une_instruction;
        } else if (adresse + static_cast<uint32_t>(d.taille) > fin) {
            // The file ends inside the instruction: only its bytes that are there.
            morceau.genre = genre_morceau::coupee;
            // With an instruction of 3 bytes at $0204 and the end at $0206, 2 bytes remain; the
            // address then lands exactly on the end, which makes this piece the last.
            d.taille = static_cast<int>(fin - adresse);
        }
        adresse += static_cast<uint32_t>(d.taille);
        morceaux.push_back(morceau);
    }
    return morceaux;
}

String cible_branchement(const instruction_lue& instruction)
{
    const octet_decode& d = instruction.decode;
    if (!d.valide || !est_branchement(d.inst) || d.mode != mode_direct)
        return String();
    if (instruction.mot() == 0)
        return "arret si pris";
    // The distance counts from the branch's own address, and the 16-bit cast makes a negative one
    // work: at $0210 with $FFF3 the sum is $10203, cut to $0203.
    return "vers $" + hexa(static_cast<uint16_t>(instruction.adresse + instruction.mot()), 4);
}

String desassembler(const programme_machine& programme)
{
    const uint32_t debut = programme.adresse_chargement;
    // Comments hold only characters the scanner takes in a comment (no '-' among them).
    String texte = "/* " + std::to_string(programme.longueur - taille_entete) + " octets a partir de $"
                   + hexa(debut, 4) + " */\n";
    // Loaded at $FFFE, a file of length 8 has 4 program bytes, of which 2 are placed and 2 are
    // reported here.
    const uint32_t perdus = programme.longueur - taille_entete - programme.octets_places;
    if (perdus > 0)
        texte += "/* " + std::to_string(perdus) + " octets au dela de $FFFF, non charges, ne sont pas montres */\n";
    texte += "        ORG $" + hexa(debut, 4) + "\n";
    for (const morceau_programme& morceau : decouper_programme(programme)) {
        const instruction_lue& instruction = morceau.instruction;
        const String lieu = "$" + hexa(instruction.adresse, 4) + " : ";
        switch (morceau.genre) {
        case genre_morceau::pas_une_instruction:
            texte += "/* " + lieu + hexa(instruction.octets[0], 2) + "  octet qui n'est pas une instruction */\n";
            continue;
        case genre_morceau::coupee:
            texte += "/* " + lieu + texte_octets(instruction) + "  "
                     + table_instructions[instruction.decode.inst].mnemonique + " coupe par la fin du fichier */\n";
            continue;
        case genre_morceau::instruction:
            break;
        }
        String commentaire = lieu + texte_octets(instruction);
        // Written as a comment because no source line makes this instruction, so the text could
        // not be assembled again with it as a statement.
        if (instruction.decode.inst == inst_muli) {
            texte += "/* " + commentaire + "  " + texte_instruction(instruction)
                     + ", immediat qu'aucun source n'ecrit */\n";
            continue;
        }
        const String cible = cible_branchement(instruction);
        if (!cible.empty())
            commentaire += " " + cible;
        // Padding lines the comments up at a fixed column; a text of 16 characters or more would
        // be left as it is.
        texte += "        " + a_largeur(texte_instruction(instruction), 16) + "/* " + commentaire + " */\n";
    }
    return texte + "END";
}
