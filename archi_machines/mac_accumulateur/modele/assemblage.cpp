// assemblage.cpp — the parse and the steps after it, and the assembly in process.
#include "assemblage.h"

#include <memory>
#include <sstream>

#include "flux_texte.h"
#include "noms_fichiers.h"
#include "parse_supl.h"

const char* const message_generation = "generation de ";
const char* const message_chargement = "ERREUR de chargement du fichier : ";

acc_tpen_fichier* analyser(std::istream& source, std::ostream& trace)
{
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

resultat_assemblage assembler_en_memoire(const String& source, const String& nom_base)
{
    resultat_assemblage resultat;
    std::istringstream entree(source);
    std::ostringstream trace;
    std::ostringstream erreurs;
    try {
        const erreurs_en_exception en_exception;
        std::unique_ptr<acc_tpen_fichier> programme(analyser(entree, trace));
        if (!programme) {
            erreurs << message_chargement << nom_base << '\n';
        } else {
            resultat.machine = construire_machine(*programme, erreurs);
            resultat.sortie = message_generation + nom_base + extension_machine + "\n";
        }
    } catch (const erreur_source& erreur) {
        erreurs << erreur.message << '\n';
        resultat.statut = erreur.statut;
        resultat.ligne_erreur = erreur.ligne;
        resultat.machine.clear();
    }
    resultat.erreurs = erreurs.str();
    // The log's line ends as its file holds them.
    resultat.log = texte_crlf(trace.str());
    return resultat;
}
