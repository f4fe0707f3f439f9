// adaptateur_debogage.cpp — tarvik-dap's requests on the simulator's session.
#include "adaptateur_debogage.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <deque>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "assemblage.h"
#include "desassemblage.h"
#include "flux_texte.h"
#include "listing.h"
#include "nombres_texte.h"
#include "noms_fichiers.h"
#include "simu.h"
#include "textes_machine.h"
#include "trames.h"

using nlohmann::json;

namespace {

// Prefix of the adapter's own lines in the journal and on the error stream. Those lines must stay
// off the output stream, where the framed messages go and stray text would break the framing.
const char* const nom_programme = "tarvik-dap";
// The one thread, and the references of the scopes and of the disassembly's source.
const int64_t fil_unique = 1;
// A variablesReference of 0 tells the editor that a value has nothing to expand, so the scopes are
// numbered from 1. portees hands these two numbers out and variables chooses its list by them.
const int64_t portee_registres = 1;
const int64_t portee_ports = 2;
const int64_t reference_desassemblage = 1;
// Reverse continue: the steps undone by one call of poursuivre, so that a pause is read
// between two pieces (a step undone costs a few nanoseconds).
const uint64_t retours_par_piece = 100000;

// The options taken in "args", and whether each has a value.
const option_page options_debogage[] = {{"-p", 1}, {"-e", 1}, {"-s", 1}, {"-m", 1}, {"-c", 0}};

// A value of another type, null included, gives the empty text instead of the exception get would
// throw, so callers can pass fields straight from a request.
String texte_json(const json& valeur)
{
    return valeur.is_string() ? valeur.get<std::string>() : String();
}

// A field of an object, null when there is none (a const json's operator[] wants the field
// to be there).
json champ(const json& objet, const char* nom)
{
    return objet.is_object() && objet.contains(nom) ? objet[nom] : json();
}

// An integer field of the arguments, or the default when it is absent; false when it is
// there and not an integer.
bool entier(const json& arguments, const char* nom, int64_t defaut, int64_t& valeur)
{
    // Set before any test, so an absent field leaves the caller with the default and a true
    // result.
    valeur = defaut;
    if (!arguments.is_object() || !arguments.contains(nom))
        return true;
    const json& champ = arguments[nom];
    // A number written with a fraction is refused even when whole: 3 passes, 3.0 does not. Nor
    // does a boolean or a text.
    if (!champ.is_number_integer())
        return false;
    valeur = champ.get<int64_t>();
    return true;
}

String adresse_hexa(uint16_t adresse)
{
    return "$" + hexa(adresse, 4);
}

}  // namespace

// The table above limits which options are taken. The same reading serves the launch request,
// whose "args" stand for a command line.
bool lire_options_debogage(const std::vector<String>& mots, options_simu& options, String& erreur)
{
    return lire_options_prises(mots, options_debogage, sizeof options_debogage / sizeof options_debogage[0],
                               nom_programme, options, erreur);
}

// Takes three octets at a time as one 24-bit number and cuts it into four 6-bit indices. For "Ma",
// the octets $4D $61 make the block $4D6100, whose indices 19, 22 and 4 give "TWE", and "=" stands
// for the missing third octet.
std::string encoder_base64(const std::string& octets)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string texte;
    texte.reserve((octets.size() + 2) / 3 * 4);
    for (std::size_t k = 0; k < octets.size(); k += 3) {
        // The passage through uint8_t matters where char is signed: an octet such as $FF would
        // otherwise widen to a negative number and fill the upper bits of the block.
        uint32_t bloc = static_cast<uint32_t>(static_cast<uint8_t>(octets[k])) << 16;
        if (k + 1 < octets.size())
            bloc |= static_cast<uint32_t>(static_cast<uint8_t>(octets[k + 1])) << 8;
        if (k + 2 < octets.size())
            bloc |= static_cast<uint8_t>(octets[k + 2]);
        texte += alphabet[(bloc >> 18) & 63];
        texte += alphabet[(bloc >> 12) & 63];
        texte += k + 1 < octets.size() ? alphabet[(bloc >> 6) & 63] : '=';
        texte += k + 2 < octets.size() ? alphabet[bloc & 63] : '=';
    }
    return texte;
}

// The reverse of encoder_base64, strict on its form: a length that is not a multiple of four, a
// blank or a line break is refused, and an empty text gives no octets. On false, octets may hold
// the groups decoded before the bad one, so the caller must not use it.
bool decoder_base64(const std::string& texte, std::string& octets)
{
    octets.clear();
    if (texte.size() % 4 != 0)
        return false;
    // Gives the 6-bit value of a character, or -1. "=" is not in the alphabet, so one met outside
    // the final padding makes the whole text invalid.
    const auto valeur = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    };
    for (std::size_t k = 0; k < texte.size(); k += 4) {
        const bool dernier = k + 4 == texte.size();
        // Padding counts only in the last group, and a third-place "=" only when the fourth is one
        // too. "TWE=" gives 1 and "TQ==" gives 2, while "TW=E" gives 0 and is then refused by
        // valeur.
        const int egaux = dernier ? (texte[k + 3] == '=') + (texte[k + 2] == '=' && texte[k + 3] == '=') : 0;
        uint32_t bloc = 0;
        for (int j = 0; j < 4; ++j) {
            // Padding places enter the block as zeros, so the shifts below are the same for each
            // group. egaux alone decides how many of the three octets are kept: "TWE=" rebuilds
            // $4D6100 and keeps $4D and $61.
            const int v = j >= 4 - egaux ? 0 : valeur(texte[k + static_cast<std::size_t>(j)]);
            if (v < 0)
                return false;
            bloc = bloc << 6 | static_cast<uint32_t>(v);
        }
        octets += static_cast<char>(bloc >> 16);
        if (egaux < 2)
            octets += static_cast<char>((bloc >> 8) & 0xFF);
        if (egaux < 1)
            octets += static_cast<char>(bloc & 0xFF);
    }
    return true;
}

