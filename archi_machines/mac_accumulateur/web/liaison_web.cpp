// liaison_web.cpp — what the web page calls in the WebAssembly module: the assembly in process,
// the command line's reading of -s, -e and -m, the files' names, and the simulator window's
// session. Thin: every rule, text and end comes from the model, the machine and the session,
// so that the page, the window and the command lines cannot disagree.
//
// Texts cross as strings of bytes: each character of a JavaScript string is one byte
// (ISO 8859-1), in both directions; the page encodes and decodes them. What may be large
// (a source, a log, a machine file, a trace) crosses as a Uint8Array instead, a string
// parameter taking one as its bytes: a string of millions of characters is slow to make
// one character at a time.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <utility>
#include <vector>

#include "assemblage.h"
#include "decodage.h"
#include "desassemblage.h"
#include "listing.h"
#include "noms_fichiers.h"
#include "options_simu.h"
#include "seance_simu.h"
#include "textes_machine.h"

using emscripten::val;

namespace {

// The values of a JavaScript array of numbers, as bytes.
std::vector<uint8_t> octets_de(const val& tableau)
{
    std::vector<uint8_t> octets;
    const unsigned nombre = tableau["length"].as<unsigned>();
    for (unsigned k = 0; k < nombre; ++k)
        octets.push_back(static_cast<uint8_t>(tableau[k].as<unsigned>()));
    return octets;
}

// A copy of the bytes as a Uint8Array, made while they live.
val octets_js(const String& octets)
{
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(octets.size(), reinterpret_cast<const uint8_t*>(octets.data())));
}

val tableau_de(const std::vector<uint8_t>& octets)
{
    val tableau = val::array();
    for (uint8_t octet : octets)
        tableau.call<void>("push", static_cast<unsigned>(octet));
    return tableau;
}

val assembler(const String& source, const String& nom_base)
{
    const resultat_assemblage r = assembler_en_memoire(source, nom_base);
    val resultat = val::object();
    resultat.set("statut", r.statut);
    resultat.set("sortie", r.sortie);
    resultat.set("erreurs", r.erreurs);
    resultat.set("ligneErreur", r.ligne_erreur);
    resultat.set("log", octets_js(r.log));
    resultat.set("machine", octets_js(r.machine));
    return resultat;
}

// The arguments of tarvik-simu (options and a file's name), read as the command line reads
// them: {erreur} when one is wrong, else the bytes to put (-s), the input port's values (-e),
// the dumps (-m) and the step limit (-p).
val lire_reglages(const val& arguments)
{
    const std::vector<String> mots = emscripten::vecFromJSArray<String>(arguments);
    options_simu options;
    String erreur;
    val resultat = val::object();
    if (!lire_options(mots, options, erreur)) {
        resultat.set("erreur", erreur);
        return resultat;
    }
    val poses = val::array();
    for (const octets_poses& pose : options.poses) {
        val p = val::object();
        p.set("adresse", pose.adresse);
        p.set("valeurs", tableau_de(pose.valeurs));
        poses.call<void>("push", p);
    }
    val vidages = val::array();
    for (const vidage_demande& demande : options.vidages) {
        val v = val::object();
        v.set("adresse", demande.adresse);
        v.set("longueur", demande.longueur);
        vidages.call<void>("push", v);
    }
    resultat.set("poses", poses);
    resultat.set("entrees", tableau_de(options.entrees));
    resultat.set("vidages", vidages);
    resultat.set("limite", static_cast<double>(options.limite));
    return resultat;
}

// The instruction table's mnemonics, for the editor's highlighting: each with whether it is
// a branch, and whether it has no form in the language (MULI, known to the scanner alone).
val mnemoniques()
{
    val liste = val::array();
    for (const ligne_instruction& ligne : table_instructions) {
        val m = val::object();
        m.set("mot", String(ligne.mnemonique));
        m.set("branchement", est_branchement(ligne.numero));
        m.set("sansForme", ligne.numero == inst_muli);
        liste.call<void>("push", m);
    }
    return liste;
}

val vitesses()
{
    val liste = val::array();
    for (int k = 0; k < nombre_vitesses_simu; ++k) {
        val v = val::object();
        v.set("libelle", String(vitesses_simu[k].libelle));
        v.set("pasParSeconde", static_cast<double>(vitesses_simu[k].pas_par_seconde));
        liste.call<void>("push", v);
    }
    return liste;
}

double tranche_suivante_web(double taille, double duree_us)
{
    return static_cast<double>(
        tranche_suivante(static_cast<uint64_t>(taille), static_cast<uint64_t>(duree_us < 0 ? 0 : duree_us)));
}

int tics_par_seconde_web(double vitesse)
{
    return tics_par_seconde(static_cast<uint64_t>(vitesse));
}

