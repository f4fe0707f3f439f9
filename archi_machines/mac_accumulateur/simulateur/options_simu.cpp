// options_simu.cpp — tarvik-simu's command line.
#include "options_simu.h"

#include "nombres_texte.h"

bool lire_octets(const String& texte, std::vector<uint8_t>& octets, String& fautive)
{
    std::size_t debut = 0;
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
    poses = octets_poses{static_cast<uint16_t>(adresse), {}};
    if (!lire_liste_octets(reste, poses.valeurs, erreur))
        return false;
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

bool lire_options(const std::vector<String>& arguments, options_simu& options, String& erreur)
{
    std::size_t k = 0;
    bool seul_avec_le_fichier = false;
    bool reglages = false;
    // -e, -m and -t: a batch run's, which the window (-f) does not take.
    bool reglages_sans_fenetre = false;
    String option_seule;
    // The value that follows an option, or false when there is none.
    auto valeur_de = [&](const String& option, String& valeur) {
        if (k + 1 >= arguments.size()) {
            erreur = "valeur manquante apres " + option;
            return false;
        }
        valeur = arguments[++k];
        return true;
    };
    for (; k < arguments.size(); ++k) {
        const String& argument = arguments[k];
        if (argument == "--") {
            ++k;
            break;
        }
        if (argument.empty() || argument[0] != '-' || argument == "-")
            break;
        String valeur;
        if (argument == "-h" || argument == "-v") {
            options.mode = argument == "-h" ? mode_simu::aide : mode_simu::version;
            return true;
        } else if (argument == "-d" || argument == "-l" || argument == "-f") {
            options.mode = argument == "-d" ? mode_simu::desassemblage
                           : argument == "-l" ? mode_simu::listing
                                              : mode_simu::fenetre;
            if (seul_avec_le_fichier && option_seule != argument) {
                erreur = option_seule + " et " + argument + " ne vont pas ensemble";
                return false;
            }
            seul_avec_le_fichier = true;
            option_seule = argument;
        } else if (argument == "-t") {
            options.trace = reglages = reglages_sans_fenetre = true;
        } else if (argument == "-p") {
            uint64_t limite;
            if (!valeur_de(argument, valeur))
                return false;
            if (!lire_limite_pas(valeur, limite, erreur)) {
                erreur = "-p : " + erreur;
                return false;
            }
            options.limite = limite;
            reglages = true;
        } else if (argument == "-e") {
            String fautive;
            if (!valeur_de(argument, valeur))
                return false;
            if (!lire_octets(valeur, options.entrees, fautive)) {
                erreur = "-e : valeur d'entree invalide : \"" + fautive + "\" (de 0 a 255, ou de $00 a $FF)";
                return false;
            }
            reglages = reglages_sans_fenetre = true;
        } else if (argument == "-m") {
            uint64_t adresse, longueur;
            String reste;
            if (!valeur_de(argument, valeur))
                return false;
            if (!lire_adresse(valeur, adresse, reste)) {
                erreur = "-m : ADR:LONG attendu, ADR de 0 a 65535 ($0000 a $FFFF) : " + valeur;
                return false;
            }
            if (!lire_nombre(reste, 65536 - adresse, longueur) || longueur == 0) {
                erreur = "-m : longueur invalide : \"" + reste + "\" (de 1 a " + std::to_string(65536 - adresse)
                         + " depuis cette adresse)";
                return false;
            }
            options.vidages.push_back({static_cast<uint32_t>(adresse), static_cast<uint32_t>(longueur)});
            reglages = reglages_sans_fenetre = true;
        } else if (argument == "-s") {
            octets_poses poses;
            if (!valeur_de(argument, valeur))
                return false;
            if (!lire_octets_poses(valeur, poses, erreur)) {
                erreur = "-s : " + erreur;
                return false;
            }
            options.poses.push_back(poses);
            reglages = true;
        } else {
            erreur = "option inconnue : " + argument;
            return false;
        }
    }
    if (k >= arguments.size()) {
        erreur = "fichier machine manquant (tarvik-simu -h : l'aide)";
        return false;
    }
    if (k + 1 < arguments.size()) {
        erreur = "argument en trop apres le fichier : " + arguments[k + 1];
        return false;
    }
    if (options.mode == mode_simu::fenetre) {
        if (reglages_sans_fenetre) {
            erreur = "-f prend le fichier avec -p et -s seulement, sans -e, -m ni -t";
            return false;
        }
    } else if (seul_avec_le_fichier && reglages) {
        erreur = option_seule + " prend le fichier seul, sans -p, -e, -s, -m ni -t";
        return false;
    }
    if (arguments[k].empty()) {
        erreur = "nom de fichier vide";
        return false;
    }
    options.fichier = nom_fichier_machine(arguments[k]);
    return true;
}