// The output port's writes: each to the session's journal, as the session keeps them, and at
// once to the editor as an output event.
class adaptateur_debogage::relais_sorties : public puits_sortie {
public:
    // Both references are kept, not copied: the journal belongs to the session and the adapter
    // owns this relay, so both must outlive it.
    relais_sorties(journal_sorties& journal, adaptateur_debogage& adaptateur)
        : internal_journal(journal), internal_adaptateur(adaptateur) {}
    void ecrire(uint8_t valeur) override
    {
        // Called by the machine in the middle of a step or a slice. An output event can therefore
        // leave before the stop event of that same step, which is why the requests that run code
        // answer first.
        internal_journal.ecrire(valeur);
        internal_adaptateur.sortie("stdout", ligne_sortie(valeur) + "\n");
    }

private:
    journal_sorties& internal_journal;
    adaptateur_debogage& internal_adaptateur;
};

// The adapter does no input or output of its own: whole messages come in through recevoir, answers
// and events leave through envoyer, and the caller must call poursuivre again and again while
// en_course is true. The journal is kept by reference and must outlive the adapter.
adaptateur_debogage::adaptateur_debogage(envoi envoyer, std::ostream& journal)
    : internal_envoyer(std::move(envoyer)), internal_journal(journal)
{
    internal_relais.reset(new relais_sorties(internal_seance.sorties(), *this));
    // The machine receives a bare pointer, while internal_relais keeps the ownership. The relay
    // must stay in place as long as the machine can write to its port.
    internal_seance.machine().puits(internal_relais.get());
}

// Defined in this file, after relais_sorties, so that the relay is destroyed where its type is
// complete.
adaptateur_debogage::~adaptateur_debogage() = default;

// ---- Messages ----

void adaptateur_debogage::recevoir(const std::string& corps)
{
    // The last argument turns parse exceptions off: a bad text comes back as a discarded value, is
    // noted in the journal and dropped, and the session goes on. No response is possible, since no
    // request number could be read.
    const json message = json::parse(corps, nullptr, false);
    if (message.is_discarded()) {
        internal_journal << nom_programme << " : message ignore : pas du JSON (ou pas de l'UTF-8)" << std::endl;
        return;
    }
    recevoir(message);
}

// Sorts a request in stages, and the order decides which refusal the editor gets: form, then
// initialize, then the commands valid without a program, then unknown names, then the state of the
// program. Messages without a usable number are only journaled; from there on, a fault in the
// request gets a refusal.
void adaptateur_debogage::recevoir(const json& message)
{
    if (!message.is_object() || !message.contains("type") || !message["type"].is_string()) {
        internal_journal << nom_programme << " : message ignore : pas un objet avec son type" << std::endl;
        return;
    }
    if (message["type"] != "request") {
        internal_journal << nom_programme << " : message ignore : " << texte_json(message["type"])
                         << " (seules les requetes sont lues)" << std::endl;
        return;
    }
    if (!message.contains("seq") || !message["seq"].is_number_integer()) {
        // Its response could not say which request it answers.
        internal_journal << nom_programme << " : message ignore : requete sans numero (seq)" << std::endl;
        return;
    }
    if (!message.contains("command") || !message["command"].is_string()) {
        refuser(message, "requete sans commande");
        return;
    }
    const std::string commande = message["command"].get<std::string>();
    if (commande == "initialize") {
        initialiser(message);
        return;
    }
    // Placed after the initialize branch, which must pass, and before the rest, so even a
    // disconnect is refused until the session has been initialized.
    if (!internal_initialise) {
        refuser(message, "requete avant initialize : " + commande);
        return;
    }
    if (commande == "disconnect" || commande == "terminate") {
        quitter(message);
        return;
    }
    if (commande == "launch") {
        lancer(message);
        return;
    }
    // Answered in any state after initialize: before a launch the list is empty but still sent as
    // a body, then it holds the one thread, named after the program.
    if (commande == "threads") {
        json fils = json::array();
        if (internal_seance.charge())
            fils.push_back({{"id", fil_unique}, {"name", internal_seance.nom_fichier()}});
        repondre(message, {{"threads", fils}});
        return;
    }
    // Accepted without effect, because the capabilities announce no exception filters and an
    // editor may still send the request while it configures the session.
    if (commande == "setExceptionBreakpoints") {
        repondre(message);
        return;
    }
    // This table and the chain below must agree. The chain's final else takes whatever is left as
    // writeMemory, so a name added here without its own branch would write memory.
    static const char* const commandes[] = {"setBreakpoints", "configurationDone", "source", "pause", "stackTrace",
                                            "scopes", "variables", "next", "stepIn", "stepOut", "stepBack", "continue",
                                            "reverseContinue", "evaluate", "readMemory", "writeMemory"};
    if (std::find(std::begin(commandes), std::end(commandes), commande) == std::end(commandes)) {
        refuser(message, "commande inconnue : " + commande);
        return;
    }
    // Tested after the table, so a misspelt command is called unknown even before a launch.
    if (internal_etat == etat::attente) {
        refuser(message, "aucun programme lance : " + commande);
        return;
    }
    if (commande == "setBreakpoints")
        poser_points_arret(message);
    else if (commande == "configurationDone")
        configuration_finie(message);
    else if (commande == "source")
        source(message);
    else if (commande == "pause")
        suspendre(message);
    else if (internal_etat == etat::termine)
        refuser(message, "le programme est termine : " + commande);
    else if (internal_etat == etat::en_avant || internal_etat == etat::en_arriere)
        refuser(message, "programme en cours d'execution (pause l'arrete) : " + commande);
    else if (commande == "stackTrace")
        pile(message);
    else if (commande == "scopes")
        portees(message);
    else if (commande == "variables")
        variables(message);
    else if (commande == "next" || commande == "stepIn" || commande == "stepOut")
        avancer(message);
    else if (commande == "stepBack")
        reculer(message);
    else if (commande == "continue")
        courir(message, etat::en_avant);
    else if (commande == "reverseContinue")
        courir(message, etat::en_arriere);
    else if (commande == "evaluate")
        evaluer(message);
    else if (commande == "readMemory")
        lire_memoire(message);
    else
        ecrire_memoire(message);
}

