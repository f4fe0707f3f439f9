// adaptateur_debogage.h — tarvik-dap's logic: the debug adapter protocol's requests taken in
// as JSON bodies, its responses and events handed out as JSON, on the simulator's session
// (seance_simu.h), the one that the window and the page are views of. A program launched
// is a machine file (".bin", with its source beside it when that source gives the same
// bytes) or a source assembled in memory (any other name, read as the page reads it:
// finir_par_end), with the simulator's run options (-p, -e, -s, -m) as a list.
//
// What the editor sees is the session's: its lines (the source's, or the disassembly's, then
// given by the "source" request), its breakpoints by line, its steps and Retour, Lancer's
// slices, its texts of the registers, flags and ports, its ends. Nothing here runs the machine
// otherwise: continue runs the session's slices (tranche_course) one call of poursuivre at a
// time, so that the caller reads the next messages between two slices (pause is taken there);
// a slice that ends just before a breakpoint stops there, as if the slice had met it (the
// next slice, starting on it, would leave it). Reverse continue undoes steps by the session's
// Retour, a bounded number a call, until a breakpoint or the history's start.
//
// Guarantees, whatever the peer sends: a body that is not JSON (or not UTF-8), not an object,
// not a request, or a request without its number is dropped with one line on the journal;
// every other request gets one response: an error response for an unknown command, a request
// before initialize, a launch refused (the file named, with why) or wrong arguments; nothing
// throws.
//
// The output port's writes go out as they happen, each as an output event with the line that
// tarvik-simu prints ("sortie $VV (d)\n"); a step done again after Retour writes again. The end
// of the run goes out as tarvik-simu writes it (the message of an invalid instruction or of the
// step limit on "stderr", the final state line and the dumps of -m on "stdout"), then the
// exited event with tarvik-simu's status, then terminated.
#ifndef EDITEURS_ADAPTATEUR_DEBOGAGE_H
#define EDITEURS_ADAPTATEUR_DEBOGAGE_H

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "options_simu.h"
#include "seance_simu.h"

class adaptateur_debogage {
public:
    // Each message sent (a response or an event) goes to envoyer, in order; the lines for
    // people (a message dropped) go to journal.
    using envoi = std::function<void(const nlohmann::json&)>;
    adaptateur_debogage(envoi envoyer, std::ostream& journal);
    ~adaptateur_debogage();
    adaptateur_debogage(const adaptateur_debogage&) = delete;
    adaptateur_debogage& operator=(const adaptateur_debogage&) = delete;

    // One message's body as a frame carried it.
    void recevoir(const std::string& corps);
    // The same, already parsed.
    void recevoir(const nlohmann::json& message);
    // A run goes on (continue or reverse continue): poursuivre does its next piece.
    bool en_course() const;
    // The next slice of the run under way, with its events (outputs, then stopped, or the end).
    void poursuivre();
    // Disconnect was answered: nothing more to do.
    bool fini() const { return internal_fini; }

    // The session, as the editor's requests left it.
    const seance_simu& seance() const { return internal_seance; }

private:
    enum class etat { attente, lance, arrete, en_avant, en_arriere, termine };
    class relais_sorties;

    void repondre(const nlohmann::json& requete, const nlohmann::json& corps = nlohmann::json::object());
    void refuser(const nlohmann::json& requete, const std::string& message);
    void evenement(const std::string& nom, const nlohmann::json& corps = nlohmann::json::object());
    void sortie(const std::string& categorie, const std::string& texte);
    void arret(const std::string& raison, const std::string& description);

    void initialiser(const nlohmann::json& requete);
    void lancer(const nlohmann::json& requete);
    void poser_points_arret(const nlohmann::json& requete);
    void configuration_finie(const nlohmann::json& requete);
    void pile(const nlohmann::json& requete);
    void portees(const nlohmann::json& requete);
    void variables(const nlohmann::json& requete);
    void avancer(const nlohmann::json& requete);
    void reculer(const nlohmann::json& requete);
    void courir(const nlohmann::json& requete, etat sens);
    void suspendre(const nlohmann::json& requete);
    void evaluer(const nlohmann::json& requete);
    void lire_memoire(const nlohmann::json& requete);
    void ecrire_memoire(const nlohmann::json& requete);
    void source(const nlohmann::json& requete);
    void quitter(const nlohmann::json& requete);

    // After a step or a slice: the end of the run, the stop on a breakpoint, or nothing.
    bool fin_atteinte();
    void terminer();
    // The program's source of the view for the editor: its path, or the disassembly's reference.
    nlohmann::json source_programme() const;
    bool meme_source(const nlohmann::json& source) const;
    // Line numbers as the editor counts them.
    int64_t ligne_editeur(int indice) const { return indice + internal_premiere_ligne; }

    envoi internal_envoyer;
    std::ostream& internal_journal;
    seance_simu internal_seance;
    std::unique_ptr<relais_sorties> internal_relais;
    options_simu internal_options;
    etat internal_etat = etat::attente;
    bool internal_initialise = false;
    bool internal_fini = false;
    bool internal_arret_au_debut = false;
    int64_t internal_seq = 0;
    // Where the editor counts lines and columns from (1 unless initialize says 0).
    int internal_premiere_ligne = 1;
    int internal_premiere_colonne = 1;
    // The source file shown (its path as given), empty when the view is the disassembly.
    std::string internal_chemin_source;
};

// The run options that tarvik-dap takes in "args", read as tarvik-simu reads its own:
// -p, -e, -s and -m, each with its value, and -c (the run's remarks at its end). False with
// the message when an option is not one of
// them ("option non prise par tarvik-dap : -t (-p, -e, -s, -m et -c seulement)") or is
// wrong (tarvik-simu's message).
bool lire_options_debogage(const std::vector<String>& mots, options_simu& options, String& erreur);

// Base64, as the memory requests carry bytes. decoder_base64 is false on a text that is not
// base64 (blanks are not taken).
std::string encoder_base64(const std::string& octets);
bool decoder_base64(const std::string& texte, std::string& octets);

// The whole program behind main: frames read from entree by a thread of their own and queued,
// the adapter run on them (the run's slices between two messages), its messages written to
// sortie, the refused frames and dropped messages said on erreurs. Returns at the end of the
// input (a run under way stops there) or after disconnect; the exit status (0, or 1 when
// sortie failed).
int pomper_debogage(std::istream& entree, std::ostream& sortie, std::ostream& erreurs);

#endif
