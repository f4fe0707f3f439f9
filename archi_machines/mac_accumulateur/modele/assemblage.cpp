// assemblage.cpp — the parse and the steps after it, and the assembly in process.
#include "assemblage.h"

#include <algorithm>
#include <sstream>

#include "flux_texte.h"
#include "noms_fichiers.h"
#include "parse_supl.h"

const char* const message_generation = "generation de ";
const char* const message_chargement = "ERREUR de chargement du fichier : ";
const char* const remarque_blancs_apres_end = "blancs et fins de ligne apres END retires";

namespace {

unsigned long internal_analyses = 0;

bool lettre_de_mot(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

unsigned long analyses_faites()
{
    return internal_analyses;
}

acc_tpen_fichier* analyser(std::istream& source, std::ostream& trace)
{
    ++internal_analyses;
    // The scanner and the parser object serve this parse only.
    accFlexLexer scanner(&source, &trace);
    class_acc_parser parser;
    parser.plexer = &scanner;
    int abandon;
    try {
        abandon = parser.parse(trace);
    } catch (...) {
        // The program made at END is the parser's until the parse returns: a source error
        // read after END, in a program that goes on after its errors, must not leave it behind.
        delete parser.pmodule_parse;
        throw;
    }
    if (abandon != 0) {
        delete parser.pmodule_parse;
        return nullptr;
    }
    return parser.pmodule_parse;
}

String construire_machine(acc_tpen_fichier& programme, std::ostream& avertissements)
{
    // The source assembles all the same, as it always has: the warnings come first, in the
    // order of the lines, before any label error.
    programme.avertir_org_apres_instructions(avertissements);
    programme.replace();
    // The image must fit its 64 KiB buffer and 16-bit length: refused before any file is touched.
    const int taille = programme.taille_machine();
    if (taille > taille_max_fichier_machine)
        erreur_fatale("ERREUR " + message_trop_long(taille));
    std::ostringstream image;
    programme.put_machine(image);
    return image.str();
}

namespace {

[[noreturn]] void lever(const erreur_source& erreur)
{
    throw erreur;
}

}  // namespace

erreurs_en_exception::erreurs_en_exception() : internal_precedente(installer_fin_erreur_source(lever)) {}

erreurs_en_exception::~erreurs_en_exception()
{
    installer_fin_erreur_source(internal_precedente);
}

programme_assemble assembler_programme(const String& source, std::ostream& trace, std::ostream& avertissements,
                                       const std::function<void(const acc_tpen_fichier&)>& avant_resolution)
{
    programme_assemble resultat;
    std::istringstream entree(source);
    try {
        const erreurs_en_exception en_exception;
        resultat.programme.reset(analyser(entree, trace));
        if (resultat.programme) {
            if (avant_resolution)
                avant_resolution(*resultat.programme);
            resultat.machine = construire_machine(*resultat.programme, avertissements);
        }
    } catch (const erreur_source& erreur) {
        resultat.erreur = erreur;
        resultat.programme.reset();
        resultat.machine.clear();
    }
    return resultat;
}

String message_sur_une_ligne(const String& message)
{
    String resultat;
    for (std::size_t debut = 0; debut <= message.size();) {
        const std::size_t fin = std::min(message.find('\n', debut), message.size());
        const std::size_t premier = message.find_first_not_of(" \t\r", debut);
        if (premier < fin) {
            const std::size_t dernier = message.find_last_not_of(" \t\r", fin - 1);
            resultat += (resultat.empty() ? "" : " ") + message.substr(premier, dernier + 1 - premier);
        }
        debut = fin + 1;
    }
    return resultat;
}

resultat_assemblage resultat_assemblage_de(const programme_assemble& assemble, const String& trace,
                                           const String& avertissements, const String& nom_base)
{
    resultat_assemblage resultat;
    String erreurs = avertissements;
    if (assemble.erreur) {
        erreurs += assemble.erreur->message + "\n";
        resultat.statut = assemble.erreur->statut;
        resultat.ligne_erreur = assemble.erreur->ligne;
    } else if (!assemble.programme) {
        erreurs += message_chargement + nom_base + "\n";
    } else {
        resultat.machine = assemble.machine;
        resultat.sortie = message_generation + nom_base + extension_machine + "\n";
    }
    resultat.erreurs = erreurs;
    // The log's line ends as its file holds them.
    resultat.log = texte_crlf(trace);
    return resultat;
}

resultat_assemblage assembler_en_memoire(const String& source, const String& nom_base)
{
    std::ostringstream trace;
    std::ostringstream avertissements;
    const programme_assemble assemble = assembler_programme(source, trace, avertissements);
    return resultat_assemblage_de(assemble, trace.str(), avertissements.str(), nom_base);
}

bool finir_par_end(String& source, bool& blancs_retires)
{
    blancs_retires = false;
    const std::size_t fin = source.find_last_not_of(" \t\n\r");
    if (fin == String::npos || fin < 2)
        return false;
    const String mot = source.substr(fin - 2, 3);
    if ((mot != "END" && mot != "end") || (fin > 2 && lettre_de_mot(source[fin - 3])))
        return false;
    blancs_retires = fin + 1 < source.size();
    source.erase(fin + 1);
    return true;
}

bool finir_par_end(String& source)
{
    bool blancs_retires;
    return finir_par_end(source, blancs_retires);
}