// Sends the success response to a request. Responses and events draw on the same counter, so the
// numbers follow the order of sending. An empty body is left out, and requete must hold "seq",
// which recevoir has checked.
void adaptateur_debogage::repondre(const json& requete, const json& corps)
{
    json reponse = {{"seq", ++internal_seq},
                    {"type", "response"},
                    {"request_seq", requete["seq"]},
                    {"success", true},
                    {"command", texte_json(champ(requete, "command"))}};
    if (!corps.empty())
        reponse["body"] = corps;
    internal_envoyer(reponse);
}

// Sends the failure response with its reason. A handler that refuses must return at once and not
// call repondre as well, since a request gets one response.
void adaptateur_debogage::refuser(const json& requete, const std::string& message)
{
    json reponse = {{"seq", ++internal_seq},
                    {"type", "response"},
                    {"request_seq", requete["seq"]},
                    {"success", false},
                    {"command", texte_json(champ(requete, "command"))},
                    {"message", message}};
    internal_envoyer(reponse);
}

void adaptateur_debogage::evenement(const std::string& nom, const json& corps)
{
    json message = {{"seq", ++internal_seq}, {"type", "event"}, {"event", nom}};
    if (!corps.empty())
        message["body"] = corps;
    internal_envoyer(message);
}

// An empty text sends nothing, which lets terminer pass its streams without testing whether the
// session wrote to them.
void adaptateur_debogage::sortie(const std::string& categorie, const std::string& texte)
{
    if (!texte.empty())
        evenement("output", {{"category", categorie}, {"output", texte}});
}

// Common end of steps, pauses, breakpoints and runs. The state changes before the event leaves, so
// en_course is already false when the pump looks again and it waits for a message instead of
// running on.
void adaptateur_debogage::arret(const std::string& raison, const std::string& description)
{
    internal_etat = etat::arrete;
    evenement("stopped",
              {{"reason", raison}, {"description", description}, {"threadId", fil_unique}, {"allThreadsStopped", true}});
}

// ---- Start ----

void adaptateur_debogage::initialiser(const json& requete)
{
    if (internal_initialise) {
        refuser(requete, "initialize deja recu");
        return;
    }
    // One branch of the conditional is a temporary, so both yield a temporary json, a copy when
    // the field exists, and the const reference keeps it alive to the end of the method. The same
    // form returns in the other handlers.
    const json& arguments = requete.contains("arguments") ? requete["arguments"] : json::object();
    // An explicit false alone changes the base to 0. Absent, true or of another type, the field
    // leaves the base as it was.
    if (arguments.is_object() && arguments.contains("linesStartAt1") && arguments["linesStartAt1"] == false)
        internal_premiere_ligne = 0;
    if (arguments.is_object() && arguments.contains("columnsStartAt1") && arguments["columnsStartAt1"] == false)
        internal_premiere_colonne = 0;
    internal_initialise = true;
    repondre(requete, {{"supportsConfigurationDoneRequest", true},
                       {"supportsStepBack", true},
                       {"supportsReadMemoryRequest", true},
                       {"supportsWriteMemoryRequest", true},
                       {"supportsEvaluateForHovers", true},
                       {"supportsTerminateRequest", true}});
}

