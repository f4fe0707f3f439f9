// liaison_web.cpp — what the web page calls in the WebAssembly module: the assembly in
// process with the listing of the same parse (and the parses counted), the page's options
// read by the command line's reader, the END of a source, the files' names, the hexadecimal
// of the texts, a line's words cut by the assembler's scanner, and the simulator window's
// session, and the exercise's page: the exercise read and a source graded on its visible
// cases by the grader's own reader and correction, its lines those of retours/NOM.txt. Thin: every rule, text and end comes from the model, the machine and the session,
// so that the page, the window and the command lines cannot disagree.
//
// Texts cross as strings of bytes: each character of a JavaScript string is one byte
// (ISO 8859-1), in both directions; the page encodes and decodes them. What may be large
// (a source, a log, a machine file, a trace) crosses as a Uint8Array instead, a string
// parameter taking one as its bytes: a string of millions of characters is slow to make
// one character at a time.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "aide_instructions.h"
#include "assemblage.h"
#include "correction.h"
#include "decodage.h"
#include "desassemblage.h"
#include "exercice.h"
#include "jetons.h"
#include "listing.h"
#include "nombres_texte.h"
#include "noms_fichiers.h"
#include "options_simu.h"
#include "page_exercice.h"
#include "retour_cas.h"
#include "seance_simu.h"

using emscripten::val;

namespace {

// A copy of the bytes as a Uint8Array, made while they live.
val octets_js(const String& octets)
{
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(octets.size(), reinterpret_cast<const uint8_t*>(octets.data())));
}

// A source's listing, as the page holds it from Assembler (or from the source beside a
// machine file opened) to the program's loading: a handle that the page deletes when done.
using listing_partage = std::shared_ptr<listing_source>;

// Assembler: the source assembled once, as tarvik would assemble it (its texts, status, log
// and machine file), with the listing of that same parse for the program view.
val assembler(const String& source, const String& nom_base)
{
    assemblage_liste les_deux = assembler_avec_listing(source, nom_base);
    const resultat_assemblage& r = les_deux.assemblage;
    val resultat = val::object();
    resultat.set("statut", r.statut);
    resultat.set("sortie", r.sortie);
    resultat.set("erreurs", r.erreurs);
    resultat.set("ligneErreur", r.ligne_erreur);
    resultat.set("log", octets_js(r.log));
    resultat.set("machine", octets_js(r.machine));
    resultat.set("listing", std::make_shared<listing_source>(std::move(les_deux.listing)));
    return resultat;
}

// The listing of a source shown beside a machine file that the page opens.
listing_partage lister(const String& source)
{
    return std::make_shared<listing_source>(assembler_texte(source));
}

// The page's options read as tarvik-simu reads its own (lire_options_page): {erreur} when
// one is wrong or not taken by the page, else {}.
val lire_options_page_web(const val& mots)
{
    options_simu options;
    String erreur;
    val resultat = val::object();
    if (!lire_options_page(emscripten::vecFromJSArray<String>(mots), options, erreur))
        resultat.set("erreur", erreur);
    return resultat;
}

// The source's bytes as they are saved and assembled (finir_par_end, the grader's rule):
// {octets, avertissement (empty when it ends with END, else message_sans_end), remarque
// (remarque_blancs_apres_end when blanks after END were removed, else empty)}.
val source_ecrite(const String& octets)
{
    String source = octets;
    bool blancs_retires;
    val resultat = val::object();
    resultat.set("avertissement", finir_par_end(source, blancs_retires) ? String() : String(message_sans_end));
    resultat.set("remarque", blancs_retires ? String(remarque_blancs_apres_end) : String());
    resultat.set("octets", octets_js(source));
    return resultat;
}

