// acc.cpp — line records, programs, the instruction set, operand decoding, label
// resolution and the machine file.
#include "acc.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "messages.h"

constexpr ligne_instruction table_instructions[nombre_instructions] = {
    // number     mnemonic code inherent immediate
    {inst_load,  "LOAD",  0,  0, 0},
    {inst_loadi, "LOADI", 0,  0, 1},
    {inst_store, "STORE", 1,  0, 0},
    {inst_taxl,  "TAXL",  2,  1, 0},
    {inst_taxh,  "TAXH",  3,  1, 0},
    {inst_txla,  "TXLA",  4,  1, 0},
    {inst_txha,  "TXHA",  5,  1, 0},
    {inst_xaxl,  "XAXL",  6,  1, 0},
    {inst_xaxh,  "XAXH",  7,  1, 0},
    {inst_mul,   "MUL",   8,  0, 0},
    {inst_muli,  "MULI",  8,  0, 1},
    {inst_add,   "ADD",   9,  0, 0},
    {inst_addi,  "ADDI",  9,  0, 1},
    {inst_sub,   "SUB",   10, 0, 0},
    {inst_subi,  "SUBI",  10, 0, 1},
    {inst_cmp,   "CMP",   11, 0, 0},
    {inst_cmpi,  "CMPI",  11, 0, 1},
    {inst_neg,   "NEG",   12, 1, 0},
    {inst_and,   "AND",   13, 0, 0},
    {inst_andi,  "ANDI",  13, 0, 1},
    {inst_or,    "OR",    14, 0, 0},
    {inst_ori,   "ORI",   14, 0, 1},
    {inst_xor,   "XOR",   15, 0, 0},
    {inst_xori,  "XORI",  15, 0, 1},
    {inst_not,   "NOT",   16, 1, 0},
    {inst_asr,   "ASR",   17, 1, 0},
    {inst_lsr,   "LSR",   18, 1, 0},
    {inst_lsl,   "LSL",   19, 1, 0},
    {inst_beq,   "BEQ",   20, 0, 0},
    {inst_bne,   "BNE",   21, 0, 0},
    {inst_blt,   "BLT",   22, 0, 0},
    {inst_ble,   "BLE",   23, 0, 0},
    {inst_bge,   "BGE",   24, 0, 0},
    {inst_bgt,   "BGT",   25, 0, 0},
    {inst_bc,    "BC",    26, 0, 0},
    {inst_bnc,   "BNC",   27, 0, 0},
    {inst_bv,    "BV",    28, 0, 0},
    {inst_bnv,   "BNV",   29, 0, 0},
    {inst_b,     "B",     30, 0, 0},
    {inst_nop,   "NOP",   31, 1, 0},
};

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

// Addressing modes, in the low two bits of an instruction's first byte.
enum { mode_inherent = 0, mode_immediat = 1, mode_direct = 2, mode_indirect = 3 };
// Start of the instructions in the image, behind the length and the load address.
const int taille_entete = 4;

int taille_instruction(int inst)
{
    const ligne_instruction& instruction = table_instructions[inst];
    if (instruction.inherent)
        return 1;
    return instruction.immediat ? 2 : 3;
}

String erreur_ligne(int ligne)
{
    return "ERREUR ligne " + unslong2S(static_cast<uint32_t>(ligne));
}

void erreur_fatale(const String& message)
{
    signaler(std::cerr, message);
    std::exit(1);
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
    *pindirecte = 0;
    String texte = internal_adresse;
    if (texte.size() >= 2 && texte[0] == 'X' && texte[1] == '+') {
        *pindirecte = 1;
        texte = my_after(texte, 2);
    }
    if (texte.empty())
        return 0;
    if (texte[0] == '$')
        return static_cast<int>(Stouhex(my_after(texte, 1)));
    if (texte[0] == '%')
        return static_cast<int>(Stoubin(my_after(texte, 1)));
    return Stol(texte);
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

// The program counter after one line: instructions take their size, ORG sets the counter.
static int compte_ligne(const acc_tpe_ligne& ligne, int pc)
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

void acc_tpen_fichier::replace()
{
    // Each label and its address, found by hashing its name: the cost of resolution grows
    // with the program, not with the program times its labels. The keys are the names held
    // by the label lines themselves, which stay in place while the map lives; its nodes come
    // from the reserve of the line lists.
    std::size_t definitions = 0;
    for (const acc_tpe_ligne& ligne : internal_sequence)
        definitions += ligne.tpe_ordre() == ordre_etiquette;
    std::unordered_map<std::string_view, int, std::hash<std::string_view>, std::equal_to<std::string_view>,
                       allocateur_noeuds<std::pair<const std::string_view, int>>>
        etiquettes;
    etiquettes.reserve(definitions);

    pc = 0;
    for (const acc_tpe_ligne& ligne : internal_sequence) {
        if (ligne.tpe_ordre() == ordre_etiquette) {
            const String& nom = ligne.adresse();
            if (!etiquettes.emplace(nom, pc).second)
                erreur_fatale(erreur_ligne_source(ligne) + ": " + message_etiquette + "\"" + nom + "\""
                              + message_deja_definie);
        }
        pc = compte_ligne(ligne, pc);
    }

    pc = 0;
    for (acc_tpe_ligne& ligne : internal_sequence) {
        const int pc_origine = pc;
        pc = compte_ligne(ligne, pc);
        if (ligne.tpe_ordre() != ordre_instruction || !ligne.adresse_est_etiquette())
            continue;
        const auto trouvee = etiquettes.find(ligne.adresse());
        // A label whose address is -1 (after a negative ORG) cannot be told from a missing one.
        const int nouv_adresse = trouvee == etiquettes.end() ? -1 : trouvee->second;
        if (nouv_adresse == -1)
            erreur_fatale(erreur_ligne_source(ligne) + " : " + message_etiquette + "\"" + ligne.adresse() + "\""
                          + message_introuvable);
        if (ligne.inst() >= premiere_instruction_relative)
            ligne.adresse(static_cast<int>(static_cast<uint32_t>(nouv_adresse) - static_cast<uint32_t>(pc_origine)));
        else
            ligne.adresse(nouv_adresse);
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
    const long n = entete[0] * 256L + entete[1];
    const long adresse = entete[2] * 256L + entete[3];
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