double pas_du_tic_web(double vitesse, double tic)
{
    return static_cast<double>(pas_du_tic(static_cast<uint64_t>(vitesse), static_cast<uint64_t>(tic)));
}

// The window's session as the page uses it. The ends are numbers: those of fin_execution.
class seance_web {
public:
    // Opens the machine file's bytes, with the source's text when there is one (the page's
    // editor): its lines are shown when it gives these bytes. The refusal's line, or empty.
    String ouvrir(const String& nom_fichier, const String& octets, bool avec_source, const String& source,
                  const String& nom_source, const val& poses)
    {
        std::vector<octets_a_poser> a_poser;
        const unsigned nombre = poses["length"].as<unsigned>();
        for (unsigned k = 0; k < nombre; ++k)
            a_poser.push_back({static_cast<uint16_t>(poses[k]["adresse"].as<unsigned>()), octets_de(poses[k]["valeurs"])});
        String refus;
        if (!internal_seance.ouvrir_octets(nom_fichier, octets, avec_source ? assembler_texte(source) : listing_source(),
                                           nom_source, a_poser, refus))
            return refus;
        return String();
    }
    bool charge() const { return internal_seance.charge(); }
    String nom_fichier() const { return internal_seance.nom_fichier(); }

    // ---- The program view ----
    val lignes() const
    {
        val liste = val::array();
        for (const ligne_programme& ligne : internal_seance.lignes()) {
            val l = val::object();
            l.set("texte", ligne.texte);
            l.set("instruction", ligne.instruction);
            l.set("adresse", ligne.adresse);
            liste.call<void>("push", l);
        }
        return liste;
    }
    bool vue_source() const { return internal_seance.vue_source(); }
    String origine() const { return internal_seance.origine_lignes(); }
    int ligne_de(unsigned adresse) const { return internal_seance.ligne_de(static_cast<uint16_t>(adresse)); }
    bool basculer_point_arret(unsigned ligne) { return internal_seance.basculer_point_arret(ligne); }
    bool point_arret(unsigned ligne) const { return internal_seance.point_arret(ligne); }
    String texte_point_arret(unsigned ligne) const { return internal_seance.texte_point_arret(ligne); }
    // The address typed, or -1 when it is not understood.
    int lire_adresse(const String& texte) const
    {
        uint16_t adresse;
        return internal_seance.lire_adresse(texte, adresse) ? adresse : -1;
    }

    // ---- The run ----
    void limite(double pas) { internal_seance.limite(static_cast<uint64_t>(pas)); }
    // Pas as the window does it: nothing once the run has ended; the text of the step, or
    // of the end it met.
    String pas()
    {
        if (internal_seance.termine())
            return String();
        const machine_acc& machine = internal_seance.machine();
        const instruction_lue instruction = lire_instruction(machine.memoire(), machine.pc());
        if (internal_seance.pas() == fin_execution::aucune)
            return internal_seance.texte_pas(instruction);
        return internal_seance.texte_fin();
    }
    int tranche(double nombre) { return static_cast<int>(internal_seance.tranche(static_cast<uint64_t>(nombre))); }
    // Retour: the text of the step undone, or why there is none.
    String retour()
    {
        return internal_seance.retour() ? internal_seance.texte_defait() : internal_seance.texte_retour_impossible();
    }
    void init() { internal_seance.init(); }
    int fin() const { return static_cast<int>(internal_seance.fin()); }
    bool termine() const { return internal_seance.termine(); }

    // The registers, flags, steps, what the last step changed, and the ports.
    val etat() const
    {
        const machine_acc& m = internal_seance.machine();
        const changements_pas c = m.changements();
        val e = val::object();
        e.set("a", m.a());
        e.set("x", m.x());
        e.set("pc", m.pc());
        e.set("pas", static_cast<double>(m.pas_faits()));
        e.set("n", m.n());
        e.set("z", m.z());
        e.set("v", m.v());
        e.set("c", m.c());
        e.set("sortie", internal_seance.sortie());
        e.set("niveau", internal_seance.entree().niveau());
        e.set("maintenus", internal_seance.entree().maintenus());
        e.set("chargement", m.adresse_chargement());
        // The bytes of the instruction at PC, as the memory view marks them.
        e.set("taillePc", table_decodage[m.octet(m.pc())].taille);
        val ch = val::object();
        ch.set("pas", c.pas_enregistre);
        ch.set("a", c.pas_enregistre && c.a);
        ch.set("x", c.pas_enregistre && c.x);
        ch.set("n", c.pas_enregistre && c.n);
        ch.set("z", c.pas_enregistre && c.z);
        ch.set("v", c.pas_enregistre && c.v);
        ch.set("c", c.pas_enregistre && c.c);
        ch.set("ecriture", c.pas_enregistre && c.ecriture);
        ch.set("adresseEcrite", c.adresse_ecrite);
        e.set("changements", ch);
        return e;
    }
    // The machine's memory and the memory it starts from, 65536 bytes each, seen in place:
    // valid until the module's memory grows (take them again before each use).
    val memoire() const
    {
        return val(emscripten::typed_memory_view(taille_image, internal_seance.machine().memoire()));
    }
    val memoire_depart() const { return val(emscripten::typed_memory_view(taille_image, internal_seance.memoire_depart())); }

