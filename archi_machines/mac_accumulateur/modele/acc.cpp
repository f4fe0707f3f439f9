// acc.cpp — line records, programs, the instruction set, operand decoding, label
// resolution and the machine file.
#include "acc.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "messages.h"

// Row i of the table describes instruction number i.
static constexpr bool table_dans_l_ordre()
{
    for (int i = 0; i < nombre_instructions; ++i)
        if (table_instructions[i].numero != i)
            return false;
    return true;
}
static_assert(table_dans_l_ordre(), "table_instructions is indexed by instruction number");

template <int ligne_instruction::*champ>
static constexpr std::array<int, nombre_instructions> colonne()
{
    std::array<int, nombre_instructions> valeurs{};
    for (int i = 0; i < nombre_instructions; ++i)
        valeurs[static_cast<std::size_t>(i)] = table_instructions[i].*champ;
    return valeurs;
}

const std::array<int, nombre_instructions> internal_code = colonne<&ligne_instruction::code>();
const std::array<int, nombre_instructions> internal_inherent = colonne<&ligne_instruction::inherent>();
const std::array<int, nombre_instructions> internal_immediat = colonne<&ligne_instruction::immediat>();

char fichier[taille_image];

static const char* const message_etiquette = "etiquette ";
static const char* const message_deja_definie = " deja definie!";
static const char* const message_introuvable = " introuvable!";
static const char* const message_directive_inconnue = "WARNING: directive inconnue a la ligne ";
static const char* const message_org_apres_instructions = "WARNING: ORG apres la premiere instruction a la ligne ";


int taille_instruction(int inst)
{
    const ligne_instruction& instruction = table_instructions[inst];
    if (instruction.inherent)
        return 1;
    return instruction.immediat ? 2 : 3;
}

String message_trop_long(int taille)
{
    return "programme trop long : " + unslong2S(static_cast<uint32_t>(taille)) + " octets pour 65535 au plus";
}

String erreur_ligne(int ligne)
{
    return "ERREUR ligne " + unslong2S(static_cast<uint32_t>(ligne));
}

static fin_erreur_source fin_installee = nullptr;

fin_erreur_source installer_fin_erreur_source(fin_erreur_source fin)
{
    const fin_erreur_source precedente = fin_installee;
    fin_installee = fin;
    return precedente;
}

void erreur_fatale(const String& message, int ligne)
{
    if (fin_installee != nullptr)
        fin_installee({message, ligne, 1});
    signaler(std::cerr, message);
    std::exit(1);
}

void echec_scanner(const char* message)
{
    if (fin_installee != nullptr)
        fin_installee({message, 0, 2});
}

// ---- Line record ----------------------------------------------------------------------

acc_tpe_ligne::acc_tpe_ligne(int num_ligne, int tpe_ordre_param, int inst_param, const String& adresse_param)
    : internal_num_ligne(num_ligne), internal_tpe_ordre(tpe_ordre_param), internal_inst(inst_param),
      internal_adresse(adresse_param)
{
}

void acc_tpe_ligne::adresse(int v)
{
    internal_adresse = unslong2S(static_cast<uint32_t>(v));
}

int acc_tpe_ligne::adresse_est_etiquette() const
{
    return !internal_adresse.empty() && internal_adresse.back() == ':';
}

int acc_tpe_ligne::adresse_binaire(int* pindirecte) const
{
    // The marker and the base are read in place: only the number's own text is handed on.
    const bool indirecte = internal_adresse.size() >= 2 && internal_adresse[0] == 'X' && internal_adresse[1] == '+';
    *pindirecte = indirecte ? 1 : 0;
    const std::size_t debut = indirecte ? 2 : 0;
    if (debut >= internal_adresse.size())
        return 0;
    switch (internal_adresse[debut]) {
    case '$': return static_cast<int>(Stouhex(internal_adresse.substr(debut + 1)));
    case '%': return static_cast<int>(Stoubin(internal_adresse.substr(debut + 1)));
    default: return Stol(internal_adresse.substr(debut));
    }
}

bool operator==(const acc_tpe_ligne& a, const acc_tpe_ligne& b)
{
    return a.internal_num_ligne == b.internal_num_ligne && a.internal_tpe_ordre == b.internal_tpe_ordre
        && a.internal_inst == b.internal_inst && a.internal_adresse == b.internal_adresse;
}

bool operator!=(const acc_tpe_ligne& a, const acc_tpe_ligne& b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const acc_tpe_ligne& r)
{
    return os << "ligne " << r.num_ligne() << " TPE ORDRE:" << r.tpe_ordre() << " INST:" << r.inst()
              << " ADRESSE:" << r.adresse() << " ";
}

// ---- Program --------------------------------------------------------------------------

