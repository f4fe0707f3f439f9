// note.cpp — tarvik-note's command line and run.
#include "note.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "chargement_module.h"
#include "ecriture_fichiers.h"
#include "nombres_texte.h"
#include "sortie_standard.h"
#include "fenetres_note.h"
#include "page_exercice.h"
#include "retours_moodle.h"
#include "texte_utf8.h"

const char* const tarvik_note_version = TARVIK_VERSION;

namespace {

const char* const nom_programme = "tarvik-note";
const char* const message_version = "TARVIK-NOTE : correcteur de rendus pour la machine a accumulateur  ";
const char* const message_aide_debut =
    "\n"
    "        TARVIK-NOTE : correcteur de rendus pour la machine a accumulateur, version ";
const char* const message_aide_fin =
    "\n"
    "\n"
    "   syntaxe :\n"
    "\n"
    "         tarvik-note exercice.txt RENDU... [-o DOSSIER] [-j N] [-t SECONDES] [-m MO] [-f]\n"
    "                     [-g FEUILLE.csv]\n"
    "         tarvik-note -w exercice.txt [-o PAGE.html]\n"
    "         tarvik-note -h | -v\n"
    "\n"
    "   Corrige chaque RENDU (un fichier .acc, ou un dossier qui en contient un, au nom de\n"
    "   l'etudiant) sur les cas de l'exercice, et ecrit dans DOSSIER : notes.csv (une ligne\n"
    "   par etudiant), retours/NOM.txt (le retour de chaque etudiant), rapport.pdf et\n"
    "   rapport.txt (le rapport de la classe).\n"
    "\n"
    "   options :\n"
    "\n"
    "      -o DOSSIER     dossier des resultats (notes sans -o)\n"
    "      -g FEUILLE.csv la feuille d'evaluation telechargee de Moodle : ecrit aussi\n"
    "                     feuille_moodle.csv (la feuille remplie, notes et commentaires)\n"
    "                     et retours_moodle.zip (les retours), a deposer dans le devoir\n"
    "      -j N           rendus corriges en meme temps (tous les coeurs sans -j)\n"
    "      -t SECONDES    temps de calcul par rendu, de 1 a 86400 (10 sans -t)\n"
    "      -m MO          memoire par rendu, de 16 a 1048576 Mo (256 sans -m)\n"
    "      -f             le rapport de la classe dans la visionneuse (avec un affichage)\n"
    "      -w             ecrit la page web de l'exercice (PAGE.html, ou exercice.html sans\n"
    "                     -o) : l'enonce et les cas visibles, que l'etudiant verifie avant\n"
    "                     de rendre (des cas caches : leur nombre et leurs points seuls)\n"
    "      -h             cette aide\n"
    "      -v             version\n"
    "\n"
    "   statut : 0 rendus corriges et resultats ecrits, 1 exercice refuse, 2 argument\n"
    "            ou feuille invalide, 3 resultat ou sortie standard non ecrit\n"
    "\n";

// Writes the text on the descriptor; false with errno set when it could not.
bool ecrire_texte(int descripteur, const String& texte)
{
    return ecrire_tout(descripteur, texte.data(), texte.size());
}

void dire_erreur(const String& message)
{
    const String ligne = String(nom_programme) + " : " + message + "\n";
    ecrire_texte(STDERR_FILENO, ligne);
}

// The standard output's text; a failure said on the standard error, status 3.
int ecrire_sortie(const String& texte, int statut)
{
    if (ecrire_texte(STDOUT_FILENO, texte))
        return statut;
    dire_erreur(message_ecriture_sortie(errno));
    return statut_ecriture;
}

// The path with every link and "." or ".." resolved; empty when it does not exist.
String chemin_reel(const String& chemin)
{
    char* reel = ::realpath(chemin.c_str(), nullptr);
    if (reel == nullptr)
        return String();
    const String resultat = reel;
    std::free(reel);
    return resultat;
}

// -w: the exercise's page written whole under its name, from the built page. The exercise
// refused as the grading refuses it; no page found: status 2; nothing written on a failure.
int ecrire_page_exercice(const options_note& options, const exercice& exercice)
{
    const String modele = chercher_page_web();
    String page, erreur;
    if (modele.empty()) {
        const char* nommee = std::getenv("TARVIK_PAGE_WEB");
        dire_erreur(nommee != nullptr ? String("page web introuvable : ") + nommee + " (TARVIK_PAGE_WEB)"
                                      : String("page web introuvable (ni build-web/tarvik.html construite par outils/web, "
                                               "ni /usr/share/tarvik/web/tarvik.html installee)"));
        return statut_argument;
    }
    if (!lire_fichier_sur(AT_FDCWD, modele, taille_page_max, page, erreur, true)) {
        dire_erreur(modele + " : " + erreur);
        return statut_argument;
    }
    String resultat;
    if (!page_avec_exercice(page, exercice, resultat, erreur)) {
        dire_erreur(modele + " : " + erreur);
        return statut_argument;
    }
    const String nom = options.dossier_donne ? options.dossier : nom_page_exercice(options.exercice);
    if (!ecrire_fichier_entier(nom, resultat)) {
        dire_erreur("fichier non ecrit : " + nom);
        return statut_ecriture;
    }
    const String caches = texte_cas_caches(exercice);
    return ecrire_sortie(nom + " : page de l'exercice \"" + exercice.titre + "\"" + (caches.empty() ? "" : " ; " + caches) + "\n",
                         statut_note);
}

// The progress line, on a terminal only.
class progression {
public:
    explicit progression(std::size_t total) : internal_total(total), internal_terminal(::isatty(STDERR_FILENO) == 1) {}
    void avancer(std::size_t faits)
    {
        if (internal_terminal)
            ecrire_texte(STDERR_FILENO, "\r" + std::to_string(faits) + "/" + std::to_string(internal_total) + " rendus");
    }
    void finir()
    {
        if (internal_terminal && internal_total > 0)
            ecrire_texte(STDERR_FILENO, "\n");
    }

private:
    std::size_t internal_total;
    bool internal_terminal;
};

// The child's work: the source read, assembled, each case run; each record sent as soon
// as it is made, so that a child stopped keeps what it did.
void corriger_dans_enfant(const exercice& exercice, const rendu& rendu, canal_enfant& canal)
{
    const source_rendu source = lire_source(rendu.chemin);
    if (!source.fichier.empty())
        canal.envoyer(coder_fichier(source.fichier));
    if (!source.lue) {
        canal.envoyer(coder_probleme(source.probleme));
        return;
    }
    correction_en_enregistrements envoi([&canal](const String& record) { canal.envoyer(record); });
    corriger_source(exercice, source.texte, envoi);
}

// The summary line: the count, the mean, and the results written whole, in the order they
// are written; a file not written (said on the standard error) is not listed, nor the
// feedback folder when one of its files was not written.
String resume(const exercice& exercice, const std::vector<resultat_etudiant>& resultats, const String& dossier,
              const std::vector<String>& moodle, const std::vector<String>& echecs)
{
    uint64_t somme = 0;
    for (const resultat_etudiant& r : resultats)
        somme += points_obtenus(exercice, r.correction);
    std::vector<String> noms = {"notes.csv", "retours/", "rapport.pdf", "rapport.txt"};
    // The course platform's files of -g, after the others.
    noms.insert(noms.end(), moodle.begin(), moodle.end());
    String ecrits;
    for (const String& nom : noms) {
        const String chemin = dossier + "/" + nom;
        // Not written: that file, a file of that folder, or the folder it was to go in.
        const bool manque = std::any_of(echecs.begin(), echecs.end(), [&chemin](const String& echec) {
            return echec == chemin || (chemin.back() == '/' && echec.compare(0, chemin.size(), chemin) == 0)
                   || chemin.compare(0, echec.size() + 1, echec + "/") == 0;
        });
        if (!manque)
            ecrits += (ecrits.empty() ? " : " : ", ") + chemin;
    }
    char moyenne[64];
    std::snprintf(moyenne, sizeof moyenne, "%.1f",
                  resultats.empty() ? 0.0 : static_cast<double>(somme) / static_cast<double>(resultats.size()));
    return std::to_string(resultats.size()) + " rendu" + (resultats.size() > 1 ? "s" : "") + " corrige"
           + (resultats.size() > 1 ? "s" : "") + ", moyenne " + moyenne + " / " + std::to_string(exercice.total_points())
           + ecrits + "\n";
}

// The report in the viewer, through the windowed module. Without a display, one line.
void montrer_rapport(const exercice& exercice, const std::vector<resultat_etudiant>& resultats, const String& dossier)
{
    const auto entrees = static_cast<const tarvik_note_fenetres_entrees*>(charger_module_fenetres(
        {nom_programme, TARVIK_NOTE_FENETRES_FICHIER, TARVIK_NOTE_FENETRES_SYMBOLE, TARVIK_NOTE_FENETRES_INTERFACE}));
    if (entrees == nullptr || !entrees->affichage()) {
        // A module that cannot be loaded has said so already.
        if (entrees != nullptr || !affichage_nomme())
            dire_erreur("aucun affichage X disponible pour le rapport (DISPLAY) ; les resultats sont dans " + dossier + "/");
        return;
    }
    std::vector<String> lignes;
    for (const String& ligne : rapport_classe(exercice, resultats))
        lignes.push_back(en_latin1(ligne));
    std::vector<const char*> textes;
    for (const String& ligne : lignes)
        textes.push_back(ligne.c_str());
    const String titre = en_latin1(exercice.titre);
    entrees->rapport(nom_programme, textes.data(), textes.size(), titre.c_str());
}

}  // namespace

