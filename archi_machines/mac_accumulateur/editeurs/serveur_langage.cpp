// serveur_langage.cpp — the language server: documents assembled in memory, the requests on their words.
#include "serveur_langage.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "aide_instructions.h"
#include "assemblage.h"
#include "lex_acc.h"
#include "nombres_texte.h"

using nlohmann::json;

namespace {

// The protocol's error codes.
constexpr int erreur_analyse_json = -32700;
constexpr int requete_invalide = -32600;
constexpr int methode_inconnue = -32601;
constexpr int parametres_invalides = -32602;
// Answers a request other than initialize that comes too early; a notification in the same case
// gets a journal line instead.
constexpr int non_initialise = -32002;
// For a rename whose parameters are well formed but whose place or new name cannot be used.
constexpr int requete_echouee = -32803;

// A request that cannot be answered: its error answer.
struct refus_requete {
    // Thrown by the handlers and caught in traiter, which answers a request with the code and the
    // message; for a notification the code is dropped and the message goes to the journal.
    int code;
    std::string message;
};

// The columns of the examples: an instruction (or ORG) at 8, its comment at 24; a label and
// END at 0.
constexpr std::size_t colonne_instruction = 8;
constexpr std::size_t colonne_commentaire = 24;

// The semantic tokens' legend: the order of these names is the number sent.
enum type_semantique {
    // Each value is an index into types_semantiques: sem_nombre is 3, the place of "number".
    // Moving a name in one list means moving it in the other.
    sem_instruction,
    sem_directive,
    sem_registre,
    sem_nombre,
    sem_etiquette,
    sem_virgule,
    sem_commentaire
};
const char* const types_semantiques[] = {"keyword", "macro", "variable", "number", "function", "operator", "comment"};
// Sent as bits, the first name being bit 0, which is why jetons_semantiques writes 1 for a
// definition.
const char* const modificateurs_semantiques[] = {"declaration"};
// The type of each kind of the scanner's words, in genre_jeton's order; -1: none sent (a tab,
// a character refused).
const int type_de_genre[] = {sem_instruction, sem_registre, sem_directive,   sem_nombre, sem_etiquette,
                             sem_virgule,     -1,           sem_commentaire, -1};
// Stops the build when the table's length no longer matches the kinds, invalide being taken as the
// last of them. It checks the count, not the order, which has to be kept by hand.
static_assert(sizeof type_de_genre / sizeof type_de_genre[0] == static_cast<std::size_t>(genre_jeton::invalide) + 1,
              "a type for each kind of word");

// The protocol's own numbers for a symbol's or a completion item's kind; the editor picks its icon
// from them.
constexpr int symbole_fonction = 12;
constexpr int completion_mot_cle = 14;
constexpr int completion_reference = 18;

// The scanner's columns are bytes while the editor counts in the agreed encoding, so a column must
// pass through caractere before it is sent.
json position_json(const document_source& document, std::size_t ligne, std::size_t colonne)
{
    return {{"line", ligne}, {"character", document.caractere(ligne, colonne)}};
}

// A range within one line, from byte columns. The overload below takes two offsets of the whole
// text instead and may span lines; the number of arguments alone tells them apart.
json plage_json(const document_source& document, std::size_t ligne, std::size_t debut, std::size_t fin)
{
    return {{"start", position_json(document, ligne, debut)}, {"end", position_json(document, ligne, fin)}};
}

json plage_json(const document_source& document, std::size_t de, std::size_t a)
{
    const position_editeur debut = document.position(de);
    const position_editeur fin = document.position(a);
    return {{"start", {{"line", debut.ligne}, {"character", debut.caractere}}},
        {"end", {{"line", fin.ligne}, {"character", fin.caractere}}}};
}

// A missing or mistyped field throws a json exception, which traiter turns into an error answer,
// or a journal line for a notification.
position_editeur position_de(const json& position)
{
    return {position.at("line").get<std::size_t>(), position.at("character").get<std::size_t>()};
}

std::string texte_jeton(const document_source& document, std::size_t ligne, const jeton_ligne& jeton)
{
    return std::string(document.ligne(ligne).substr(jeton.debut, jeton.longueur));
}

// A label token defines its label when it opens its statement (the line's start or a tab
// before it, comments aside); otherwise it is an operand.
std::vector<bool> definitions_de(const std::vector<jeton_ligne>& jetons)
{
    // In a line holding a label, a tab, an instruction and a label operand, the first label is
    // marked; the tab opens a new statement, the instruction closes that opening, and the second
    // label stays an operand.
    std::vector<bool> definit(jetons.size(), false);
    bool debut_instruction = true;
    for (std::size_t i = 0; i < jetons.size(); ++i) {
        // Skipped before the flag is touched, so a comment neither opens a statement nor ends its
        // opening.
        if (jetons[i].genre == genre_jeton::commentaire)
            continue;
        definit[i] = debut_instruction && jetons[i].genre == genre_jeton::etiquette;
        debut_instruction = jetons[i].genre == genre_jeton::separateur;
    }
    return definit;
}

struct occurrence {
    std::size_t ligne;
    jeton_ligne jeton;
    bool definition;
};

// Every label token of that name, in the document's order.
std::vector<occurrence> occurrences(const document_source& document, const std::string& nom)
{
    std::vector<occurrence> trouvees;
    for (std::size_t ligne = 0; ligne < document.nombre_lignes(); ++ligne) {
        const std::string_view texte = document.ligne(ligne);
        // A cheap search that spares cutting the line into words. It lets through a line where the
        // name is just the tail of a longer label; the comparison of whole words below rejects
        // that one.
        if (texte.find(nom) == std::string_view::npos)
            continue;
        const std::vector<jeton_ligne> jetons = document.jetons(ligne);
        const std::vector<bool> definit = definitions_de(jetons);
        for (std::size_t i = 0; i < jetons.size(); ++i)
            if (jetons[i].genre == genre_jeton::etiquette && texte.substr(jetons[i].debut, jetons[i].longueur) == nom)
                trouvees.push_back({ligne, jetons[i], definit[i]});
    }
    return trouvees;
}

// Every label defined, in the document's order.
std::vector<occurrence> definitions(const document_source& document)
{
    std::vector<occurrence> trouvees;
    for (std::size_t ligne = 0; ligne < document.nombre_lignes(); ++ligne) {
        // A label's word carries its colon, so a line without one cannot define any.
        if (document.ligne(ligne).find(':') == std::string_view::npos)
            continue;
        const std::vector<jeton_ligne> jetons = document.jetons(ligne);
        const std::vector<bool> definit = definitions_de(jetons);
        for (std::size_t i = 0; i < jetons.size(); ++i)
            if (definit[i])
                trouvees.push_back({ligne, jetons[i], true});
    }
    return trouvees;
}

// The word under the editor's position: the token holding it, else the one ending there.
std::optional<jeton_ligne> jeton_a(const document_source& document, const position_editeur& position)
{
    // Must come first: debut_ligne reads its table without checking the index.
    if (position.ligne >= document.nombre_lignes())
        return std::nullopt;
    const std::size_t colonne = document.decalage(position) - document.debut_ligne(position.ligne);
    const std::vector<jeton_ligne> jetons = document.jetons(position.ligne);
    std::optional<jeton_ligne> finissant;
    for (const jeton_ligne& jeton : jetons) {
        // The end is excluded here, so between two touching words, 0 to 4 and 4 to 5, column 4
        // gives the second.
        if (colonne >= jeton.debut && colonne < jeton.debut + jeton.longueur)
            return jeton;
        // A cursor just after a word, as when typing has stopped there, still finds it, provided
        // that no other word starts at that column.
        if (colonne == jeton.debut + jeton.longueur)
            finissant = jeton;
    }
    return finissant;
}

std::string hexadecimal(unsigned valeur, int chiffres)
{
    return "$" + hexa(valeur, chiffres);
}

// Highest bit first and with leading zeros: binaire(5, 8) gives %00000101.
std::string binaire(unsigned valeur, int bits)
{
    std::string texte = "%";
    for (int bit = bits - 1; bit >= 0; --bit)
        texte += ((valeur >> bit) & 1u) ? '1' : '0';
    return texte;
}

// The assembler's message without the line ends after it.
std::string message_diagnostic(const std::string& message)
{
    std::string texte = message;
    while (!texte.empty() && (texte.back() == '\n' || texte.back() == '\r'))
        texte.pop_back();
    return texte;
}

struct plage_octets {
    std::size_t ligne;
    std::size_t debut;  // columns in bytes
    std::size_t fin;
};

// Where the error of the analysis lies: the token at fault on the line the message names
// (the line's start when that token is the line end before it), or the label the message
// names on its line; the document's start for an error of no line.
plage_octets plage_erreur(const document_source& document, const analyse_document& analyse)
{
    // The caller must have checked that there is an error; it is read here without a test.
    const erreur_source& erreur = *analyse.erreur;
    // A document has at least one line, even when its text is empty, so this does not go below
    // zero.
    const std::size_t derniere = document.nombre_lignes() - 1;
    if (analyse.erreur_au_jeton) {
        // fin_jeton counts in the text without the CR of its CR LF pairs. Line and column are the
        // same in the editor's text, the plain offset is not, so the conversion goes through them.
        const auto [ligne, colonne] = document.ligne_colonne_assembleur(analyse.fin_jeton);
        // The message's line is brought back to the last one when it lies past the end; a message
        // without a line leaves the token's own.
        const std::size_t ligne_nommee
            = erreur.ligne > 0 ? std::min(static_cast<std::size_t>(erreur.ligne) - 1, derniere) : ligne;
        if (ligne != ligne_nommee)
            return {ligne_nommee, 0, 0};
        // The token that ends there, if the message names it (at the end of the input the token
        // at fault is the end itself, and the last word read is not named).
        for (const jeton_ligne& jeton : document.jetons(ligne))
            if (jeton.debut + jeton.longueur == colonne) {
                // The word is looked for in the two forms a message can name it: between quotes,
                // or after a colon and a space at the end of a line.
                const std::string mot = texte_jeton(document, ligne, jeton);
                if (erreur.message.find("\"" + mot + "\"") != std::string::npos
                    || erreur.message.find(": " + mot + "\n") != std::string::npos) {
                    // A refused byte that begins a character of several bytes: the whole character.
                    const std::string_view texte = document.ligne(ligne);
                    // Without this the range would end in the middle of a character, which a count
                    // in UTF-16 units cannot express.
                    std::size_t fin = colonne;
                    while (fin < texte.size() && (static_cast<unsigned char>(texte[fin]) & 0xC0) == 0x80)
                        ++fin;
                    return {ligne, jeton.debut, fin};
                }
            }
        // No word is named, so the range is empty and marks the point where reading stopped.
        return {ligne, colonne, colonne};
    }
    if (erreur.ligne <= 0)
        return {0, 0, 0};
    // From here the error was found after the program was read, so no token position exists and
    // the message's line is the only guide.
    const std::size_t ligne = std::min(static_cast<std::size_t>(erreur.ligne) - 1, derniere);
    for (const jeton_ligne& jeton : document.jetons(ligne))
        if (jeton.genre == genre_jeton::etiquette
            && erreur.message.find("\"" + texte_jeton(document, ligne, jeton) + "\"") != std::string::npos)
            return {ligne, jeton.debut, jeton.debut + jeton.longueur};
    // No label of the line is named in the message: the line is marked from end to end.
    return {ligne, 0, document.ligne(ligne).size()};
}

// The line a warning names: the number at its end, counted from 1.
std::size_t ligne_avertissement(const std::string& avertissement)
{
    // Walks back over the last digits: a warning ending in "12" gives 12. Without a digit at its
    // end it gives 0, which diagnostics takes as no line.
    std::size_t debut = avertissement.size();
    while (debut > 0 && avertissement[debut - 1] >= '0' && avertissement[debut - 1] <= '9')
        --debut;
    if (debut == avertissement.size())
        return 0;
    return static_cast<std::size_t>(std::stoul(avertissement.substr(debut)));
}

// ---- Formatting --------------------------------------------------------------------------

std::string rembourre(std::string texte, std::size_t colonne)
{
    // Only lengthens: a text already past the column is returned as it is, never cut.
    if (texte.size() < colonne)
        texte.resize(colonne, ' ');
    return texte;
}

// A line put in the examples' columns, or the line as it is when its words are not one of
// the shapes below (a tab between statements, a refused character, a comment between words,
// an operand the grammar would not read): the words themselves are never changed, only the
// blanks between them.
std::string mise_en_colonnes(std::string_view ligne, const std::vector<jeton_ligne>& jetons)
{
    // Pointers into jetons, in the line's order and without the comment; they hold as long as the
    // caller's list does.
    std::vector<const jeton_ligne*> code;
    const jeton_ligne* commentaire = nullptr;
    for (const jeton_ligne& jeton : jetons) {
        // Also met when a word follows a comment: the comment closes the line for this layout, so
        // anything after it leaves the line untouched.
        if (jeton.genre == genre_jeton::invalide || jeton.genre == genre_jeton::separateur || commentaire != nullptr)
            return std::string(ligne);
        if (jeton.genre == genre_jeton::commentaire) {
            commentaire = &jeton;
        } else {
            code.push_back(&jeton);
        }
    }
    const auto mot = [&](const jeton_ligne* jeton) { return std::string(ligne.substr(jeton->debut, jeton->longueur)); };
    std::string texte;
    if (code.empty()) {
        // A line of blanks alone becomes empty; its line end is put back by texte_en_colonnes.
        if (commentaire == nullptr)
            return {};
        // A comment alone keeps its indentation; what is cut is the blanks after it.
        return std::string(ligne.substr(0, commentaire->debut + commentaire->longueur));
    }
    const genre_jeton premier = code[0]->genre;
    const bool est_end = premier == genre_jeton::directive && (mot(code[0]) == "END" || mot(code[0]) == "end");
    if (premier == genre_jeton::etiquette || est_end) {
        // A label or END goes to column 0, and only when it is the one word of code on its line.
        if (code.size() != 1)
            return std::string(ligne);
        texte = mot(code[0]);
    } else if (premier == genre_jeton::instruction || premier == genre_jeton::directive) {
        std::string operande;
        const std::size_t n = code.size() - 1;
        const auto genre = [&](std::size_t i) { return code[i]->genre; };
        // The operand shapes accepted: none, one number or label, or a number, a comma and a
        // register. Another shape leaves the line as written instead of guessing where its blanks
        // matter.
        const bool forme_lue = n == 0
            || (n == 1 && (genre(1) == genre_jeton::nombre || genre(1) == genre_jeton::etiquette))
            || (n == 3 && genre(1) == genre_jeton::nombre && genre(2) == genre_jeton::virgule
                && genre(3) == genre_jeton::registre);
        if (!forme_lue)
            return std::string(ligne);
        // The operand's words are joined without blanks, so a number, a comma and a register
        // written apart come out as one block.
        for (std::size_t i = 1; i < code.size(); ++i)
            operande += mot(code[i]);
        // A four-letter instruction with a three-character operand takes 8 + 4 + 1 + 3 = 16
        // columns, which leaves room before the comment's column.
        texte = std::string(colonne_instruction, ' ') + mot(code[0]) + (operande.empty() ? "" : " " + operande);
    } else {
        return std::string(ligne);
    }
    // The blank is added before padding, so a comment is separated from its code even when the
    // code already runs past column 24.
    if (commentaire != nullptr)
        texte = rembourre(texte + " ", colonne_commentaire) + mot(commentaire);
    return texte;
}

// The document with its lines put in columns (its line ends kept).
std::string texte_en_colonnes(const document_source& document)
{
    std::string texte;
    texte.reserve(document.texte().size() + document.texte().size() / 4);
    for (std::size_t i = 0; i < document.nombre_lignes(); ++i) {
        const std::string_view ligne = document.ligne(i);
        texte += mise_en_colonnes(ligne, document.jetons(i));
        // What lies between the end of the line's text and the next start is its line end, CR LF
        // or LF, or nothing on the last line. Copying it as it is keeps the number of lines, on
        // which formater relies to compare line by line.
        const std::size_t fin_ligne = document.debut_ligne(i) + ligne.size();
        const std::size_t suivante
            = i + 1 < document.nombre_lignes() ? document.debut_ligne(i + 1) : document.texte().size();
        texte.append(document.texte(), fin_ligne, suivante - fin_ligne);
    }
    return texte;
}

bool lettre_de_nom(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Where the END that ends the text ends, blanks after it left out (0 when it does not end by END).
std::size_t fin_du_end(std::string texte)
{
    // Works on its own copy because finir_par_end cuts the blanks off the text it is given; the
    // size left is then the offset just after END.
    return finir_par_end(texte) ? texte.size() : 0;
}

json modification(const document_source& document, std::size_t de, std::size_t a, const std::string& texte)
{
    // One edit for the editor: equal offsets insert the text, and an empty text removes the range.
    // The offsets are those of the document's own text, not of texte_assembleur().
    return {{"range", plage_json(document, de, a)}, {"newText", texte}};
}

}  // namespace

// ---- Analysis ------------------------------------------------------------------------------

analyse_document analyser_document(const document_source& document)
{
    analyse_document analyse;
    // The trace is not wanted: a stream without buffer takes it and drops it.
    std::ostream sans_trace(nullptr);
    std::ostringstream avertissements;
    // The scanner's counter is read before and after the assembly, and the difference gives the
    // bytes read for this document, whatever the counter held at the start.
    const long depart = acccolonne;
    const programme_assemble assemble = assembler_programme(
        document.texte_assembleur(), sans_trace, avertissements, [&analyse](const acc_tpen_fichier& programme) {
            // Called once the program has been read, so an error with this flag still false came
            // from the reading itself, and one with it true from a later step.
            analyse.programme_lu = true;
            int pc = 0;
            // Walks the records with a running count: a label takes the count reached so far. The
            // label of the first source line has record number 2, so index 0; the max keeps a
            // lower number from turning into a huge index in the cast.
            for (const acc_tpe_ligne& ligne : programme.sequence()) {
                // A record's number is the source line plus one, counted from 1.
                if (ligne.tpe_ordre() == ordre_etiquette)
                    analyse.etiquettes.push_back(
                        {ligne.adresse(), static_cast<std::size_t>(std::max(ligne.num_ligne() - 2, 0)), pc});
                pc = compte_ligne(ligne, pc);
            }
        });
    // No machine code means that the program was not assembled.
    analyse.assemble = !assemble.machine.empty();
    analyse.erreur = assemble.erreur;
    if (assemble.erreur && !analyse.programme_lu) {
        analyse.erreur_au_jeton = true;
        // Kept within the text, since the line search and the actions use it as an offset there.
        analyse.fin_jeton = std::min(static_cast<std::size_t>(acccolonne - depart), document.texte_assembleur().size());
    }
    // The assembler writes its warnings as text; each line that is not empty becomes one entry,
    // which diagnostics later places by its final number.
    std::istringstream lignes(avertissements.str());
    for (std::string ligne; std::getline(lignes, ligne);)
        if (!ligne.empty())
            analyse.avertissements.push_back(ligne);
    return analyse;
}

// ---- Messages ------------------------------------------------------------------------------

serveur_langage::serveur_langage(std::ostream& journal)
    : internal_journal(journal)
{
}

// Bytes that are not UTF-8 are replaced instead of making dump throw: a message can quote a byte
// that the scanner refused.
std::string serveur_langage::texte(const json& message)
{
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Parses without exceptions, answers an unreadable body itself and leaves the rest to
// recevoir_message. suite_en_attente says that another message is already waiting, in which case
// the diagnostics due stay due.
std::vector<json> serveur_langage::recevoir(std::string_view corps, bool suite_en_attente)
{
    json message = json::parse(corps.begin(), corps.end(), nullptr, false);
    if (message.is_discarded()) {
        internal_journal << "message illisible : ce n'est pas du JSON en UTF-8" << std::endl;
        // The id is null, as a body that cannot be read has none to give back.
        std::vector<json> sortie = {json {{"jsonrpc", "2.0"}, {"id", nullptr},
            {"error", {{"code", erreur_analyse_json}, {"message", "message illisible : pas du JSON en UTF-8"}}}}};
        // An unreadable message may end a burst of changes, so the diagnostics they left due must
        // still go out here.
        if (!suite_en_attente)
            publier_diagnostics_dus(sortie);
        return sortie;
    }
    return recevoir_message(message, suite_en_attente);
}

std::vector<json> serveur_langage::recevoir_message(const json& message, bool suite_en_attente)
{
    // The message is handled before the diagnostics are published, so three changes in a row, the
    // first two with another message waiting, cost one analysis and one publication instead of
    // three.
    std::vector<json> sortie = traiter(message);
    if (!suite_en_attente)
        publier_diagnostics_dus(sortie);
    return sortie;
}

void serveur_langage::publier_diagnostics_dus(std::vector<json>& sortie)
{
    // After exit nothing more is sent, even when diagnostics are due.
    if (internal_termine)
        return;
    for (auto& [uri, ouvert] : internal_documents) {
        if (!ouvert.diagnostics_dus)
            continue;
        // A request between the change and this point may have analysed the text already, through
        // document(); the result is then used again.
        if (ouvert.a_analyser) {
            ouvert.analyse = analyser_document(*ouvert.source);
            ouvert.a_analyser = false;
        }
        sortie.push_back(diagnostics(uri, ouvert));
        ouvert.diagnostics_dus = false;
    }
}

// Sorts a message before acting on it: an answer is ignored, something without a method or with an
// id of the wrong type is refused, a message without an id is a notification, and the others are
// requests. A request gets one answer, success or error; a notification gets none.
std::vector<json> serveur_langage::traiter(const json& message)
{
    std::vector<json> sortie;
    if (internal_termine)
        return sortie;
    const auto erreur = [&sortie](const json& id, int code, const std::string& texte_erreur) {
        sortie.push_back({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", texte_erreur}}}});
    };
    const bool objet = message.is_object();
    const bool a_methode = objet && message.contains("method") && message["method"].is_string();
    // An id is a text or a whole number; null or 1.5 is refused below instead of passing for a
    // notification.
    const bool a_id
        = objet && message.contains("id") && (message["id"].is_string() || message["id"].is_number_integer());
    if (!a_methode) {
        // An answer from the client (the server sends no request) or something that is no message.
        if (objet && message.contains("id") && (message.contains("result") || message.contains("error")))
            return sortie;
        internal_journal << "message refuse : ni requete ni notification" << std::endl;
        erreur(a_id ? message["id"] : json(nullptr), requete_invalide, "ni requete ni notification");
        return sortie;
    }
    if (objet && message.contains("id") && !a_id) {
        erreur(nullptr, requete_invalide, "identifiant de requete ni nombre entier ni texte");
        return sortie;
    }
    const std::string methode = message["method"].get<std::string>();
    // Absent parameters become an empty object, so a handler that needs a field fails with a json
    // exception like any other missing field.
    const json parametres = message.contains("params") ? message["params"] : json::object();
    // A notification has no answer in the protocol, so its failures end in the journal and the
    // server goes on with the next message.
    if (!a_id) {
        try {
            traiter_notification(methode, parametres, sortie);
        } catch (const json::exception& e) {
            internal_journal << "notification " << methode << " ignoree : parametres invalides (" << e.what() << ")"
                             << std::endl;
        } catch (const refus_requete& refus) {
            internal_journal << "notification " << methode << " ignoree : " << refus.message << std::endl;
        }
        return sortie;
    }
    const json id = message["id"];
    if (!internal_initialise && methode != "initialize") {
        erreur(id, non_initialise, "requete " + methode + " avant initialize");
        return sortie;
    }
    // Covers a second shutdown too: from here exit alone has an effect.
    if (internal_arrete) {
        erreur(id, requete_invalide, "requete " + methode + " apres shutdown");
        return sortie;
    }
    // The diagnostics still due go before the server stops taking changes.
    if (methode == "shutdown")
        publier_diagnostics_dus(sortie);
    try {
        json resultat = traiter_requete(methode, parametres);
        // Put at the front because a shutdown may already have placed diagnostics in the list; the
        // answer goes out ahead of them.
        sortie.insert(sortie.begin(), json {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(resultat)}});
    } catch (const json::exception& e) {
        // A handler that read a missing or mistyped field ends here, so the handlers need not
        // check the shape of their parameters themselves.
        erreur(id, parametres_invalides, std::string("parametres invalides : ") + e.what());
    } catch (const refus_requete& refus) {
        erreur(id, refus.code, refus.message);
    }
    return sortie;
}

json serveur_langage::traiter_requete(const std::string& methode, const json& parametres)
{
    if (methode == "initialize")
        return initialiser(parametres);
    if (methode == "shutdown") {
        // Only marks the state; the loop in main goes on until the exit notification sets
        // internal_termine.
        internal_arrete = true;
        return nullptr;
    }
    if (methode == "textDocument/hover")
        return survol(parametres);
    if (methode == "textDocument/definition")
        return definition(parametres);
    if (methode == "textDocument/references")
        return references(parametres);
    if (methode == "textDocument/prepareRename")
        return preparer_renommage(parametres);
    if (methode == "textDocument/rename")
        return renommer(parametres);
    if (methode == "textDocument/documentSymbol")
        return symboles(parametres);
    if (methode == "textDocument/completion")
        return completion(parametres);
    if (methode == "textDocument/semanticTokens/full")
        return jetons_semantiques(parametres);
    if (methode == "textDocument/formatting")
        return formater(parametres);
    if (methode == "textDocument/codeAction")
        return actions(parametres);
    // Also reached by a method that the protocol knows but that this server did not announce.
    throw refus_requete {methode_inconnue, "methode inconnue : " + methode};
}

void serveur_langage::traiter_notification(
    const std::string& methode, const json& parametres, std::vector<json>& sortie)
{
    // Taken in any state, before initialize and after shutdown alike, hence its place ahead of the
    // test below.
    if (methode == "exit") {
        internal_termine = true;
        return;
    }
    if (!internal_initialise || internal_arrete) {
        internal_journal << "notification " << methode
                         << " ignoree : " << (internal_arrete ? "apres shutdown" : "avant initialize") << std::endl;
        return;
    }
    if (methode == "textDocument/didOpen") {
        // Everything read before the document is touched: parameters that cannot be used leave
        // the documents as they were.
        const json& texte_document = parametres.at("textDocument");
        const std::string uri = texte_document.at("uri").get<std::string>();
        document_ouvert nouveau;
        // The document takes the encoding agreed at initialize and keeps it; the test above
        // ensures that the agreement came first.
        nouveau.source
            = std::make_unique<document_source>(texte_document.at("text").get<std::string>(), internal_encodage);
        nouveau.version = texte_document.value("version", 0LL);
        // Analysed at once, while the publication waits for publier_diagnostics_dus, as it does
        // after a change.
        nouveau.analyse = analyser_document(*nouveau.source);
        nouveau.diagnostics_dus = true;
        // Moved in once complete; opening an address already open replaces its document.
        internal_documents[uri] = std::move(nouveau);
    } else if (methode == "textDocument/didChange") {
        // trouver and not document(): analysing a text that is about to change would be work lost.
        document_ouvert& ouvert = trouver(parametres);
        // The changes are first all read into this form, then applied. A malformed one throws
        // during the reading, so the document never keeps half of a list.
        struct changement_lu {
            bool par_plage;
            position_editeur debut, fin;
            std::string texte;
        };
        std::vector<changement_lu> changements;
        for (const json& changement : parametres.at("contentChanges")) {
            changement_lu lu {changement.contains("range"), {}, {}, changement.at("text").get<std::string>()};
            if (lu.par_plage) {
                lu.debut = position_de(changement.at("range").at("start"));
                lu.fin = position_de(changement.at("range").at("end"));
            }
            changements.push_back(std::move(lu));
        }
        // Read before any change is applied, because a version of the wrong type throws. Without
        // one, the count goes up by one.
        const long long version = parametres.at("textDocument").value("version", ouvert.version + 1);
        // The order matters: each range is given in the text left by the change before it, so
        // positions are turned into offsets at the moment of applying and not while reading.
        for (changement_lu& changement : changements) {
            if (changement.par_plage) {
                ouvert.source->remplacer(changement.debut, changement.fin, changement.texte);
            } else {
                ouvert.source->remplacer(std::move(changement.texte));
            }
        }
        ouvert.version = version;
        // The analysis is put off until a request needs it or the diagnostics are published.
        ouvert.a_analyser = true;
        ouvert.diagnostics_dus = true;
    } else if (methode == "textDocument/didClose") {
        const std::string uri = parametres.at("textDocument").at("uri").get<std::string>();
        // The empty list makes the editor erase the marks it still shows for this document;
        // nothing is sent for one that was not open.
        if (internal_documents.erase(uri) > 0)
            sortie.push_back({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"},
                {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
    } else if (methode == "initialized" || methode == "textDocument/didSave" || methode.rfind("$/", 0) == 0
        || methode.rfind("workspace/", 0) == 0) {
        // Nothing to do: the document's text is what the editor sent.
    } else {
        internal_journal << "notification inconnue ignoree : " << methode << std::endl;
    }
}

// Finds the open document without bringing its analysis up to date. Its throw gives an error
// answer to a request and a journal line to a notification.
serveur_langage::document_ouvert& serveur_langage::trouver(const json& parametres)
{
    const std::string uri = parametres.at("textDocument").at("uri").get<std::string>();
    const auto trouve = internal_documents.find(uri);
    if (trouve == internal_documents.end())
        throw refus_requete {parametres_invalides, "document non ouvert : " + uri};
    return trouve->second;
}

// What requests use in place of trouver: the analysis it returns always matches the present text.
// internal_documents keeps diagnostics_dus as it was, so the publication still happens.
serveur_langage::document_ouvert& serveur_langage::document(const json& parametres)
{
    document_ouvert& ouvert = trouver(parametres);
    if (ouvert.a_analyser) {
        ouvert.analyse = analyser_document(*ouvert.source);
        ouvert.a_analyser = false;
    }
    return ouvert;
}

// Turns the stored analysis into one message, warnings first, then the error if there is one. The
// list replaces what the editor held, so an empty one clears it.
json serveur_langage::diagnostics(const std::string& uri, const document_ouvert& ouvert) const
{
    const document_source& source = *ouvert.source;
    const analyse_document& analyse = ouvert.analyse;
    json liste = json::array();
    for (const std::string& avertissement : analyse.avertissements) {
        const std::size_t numero = ligne_avertissement(avertissement);
        // A warning that names no line of the document has nowhere to be shown and is left out.
        if (numero == 0 || numero > source.nombre_lignes())
            continue;
        const std::size_t ligne = numero - 1;
        // The whole line by default, narrowed to its directive when it has one; with several on
        // the line the last is kept.
        plage_octets plage {ligne, 0, source.ligne(ligne).size()};
        for (const jeton_ligne& jeton : source.jetons(ligne))
            if (jeton.genre == genre_jeton::directive)
                plage = {ligne, jeton.debut, jeton.debut + jeton.longueur};
        liste.push_back({{"range", plage_json(source, plage.ligne, plage.debut, plage.fin)}, {"severity", 2},
            {"source", "tarvik"}, {"message", avertissement}});
    }
    if (analyse.erreur) {
        const plage_octets plage = plage_erreur(source, analyse);
        liste.push_back({{"range", plage_json(source, plage.ligne, plage.debut, plage.fin)}, {"severity", 1},
            {"source", "tarvik"}, {"message", message_diagnostic(analyse.erreur->message)}});
    }
    // The version lets the editor tell whether these marks belong to the text it now shows.
    return {{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", uri}, {"version", ouvert.version}, {"diagnostics", std::move(liste)}}}};
}

// ---- Requests ------------------------------------------------------------------------------

json serveur_langage::initialiser(const json& parametres)
{
    // A second initialize could change the encoding under documents already open, whose positions
    // were agreed with the first.
    if (internal_initialise)
        throw refus_requete {requete_invalide, "initialize deja recu"};
    // UTF-16 is what the protocol assumes when nothing is agreed; UTF-8 is taken wherever it
    // stands in the client's list, since byte columns then need no conversion.
    internal_encodage = encodage_positions::utf16;
    if (parametres.contains("capabilities") && parametres["capabilities"].contains("general")) {
        const json& general = parametres["capabilities"]["general"];
        if (general.contains("positionEncodings") && general["positionEncodings"].is_array())
            for (const json& encodage : general["positionEncodings"])
                if (encodage == "utf-8")
                    internal_encodage = encodage_positions::utf8;
    }
    internal_initialise = true;
    // Sent from the same arrays that the numbers of jetons_semantiques index, so the editor reads
    // them with the right names.
    json legende = {{"tokenTypes", types_semantiques}, {"tokenModifiers", modificateurs_semantiques}};
    // The value 2 under change asks for changes by range, which didChange applies; a change
    // without a range still replaces the whole text. A feature announced here needs its method in
    // traiter_requete.
    return {{"capabilities",
                {{"positionEncoding", internal_encodage == encodage_positions::utf8 ? "utf-8" : "utf-16"},
                    {"textDocumentSync", {{"openClose", true}, {"change", 2}}}, {"hoverProvider", true},
                    {"definitionProvider", true}, {"referencesProvider", true},
                    {"renameProvider", {{"prepareProvider", true}}}, {"documentSymbolProvider", true},
                    {"completionProvider", json::object()},
                    {"semanticTokensProvider", {{"legend", legende}, {"full", true}}},
                    {"documentFormattingProvider", true}, {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}}},
        {"serverInfo", {{"name", "tarvik-lsp"}, {"version", TARVIK_VERSION}}}};
}

json serveur_langage::survol(const json& parametres)
{
    const document_ouvert& ouvert = document(parametres);
    const document_source& source = *ouvert.source;
    const position_editeur position = position_de(parametres.at("position"));
    const std::optional<jeton_ligne> jeton = jeton_a(source, position);
    // A null result tells the editor that there is nothing to show; it is no error.
    if (!jeton)
        return nullptr;
    const std::string mot = texte_jeton(source, position.ligne, *jeton);
    std::string texte;
    switch (jeton->genre) {
    case genre_jeton::instruction:
        texte = aide_instruction_texte(jeton->numero);
        break;
    case genre_jeton::nombre: {
        // The value as the assembler reads an operand's text.
        int indirecte = 0;
        // A LOAD record is made just to have the assembler read the operand, so the value shown is
        // the one it would use. The indirection it reports is not needed here.
        const int valeur = acc_tpe_ligne(0, ordre_instruction, inst_load, mot).adresse_binaire(&indirecte);
        // The value is cut to 16 bits and then to 8: -1 shows as $FFFF = 65535, and $FF = 255.
        const auto mot16 = static_cast<unsigned>(valeur) & 0xFFFFu;
        texte = mot + " : " + std::to_string(valeur) + "\nsur 16 bits : " + hexadecimal(mot16, 4) + " = "
            + std::to_string(mot16) + " = " + binaire(mot16, 16) + "\nsur 8 bits : " + hexadecimal(mot16 & 0xFFu, 2)
            + " = " + std::to_string(mot16 & 0xFFu) + " = " + binaire(mot16 & 0xFFu, 8) + "\n";
        break;
    }
    case genre_jeton::etiquette: {
        texte = "etiquette " + mot + "\n";
        // When the program was read, the addresses come from the assembler's own count, and a
        // label defined twice gets a line for each definition. Otherwise only the words are known,
        // and the lines come from occurrences.
        if (ouvert.analyse.programme_lu) {
            bool definie = false;
            for (const analyse_document::etiquette& etiquette : ouvert.analyse.etiquettes)
                if (etiquette.nom == mot) {
                    definie = true;
                    texte += "adresse " + hexadecimal(static_cast<unsigned>(etiquette.adresse) & 0xFFFFu, 4) + " ("
                        + std::to_string(etiquette.adresse) + "), ligne " + std::to_string(etiquette.ligne + 1) + "\n";
                }
            if (!definie)
                texte += "definie nulle part\n";
        } else {
            for (const occurrence& trouvee : occurrences(source, mot))
                if (trouvee.definition)
                    texte += "ligne " + std::to_string(trouvee.ligne + 1) + "\n";
            texte += "adresse inconnue : le programme ne se lit pas jusqu'a END\n";
        }
        break;
    }
    case genre_jeton::directive:
        texte = mot == "ORG" || mot == "org"
            ? "ORG adresse : les instructions et etiquettes qui suivent comptent a partir de l'adresse\n"
            : "END : la fin du programme, rien apres\n";
        break;
    // Registers, commas, comments and the remaining kinds have no help.
    default:
        return nullptr;
    }
    return {{"contents", {{"kind", "plaintext"}, {"value", texte}}},
        {"range", plage_json(source, position.ligne, jeton->debut, jeton->debut + jeton->longueur)}};
}

json serveur_langage::definition(const json& parametres)
{
    const document_ouvert& ouvert = document(parametres);
    const document_source& source = *ouvert.source;
    const position_editeur position = position_de(parametres.at("position"));
    const std::optional<jeton_ligne> jeton = jeton_a(source, position);
    if (!jeton || jeton->genre != genre_jeton::etiquette)
        return nullptr;
    const std::string uri = parametres.at("textDocument").at("uri").get<std::string>();
    json lieux = json::array();
    // Works on the words and not on the analysis, so it answers even in a program with errors. A
    // label defined twice gives both places, and one defined nowhere gives an empty list.
    for (const occurrence& trouvee : occurrences(source, texte_jeton(source, position.ligne, *jeton)))
        if (trouvee.definition)
            lieux.push_back({{"uri", uri},
                {"range",
                    plage_json(
                        source, trouvee.ligne, trouvee.jeton.debut, trouvee.jeton.debut + trouvee.jeton.longueur)}});
    return lieux;
}

json serveur_langage::references(const json& parametres)
{
    const document_ouvert& ouvert = document(parametres);
    const document_source& source = *ouvert.source;
    const position_editeur position = position_de(parametres.at("position"));
    const std::optional<jeton_ligne> jeton = jeton_a(source, position);
    if (!jeton || jeton->genre != genre_jeton::etiquette)
        return nullptr;
    // Definitions are included unless the client asks otherwise, with or without a context.
    bool avec_definition = true;
    if (parametres.contains("context"))
        avec_definition = parametres["context"].value("includeDeclaration", true);
    const std::string uri = parametres.at("textDocument").at("uri").get<std::string>();
    json lieux = json::array();
    for (const occurrence& trouvee : occurrences(source, texte_jeton(source, position.ligne, *jeton)))
        if (avec_definition || !trouvee.definition)
            lieux.push_back({{"uri", uri},
                {"range",
                    plage_json(
                        source, trouvee.ligne, trouvee.jeton.debut, trouvee.jeton.debut + trouvee.jeton.longueur)}});
    return lieux;
}

json serveur_langage::preparer_renommage(const json& parametres)
{
    const document_ouvert& ouvert = document(parametres);
    const position_editeur position = position_de(parametres.at("position"));
    const std::optional<jeton_ligne> jeton = jeton_a(*ouvert.source, position);
    // Null tells the editor that no rename is possible here, before it asks for a name.
    if (!jeton || jeton->genre != genre_jeton::etiquette)
        return nullptr;
    // The name without its colon, which the rename keeps.
    return plage_json(*ouvert.source, position.ligne, jeton->debut, jeton->debut + jeton->longueur - 1);
}

json serveur_langage::renommer(const json& parametres)
{
    const document_ouvert& ouvert = document(parametres);
    const document_source& source = *ouvert.source;
    const position_editeur position = position_de(parametres.at("position"));
    const std::optional<jeton_ligne> jeton = jeton_a(source, position);
    // Unlike preparer_renommage this throws, so the user is told why nothing was renamed.
    if (!jeton || jeton->genre != genre_jeton::etiquette)
        throw refus_requete {requete_echouee, "pas d'etiquette a cet endroit"};
    std::string nouveau = parametres.at("newName").get<std::string>();
    // The user may type the name with or without its colon: "debut" and "debut:" both become
    // "debut:".
    if (nouveau.empty() || nouveau.back() != ':')
        nouveau += ':';
    // The new name must be one label for the scanner, as it is.
    const std::vector<jeton_ligne> mots
        = nouveau.find('\n') == std::string::npos ? jetons_ligne(nouveau) : std::vector<jeton_ligne> {};
    // A name holding a line feed is not given to the scanner, and its empty list fails here. "a b"
    // fails as well, because one label must cover the whole name, blanks included.
    if (mots.size() != 1 || mots[0].genre != genre_jeton::etiquette || mots[0].longueur != nouveau.size())
        throw refus_requete {requete_echouee,
            "nom refuse : \"" + nouveau.substr(0, nouveau.size() - 1)
                + "\" n'est pas une etiquette pour l'assembleur (lettres, chiffres et _ "
                  "seulement, suivis de deux-points)"};
    const std::string uri = parametres.at("textDocument").at("uri").get<std::string>();
    json modifications = json::array();
    // Definitions and operands alike are changed, colon included on both sides, since the word
    // found and the new name each carry theirs.
    for (const occurrence& trouvee : occurrences(source, texte_jeton(source, position.ligne, *jeton)))
        modifications.push_back(
            {{"range",
                 plage_json(source, trouvee.ligne, trouvee.jeton.debut, trouvee.jeton.debut + trouvee.jeton.longueur)},
                {"newText", nouveau}});
    return {{"changes", {{uri, modifications}}}};
}

json serveur_langage::symboles(const json& parametres)
{
    const document_ouvert& ouvert = document(parametres);
    const document_source& source = *ouvert.source;
    // Each label's address by its line and name, as the assembler counted them.
    std::unordered_map<std::string, int> adresses;
    // The line is part of the key, as in "3 boucle:", so two definitions of one name keep their
    // own addresses.
    for (const analyse_document::etiquette& etiquette : ouvert.analyse.etiquettes)
        adresses[std::to_string(etiquette.ligne) + " " + etiquette.nom] = etiquette.adresse;
    json liste = json::array();
    for (const occurrence& trouvee : definitions(source)) {
        const std::string nom = texte_jeton(source, trouvee.ligne, trouvee.jeton);
        std::string detail;
        const auto adresse = adresses.find(std::to_string(trouvee.ligne) + " " + nom);
        // Without an address, as when the program was not read, the symbol is still listed but has
        // no detail.
        if (adresse != adresses.end())
            detail = hexadecimal(static_cast<unsigned>(adresse->second) & 0xFFFFu, 4);
        // The same range serves twice: the protocol wants the selection inside the symbol's range,
        // and here the symbol is the word itself.
        const json plage
            = plage_json(source, trouvee.ligne, trouvee.jeton.debut, trouvee.jeton.debut + trouvee.jeton.longueur);
        json symbole = {{"name", nom}, {"kind", symbole_fonction}, {"range", plage}, {"selectionRange", plage}};
        if (!detail.empty())
            symbole["detail"] = detail;
        liste.push_back(std::move(symbole));
    }
    return liste;
}

json serveur_langage::completion(const json& parametres)
{
    const document_ouvert& ouvert = document(parametres);
    // The position is not used: the instructions, the directives and the labels defined are
    // offered everywhere, and the editor filters them by what is typed.
    json elements = json::array();
    for (const ligne_instruction& ligne : table_instructions) {
        // MULI: a word of the scanner that no line of the grammar takes.
        if (ligne.numero == inst_muli)
            continue;
        elements.push_back(
            {{"label", ligne.mnemonique}, {"kind", completion_mot_cle}, {"detail", resume_instruction(ligne.numero)},
                {"documentation", {{"kind", "plaintext"}, {"value", aide_instruction_texte(ligne.numero)}}}});
    }
    elements.push_back({{"label", "ORG"}, {"kind", completion_mot_cle}, {"detail", "ORG adresse"}});
    elements.push_back({{"label", "END"}, {"kind", completion_mot_cle}, {"detail", "la fin du programme"}});
    std::unordered_set<std::string> vues;
    for (const occurrence& trouvee : definitions(*ouvert.source)) {
        const std::string nom = texte_jeton(*ouvert.source, trouvee.ligne, trouvee.jeton);
        // A label defined twice is proposed once, with the line of its first definition.
        if (!vues.insert(nom).second)
            continue;
        elements.push_back({{"label", nom}, {"kind", completion_reference},
            {"detail", "etiquette, ligne " + std::to_string(trouvee.ligne + 1)}});
    }
    // Says that the list is whole, so the editor can filter it while typing without asking again.
    return {{"isIncomplete", false}, {"items", elements}};
}

json serveur_langage::jetons_semantiques(const json& parametres)
{
    const document_ouvert& ouvert = document(parametres);
    const document_source& source = *ouvert.source;
    // Five numbers a word: line, character, length, type and modifiers, with line and character
    // relative to the word sent before.
    std::vector<std::size_t> donnees;
    std::size_t ligne_precedente = 0;
    std::size_t debut_precedent = 0;
    for (std::size_t ligne = 0; ligne < source.nombre_lignes(); ++ligne) {
        const std::vector<jeton_ligne> jetons = source.jetons(ligne);
        const std::vector<bool> definit = definitions_de(jetons);
        for (std::size_t i = 0; i < jetons.size(); ++i) {
            // A kind without a type is skipped before the previous position is updated, so the
            // next difference still starts from a word that the editor received.
            const int type = type_de_genre[static_cast<std::size_t>(jetons[i].genre)];
            if (type < 0)
                continue;
            // Start and end are converted separately, because a length in bytes is not one in
            // UTF-16 units when a comment holds accents.
            const std::size_t debut = source.caractere(ligne, jetons[i].debut);
            const std::size_t fin = source.caractere(ligne, jetons[i].debut + jetons[i].longueur);
            donnees.push_back(ligne - ligne_precedente);
            donnees.push_back(ligne == ligne_precedente ? debut - debut_precedent : debut);
            donnees.push_back(fin - debut);
            donnees.push_back(static_cast<std::size_t>(type));
            donnees.push_back(definit[i] ? 1 : 0);
            ligne_precedente = ligne;
            debut_precedent = debut;
        }
    }
    return {{"data", donnees}};
}

json serveur_langage::formater(const json& parametres)
{
    const document_ouvert& ouvert = document(parametres);
    const document_source& source = *ouvert.source;
    // A second document built in memory for comparison. Its encoding does not matter, as no
    // position of it is sent; the ranges below come from source.
    document_source forme(texte_en_colonnes(source), encodage_positions::utf8);
    // The formatting changes blanks only; it is checked to give the same assembly, or none is made.
    const analyse_document apres = analyser_document(forme);
    // Gives the machine code with the error's message, or an empty message when there is none, so
    // two texts can be compared by what the assembler makes of them.
    const auto machine = [](const document_source& document) {
        std::ostream sans_trace(nullptr);
        std::ostringstream avertissements;
        programme_assemble assemble = assembler_programme(document.texte_assembleur(), sans_trace, avertissements);
        return std::make_pair(assemble.machine, assemble.erreur ? assemble.erreur->message : std::string());
    };
    json modifications = json::array();
    // A program with an error can still be put in columns, provided that the same error, code and
    // warnings come out of both texts.
    if (apres.avertissements != ouvert.analyse.avertissements || machine(source) != machine(forme)) {
        internal_journal << "mise en colonnes abandonnee : elle changerait l'assemblage" << std::endl;
        return modifications;
    }
    // Both texts have the same number of lines, because the line ends were copied; line i of one
    // is line i of the other.
    for (std::size_t i = 0; i < source.nombre_lignes(); ++i) {
        const std::string_view avant = source.ligne(i);
        const std::string_view maintenant = forme.ligne(i);
        // One edit for each line that differs, its line end left out; lines already in columns are
        // not touched.
        if (avant != maintenant)
            modifications.push_back(
                {{"range", plage_json(source, i, 0, avant.size())}, {"newText", std::string(maintenant)}});
    }
    return modifications;
}

json serveur_langage::actions(const json& parametres)
{
    const document_ouvert& ouvert = document(parametres);
    const document_source& source = *ouvert.source;
    const analyse_document& analyse = ouvert.analyse;
    json liste = json::array();
    // Corrections exist only for an error met while reading the program, the one case where
    // fin_jeton tells where reading stopped.
    if (!analyse.erreur || !analyse.erreur_au_jeton || analyse.erreur->statut != 1)
        return liste;
    const std::string uri = parametres.at("textDocument").at("uri").get<std::string>();
    const plage_octets plage = plage_erreur(source, analyse);
    // Built with the same fields as the error in diagnostics, so that the editor can tie the
    // action to the mark it shows.
    const json diagnostic = {{"range", plage_json(source, plage.ligne, plage.debut, plage.fin)}, {"severity", 1},
        {"source", "tarvik"}, {"message", message_diagnostic(analyse.erreur->message)}};
    // The editor asks for a part of the document; the test is by whole lines, first and last
    // included, and columns do not count.
    if (parametres.contains("range")) {
        const std::size_t premiere = parametres["range"].at("start").at("line").get<std::size_t>();
        const std::size_t derniere = parametres["range"].at("end").at("line").get<std::size_t>();
        if (plage.ligne < premiere || plage.ligne > derniere)
            return liste;
    }
    const auto action = [&](const std::string& titre, json modification_texte) {
        liste.push_back({{"title", titre}, {"kind", "quickfix"}, {"diagnostics", {diagnostic}}, {"isPreferred", true},
            {"edit", {{"changes", {{uri, json::array({std::move(modification_texte)})}}}}}});
    };
    // The source's END: missing, or with blanks and line ends after it (which the grader and
    // the page remove, finir_par_end).
    std::string fini = source.texte();
    // After the call fini ends at END, and its size is an offset in the editor's text;
    // blancs_retires tells whether anything was cut.
    bool blancs_retires = false;
    const bool finit_par_end = finir_par_end(fini, blancs_retires);
    // Reading went through to the end of the text, which is the case where a missing END can be
    // the cause.
    const bool au_bout = analyse.fin_jeton >= source.texte_assembleur().size();
    if (!finit_par_end && au_bout) {
        // END needs a line of its own: a text that ends with a line feed receives END alone,
        // another one receives a line feed first.
        const bool fin_de_ligne = !source.texte().empty() && source.texte().back() == '\n';
        action("ajouter END a la fin",
            modification(source, source.texte().size(), source.texte().size(), fin_de_ligne ? "END" : "\nEND"));
    } else if (finit_par_end && blancs_retires && analyse.fin_jeton > fin_du_end(source.texte_assembleur())) {
        // Offered when the error lies after END. That test uses offsets without the CR of each CR
        // LF pair, as fin_jeton does, while the removal uses those of the editor's text.
        action("retirer les blancs et fins de ligne apres END",
            modification(source, fini.size(), source.texte().size(), ""));
    }
    // A label without its colon: the name around the word at fault, the colon put after it,
    // offered when the assembly then goes past it.
    if (plage.ligne < source.nombre_lignes() && !(plage.debut == 0 && plage.fin == 0 && au_bout)) {
        const std::string_view ligne = source.ligne(plage.ligne);
        // Starts from the faulty word and widens both ways over letters, digits and _, since the
        // scanner may have stopped inside the name. The min keeps the index within the line.
        std::size_t debut = std::min(plage.debut, ligne.size());
        std::size_t fin = debut;
        while (debut > 0 && lettre_de_nom(ligne[debut - 1]))
            --debut;
        while (fin < ligne.size() && lettre_de_nom(ligne[fin]))
            ++fin;
        // Nothing to offer when there is no name at that place or when its colon is already there.
        if (fin > debut && (fin == ligne.size() || ligne[fin] != ':')) {
            const std::size_t insertion = source.debut_ligne(plage.ligne) + fin;
            std::string corrige = source.texte();
            // Tried on a copy first: the correction is offered according to what the assembler
            // then says, and the open document does not change.
            corrige.insert(insertion, ":");
            const document_source essai(corrige, encodage_positions::utf8);
            const analyse_document apres = analyser_document(essai);
            // Progress means no error left, an error on a later line, or reading that stops
            // further on. The 1 added is the colon itself: if reading stopped at 10 and now stops
            // at 11, it is at the same point, so 12 is needed.
            const bool plus_loin = !apres.erreur
                || (apres.erreur->ligne > 0 && static_cast<std::size_t>(apres.erreur->ligne) > plage.ligne + 1)
                || (apres.erreur_au_jeton && apres.fin_jeton > analyse.fin_jeton + 1);
            if (plus_loin)
                action("ajouter le deux-points : " + std::string(ligne.substr(debut, fin - debut)) + ":",
                    modification(source, insertion, insertion, ":"));
        }
    }
    return liste;
}
