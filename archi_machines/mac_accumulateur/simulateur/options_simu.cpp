// options_simu.cpp — tarvik-simu's command line.
#include "options_simu.h"

#include "nombres_texte.h"

// Turns the argument list into settings in two layers. The value readers check one piece of text
// each and report a refusal as a message. Above them, a generic loop matches each argument with a
// table entry and calls that entry's function, which stores the value through captured references.
// lire_options builds the table, runs the loop, and only then checks which options go together,
// since they may come in any order. The first refusal ends the reading, and settings stored before
// it stay in the caller's structure.
bool lire_octets(const String& texte, std::vector<uint8_t>& octets, String& fautive)
{
    std::size_t debut = 0;
    // One piece per turn, the last one having no comma after it. An empty text or a trailing comma
    // gives an empty piece, which lire_nombre refuses: "1,2," fails after 1 and 2 were already
    // added to octets.
    while (true) {
        const std::size_t virgule = texte.find(',', debut);
        const String morceau = texte.substr(debut, virgule == String::npos ? String::npos : virgule - debut);
        uint64_t valeur;
        if (!lire_nombre(morceau, 255, valeur)) {
            fautive = morceau;
            return false;
        }
        octets.push_back(static_cast<uint8_t>(valeur));
        if (virgule == String::npos)
            return true;
        debut = virgule + 1;
    }
}

// Reads "ADR:RESTE": the address from 0 to $FFFF, and what follows the colon.
static bool lire_adresse(const String& texte, uint64_t& adresse, String& reste)
{
    // Splits at the first colon only; a second one stays in reste, where the number readers refuse
    // it.
    const std::size_t deux_points = texte.find(':');
    if (deux_points == String::npos || !lire_nombre(texte.substr(0, deux_points), 0xFFFF, adresse))
        return false;
    reste = texte.substr(deux_points + 1);
    return true;
}

bool lire_liste_octets(const String& texte, std::vector<uint8_t>& octets, String& erreur)
{
    String fautive;
    if (lire_octets(texte, octets, fautive))
        return true;
    erreur = "valeur invalide : \"" + fautive + "\" (de 0 a 255, ou de $00 a $FF)";
    return false;
}

bool lire_octets_poses(const String& texte, octets_poses& poses, String& erreur)
{
    uint64_t adresse;
    String reste;
    if (!lire_adresse(texte, adresse, reste)) {
        erreur = "ADR:V,V,... attendu, ADR de 0 a 65535 ($0000 a $FFFF) : " + texte;
        return false;
    }
    // Replaces the whole structure, because lire_octets appends: values left from an earlier use
    // would otherwise come before the new ones.
    poses = octets_poses{static_cast<uint16_t>(adresse), {}};
    if (!lire_liste_octets(reste, poses.valeurs, erreur))
        return false;
    // The sum is wider than 16 bits, so it cannot wrap to a small address. From $FFFE, two values
    // give 65536 and pass; three give 65537 and are refused.
    if (adresse + poses.valeurs.size() > 65536) {
        erreur = std::to_string(poses.valeurs.size()) + " valeurs depuis " + texte.substr(0, texte.find(':'))
                 + " depassent $FFFF";
        return false;
    }
    return true;
}

bool lire_limite_pas(const String& texte, uint64_t& limite, String& erreur)
{
    if (!lire_decimal(texte, 1, 4294967295u, limite)) {
        erreur = "limite de pas invalide : " + texte + " (en decimal, de 1 a 4294967295)";
        return false;
    }
    return true;
}

option_ligne option_decimale(const char* nom, const char* quoi, const char* unite, uint64_t minimum, uint64_t maximum,
                             std::function<void(uint64_t)> poser)
{
    // The lambda outlives this call, so it captures by copy. For nom, quoi and unite that copies
    // the pointers alone: their texts must live as long as the option.
    return {nom, true, false, [=](const String& valeur, String& message) {
                uint64_t nombre = 0;
                if (!lire_decimal(valeur, minimum, maximum, nombre)) {
                    message = String(nom) + " : " + quoi + " invalide : " + valeur + " (" + unite + ", de "
                              + std::to_string(minimum) + " a " + std::to_string(maximum) + ")";
                    return false;
                }
                poser(nombre);
                return true;
            }};
}

lecture_ligne lire_ligne_de_commande(const std::vector<String>& arguments, const std::vector<option_ligne>& options,
                                     bool options_apres_noms, std::vector<String>& noms, String& erreur)
{
    bool fin_options = false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const String& argument = arguments[k];
        if (!fin_options && argument == "--") {
            fin_options = true;
            continue;
        }
        // The empty test must come before argument[0] is looked at.
        if (fin_options || argument.empty() || argument[0] != '-' || argument == "-") {
            noms.push_back(argument);
            // Without options_apres_noms, the first name closes the options: in "prog -p 5", "-p"
            // and "5" become names too, which lire_options then refuses as extra arguments.
            fin_options = fin_options || !options_apres_noms;
            continue;
        }
        const option_ligne* option = nullptr;
        for (const option_ligne& o : options)
            if (argument == o.nom)
                option = &o;
        if (option == nullptr) {
            erreur = "option inconnue : " + argument;
            return lecture_ligne::refusee;
        }
        String valeur;
        if (option->avec_valeur) {
            if (k + 1 >= arguments.size()) {
                erreur = "valeur manquante apres " + argument;
                return lecture_ligne::refusee;
            }
            // Advancing k consumes the value, so it is never looked up as an option, even when it
            // is "--" or begins with '-'.
            valeur = arguments[++k];
        }
        // Called before finale is tested, so that -h and -v have set their mode when the reading
        // stops.
        if (!option->lire(valeur, erreur))
            return lecture_ligne::refusee;
        if (option->finale)
            return lecture_ligne::arretee;
    }
    return lecture_ligne::complete;
}