bool corriger_rendus(const exercice& exercice, const std::vector<rendu>& rendus, unsigned paralleles,
                     const limites_enfant& limites, std::vector<resultat_etudiant>& resultats,
                     const std::function<void(std::size_t)>& fait)
{
    resultats.assign(rendus.size(), resultat_etudiant());
    std::size_t faits = 0;
    for (std::size_t k = 0; k < rendus.size(); ++k) {
        resultats[k].rendu = rendus[k];
        resultats[k].correction.cas.resize(exercice.cas.size());
    }
    const bool bien = executer_isoles(
        rendus.size(), paralleles, limites,
        [&](std::size_t k, canal_enfant& canal) { corriger_dans_enfant(exercice, rendus[k], canal); },
        [&](std::size_t k, const resultat_enfant& fin) {
            correction_rendu& correction = resultats[k].correction;
            decoder_correction(fin.octets, correction);
            const texte_fin_enfant arret = decrire_fin(fin, limites);
            if (!arret.texte.empty())
                correction.probleme = {arret.genre, arret.texte};
            completer_correction(correction);
            fait(++faits);
        });
    for (resultat_etudiant& r : resultats)
        for (resultat_cas& c : r.correction.cas)
            if (!c.corrige) {
                r.correction.probleme = {"correction impossible", "correction impossible : " + String(std::strerror(errno))};
                completer_correction(r.correction);
            }
    return bien;
}

