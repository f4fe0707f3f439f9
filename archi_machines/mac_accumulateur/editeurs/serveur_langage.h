// serveur_langage.h — the language server of the assembly language (LSP 3.17), without its
// process: a message's body in, the messages to send out (answers and notifications, as JSON
// values); the program (main_lsp.cpp) only moves frames between them and its standard input
// and output, so that every request is tested without a process.
//
// Exact to the assembler: every diagnostic is the in-memory assembly of the document
// (assemblage.h), its message as the assembler writes it (without its last line end), on the
// line it names, over the word at fault (the token where the scanner stood when it stopped,
// or the label the message names); the warnings of ORG as warnings. Words are those of the
// assembler's scanner (jetons.h): labels, mnemonics, numbers, the names a rename accepts. A
// mnemonic's help is the core's (aide_instructions.h), a number's value the assembler's
// reading of it, a label's address the assembler's count of it.
//
// Documents are synchronised by ranges (TextDocumentSyncKind 2): a keystroke sends a few
// bytes, not the document, and costs one assembly of the text held here; whole texts are
// taken as well. Each change of a document is answered by its diagnostics, at once unless
// the caller says that another message is already waiting: then the changes that follow are
// applied first, and the document is assembled once for all of them (an editor that sends
// keystrokes faster than a large document assembles gets the diagnostics of the last one).
// A request on a document always sees its text assembled up to its last change, and the
// diagnostics still due are sent before the answer to shutdown.
//
// Bad input never stops the server: a body that is not JSON (or not UTF-8) gets the parse
// error answer (id null), a message that is no request nor notification the invalid request
// answer, a request before initialize the not-initialized answer, an unknown request the
// method-not-found answer, a request whose parameters are not what its method wants the
// invalid-params answer; a notification that cannot be used is dropped with a line on the
// journal. After shutdown only exit is taken; after exit nothing.
#ifndef SERVEUR_LANGAGE_H
#define SERVEUR_LANGAGE_H

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "document_source.h"

// What one assembly of a document found, kept until its next change.
struct analyse_document {
    struct etiquette {
        std::string nom;  // with its colon
        std::size_t ligne;  // from 0
        int adresse;  // as the assembler counts it
    };
    bool programme_lu = false;  // the grammar read the program up to END (labels below are known)
    std::vector<etiquette> etiquettes;
    bool assemble = false;  // a machine file was made
    std::optional<erreur_source> erreur;
    // When the scanner or the grammar stopped: where the token at fault ends, in the text as
    // assembled (document_source::texte_assembleur).
    bool erreur_au_jeton = false;
    std::size_t fin_jeton = 0;
    std::vector<std::string> avertissements;  // each warning line, without its line end
};

// One assembly of the document's text.
analyse_document analyser_document(const document_source& document);

class serveur_langage {
public:
    // journal: the lines about messages dropped (the standard error in the program).
    explicit serveur_langage(std::ostream& journal);

    // The messages to send in answer to one message's body. suite_en_attente: another message
    // is already there to be read, the diagnostics of changed documents may wait for it.
    std::vector<nlohmann::json> recevoir(std::string_view corps, bool suite_en_attente = false);
    std::vector<nlohmann::json> recevoir_message(const nlohmann::json& message, bool suite_en_attente = false);

    // exit was received: the program ends with statut_sortie() (0 after shutdown, else 1).
    bool termine() const { return internal_termine; }
    int statut_sortie() const { return internal_arrete ? 0 : 1; }

    // Serialisation of a message to send, invalid UTF-8 (a source's byte in a message) replaced.
    static std::string texte(const nlohmann::json& message);

private:
    struct document_ouvert {
        std::unique_ptr<document_source> source;
        long long version = 0;
        analyse_document analyse;
        bool a_analyser = false;  // changed since its analysis
        bool diagnostics_dus = false;  // changed since its diagnostics were sent
    };

    std::vector<nlohmann::json> traiter(const nlohmann::json& message);
    void publier_diagnostics_dus(std::vector<nlohmann::json>& sortie);

    nlohmann::json traiter_requete(const std::string& methode, const nlohmann::json& parametres);
    void traiter_notification(
        const std::string& methode, const nlohmann::json& parametres, std::vector<nlohmann::json>& sortie);
    nlohmann::json diagnostics(const std::string& uri, const document_ouvert& document) const;
    // The document the parameters name (refused when it is not open), assembled up to its last
    // change; trouver leaves it as it is.
    document_ouvert& document(const nlohmann::json& parametres);
    document_ouvert& trouver(const nlohmann::json& parametres);

    nlohmann::json initialiser(const nlohmann::json& parametres);
    nlohmann::json survol(const nlohmann::json& parametres);
    nlohmann::json definition(const nlohmann::json& parametres);
    nlohmann::json references(const nlohmann::json& parametres);
    nlohmann::json preparer_renommage(const nlohmann::json& parametres);
    nlohmann::json renommer(const nlohmann::json& parametres);
    nlohmann::json symboles(const nlohmann::json& parametres);
    nlohmann::json completion(const nlohmann::json& parametres);
    nlohmann::json jetons_semantiques(const nlohmann::json& parametres);
    nlohmann::json formater(const nlohmann::json& parametres);
    nlohmann::json actions(const nlohmann::json& parametres);

    std::ostream& internal_journal;
    encodage_positions internal_encodage = encodage_positions::utf16;
    bool internal_initialise = false;
    bool internal_arrete = false;
    bool internal_termine = false;
    std::map<std::string, document_ouvert> internal_documents;
};

#endif