// Opens the program and leaves it ready but not running. Each refusal returns before internal_etat
// changes, so after a failed launch the state is still attente and the editor may send another
// one.
void adaptateur_debogage::lancer(const json& requete)
{
    if (internal_etat != etat::attente) {
        refuser(requete, "un programme est deja lance");
        return;
    }
    const json& arguments = requete.contains("arguments") ? requete["arguments"] : json::object();
    if (!arguments.is_object() || !arguments.contains("program") || !arguments["program"].is_string()
        || arguments["program"].get<std::string>().empty()) {
        refuser(requete, "launch : \"program\" manquant (le fichier .acc ou .bin a lancer)");
        return;
    }
    std::vector<String> mots;
    if (arguments.contains("args")) {
        const json& args = arguments["args"];
        bool liste = args.is_array();
        // Stops at the first element that is not a text, and liste then stays false. An empty list
        // is valid and gives no options.
        for (std::size_t k = 0; liste && k < args.size(); ++k) {
            liste = args[k].is_string();
            if (liste)
                mots.push_back(args[k].get<std::string>());
        }
        if (!liste) {
            refuser(requete, "launch : \"args\" doit etre une liste de textes (les options de tarvik-simu)");
            return;
        }
    }
    String erreur;
    options_simu options;
    if (!lire_options_debogage(mots, options, erreur)) {
        refuser(requete, "launch : " + erreur);
        return;
    }
    const String programme = arguments["program"].get<std::string>();
    // A name that comes back unchanged is already that of a machine file and is opened as it is.
    // Any other is read as a source, and nom_bin serves as the name of its assembled octets.
    const String nom_bin = nom_fichier_machine(programme);
    String refus;
    if (nom_bin == programme) {
        // A machine file, its source beside it shown when it gives the same bytes.
        if (!internal_seance.ouvrir(programme, nom_source_voisine(programme), options.poses, refus)) {
            refuser(requete, refus);
            return;
        }
    } else {
        // A source, assembled in memory as the page assembles it: the blanks after END left out.
        String texte;
        const refus_lecture lecture = lire_fichier_texte(programme, texte);
        if (lecture != refus_lecture::aucun) {
            listing_source absent;
            absent.refus = lecture;
            refuser(requete, programme + " : " + texte_refus_source(absent));
            return;
        }
        finir_par_end(texte);
        // The listing carries both the octets to load and the text to show, so the lines on which
        // breakpoints are set come from the same assembly as the code that runs.
        listing_source listing = assembler_texte(texte);
        if (!listing.assemble) {
            refuser(requete, programme + " : " + listing.erreur);
            return;
        }
        // Copied out before the call because the listing is moved in that same call, and the order
        // in which arguments are evaluated is not fixed. Reading the field there could find it
        // already emptied.
        const String octets = listing.fichier_machine;
        if (!internal_seance.ouvrir_octets(nom_bin, octets, std::move(listing), programme, options.poses, refus)) {
            refuser(requete, refus);
            return;
        }
    }
    internal_seance.regler(options);
    // Kept beyond the launch because terminer needs to know whether the checks were asked for.
    internal_options = options;
    // An empty path is the sign that the view is the disassembly. meme_source and source_programme
    // rely on it to choose between a path and a source reference, so it must be set before the
    // editor can ask for either.
    internal_chemin_source = internal_seance.vue_source() ? (nom_bin == programme ? nom_source_voisine(programme) : programme)
                                                          : String();
    internal_arret_au_debut = arguments.contains("stopOnEntry") && arguments["stopOnEntry"] == true;
    internal_etat = etat::lance;
    // The order counts: response, opening text, then "initialized", on which the editor sends its
    // breakpoints and ends with configurationDone. The state is lance by then, so those requests
    // are accepted.
    repondre(requete);
    sortie("console", internal_seance.texte_ouvert() + "\n");
    evenement("initialized");
}

void adaptateur_debogage::configuration_finie(const json& requete)
{
    repondre(requete);
    // Answered in any case, but only a program just launched is started. A second
    // configurationDone during a run or after the end changes nothing.
    if (internal_etat != etat::lance)
        return;
    if (internal_arret_au_debut) {
        arret("entry", internal_seance.texte_ouvert());
        return;
    }
    // A breakpoint on the first instruction stops the run before it, as one met later would
    // (a slice started on a breakpoint leaves it).
    const machine_acc& machine = internal_seance.machine();
    if (machine.point_arret(machine.pc())) {
        arret("breakpoint", internal_seance.texte_sur_point_arret());
        return;
    }
    internal_seance.commencer_course(0);
    // Nothing runs here: the state alone makes en_course true, and the pump then calls poursuivre
    // slice by slice.
    internal_etat = etat::en_avant;
}

// ---- Breakpoints and the view ----

bool adaptateur_debogage::meme_source(const json& source) const
{
    if (!source.is_object())
        return false;
    // The disassembly has no file, so the editor can only name it by the reference that
    // source_programme gave.
    if (internal_chemin_source.empty())
        return source.contains("sourceReference") && source["sourceReference"] == reference_desassemblage;
    const String chemin = source.contains("path") ? texte_json(source["path"]) : String();
    if (chemin.empty())
        return false;
    std::error_code erreur;
    // Compares the files themselves, so a relative path and an absolute one to the same file
    // agree. With an error code the call returns false instead of throwing when a file cannot be
    // found, and the plain comparison of the texts decides.
    if (std::filesystem::equivalent(chemin, internal_chemin_source, erreur))
        return true;
    return chemin == internal_chemin_source;
}

json adaptateur_debogage::source_programme() const
{
    if (!internal_chemin_source.empty()) {
        std::error_code erreur;
        const std::filesystem::path absolu = std::filesystem::absolute(internal_chemin_source, erreur);
        // The path is made absolute because the editor's working directory may differ from this
        // process's, and normalized so that "a/../b.acc" ends in "b.acc". If the absolute path
        // cannot be had, the path is given as launched.
        return {{"name", std::filesystem::path(internal_chemin_source).filename().string()},
                {"path", erreur ? internal_chemin_source : absolu.lexically_normal().string()}};
    }
    return {{"name", internal_seance.nom_fichier() + " (desassemblage)"},
            {"sourceReference", reference_desassemblage},
            {"presentationHint", "deemphasize"}};
}

