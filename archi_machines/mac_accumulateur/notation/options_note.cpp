// options_note.cpp — tarvik-note's command line.
#include "options_note.h"

#include "options_simu.h"

namespace {

// An option whose value is a name, any text but the empty one (refused with vide).
option_ligne option_non_vide(const char* nom, const char* vide, String& cible)
{
    // The reader returned here keeps a reference to cible, so the option must not outlive that
    // string. The check runs before the assignment, so an empty value leaves cible as it was.
    return {nom, true, false, [vide, &cible](const String& valeur, String& message) {
                if (valeur.empty()) {
                    message = vide;
                    return false;
                }
                cible = valeur;
                return true;
            }};
}

}  // namespace

bool lire_options_note(const std::vector<String>& arguments, options_note& options, String& erreur)
{
    // Each reader writes straight into options, so a refused command line can leave some fields
    // already changed. Sizes for -m are turned from Mo to bytes by a shift: 16 gives 16 << 20 =
    // 16777216, and the largest, 1048576, gives 2^40, which needs the 64-bit type.
    const std::vector<option_ligne> table = {
        {"-h", false, true, [&](const String&, String&) { options.mode = mode_note::aide; return true; }},
        {"-v", false, true, [&](const String&, String&) { options.mode = mode_note::version; return true; }},
        {"-f", false, false,
         [&](const String&, String&) {
             options.fenetre = true;
             return true;
         }},
        {"-w", false, false,
         [&](const String&, String&) {
             options.mode = mode_note::page;
             return true;
         }},
        // Its empty value is refused once the mode is known: a folder, or with -w the page's file.
        {"-o", true, false,
         [&](const String& valeur, String&) {
             options.dossier = valeur;
             // The default folder is not empty, so this flag is what tells an explicit -o from
             // none.
             options.dossier_donne = true;
             return true;
         }},
        option_non_vide("-g", "-g : nom de feuille vide", options.feuille),
        option_decimale("-j", "nombre", "en decimal", 1, 1024,
                        [&](uint64_t nombre) { options.paralleles = static_cast<unsigned>(nombre); }),
        option_decimale("-t", "temps", "en secondes", 1, 86400,
                        [&](uint64_t nombre) { options.limites.secondes_cpu = nombre; }),
        option_decimale("-m", "memoire", "en Mo", 16, 1048576,
                        [&](uint64_t nombre) { options.limites.octets_memoire = nombre << 20; }),
    };
    std::vector<String> positions;
    const lecture_ligne lecture = lire_ligne_de_commande(arguments, table, true, positions, erreur);
    // After -h or -v this returns true with exercice and rendus unfilled and the checks below
    // skipped, so a caller must look at mode before using them.
    if (lecture != lecture_ligne::complete)
        return lecture == lecture_ligne::arretee;
    // This waits for the end of the reading because -w may come after -o, and the mode chooses the
    // message.
    if (options.dossier_donne && options.dossier.empty()) {
        erreur = options.mode == mode_note::page ? "-o : nom de page vide" : "-o : dossier vide";
        return false;
    }
    for (const String& nom : positions) {
        if (nom.empty()) {
            erreur = "nom de fichier vide";
            return false;
        }
    }
    if (positions.empty()) {
        erreur = "exercice manquant (tarvik-note -h : l'aide)";
        return false;
    }
    if (options.mode == mode_note::page && positions.size() > 1) {
        erreur = "-w : un seul exercice, aucun rendu (" + positions[1] + ")";
        return false;
    }
    if (options.mode != mode_note::page && positions.size() < 2) {
        erreur = "aucun rendu a corriger apres l'exercice";
        return false;
    }
    options.exercice = positions[0];
    // The list is known not to be empty here, so begin() + 1 is valid; with -w it leaves rendus
    // empty.
    options.rendus.assign(positions.begin() + 1, positions.end());
    return true;
}