acc_tpen_fichier::acc_tpen_fichier(list_acc_tpe_ligne& sequence_param) : pc(0), internal_sequence(sequence_param)
{
}

acc_tpen_fichier::acc_tpen_fichier(list_acc_tpe_ligne&& sequence_param)
    : pc(0), internal_sequence(std::move(sequence_param))
{
}

acc_tpen_fichier::acc_tpen_fichier(const acc_tpen_fichier& autre) : pc(0), internal_sequence(autre.internal_sequence)
{
}

acc_tpen_fichier& acc_tpen_fichier::operator=(const acc_tpen_fichier& autre)
{
    pc = autre.pc;
    internal_sequence = autre.internal_sequence;
    return *this;
}

bool operator==(const acc_tpen_fichier& a, const acc_tpen_fichier& b)
{
    return a.internal_sequence == b.internal_sequence;
}

bool operator!=(const acc_tpen_fichier& a, const acc_tpen_fichier& b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const acc_tpen_fichier& p)
{
    os << "compteur programme: " << p.pc << '\n' << '(';
    const char* separateur = "";
    for (const acc_tpe_ligne& ligne : p.sequence()) {
        os << separateur << ligne;
        os.flush();
        separateur = ", ";
    }
    os << ')';
    os.flush();
    return os << '\n';
}

int compte_ligne(const acc_tpe_ligne& ligne, int pc)
{
    int indirecte;
    switch (ligne.tpe_ordre()) {
    case ordre_instruction:
        return pc + taille_instruction(ligne.inst());
    case ordre_directive:
        if (ligne.inst() == directive_org)
            return ligne.adresse_binaire(&indirecte);
        std::cerr << message_directive_inconnue << ligne.num_ligne();
        return pc;
    default:
        return pc;
    }
}

// Messages name the source line, one before the record's count.
static String erreur_ligne_source(const acc_tpe_ligne& ligne)
{
    return erreur_ligne(ligne.num_ligne() - 1);
}

namespace {

// The labels of a program and their addresses, found by hashing their names: the cost of
// resolution grows with the program, not with the program times its labels. One array for
// the whole table, sized from the count of definitions (open addressing, at most half
// full), rather than a node per label. The names are those held by the label lines, which
// stay in place while the table lives.
class table_etiquettes {
public:
    explicit table_etiquettes(std::size_t definitions)
    {
        std::size_t taille = 2;
        while (taille < 2 * definitions)
            taille *= 2;
        internal_cases.resize(taille);
        internal_masque = taille - 1;
    }

    // Adds the label with its address; false when it is there already.
    bool ajouter(std::string_view nom, int adresse)
    {
        case_etiquette& place = internal_cases[chercher(nom)];
        if (place.nom != nullptr)
            return false;
        place = {nom.data(), static_cast<uint32_t>(nom.size()), adresse};
        return true;
    }

    // The label's address, or -1 when it is not there.
    int adresse(std::string_view nom) const
    {
        const case_etiquette& place = internal_cases[chercher(nom)];
        return place.nom != nullptr ? place.adresse : -1;
    }

private:
    struct case_etiquette {
        // Null: an empty place (a label's name, with its colon, is never empty).
        const char* nom = nullptr;
        // A name is far shorter than 4 GiB (the scanner stops a token at 16383 characters).
        uint32_t longueur = 0;
        int adresse = 0;
    };

    // The place of the name, or the empty place where it would go.
    std::size_t chercher(std::string_view nom) const
    {
        std::size_t i = std::hash<std::string_view>()(nom) & internal_masque;
        while (internal_cases[i].nom != nullptr && std::string_view(internal_cases[i].nom, internal_cases[i].longueur) != nom)
            i = (i + 1) & internal_masque;
        return i;
    }

    std::vector<case_etiquette> internal_cases;
    std::size_t internal_masque = 0;
};

} // namespace

void acc_tpen_fichier::replace()
{
    std::size_t definitions = 0;
    for (const acc_tpe_ligne& ligne : internal_sequence)
        definitions += ligne.tpe_ordre() == ordre_etiquette;
    table_etiquettes etiquettes(definitions);

    pc = 0;
    for (const acc_tpe_ligne& ligne : internal_sequence) {
        if (ligne.tpe_ordre() == ordre_etiquette) {
            const String& nom = ligne.adresse();
            if (!etiquettes.ajouter(nom, pc))
                erreur_fatale(erreur_ligne_source(ligne) + ": " + message_etiquette + "\"" + nom + "\""
                                  + message_deja_definie,
                              ligne.num_ligne() - 1);
        }
        pc = compte_ligne(ligne, pc);
    }

    pc = 0;
    for (acc_tpe_ligne& ligne : internal_sequence) {
        const int pc_origine = pc;
        pc = compte_ligne(ligne, pc);
        if (ligne.tpe_ordre() != ordre_instruction || !ligne.adresse_est_etiquette())
            continue;
        // A label whose address is -1 (after a negative ORG) cannot be told from a missing one.
        const int nouv_adresse = etiquettes.adresse(ligne.adresse());
        if (nouv_adresse == -1)
            erreur_fatale(erreur_ligne_source(ligne) + " : " + message_etiquette + "\"" + ligne.adresse() + "\""
                              + message_introuvable,
                          ligne.num_ligne() - 1);
        if (ligne.inst() >= premiere_instruction_relative)
            ligne.adresse(static_cast<int>(static_cast<uint32_t>(nouv_adresse) - static_cast<uint32_t>(pc_origine)));
        else
            ligne.adresse(nouv_adresse);
    }
}