// Replaces the program's breakpoints by the list received and answers with one entry for each
// line, in the same order, as the editor matches them by position. Accepted during a run too,
// since requests are taken between two slices.
void adaptateur_debogage::poser_points_arret(const json& requete)
{
    const json& arguments = requete.contains("arguments") ? requete["arguments"] : json::object();
    if (!arguments.is_object() || !arguments.contains("source")) {
        refuser(requete, "setBreakpoints : \"source\" manquant");
        return;
    }
    std::vector<int64_t> lignes;
    bool lisibles = true;
    if (arguments.contains("breakpoints") && arguments["breakpoints"].is_array()) {
        for (const json& point : arguments["breakpoints"]) {
            int64_t ligne;
            // Once false, lisibles stays false and the && skips the rest, so ligne is read only
            // after entier has set it.
            lisibles = lisibles && point.is_object() && point.contains("line") && entier(point, "line", 0, ligne);
            if (lisibles)
                lignes.push_back(ligne);
        }
    } else if (arguments.contains("lines") && arguments["lines"].is_array()) {
        for (const json& ligne : arguments["lines"]) {
            lisibles = lisibles && ligne.is_number_integer();
            if (lisibles)
                lignes.push_back(ligne.get<int64_t>());
        }
    }
    // Decided before anything is removed, so a refused request leaves the earlier breakpoints in
    // place.
    if (!lisibles) {
        refuser(requete, "setBreakpoints : une ligne n'est pas un nombre entier");
        return;
    }
    // For another file, the points come back unverified and those of the program are not touched.
    const bool programme = meme_source(arguments["source"]);
    if (programme) {
        // The source's breakpoints are all of the program's: they replace those set.
        for (std::size_t ligne : internal_seance.lignes_points_arret())
            internal_seance.basculer_point_arret(ligne);
    }
    json points = json::array();
    for (int64_t ligne : lignes) {
        json point = {{"line", ligne}};
        const int64_t indice = ligne - internal_premiere_ligne;
        if (!programme) {
            point["verified"] = false;
            point["message"] = internal_seance.vue_source() ? "ce fichier n'est pas le programme lance"
                                                            : internal_seance.origine_lignes();
        } else if (indice < 0 || static_cast<std::size_t>(indice) >= internal_seance.lignes().size()
                   || !internal_seance.lignes()[static_cast<std::size_t>(indice)].instruction) {
            point["verified"] = false;
            point["message"] = message_sans_instruction;
        } else {
            const std::size_t rang = static_cast<std::size_t>(indice);
            // The session only offers a toggle. Without this test, a line listed twice in the
            // request would be set and then cleared.
            if (!internal_seance.point_arret(rang))
                internal_seance.basculer_point_arret(rang);
            point["verified"] = true;
            point["message"] = internal_seance.texte_point_arret(rang);
        }
        points.push_back(point);
    }
    repondre(requete, {{"breakpoints", points}});
}

// Gives the whole view, one line of text for each session line and in the same order, so the line
// numbers shown by the editor are those poser_points_arret converts back into indices.
void adaptateur_debogage::source(const json& requete)
{
    String texte;
    for (const ligne_programme& ligne : internal_seance.lignes())
        texte += ligne.texte + "\n";
    repondre(requete, {{"content", texte}, {"mimeType", "text/plain"}});
}

// There is one frame, at PC, whatever the program has called. Its name holds the address and the
// instruction decoded from memory as it is now, so code the program has changed shows in its new
// form.
void adaptateur_debogage::pile(const json& requete)
{
    const machine_acc& machine = internal_seance.machine();
    const instruction_lue instruction = lire_instruction(machine.memoire(), machine.pc());
    json cadre = {{"id", 1},
                  {"name", adresse_hexa(machine.pc()) + "  " + texte_instruction(instruction)},
                  {"column", internal_premiere_colonne},
                  {"instructionPointerReference", adresse_hexa(machine.pc())}};
    const int indice = internal_seance.ligne_de(machine.pc());
    if (indice >= 0) {
        cadre["line"] = ligne_editeur(indice);
        cadre["source"] = source_programme();
    } else {
        // PC on no instruction of the view (data run as code): the frame without its line.
        cadre["line"] = 0;
        cadre["column"] = 0;
    }
    repondre(requete, {{"stackFrames", json::array({cadre})}, {"totalFrames", 1}});
}

void adaptateur_debogage::portees(const json& requete)
{
    repondre(requete, {{"scopes", json::array({{{"name", "Registres"},
                                                {"presentationHint", "registers"},
                                                {"variablesReference", portee_registres},
                                                {"expensive", false}},
                                               {{"name", "Ports"}, {"variablesReference", portee_ports}, {"expensive", false}}})}});
}