bool lire_options(const std::vector<String>& arguments, options_simu& options, String& erreur)
{
    // These flags are set by the table's lambdas during the reading and used after it, once every
    // option is known.
    bool seul_avec_le_fichier = false;
    bool reglages = false;
    // -e, -m and -t: a batch run's, which the window (-f) does not take.
    bool reglages_sans_fenetre = false;
    String option_seule;
    // -d, -l and -f: each takes the file alone (-f with -p and -s), none goes with another.
    auto seule = [&](const char* nom, mode_simu mode) {
        // nom and mode are parameters of seule, gone when the returned lambda runs, hence their
        // copies. The rest are references to what lire_options holds, valid while it runs.
        return [&, nom, mode](const String&, String& message) {
            options.mode = mode;
            // The same option given twice is accepted; only two different ones conflict.
            if (seul_avec_le_fichier && option_seule != nom) {
                message = option_seule + " et " + nom + " ne vont pas ensemble";
                return false;
            }
            seul_avec_le_fichier = true;
            option_seule = nom;
            return true;
        };
    };
    const std::vector<option_ligne> table = {
        {"-h", false, true, [&](const String&, String&) { options.mode = mode_simu::aide; return true; }},
        {"-v", false, true, [&](const String&, String&) { options.mode = mode_simu::version; return true; }},
        {"-d", false, false, seule("-d", mode_simu::desassemblage)},
        {"-l", false, false, seule("-l", mode_simu::listing)},
        {"-f", false, false, seule("-f", mode_simu::fenetre)},
        {"-t", false, false,
         [&](const String&, String&) {
             options.trace = reglages = reglages_sans_fenetre = true;
             return true;
         }},
        // The window has the checks on in any case: -c is taken with -f and changes nothing.
        {"-c", false, false,
         [&](const String&, String&) {
             options.verifications = reglages = true;
             return true;
         }},
        {"-p", true, false,
         [&](const String& valeur, String& message) {
             uint64_t limite;
             if (!lire_limite_pas(valeur, limite, message)) {
                 message = "-p : " + message;
                 return false;
             }
             options.limite = limite;
             reglages = true;
             return true;
         }},
        {"-e", true, false,
         [&](const String& valeur, String& message) {
             String fautive;
             // Appends straight to the options, so "-e 1 -e 2,3" gives 1, 2, 3.
             if (!lire_octets(valeur, options.entrees, fautive)) {
                 message = "-e : valeur d'entree invalide : \"" + fautive + "\" (de 0 a 255, ou de $00 a $FF)";
                 return false;
             }
             reglages = reglages_sans_fenetre = true;
             return true;
         }},
        {"-m", true, false,
         [&](const String& valeur, String& message) {
             uint64_t adresse, longueur;
             String reste;
             if (!lire_adresse(valeur, adresse, reste)) {
                 message = "-m : ADR:LONG attendu, ADR de 0 a 65535 ($0000 a $FFFF) : " + valeur;
                 return false;
             }
             // The greatest length depends on the address: from $FFF0 it is 65536 - 65520 = 16.
             // The address is at most $FFFF, so the subtraction leaves at least 1.
             if (!lire_nombre(reste, 65536 - adresse, longueur) || longueur == 0) {
                 message = "-m : longueur invalide : \"" + reste + "\" (de 1 a " + std::to_string(65536 - adresse)
                           + " depuis cette adresse)";
                 return false;
             }
             options.vidages.push_back({static_cast<uint32_t>(adresse), static_cast<uint32_t>(longueur)});
             reglages = reglages_sans_fenetre = true;
             return true;
         }},
        {"-s", true, false,
         [&](const String& valeur, String& message) {
             octets_poses poses;
             if (!lire_octets_poses(valeur, poses, message)) {
                 message = "-s : " + message;
                 return false;
             }
             options.poses.push_back(poses);
             reglages = true;
             return true;
         }},
    };
    std::vector<String> noms;
    const lecture_ligne lecture = lire_ligne_de_commande(arguments, table, false, noms, erreur);
    // A stop by -h or -v succeeds with no file name read: the caller must look at mode before
    // using fichier.
    if (lecture != lecture_ligne::complete)
        return lecture == lecture_ligne::arretee;
    if (noms.empty()) {
        erreur = "fichier machine manquant (tarvik-simu -h : l'aide)";
        return false;
    }
    if (noms.size() > 1) {
        erreur = "argument en trop apres le fichier : " + noms[1];
        return false;
    }
    // -f is tested first because it sets seul_avec_le_fichier as well: the other branch would
    // refuse its -p and -s.
    if (options.mode == mode_simu::fenetre) {
        if (reglages_sans_fenetre) {
            erreur = "-f prend le fichier avec -p et -s seulement, sans -e, -m ni -t";
            return false;
        }
    } else if (seul_avec_le_fichier && reglages) {
        erreur = option_seule + " prend le fichier seul, sans -p, -e, -s, -m ni -t";
        return false;
    }
    // The generic reader takes an empty argument as a name, so it is refused here, before a file
    // name is made from it.
    if (noms[0].empty()) {
        erreur = "nom de fichier vide";
        return false;
    }
    options.fichier = nom_fichier_machine(noms[0]);
    return true;
}