    // The input port: the signals set and held, or a list of values (as -e; empty: the signals).
    void signaux(unsigned niveau, unsigned maintenus)
    {
        internal_seance.entree().signaux(static_cast<uint8_t>(niveau), static_cast<uint8_t>(maintenus));
    }
    void valeurs_entree(const val& valeurs) { internal_seance.entree().valeurs(octets_de(valeurs)); }
    bool entree_liste() const { return internal_seance.entree().liste(); }
    // The output port's writes since the last call: {lignes, perdues}.
    val sorties()
    {
        val s = val::object();
        s.set("perdues", static_cast<double>(internal_seance.sorties().perdues()));
        s.set("lignes", internal_seance.sorties().prendre());
        return s;
    }

    // ---- Texts ----
    String texte_fin() const { return internal_seance.texte_fin(); }
    String texte_arret() const { return internal_seance.texte_arret(); }
    String texte_ouvert() const { return internal_seance.texte_ouvert(); }
    val trace_texte() { return octets_js(internal_seance.trace_texte()); }
    String vidage_memoire(unsigned adresse, unsigned longueur) const
    {
        return vidage(internal_seance.machine(), adresse, longueur);
    }

private:
    seance_simu internal_seance;
};

}  // namespace

EMSCRIPTEN_BINDINGS(tarvik)
{
    using namespace emscripten;
    function("assembler", &assembler);
    function("lireReglages", &lire_reglages);
    function("nomDeBase", &nom_de_base);
    function("nomFichierMachine", &nom_fichier_machine);
    function("nomSourceVoisine", &nom_source_voisine);
    function("vitesses", &vitesses);
    function("mnemoniques", &mnemoniques);
    function("texteAdresseIncomprise", &seance_simu::texte_adresse_incomprise);
    function("texteMemoire", +[](unsigned adresse) { return seance_simu::texte_memoire(static_cast<uint16_t>(adresse)); });
    function("trancheSuivante", &tranche_suivante_web);
    function("ticsParSeconde", &tics_par_seconde_web);
    function("pasDuTic", &pas_du_tic_web);
    constant("dureeTrancheMs", duree_tranche_ms);
    constant("premiereTranche", static_cast<double>(premiere_tranche));
    constant("finAucune", static_cast<int>(fin_execution::aucune));
    constant("finArret", static_cast<int>(fin_execution::arret));
    constant("finInvalide", static_cast<int>(fin_execution::instruction_invalide));
    constant("finLimite", static_cast<int>(fin_execution::limite_pas));
    constant("finPointArret", static_cast<int>(fin_execution::point_arret));
    constant("messagePret", String(message_pret));
    constant("messageEnMarche", String(message_en_marche));
    constant("messageInit", String(message_init));
    constant("version", String(TARVIK_VERSION));
    class_<seance_web>("Seance")
        .constructor<>()
        .function("ouvrir", &seance_web::ouvrir)
        .function("charge", &seance_web::charge)
        .function("nomFichier", &seance_web::nom_fichier)
        .function("lignes", &seance_web::lignes)
        .function("vueSource", &seance_web::vue_source)
        .function("origine", &seance_web::origine)
        .function("ligneDe", &seance_web::ligne_de)
        .function("basculerPointArret", &seance_web::basculer_point_arret)
        .function("pointArret", &seance_web::point_arret)
        .function("textePointArret", &seance_web::texte_point_arret)
        .function("lireAdresse", &seance_web::lire_adresse)
        .function("limite", &seance_web::limite)
        .function("pas", &seance_web::pas)
        .function("tranche", &seance_web::tranche)
        .function("retour", &seance_web::retour)
        .function("init", &seance_web::init)
        .function("fin", &seance_web::fin)
        .function("termine", &seance_web::termine)
        .function("etat", &seance_web::etat)
        .function("memoire", &seance_web::memoire)
        .function("memoireDepart", &seance_web::memoire_depart)
        .function("signaux", &seance_web::signaux)
        .function("valeursEntree", &seance_web::valeurs_entree)
        .function("entreeListe", &seance_web::entree_liste)
        .function("sorties", &seance_web::sorties)
        .function("texteFin", &seance_web::texte_fin)
        .function("texteArret", &seance_web::texte_arret)
        .function("texteOuvert", &seance_web::texte_ouvert)
        .function("traceTexte", &seance_web::trace_texte)
        .function("vidage", &seance_web::vidage_memoire);
}