void adaptateur_debogage::variables(const json& requete)
{
    const json& arguments = requete.contains("arguments") ? requete["arguments"] : json::object();
    int64_t reference;
    // An absent reference becomes 0, which is neither scope, and so ends in the refusal of an
    // unknown reference.
    if (!entier(arguments, "variablesReference", 0, reference)) {
        refuser(requete, "variables : \"variablesReference\" n'est pas un nombre entier");
        return;
    }
    // Both scopes are read from one snapshot of the session. variables is refused during a run, so
    // the values shown belong to a single stop.
    const etat_simu e = internal_seance.etat();
    json liste = json::array();
    // The reference 0 marks a value with nothing under it. A null memoire leaves the memory field
    // out, so the editor offers no memory view for A, the flags or the step count.
    const auto ajouter = [&](const char* nom, const String& valeur, const char* memoire) {
        json variable = {{"name", nom}, {"value", valeur}, {"variablesReference", 0}};
        if (memoire != nullptr)
            variable["memoryReference"] = memoire;
        liste.push_back(variable);
    };
    if (reference == portee_registres) {
        ajouter("A", e.a.texte, nullptr);
        // The text of X is both its value and its memory reference, so the editor can open the
        // memory X points to; PC is treated likewise. It comes back to debut_memoire, which reads
        // it as an address.
        const String x = e.x.texte;
        liste.push_back({{"name", "X"}, {"value", x}, {"variablesReference", 0}, {"memoryReference", x}});
        liste.push_back({{"name", "PC"}, {"value", e.pc.texte}, {"variablesReference", 0}, {"memoryReference", e.pc.texte}});
        ajouter("pas", e.pas.texte, nullptr);
        const char* const drapeaux[] = {"N", "Z", "V", "C"};
        for (int k = 0; k < 4; ++k)
            ajouter(drapeaux[k], e.drapeaux[k].texte, nullptr);
    } else if (reference == portee_ports) {
        ajouter("entree $FF01", e.entree, "$FF01");
        ajouter("sortie $FF00", e.sortie, "$FF00");
        ajouter("dernier lu", e.lu, nullptr);
    } else {
        refuser(requete, "variables : reference inconnue : " + std::to_string(reference));
        return;
    }
    repondre(requete, {{"variables", liste}});
}

// ---- Steps and runs ----

bool adaptateur_debogage::fin_atteinte()
{
    // Tested first: when the program has ended, it must not be reported as stopped on a
    // breakpoint, even if PC rests on one.
    if (internal_seance.termine()) {
        terminer();
        return true;
    }
    const machine_acc& machine = internal_seance.machine();
    // A slice that ends just before a breakpoint stops there too: the next slice would leave it.
    if (internal_seance.fin() == fin_execution::point_arret
        || (internal_etat == etat::en_avant && machine.point_arret(machine.pc()))) {
        arret("breakpoint", internal_seance.texte_sur_point_arret());
        return true;
    }
    return false;
}

// Sends all that closes a run, in an order that matters: the final texts first, then "exited" with
// the status, then "terminated", after which the editor may close the session. The state is
// termine before these last two leave.
void adaptateur_debogage::terminer()
{
    // The session writes its ending to streams, so it is caught in memory and sent as output
    // events, errors ahead of the normal text.
    std::ostringstream normale;
    std::ostringstream erreurs;
    internal_seance.ecrire_fin_course(normale, erreurs);
    sortie("stderr", erreurs.str());
    sortie("stdout", normale.str());
    // With -c, the run's remarks after the final state, on the error stream, as tarvik-simu
    // -c writes them.
    if (internal_options.verifications) {
        std::ostringstream remarques;
        for (const remarque_simu& r : internal_seance.remarques())
            remarques << r.texte << '\n';
        // The pointer is null when the machine has no checks under way. The count is of remarks
        // that went beyond those kept, and 0 adds no line.
        const verifications* verifs = internal_seance.machine().verifications_en_cours();
        if (verifs != nullptr && verifs->non_gardees() != 0)
            remarques << "et " << verifs->non_gardees() << " autres remarques, non gardees\n";
        sortie("stderr", remarques.str());
    }
    internal_etat = etat::termine;
    evenement("exited", {{"exitCode", statut_de_fin(internal_seance.fin())}});
    evenement("terminated");
}

// Serves next, stepIn and stepOut alike: each makes the same single advance of the session. The
// response goes first, so the output events and the stop that the step causes come after it.
void adaptateur_debogage::avancer(const json& requete)
{
    repondre(requete);
    const String texte = internal_seance.avancer();
    if (internal_seance.termine())
        terminer();
    else
        arret("step", texte);
}

void adaptateur_debogage::reculer(const json& requete)
{
    // The step is undone before answering, unlike in avancer, because with nothing left to undo
    // the request must be refused, and a refusal cannot follow a success.
    if (!internal_seance.retour()) {
        refuser(requete, internal_seance.texte_retour_impossible());
        return;
    }
    repondre(requete);
    arret("step", internal_seance.texte_defait());
}

// Only sets the direction; poursuivre does the work later from the pump, so the response leaves
// before any stop event. A forward run must be opened in the session first, while a reverse one
// simply undoes steps.
void adaptateur_debogage::courir(const json& requete, etat sens)
{
    repondre(requete, {{"allThreadsContinued", true}});
    if (sens == etat::en_avant)
        internal_seance.commencer_course(0);
    internal_etat = sens;
}

// Answered in each state that reaches it, but the stop event is sent only if something was
// running: a pause that arrives just after a breakpoint causes no second stop.
void adaptateur_debogage::suspendre(const json& requete)
{
    repondre(requete);
    if (internal_etat == etat::en_avant || internal_etat == etat::en_arriere)
        arret("pause", internal_seance.texte_arret());
}

bool adaptateur_debogage::en_course() const
{
    return internal_etat == etat::en_avant || internal_etat == etat::en_arriere;
}