void acc_tpen_fichier::avertir_org_apres_instructions(std::ostream& erreurs) const
{
    bool apres_instruction = false;
    for (const acc_tpe_ligne& ligne : internal_sequence) {
        if (ligne.tpe_ordre() == ordre_instruction)
            apres_instruction = true;
        else if (apres_instruction && ligne.tpe_ordre() == ordre_directive && ligne.inst() == directive_org)
            erreurs << message_org_apres_instructions << ligne.num_ligne() - 1 << std::endl;
    }
}

int correspondance_etiquette(const String& adr_chaine, const list_String& lc, const list_int& lv)
{
    int resultat = -1;
    auto valeur = lv.begin();
    for (auto nom = lc.begin(); nom != lc.end() && valeur != lv.end(); ++nom, ++valeur)
        if (*nom == adr_chaine)
            resultat = *valeur;
    return resultat;
}

// ---- Machine file ---------------------------------------------------------------------

int acc_tpen_fichier::taille_machine() const
{
    int taille = taille_entete;
    for (const acc_tpe_ligne& ligne : internal_sequence)
        if (ligne.tpe_ordre() == ordre_instruction)
            taille += taille_instruction(ligne.inst());
    return taille;
}

// Appends a byte to the image unless it would pass the largest machine file.
static void ajoute_octet(int& position, uint32_t octet)
{
    if (position < taille_max_fichier_machine)
        fichier[position++] = static_cast<char>(octet & 0xFF);
}

// Stores a 16-bit value, high byte first, at that position of the image.
static void ecrit_mot(int position, uint32_t valeur)
{
    fichier[position] = static_cast<char>((valeur >> 8) & 0xFF);
    fichier[position + 1] = static_cast<char>(valeur & 0xFF);
}

void acc_tpen_fichier::put_machine(std::ostream& f)
{
    pc = 0;
    bool premiere_instruction = true;
    int position = taille_entete;
    for (const acc_tpe_ligne& ligne : internal_sequence) {
        // Instructions do not move the counter here: only ORG does, until the first instruction.
        if (ligne.tpe_ordre() != ordre_instruction) {
            pc = compte_ligne(ligne, pc);
            continue;
        }
        if (premiere_instruction) {
            premiere_instruction = false;
            ecrit_mot(2, static_cast<uint32_t>(pc));
        }
        const ligne_instruction& instruction = table_instructions[ligne.inst()];
        int mode = mode_inherent;
        uint32_t valeur = 0;
        if (!instruction.inherent) {
            int indirecte = 0;
            valeur = static_cast<uint32_t>(ligne.adresse_binaire(&indirecte));
            mode = instruction.immediat ? mode_immediat : indirecte ? mode_indirect : mode_direct;
        }
        ajoute_octet(position, static_cast<uint32_t>(instruction.code * 4 + mode));
        if (mode == mode_immediat) {
            ajoute_octet(position, valeur);
        } else if (mode != mode_inherent) {
            ajoute_octet(position, valeur >> 8);
            ajoute_octet(position, valeur);
        }
    }
    // A program without instructions loads at the counter of its end.
    if (premiere_instruction)
        ecrit_mot(2, static_cast<uint32_t>(pc));
    ecrit_mot(0, static_cast<uint32_t>(position));
    f.write(fichier, position);
}

unsigned acc_tpen_fichier::read_machine(std::istream& f, char* image)
{
    std::fill(image, image + taille_image, '\0');
    unsigned char entete[taille_entete];
    if (!f.read(reinterpret_cast<char*>(entete), taille_entete))
        return 0;
    const entete_machine lu = lire_entete(entete);
    const long n = static_cast<long>(lu.longueur);
    const long adresse = lu.adresse_chargement;
    unsigned stockes = 0;
    for (long i = 0; i < n - taille_entete; ++i) {
        const int c = f.get();
        if (c == std::char_traits<char>::eof())
            break;
        if (adresse + i >= taille_image)
            break;
        image[adresse + i] = static_cast<char>(c);
        ++stockes;
    }
    return stockes;
}