// A line of the editor cut into words by the assembler's scanner (jetons.h), for the
// highlighting: [{debut, longueur, genre}], genre one of "instruction", "branchement",
// "sansForme" (MULI, known to the scanner alone), "registre", "directive", "nombre",
// "etiquette", "virgule", "separateur" (a tab), "commentaire", "invalide".
val jetons(const String& ligne)
{
    static const char* const genres[] = {"instruction", "registre", "directive", "nombre", "etiquette",
                                         "virgule", "separateur", "commentaire", "invalide"};
    val liste = val::array();
    for (const jeton_ligne& jeton : jetons_ligne(ligne)) {
        val j = val::object();
        j.set("debut", static_cast<unsigned>(jeton.debut));
        j.set("longueur", static_cast<unsigned>(jeton.longueur));
        const char* genre = genres[static_cast<int>(jeton.genre)];
        if (jeton.genre == genre_jeton::instruction && jeton.numero == inst_muli)
            genre = "sansForme";
        else if (jeton.genre == genre_jeton::instruction && est_branchement(jeton.numero))
            genre = "branchement";
        j.set("genre", String(genre));
        liste.call<void>("push", j);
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

// The window's session as the page uses it. The ends are numbers: those of fin_execution.
class seance_web {
public:
    // Opens the machine file's bytes, with the listing of the source beside it when there is
    // one (null for none): its lines are shown when it gives these bytes. The options' words
    // (read by lire_options_page, which the page has checked) give the bytes put, the input
    // port's values, the dumps and the step limit. The refusal's line, or empty.
    String ouvrir(const String& nom_fichier, const String& octets, const listing_partage& listing,
                  const String& nom_source, const val& mots)
    {
        options_simu options;
        String refus;
        if (!lire_options_page(emscripten::vecFromJSArray<String>(mots), options, refus))
            return refus;
        if (!internal_seance.ouvrir_octets(nom_fichier, octets, listing ? *listing : listing_source(), nom_source,
                                           options.poses, refus))
            return refus;
        internal_seance.regler(options);
        return String();
    }
    bool charge() const { return internal_seance.charge(); }
    String nom_fichier() const { return internal_seance.nom_fichier(); }
    String nom_trace() const { return internal_seance.nom_trace(); }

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
    val lignes_points_arret() const
    {
        val liste = val::array();
        for (std::size_t ligne : internal_seance.lignes_points_arret())
            liste.call<void>("push", static_cast<unsigned>(ligne));
        return liste;
    }
    String texte_point_arret(unsigned ligne) const { return internal_seance.texte_point_arret(ligne); }
    // The address typed, or -1 when it is not understood.
    int lire_adresse(const String& texte) const
    {
        uint16_t adresse;
        return internal_seance.lire_adresse(texte, adresse) ? adresse : -1;
    }

    // ---- The run ----
    String avancer() { return internal_seance.avancer(); }
    String reculer() { return internal_seance.reculer(); }
    void init() { internal_seance.init(); }
    int fin() const { return static_cast<int>(internal_seance.fin()); }
    bool termine() const { return internal_seance.termine(); }
    void commencer_course(double vitesse) { internal_seance.commencer_course(static_cast<uint64_t>(vitesse)); }
    int tranche_course(double vitesse)
    {
        return static_cast<int>(internal_seance.tranche_course(static_cast<uint64_t>(vitesse)));
    }
    // The remarks of the run-time checks since the load or Init: [{texte, ligne (the program
    // view's line, -1 for none), pas}], in the order met.
    val remarques() const
    {
        val liste = val::array();
        for (const remarque_simu& r : internal_seance.remarques()) {
            val v = val::object();
            v.set("texte", r.texte);
            v.set("ligne", r.ligne);
            v.set("pas", static_cast<double>(r.pas));
            liste.call<void>("push", v);
        }
        return liste;
    }
    // The remark numero (from 0) chosen: back before its step when Retour can; the status text.
    String choisir_remarque(unsigned numero) { return internal_seance.choisir_remarque(numero); }
    // In milliseconds, as the page's timers count.
    double attente_course_ms() const { return static_cast<double>(internal_seance.attente_course_us()) / 1000; }

    // The registers', flags' and ports' texts with what the last step changed, and the
    // numbers the page draws from: PC, the steps, the ports' bytes, the last write, the load
    // address.
    val etat() const
    {
        const etat_simu e = internal_seance.etat();
        const machine_acc& m = internal_seance.machine();
        auto champ = [](const champ_simu& ch) {
            val v = val::object();
            v.set("texte", ch.texte);
            v.set("change", ch.change);
            return v;
        };
        val r = val::object();
        r.set("a", champ(e.a));
        r.set("x", champ(e.x));
        r.set("pc", champ(e.pc));
        r.set("pas", champ(e.pas));
        val drapeaux = val::array();
        for (const champ_simu& d : e.drapeaux)
            drapeaux.call<void>("push", champ(d));
        r.set("drapeaux", drapeaux);
        r.set("sortie", e.sortie);
        r.set("entree", e.entree);
        r.set("adressePc", m.pc());
        r.set("pasFaits", static_cast<double>(m.pas_faits()));
        r.set("octetSortie", internal_seance.sortie());
        r.set("niveau", internal_seance.entree().niveau());
        r.set("chargement", m.adresse_chargement());
        // The byte written to memory by the last step, for a view that follows the data.
        uint16_t ecrite = 0;
        r.set("ecriture", internal_seance.ecriture_memoire(ecrite));
        r.set("adresseEcrite", ecrite);
        r.set("lu", e.lu);
        return r;
    }
    // The machine's memory, 65536 bytes seen in place: valid until the module's memory grows
    // (take it again before each use).
    val memoire() const
    {
        return val(emscripten::typed_memory_view(taille_image, internal_seance.machine().memoire()));
    }
    // The marks of nombre bytes from debut (wrapping past $FFFF), one byte each.
    val marques(unsigned debut, unsigned nombre) const
    {
        std::vector<uint8_t> marques(nombre);
        for (unsigned k = 0; k < nombre; ++k)
            marques[k] = static_cast<uint8_t>(internal_seance.marques_octet(static_cast<uint16_t>(debut + k)));
        return val::global("Uint8Array").new_(emscripten::typed_memory_view(marques.size(), marques.data()));
    }

    // The input port: the signals set and held.
    void signaux(unsigned niveau, unsigned maintenus)
    {
        internal_seance.entree().signaux(static_cast<uint8_t>(niveau), static_cast<uint8_t>(maintenus));
    }
    bool entree_liste() const { return internal_seance.entree().liste(); }
    // What tarvik-simu has written so far (texte_console).
    String console() const { return internal_seance.texte_console(); }

    // ---- Texts ----
    String texte_fin() const { return internal_seance.texte_fin(); }
    String texte_arret() const { return internal_seance.texte_arret(); }
    String texte_ouvert() const { return internal_seance.texte_ouvert(); }
    val trace_texte() { return octets_js(internal_seance.trace_texte()); }

private:
    seance_simu internal_seance;
};

// The texts as a JavaScript array.
val textes_js(const std::vector<String>& textes)
{
    val liste = val::array();
    for (const String& texte : textes)
        liste.call<void>("push", texte);
    return liste;
}

// The exercise read by the grader's reader; false with its message in resultat.erreur.
bool exercice_lu(const String& texte, exercice& e, val& resultat)
{
    String erreur;
    if (lire_exercice(texte, e, erreur))
        return true;
    resultat.set("erreur", erreur);
    return false;
}

// The exercise's text read by the grader's reader: {erreur} when it refuses it, else {titre,
// enonce: [lines], fichier, depart, caches (texte_cas_caches), cas: [{nom, points, cache,
// texte (texte_cas; empty for a hidden case), options (options_du_cas)}]}.
val lire_exercice_web(const String& texte)
{
    exercice e;
    val resultat = val::object();
    if (!exercice_lu(texte, e, resultat))
        return resultat;
    resultat.set("titre", e.titre);
    resultat.set("enonce", textes_js(e.enonce));
    resultat.set("fichier", e.fichier);
    resultat.set("depart", e.depart);
    resultat.set("caches", texte_cas_caches(e));
    val cas = val::array();
    for (const cas_exercice& c : e.cas) {
        val un = val::object();
        un.set("nom", c.nom);
        un.set("points", c.points);
        un.set("cache", c.cache);
        un.set("texte", c.cache ? String() : texte_cas(c));
        un.set("options", c.cache ? String() : options_du_cas(c));
        cas.call<void>("push", un);
    }
    resultat.set("cas", cas);
    return resultat;
}

// Verifier: the source graded on the exercise's visible cases by the grader's correction
// in slices (correction_progressive), so that the page stays live and Arret stops it between
// two slices; case k numbered numeros[k] when given (its number in the teacher's file), else
// k + 1. erreur() is the exercise's refusal (nothing to run); avancer(pas) runs about pas
// steps more and is true once every case has its result; then resultat() is {probleme,
// remarque, cas: [{reussi, lignes: [the lines retours/NOM.txt holds (lignes_retour_cas)]}],
// obtenus, total} over the visible cases, and nonAssemblee when the assembler refused the
// source (no case was run); faits() counts the cases with their result.
class verification_web : public puits_correction {
public:
    verification_web(const String& texte, const String& source, const val& numeros)
    {
        if (!lire_exercice(texte, internal_exercice, internal_erreur))
            return;
        std::vector<cas_exercice>& cas = internal_exercice.cas;
        cas.erase(std::remove_if(cas.begin(), cas.end(), [](const cas_exercice& c) { return c.cache; }), cas.end());
        internal_numeros = emscripten::vecFromJSArray<int>(numeros);
        internal_correction.cas.resize(cas.size());
        internal_progressive.reset(new correction_progressive(internal_exercice, source, *this));
    }
    String erreur() const { return internal_erreur; }
    bool avancer(double pas) { return !internal_progressive || internal_progressive->avancer(static_cast<uint64_t>(pas)); }
    unsigned faits() const { return internal_faits; }
    val resultat()
    {
        completer_correction(internal_correction);
        val cas = val::array();
        for (std::size_t k = 0; k < internal_exercice.cas.size(); ++k) {
            const std::size_t numero = k < internal_numeros.size() && internal_numeros[k] > 0
                                           ? static_cast<std::size_t>(internal_numeros[k] - 1)
                                           : k;
            val un = val::object();
            un.set("reussi", internal_correction.cas[k].reussi);
            un.set("lignes", textes_js(lignes_retour_cas(internal_exercice.cas[k], numero, internal_correction.cas[k],
                                                         internal_correction.probleme.texte)));
            cas.call<void>("push", un);
        }
        val r = val::object();
        r.set("probleme", internal_correction.probleme.texte);
        r.set("nonAssemblee", internal_correction.probleme.genre == genre_non_assemble);
        r.set("remarque", internal_correction.remarque);
        r.set("cas", cas);
        r.set("obtenus", static_cast<double>(points_obtenus(internal_exercice, internal_correction)));
        r.set("total", static_cast<double>(internal_exercice.total_points()));
        return r;
    }

private:
    void remarque(const String& remarque) override { internal_correction.remarque = remarque; }
    void probleme(const raison_echec& probleme) override { internal_correction.probleme = probleme; }
    void cas(std::size_t numero, const resultat_cas& resultat) override
    {
        internal_correction.cas[numero] = resultat;
        ++internal_faits;
    }

    exercice internal_exercice;
    String internal_erreur;
    std::vector<int> internal_numeros;
    correction_rendu internal_correction;
    unsigned internal_faits = 0;
    std::unique_ptr<correction_progressive> internal_progressive;
};

}  // namespace

EMSCRIPTEN_BINDINGS(tarvik)
{
    using namespace emscripten;
    class_<listing_source>("Listing").smart_ptr<listing_partage>("ListingPartage");
    function("assembler", &assembler);
    function("lister", &lister);
    function("analysesFaites", +[]() { return static_cast<double>(analyses_faites()); });
    function("lireOptionsPage", &lire_options_page_web);
    function("sourceEcrite", &source_ecrite);
    function("nomDeBase", &nom_de_base);
    function("nomFichierMachine", &nom_fichier_machine);
    function("nomSourceVoisine", &nom_source_voisine);
    function("fichierMachine", &nom_fichier_machine_page);
    function("hexa", +[](unsigned valeur, int chiffres) { return hexa(valeur, chiffres); });
    function("vitesses", &vitesses);
    function("jetons", &jetons);
    function("aideMnemonique", +[](const String& mot) { return aide_mnemonique(mot); });
    function("lireExercice", &lire_exercice_web);
    class_<verification_web>("VerificationExercice")
        .constructor<String, String, val>()
        .function("erreur", &verification_web::erreur)
        .function("avancer", &verification_web::avancer)
        .function("faits", &verification_web::faits)
        .function("resultat", &verification_web::resultat);
    function("texteAdresseIncomprise", &seance_simu::texte_adresse_incomprise);
    function("texteMemoire", +[](unsigned adresse) { return seance_simu::texte_memoire(static_cast<uint16_t>(adresse)); });
    constant("finAucune", static_cast<int>(fin_execution::aucune));
    constant("finArret", static_cast<int>(fin_execution::arret));
    constant("finInvalide", static_cast<int>(fin_execution::instruction_invalide));
    constant("finLimite", static_cast<int>(fin_execution::limite_pas));
    constant("finPointArret", static_cast<int>(fin_execution::point_arret));
    constant("octetEcrit", static_cast<int>(octet_ecrit));
    constant("octetModifie", static_cast<int>(octet_modifie));
    constant("octetPc", static_cast<int>(octet_pc));
    constant("messagePret", String(message_pret));
    constant("messageEnMarche", String(message_en_marche));
    constant("messageInit", String(message_init));
    constant("version", String(TARVIK_VERSION));
    class_<seance_web>("Seance")
        .constructor<>()
        .function("ouvrir", &seance_web::ouvrir)
        .function("charge", &seance_web::charge)
        .function("nomFichier", &seance_web::nom_fichier)
        .function("nomTrace", &seance_web::nom_trace)
        .function("lignes", &seance_web::lignes)
        .function("vueSource", &seance_web::vue_source)
        .function("origine", &seance_web::origine)
        .function("ligneDe", &seance_web::ligne_de)
        .function("basculerPointArret", &seance_web::basculer_point_arret)
        .function("pointArret", &seance_web::point_arret)
        .function("lignesPointsArret", &seance_web::lignes_points_arret)
        .function("textePointArret", &seance_web::texte_point_arret)
        .function("remarques", &seance_web::remarques)
        .function("choisirRemarque", &seance_web::choisir_remarque)
        .function("lireAdresse", &seance_web::lire_adresse)
        .function("avancer", &seance_web::avancer)
        .function("reculer", &seance_web::reculer)
        .function("init", &seance_web::init)
        .function("fin", &seance_web::fin)
        .function("termine", &seance_web::termine)
        .function("commencerCourse", &seance_web::commencer_course)
        .function("trancheCourse", &seance_web::tranche_course)
        .function("attenteCourseMs", &seance_web::attente_course_ms)
        .function("etat", &seance_web::etat)
        .function("memoire", &seance_web::memoire)
        .function("marques", &seance_web::marques)
        .function("signaux", &seance_web::signaux)
        .function("entreeListe", &seance_web::entree_liste)
        .function("console", &seance_web::console)
        .function("texteFin", &seance_web::texte_fin)
        .function("texteArret", &seance_web::texte_arret)
        .function("texteOuvert", &seance_web::texte_ouvert)
        .function("traceTexte", &seance_web::trace_texte);
}