// Does one bounded piece of the run and returns, so the pump can read a message in between. If
// nothing stops it the state is unchanged and the next call goes on; outside a run it does
// nothing.
void adaptateur_debogage::poursuivre()
{
    if (internal_etat == etat::en_avant) {
        internal_seance.tranche_course(0);
        fin_atteinte();
        return;
    }
    if (internal_etat != etat::en_arriere)
        return;
    const machine_acc& machine = internal_seance.machine();
    for (uint64_t k = 0; k < retours_par_piece; ++k) {
        // With 250000 steps to undo and no breakpoint, two calls undo 100000 each, the third
        // undoes 50000, then finds nothing more and stops with the session's explanation.
        if (!internal_seance.retour()) {
            arret("step", internal_seance.texte_retour_impossible());
            return;
        }
        // Tested after each undone step and not before the first, so a reverse run started on a
        // breakpoint leaves it instead of stopping at once.
        if (machine.point_arret(machine.pc())) {
            arret("breakpoint", internal_seance.texte_sur_point_arret());
            return;
        }
    }
}

// ---- Memory and expressions ----

void adaptateur_debogage::evaluer(const json& requete)
{
    const json& arguments = requete.contains("arguments") ? requete["arguments"] : json::object();
    const String expression = arguments.is_object() && arguments.contains("expression") ? texte_json(arguments["expression"])
                                                                                         : String();
    uint16_t adresse;
    // The expression is read as an address, by the same session method that reads memory
    // references, and the result is the octet there. This serves hovers too, as announced in
    // initialiser.
    if (!internal_seance.lire_adresse(expression, adresse)) {
        refuser(requete, seance_simu::texte_adresse_incomprise(expression));
        return;
    }
    const String reference = adresse_hexa(adresse);
    repondre(requete, {{"result", reference + " : " + texte_octet(internal_seance.machine().octet(adresse))},
                       {"variablesReference", 0},
                       {"memoryReference", reference}});
}

namespace {

// The address of a memory reference ("$0100", as the adapter gives them, or a number or a
// label as an address is typed) plus the offset, or false.
bool debut_memoire(const seance_simu& seance, const json& arguments, int64_t& debut, String& erreur)
{
    // A missing or non-text reference becomes the empty text and follows the same path as a
    // mistyped one, to lire_adresse.
    const String reference = arguments.is_object() && arguments.contains("memoryReference")
                                 ? texte_json(arguments["memoryReference"])
                                 : String();
    uint16_t adresse;
    if (!seance.lire_adresse(reference, adresse)) {
        erreur = seance_simu::texte_adresse_incomprise(reference);
        return false;
    }
    int64_t decalage;
    if (!entier(arguments, "offset", 0, decalage) || decalage < -65536 || decalage > 65536) {
        erreur = "decalage invalide (de -65536 a 65536)";
        return false;
    }
    // Left unbounded on purpose of the callers: "$0100" with an offset of -512 gives 256 - 512 =
    // -256. lire_memoire cuts the range to the memory, while ecrire_memoire refuses it.
    debut = adresse + decalage;
    return true;
}

}  // namespace

void adaptateur_debogage::lire_memoire(const json& requete)
{
    const json& arguments = requete.contains("arguments") ? requete["arguments"] : json::object();
    int64_t debut;
    int64_t nombre;
    String erreur;
    if (!debut_memoire(internal_seance, arguments, debut, erreur)) {
        refuser(requete, "readMemory : " + erreur);
        return;
    }
    if (!entier(arguments, "count", 0, nombre) || nombre < 0) {
        refuser(requete, "readMemory : \"count\" doit etre un nombre entier positif");
        return;
    }
    // Bytes before $0000 or past $FFFF cannot be read: those before are skipped (the answer
    // starts at $0000), those after are counted as unreadable.
    int64_t premier = debut < 0 ? 0 : debut;
    // The end is exclusive. From $FFF0 with a count of 32 it is cut from 65552 to 65536: 16 octets
    // are read and the other 16 are reported as unreadable.
    int64_t fin = debut + nombre > 0x10000 ? 0x10000 : debut + nombre;
    // An offset can put the start beyond the memory. Held at its end, the start meets fin and the
    // loop reads nothing.
    if (premier > 0x10000)
        premier = 0x10000;
    std::string octets;
    for (int64_t a = premier; a < fin; ++a)
        octets += static_cast<char>(internal_seance.machine().octet(static_cast<uint16_t>(a)));
    json corps = {{"address", "0x" + hexa(static_cast<uint32_t>(premier), 4)}, {"data", encoder_base64(octets)}};
    const int64_t illisibles = nombre - static_cast<int64_t>(octets.size());
    if (illisibles > 0)
        corps["unreadableBytes"] = illisibles;
    repondre(requete, corps);
}

void adaptateur_debogage::ecrire_memoire(const json& requete)
{
    const json& arguments = requete.contains("arguments") ? requete["arguments"] : json::object();
    int64_t debut;
    String erreur;
    if (!debut_memoire(internal_seance, arguments, debut, erreur)) {
        refuser(requete, "writeMemory : " + erreur);
        return;
    }
    std::string octets;
    // The presence test comes first because indexing a const json by a missing key is not allowed.
    // After a failed decoding octets may be partly filled, but the method returns without using
    // it.
    if (!arguments.contains("data") || !decoder_base64(texte_json(arguments["data"]), octets)) {
        refuser(requete, "writeMemory : \"data\" n'est pas du base64");
        return;
    }
    // All or nothing: a write that would cross either end is refused before a single octet is
    // placed. Writing 2 octets at $FFFF is refused, since 65535 + 2 passes 65536, and 1 octet is
    // accepted.
    if (debut < 0 || debut + static_cast<int64_t>(octets.size()) > 0x10000) {
        refuser(requete, "writeMemory : les octets sortent de la memoire ($0000 a $FFFF)");
        return;
    }
    // Put as -s puts them: they stay when steps are undone.
    internal_seance.machine().poser_octets(static_cast<uint16_t>(debut),
                                           reinterpret_cast<const uint8_t*>(octets.data()), octets.size());
    repondre(requete, {{"bytesWritten", octets.size()}});
    // Tells the editor that the variables it shows may be out of date, so that it asks for them
    // again after the write.
    evenement("invalidated", {{"areas", json::array({"variables"})}});
}