int tarvik_note_main(int argc, char** argv)
{
    // Each standard stream closed at start is put on /dev/null, so that no descriptor made
    // later (a child's pipe) takes its number.
    for (;;) {
        const int vide = ::open("/dev/null", O_RDWR);
        if (vide < 0)
            break;
        if (vide > STDERR_FILENO) {
            ::close(vide);
            break;
        }
    }
    // A closed standard output is a write error to report, not a signal that ends the run.
    std::signal(SIGPIPE, SIG_IGN);
    // Interrupted, the grader leaves no new file half-written beside the results.
    retirer_provisoires_sur_signal();
    const std::vector<String> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    options_note options;
    String erreur;
    if (!lire_options_note(arguments, options, erreur)) {
        dire_erreur(erreur);
        return statut_argument;
    }
    if (options.mode == mode_note::aide)
        return ecrire_sortie(message_aide_debut + String(tarvik_note_version) + message_aide_fin, statut_note);
    if (options.mode == mode_note::version)
        return ecrire_sortie(message_version + String(tarvik_note_version) + "\n", statut_note);

    exercice exercice;
    if (!lire_fichier_exercice(options.exercice, exercice, erreur)) {
        dire_erreur(options.exercice + " : " + erreur);
        return statut_exercice;
    }
    if (options.mode == mode_note::page)
        return ecrire_page_exercice(options, exercice);
    // The worksheet read and checked before any grading: one that cannot be filled stops
    // the run at once, nothing written.
    feuille_moodle feuille;
    if (!options.feuille.empty() && !lire_fichier_feuille(options.feuille, exercice.total_points(), feuille, erreur)) {
        dire_erreur(options.feuille + " : " + erreur);
        return statut_argument;
    }
    std::vector<rendu> rendus;
    for (const String& chemin : options.rendus) {
        rendu r;
        if (!trouver_rendu(chemin, r, erreur)) {
            dire_erreur(erreur);
            return statut_argument;
        }
        rendus.push_back(r);
    }
    trier_rendus(rendus);
    un_rendu_par_participant(rendus);
    // No submission is taken from the results' folder (its notes.csv, its feedback).
    const String resultats_reels = chemin_reel(options.dossier);
    for (const rendu& r : rendus) {
        const String reel = chemin_reel(r.chemin);
        if (!resultats_reels.empty() && !reel.empty()
            && (reel == resultats_reels || reel.compare(0, resultats_reels.size() + 1, resultats_reels + "/") == 0)) {
            dire_erreur("rendu dans le dossier des resultats : " + r.chemin);
            return statut_argument;
        }
    }
    // The folders are made and tried before any grading: a place that cannot take the
    // results stops the run at once.
    if (!preparer_dossier_resultats(options.dossier, erreur)) {
        dire_erreur("dossier des resultats impossible : " + erreur);
        return statut_ecriture;
    }

    std::vector<resultat_etudiant> resultats;
    progression progres(rendus.size());
    const unsigned paralleles = options.paralleles != 0 ? options.paralleles : coeurs_disponibles();
    int statut = statut_note;
    if (!corriger_rendus(exercice, rendus, paralleles, options.limites, resultats,
                         [&](std::size_t faits) { progres.avancer(faits); })) {
        dire_erreur("processus de correction impossible : certains rendus ne sont pas corriges");
        statut = statut_ecriture;
    }
    progres.finir();
    // A submission the grader could not read is the teacher's to mend: said here too.
    for (const resultat_etudiant& r : resultats) {
        const String& genre = r.correction.probleme.genre;
        if (genre == "fichier illisible" || genre == "dossier illisible" || genre == "rendu illisible")
            dire_erreur("rendu non lu : " + r.rendu.chemin + " : " + r.correction.probleme.texte);
    }

    std::vector<String> echecs;
    if (!ecrire_resultats(options.dossier, exercice, resultats, echecs)) {
        for (const String& nom : echecs)
            dire_erreur("fichier non ecrit : " + nom);
        statut = statut_ecriture;
    }
    std::vector<String> moodle;
    if (options.feuille.empty()) {
        retirer_sorties_moodle(options.dossier);
    } else {
        std::vector<String> echecs_moodle;
        std::vector<const resultat_etudiant*> sans_ligne;
        bool archive = false;
        if (!ecrire_sorties_moodle(options.dossier, feuille, exercice, resultats, echecs_moodle, sans_ligne, archive)) {
            for (const String& nom : echecs_moodle)
                dire_erreur("fichier non ecrit : " + nom);
            echecs.insert(echecs.end(), echecs_moodle.begin(), echecs_moodle.end());
            statut = statut_ecriture;
        }
        for (const resultat_etudiant* r : sans_ligne)
            dire_erreur(options.feuille + " : " + message_sans_ligne(exercice, *r));
        moodle.push_back(nom_feuille_remplie);
        if (archive)
            moodle.push_back(nom_archive_retours);
    }
    statut = ecrire_sortie(resume(exercice, resultats, options.dossier, moodle, echecs), statut);
    if (options.fenetre)
        montrer_rapport(exercice, resultats, options.dossier);
    return statut;
}