// terminate ends the program but keeps the adapter listening for the disconnect that follows;
// disconnect also sets internal_fini, which ends the pump's loop. Both are answered first, while
// messages are still being exchanged.
void adaptateur_debogage::quitter(const json& requete)
{
    const bool terminer_seulement = requete["command"] == "terminate";
    repondre(requete);
    if (terminer_seulement) {
        // terminer may already have sent "terminated" at the natural end of the program, and this
        // test keeps it from being sent twice.
        if (internal_etat != etat::termine) {
            internal_etat = etat::termine;
            evenement("terminated");
        }
        return;
    }
    internal_etat = etat::termine;
    internal_fini = true;
}

// ---- The program ----

namespace {

// The frames read by their own thread, for the adapter to take between two slices.
class file_trames {
public:
    void deposer(trames::trame trame)
    {
        {
            // The lock covers the push alone and is released before the notification, so the woken
            // thread does not find the mutex still held here.
            std::lock_guard<std::mutex> verrou(internal_mutex);
            internal_trames.push_back(std::move(trame));
        }
        internal_condition.notify_one();
    }
    // The next frame; waits for it when attendre, else false when there is none yet.
    bool prendre(trames::trame& trame, bool attendre)
    {
        std::unique_lock<std::mutex> verrou(internal_mutex);
        // The condition is tested before sleeping and after each wake, so a frame deposited
        // earlier is not missed and a wake without cause does not end the wait. With attendre
        // true, prendre therefore returns only with a frame.
        if (attendre)
            internal_condition.wait(verrou, [this] { return !internal_trames.empty(); });
        if (internal_trames.empty())
            return false;
        trame = std::move(internal_trames.front());
        internal_trames.pop_front();
        return true;
    }

private:
    std::mutex internal_mutex;
    std::condition_variable internal_condition;
    std::deque<trames::trame> internal_trames;
};

}  // namespace

// Joins two threads: the reader blocks on the input and queues frames, while this one alone
// touches the adapter and writes the output, so neither needs a lock of its own. Returns 1 when
// the output was lost, else 0, even if the input ended without a disconnect.
int pomper_debogage(std::istream& entree, std::ostream& sortie, std::ostream& erreurs)
{
    // The standard input is tied to the standard output: each read would flush it, from the
    // reader's thread, while the adapter writes it from its own.
    entree.tie(nullptr);
    // Shared because the reader may be detached and outlive this function: its copy of the pointer
    // keeps the queue alive. entree is captured by reference instead, so the caller must keep it
    // alive until the process ends.
    auto file = std::make_shared<file_trames>();
    std::thread lecteur([file, &entree] {
        for (;;) {
            trames::trame trame = trames::lire_trame(entree);
            // Read before the frame is moved into the queue, after which it may no longer be
            // looked at. The end itself is queued too, which wakes the pump if it is waiting.
            const bool fin = trame.quoi == trames::trame::nature::fin;
            file->deposer(std::move(trame));
            if (fin)
                return;
        }
    });
    // Declared before the adapter, whose sending function refers to it. After one failed write
    // nothing more is written, and the loop below ends at its next test.
    bool sortie_perdue = false;
    adaptateur_debogage adaptateur(
        [&](const json& message) {
            // Texts from the program's files can hold octets that are not UTF-8. The replace
            // handler writes a substitution character for them, where the default one would throw
            // from the middle of a request.
            if (!sortie_perdue
                && !trames::ecrire_trame(sortie, message.dump(-1, ' ', false, json::error_handler_t::replace)))
                sortie_perdue = true;
        },
        erreurs);
    bool fin_entree = false;
    while (!adaptateur.fini() && !sortie_perdue) {
        trames::trame trame;
        // Waits only when nothing is running, so the pump uses no processor time at a stop. During
        // a run it returns at once, and a slice is run only when the queue is empty: a pending
        // pause passes before the next slice.
        if (!file->prendre(trame, !adaptateur.en_course())) {
            adaptateur.poursuivre();
            continue;
        }
        if (trame.quoi == trames::trame::nature::message) {
            adaptateur.recevoir(trame.corps);
        } else {
            // A frame that could not be read leaves its reason on the error stream and the loop
            // goes on; only the end of the input breaks it.
            if (!trame.raison.empty())
                erreurs << nom_programme << " : " << trame.raison << std::endl;
            if (trame.quoi == trames::trame::nature::fin) {
                fin_entree = true;
                break;
            }
        }
    }
    // The reader ends with the input; after disconnect the input may stay open, and the
    // process ends without waiting for it.
    if (fin_entree)
        lecteur.join();
    else
        lecteur.detach();
    // Reported on the error stream, as the editor can no longer be reached through the output.
    if (sortie_perdue)
        erreurs << nom_programme << " : erreur d'ecriture sur la sortie standard" << std::endl;
    return sortie_perdue ? 1 : 0;
}
