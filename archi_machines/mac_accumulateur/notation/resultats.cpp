// resultats.cpp — notes.csv, the feedback files and the class report.
#include "resultats.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

#include "ecriture_fichiers.h"
#include "flux_texte.h"
#include "formspp_export.h"
#include "retour_cas.h"

namespace {

String numero_cas(std::size_t k)
{
    return "C" + std::to_string(k + 1);
}

String points(uint64_t valeur)
{
    return std::to_string(valeur);
}

// At most n characters of the UTF-8 text, whole characters.
String premiers_caracteres(const String& texte, std::size_t n)
{
    std::size_t k = 0;
    for (std::size_t compte = 0; k < texte.size(); ++compte) {
        if (compte == n)
            return texte.substr(0, k);
        ++k;
        while (k < texte.size() && (static_cast<unsigned char>(texte[k]) & 0xC0) == 0x80)
            ++k;
    }
    return texte;
}

// A text placed in a report field: "#" separates fields, so it is shown as "-".
String texte_champ(const String& texte)
{
    String resultat = texte;
    std::replace(resultat.begin(), resultat.end(), '#', '-');
    return resultat;
}

String pourcentage(std::size_t reussis, std::size_t total)
{
    if (total == 0)
        return "-";
    return std::to_string((reussis * 100 + total / 2) / total) + " %";
}

String decimal(double valeur)
{
    char texte[64];
    std::snprintf(texte, sizeof texte, "%.1f", valeur);
    return texte;
}

}  // namespace

// ---- notes.csv ----

String champ_csv(const String& texte)
{
    const bool guillemets = texte.find_first_of(",\"\r\n") != String::npos
                            || (!texte.empty() && (texte.front() == ' ' || texte.back() == ' ' || texte.front() == '\t'
                                                   || texte.back() == '\t'));
    if (!guillemets)
        return texte;
    String resultat = "\"";
    for (char c : texte) {
        if (c == '"')
            resultat += '"';
        resultat += c;
    }
    return resultat + "\"";
}

String sans_formule(const String& texte)
{
    return !texte.empty() && String("=+-@").find(texte[0]) != String::npos ? "'" + texte : texte;
}

String notes_csv(const exercice& exercice, const std::vector<resultat_etudiant>& resultats)
{
    String texte = "nom,participant,total";
    for (const cas_exercice& cas : exercice.cas)
        texte += "," + champ_csv(cas.nom);
    texte += "\n";
    for (const resultat_etudiant& r : resultats) {
        texte += champ_csv(sans_formule(r.rendu.nom)) + "," + r.rendu.participant + "," + points(points_obtenus(exercice, r.correction));
        for (std::size_t k = 0; k < exercice.cas.size(); ++k)
            texte += "," + points(k < r.correction.cas.size() && r.correction.cas[k].reussi ? exercice.cas[k].points : 0);
        texte += "\n";
    }
    return texte_crlf(texte);
}

// ---- retours/ ----

namespace {

// The run-time checks' remarks of every case, passed ones included, each once (the same
// check on the same instruction and byte) with the cases it arose in: its text from the
// first visible case it arose in, or, when it arose in hidden cases alone, its identifier
// without values. Empty when there is none.
String texte_remarques(const exercice& exercice, const correction_rendu& c)
{
    struct groupe {
        String identifiant;
        String texte;  // empty while only hidden cases had it
        std::vector<std::size_t> cas;
    };
    std::vector<groupe> groupes;
    std::map<std::tuple<String, uint16_t, uint16_t>, std::size_t> index;
    for (std::size_t k = 0; k < exercice.cas.size() && k < c.cas.size(); ++k)
        for (const remarque_cas& r : c.cas[k].remarques) {
            const auto cle = std::make_tuple(r.identifiant, r.adresse, r.octet);
            auto trouve = index.find(cle);
            if (trouve == index.end())
                trouve = index.emplace(cle, groupes.size()).first, groupes.push_back({r.identifiant, "", {}});
            groupe& g = groupes[trouve->second];
            if (g.cas.empty() || g.cas.back() != k)
                g.cas.push_back(k);
            if (g.texte.empty() && !exercice.cas[k].cache)
                g.texte = r.texte;
        }
    if (groupes.empty())
        return "";
    String texte = "\nRemarques de la machine (erreurs probables, cas reussis compris) :\n";
    for (const groupe& g : groupes) {
        String cas;
        for (std::size_t k : g.cas)
            cas += (cas.empty() ? "" : ", ") + std::to_string(k + 1) + (exercice.cas[k].cache ? " (cache)" : "");
        texte += "  " + g.identifiant + (g.texte.empty() ? String() : " : " + g.texte) + "\n    cas " + cas + "\n";
    }
    return texte;
}

}  // namespace

String texte_retour(const exercice& exercice, const resultat_etudiant& resultat)
{
    const correction_rendu& c = resultat.correction;
    String texte = exercice.titre + "\n";
    texte += "Resultat de " + resultat.rendu.nom + " : " + points(points_obtenus(exercice, c)) + " / "
             + avec_points(exercice.total_points()) + "\n";
    if (!c.probleme.texte.empty())
        texte += "Rendu : " + c.probleme.texte + "\n";
    else if (!c.fichier.empty())
        texte += "Fichier corrige : " + c.fichier + "\n";
    if (!c.remarque.empty())
        texte += "Remarque : " + c.remarque + "\n";
    texte += "\n";
    for (std::size_t k = 0; k < exercice.cas.size(); ++k)
        for (const String& ligne : lignes_retour_cas(exercice.cas[k], k, k < c.cas.size() ? c.cas[k] : resultat_cas(), c.probleme.texte))
            texte += ligne + "\n";
    texte += texte_remarques(exercice, c);
    return texte_crlf(texte);
}

std::vector<String> noms_retours(const std::vector<String>& noms)
{
    std::vector<String> fichiers;
    std::set<String> pris;
    for (const String& nom : noms) {
        String sur;
        for (char c : nom)
            sur += (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '_' : c;
        if (sur.empty())
            sur = "_";
        if (sur[0] == '.')
            sur[0] = '_';
        // 200 bytes at most, cut before a character's first byte.
        if (sur.size() > 200) {
            std::size_t fin = 200;
            while (fin > 0 && (static_cast<unsigned char>(sur[fin]) & 0xC0) == 0x80)
                --fin;
            sur.resize(fin);
        }
        String candidat = sur;
        for (int n = 2; !pris.insert(downcase(candidat)).second; ++n)
            candidat = sur + " (" + std::to_string(n) + ")";
        fichiers.push_back(candidat + ".txt");
    }
    return fichiers;
}

// ---- The class report ----

String pour_impression(const String& ligne)
{
    String imprimee = en_latin1(ligne);
    std::replace(imprimee.begin(), imprimee.end(), '(', '[');
    std::replace(imprimee.begin(), imprimee.end(), ')', ']');
    return imprimee;
}

namespace {

// The report's lines of layout: a full-width line of one column (which also ends a table),
// and a rule.
const char* const pleine_largeur = "#C 110 ";
const char* const regle = "#T";

// The number of students who passed the case.
std::size_t reussis_au_cas(const std::vector<resultat_etudiant>& resultats, std::size_t k)
{
    std::size_t reussis = 0;
    for (const resultat_etudiant& r : resultats)
        reussis += r.correction.cas[k].reussi ? 1u : 0u;
    return reussis;
}

// The title, the number of cases and the points.
void rapport_titre(const exercice& exercice, const std::vector<resultat_etudiant>& resultats, std::vector<String>& lignes)
{
    lignes.push_back(pleine_largeur);
    lignes.push_back(texte_champ(exercice.titre) + " : correction de " + std::to_string(resultats.size()) + " rendu"
                     + (resultats.size() > 1 ? "s" : ""));
    lignes.push_back(std::to_string(exercice.cas.size()) + " cas, " + avec_points(exercice.total_points()));
}

// The table of students and cases, 12 cases at most in each, each case's pass rate below.
void rapport_tables(const exercice& exercice, const std::vector<resultat_etudiant>& resultats, std::vector<String>& lignes)
{
    const std::size_t nombre_cas = exercice.cas.size();
    const std::size_t par_table = 12;
    for (std::size_t premier = 0; premier < nombre_cas; premier += par_table) {
        const std::size_t dernier = std::min(nombre_cas, premier + par_table);
        String colonnes = "#C T26 T8 ";
        String entete = "Etudiant# Total";
        for (std::size_t k = premier; k < dernier; ++k) {
            colonnes += "T6 ";
            entete += "# " + numero_cas(k);
        }
        // The rule first: the table's vertical rules start at the line above its column line.
        lignes.push_back(regle);
        lignes.push_back(colonnes + "T");
        lignes.push_back(entete);
        lignes.push_back(regle);
        for (const resultat_etudiant& r : resultats) {
            String ligne = premiers_caracteres(texte_champ(r.rendu.nom), 24) + "# "
                           + points(points_obtenus(exercice, r.correction));
            for (std::size_t k = premier; k < dernier; ++k)
                ligne += "# " + points(r.correction.cas[k].reussi ? exercice.cas[k].points : 0);
            lignes.push_back(ligne);
        }
        lignes.push_back(regle);
        String reussite = "Reussite# ";
        for (std::size_t k = premier; k < dernier; ++k)
            reussite += "# " + pourcentage(reussis_au_cas(resultats, k), resultats.size());
        lignes.push_back(reussite);
        lignes.push_back(regle);
    }
}

// The cases: name, points, hidden or not, how many passed it.
void rapport_cas(const exercice& exercice, const std::vector<resultat_etudiant>& resultats, std::vector<String>& lignes)
{
    lignes.push_back(pleine_largeur);
    lignes.push_back("");
    lignes.push_back("Les cas");
    lignes.push_back("#C 6 50 10 8 30 ");
    for (std::size_t k = 0; k < exercice.cas.size(); ++k) {
        const cas_exercice& cas = exercice.cas[k];
        const std::size_t reussis = reussis_au_cas(resultats, k);
        lignes.push_back(numero_cas(k) + "# " + premiers_caracteres(texte_champ(cas.nom), 48) + "# " + points(cas.points)
                         + " point" + (cas.points > 1 ? "s" : "") + "# " + (cas.cache ? "cache" : "") + "# reussi par "
                         + std::to_string(reussis) + " / " + std::to_string(resultats.size()) + " : "
                         + pourcentage(reussis, resultats.size()));
    }
}

// The totals' spread: minimum, maximum, mean, median, and a histogram.
void rapport_totaux(const exercice& exercice, const std::vector<resultat_etudiant>& resultats, std::vector<String>& lignes)
{
    const uint64_t total_points = exercice.total_points();
    std::vector<uint64_t> totaux;
    for (const resultat_etudiant& r : resultats)
        totaux.push_back(points_obtenus(exercice, r.correction));
    std::sort(totaux.begin(), totaux.end());
    lignes.push_back(pleine_largeur);
    lignes.push_back("");
    if (totaux.empty()) {
        lignes.push_back("Aucun rendu.");
        return;
    }
    double somme = 0;
    for (uint64_t t : totaux)
        somme += static_cast<double>(t);
    const std::size_t milieu = totaux.size() / 2;
    const double mediane = totaux.size() % 2 == 1 ? static_cast<double>(totaux[milieu])
                                                   : static_cast<double>(totaux[milieu - 1] + totaux[milieu]) / 2;
    lignes.push_back("Totaux sur " + points(total_points) + " : minimum " + points(totaux.front()) + ", maximum "
                     + points(totaux.back()) + ", moyenne " + decimal(somme / static_cast<double>(totaux.size()))
                     + ", mediane " + decimal(mediane));
    // One bar per total up to 20 points, else per tenth of the points.
    const uint64_t largeur = total_points <= 20 ? 1 : (total_points + 10) / 10;
    std::vector<std::size_t> barres(static_cast<std::size_t>(total_points / largeur + 1), 0);
    for (uint64_t t : totaux)
        ++barres[static_cast<std::size_t>(t / largeur)];
    const std::size_t plus_haute = *std::max_element(barres.begin(), barres.end());
    lignes.push_back("#C 14 62 10 ");
    for (std::size_t b = 0; b < barres.size(); ++b) {
        const uint64_t debut = b * largeur;
        const uint64_t fin = std::min(total_points, debut + largeur - 1);
        const String tranche = largeur == 1 ? points(debut) : points(debut) + " a " + points(fin);
        const std::size_t longueur = barres[b] == 0 ? 0 : std::max<std::size_t>(1, barres[b] * 60 / plus_haute);
        lignes.push_back(tranche + "# " + String(longueur, '*') + "# " + std::to_string(barres[b]));
    }
}

// Kinds counted by the students who met each (their indexes) and their count of cases:
// each kind with its count of students and of cases, the most students first, then the
// most cases, then the kinds' order.
std::vector<std::pair<String, std::pair<std::size_t, std::size_t>>> classer(
    const std::map<String, std::pair<std::set<std::size_t>, std::size_t>>& sortes)
{
    std::vector<std::pair<String, std::pair<std::size_t, std::size_t>>> classees;
    for (const auto& g : sortes)
        classees.push_back({g.first, {g.second.first.size(), g.second.second}});
    std::stable_sort(classees.begin(), classees.end(), [](const auto& a, const auto& b) {
        return a.second.first != b.second.first ? a.second.first > b.second.first : a.second.second > b.second.second;
    });
    return classees;
}

// The most common reasons, ten at most: by kind, the students who met it and the cases it
// failed, the most students first, then the most cases.
void rapport_raisons(const std::vector<resultat_etudiant>& resultats, std::vector<String>& lignes)
{
    std::map<String, std::pair<std::set<std::size_t>, std::size_t>> genres;
    for (std::size_t e = 0; e < resultats.size(); ++e)
        for (const resultat_cas& r : resultats[e].correction.cas)
            for (const raison_echec& raison : r.raisons) {
                auto& g = genres[raison.genre];
                g.first.insert(e);
                ++g.second;
            }
    const std::vector<std::pair<String, std::pair<std::size_t, std::size_t>>> classees = classer(genres);
    lignes.push_back(pleine_largeur);
    lignes.push_back("");
    lignes.push_back("Raisons d'echec les plus frequentes");
    if (classees.empty()) {
        lignes.push_back("Aucun echec.");
        return;
    }
    lignes.push_back(regle);
    lignes.push_back("#C T10 T8 T80 T");
    lignes.push_back("Rendus# Cas# Raison");
    lignes.push_back(regle);
    for (std::size_t k = 0; k < classees.size() && k < 10; ++k)
        lignes.push_back(std::to_string(classees[k].second.first) + "# " + std::to_string(classees[k].second.second) + "# "
                         + premiers_caracteres(texte_champ(classees[k].first), 78));
    lignes.push_back(regle);
    lignes.push_back(pleine_largeur);
}

// The run-time checks' remarks: for each check, the students whose runs it remarked on and
// the cases, the most students first. Nothing when there is none.
void rapport_remarques(const std::vector<resultat_etudiant>& resultats, std::vector<String>& lignes)
{
    std::map<String, std::pair<std::set<std::size_t>, std::size_t>> identifiants;
    for (std::size_t e = 0; e < resultats.size(); ++e)
        for (const resultat_cas& r : resultats[e].correction.cas) {
            std::set<String> vus;
            for (const remarque_cas& remarque : r.remarques)
                if (vus.insert(remarque.identifiant).second) {
                    auto& i = identifiants[remarque.identifiant];
                    i.first.insert(e);
                    ++i.second;
                }
        }
    if (identifiants.empty())
        return;
    const std::vector<std::pair<String, std::pair<std::size_t, std::size_t>>> classees = classer(identifiants);
    lignes.push_back(pleine_largeur);
    lignes.push_back("");
    lignes.push_back("Remarques de la machine (verifications pendant les courses)");
    lignes.push_back(regle);
    lignes.push_back("#C T10 T8 T80 T");
    lignes.push_back("Rendus# Cas# Verification");
    lignes.push_back(regle);
    for (const auto& c : classees)
        lignes.push_back(std::to_string(c.second.first) + "# " + std::to_string(c.second.second) + "# " + c.first);
    lignes.push_back(regle);
    lignes.push_back(pleine_largeur);
}

// Each student's failures, hidden cases included: the total, the path and the file graded,
// the problem, then every reason of each case failed (the problem once).
void rapport_detail(const exercice& exercice, const std::vector<resultat_etudiant>& resultats, std::vector<String>& lignes)
{
    lignes.push_back(pleine_largeur);
    lignes.push_back("");
    lignes.push_back("Detail par rendu");
    for (const resultat_etudiant& r : resultats) {
        const correction_rendu& c = r.correction;
        lignes.push_back(regle);
        lignes.push_back(texte_champ(r.rendu.nom) + " : " + points(points_obtenus(exercice, c)) + " / "
                         + points(exercice.total_points()) + " ; " + texte_champ(r.rendu.chemin)
                         + (c.fichier.empty() || c.fichier == dernier_element(r.rendu.chemin) ? "" : " : " + texte_champ(c.fichier)));
        if (!c.probleme.texte.empty())
            lignes.push_back("   " + texte_champ(c.probleme.texte));
        for (std::size_t k = 0; k < exercice.cas.size(); ++k) {
            const resultat_cas& rc = c.cas[k];
            if (rc.reussi)
                continue;
            for (const raison_echec& raison : rc.raisons)
                if (raison.texte != c.probleme.texte)
                    lignes.push_back("   " + numero_cas(k) + " " + premiers_caracteres(texte_champ(exercice.cas[k].nom), 30)
                                     + " : " + texte_champ(raison.texte));
        }
    }
}

}  // namespace

std::vector<String> rapport_classe(const exercice& exercice, const std::vector<resultat_etudiant>& resultats)
{
    std::vector<String> lignes;
    rapport_titre(exercice, resultats, lignes);
    rapport_tables(exercice, resultats, lignes);
    rapport_cas(exercice, resultats, lignes);
    rapport_totaux(exercice, resultats, lignes);
    rapport_raisons(resultats, lignes);
    rapport_remarques(resultats, lignes);
    rapport_detail(exercice, resultats, lignes);
    return lignes;
}

// ---- Writing ----

namespace {

// Whether a new file can be made in the folder: one made, then removed.
bool dossier_inscriptible(const String& dossier, String& erreur)
{
    const int ouvert = ::open(dossier.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    String essai;
    const int fichier = ouvert < 0 ? -1 : creer_provisoire(ouvert, prefixe_provisoire, 0600, essai);
    const int numero = errno;
    if (fichier >= 0) {
        ::close(fichier);
        ::unlinkat(ouvert, essai.c_str(), 0);
    }
    if (ouvert >= 0)
        ::close(ouvert);
    if (fichier < 0)
        erreur = dossier + " : " + std::strerror(numero);
    return fichier >= 0;
}

// Removes from the folder the feedback files of an earlier run: every name ending in .txt
// that is not a folder (a link is removed itself, never followed) and not among gardes.
void retirer_anciens_retours(const String& retours, const std::set<String>& gardes)
{
    const int ouvert = ::open(retours.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* liste = ouvert < 0 ? nullptr : ::fdopendir(ouvert);
    if (liste == nullptr) {
        if (ouvert >= 0)
            ::close(ouvert);
        return;
    }
    std::vector<String> anciens;
    while (const dirent* entree = ::readdir(liste)) {
        const String nom = entree->d_name;
        struct stat etat;
        if (nom.size() > 4 && nom.compare(nom.size() - 4, 4, ".txt") == 0 && gardes.count(nom) == 0
            && ::fstatat(ouvert, nom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(etat.st_mode))
            anciens.push_back(nom);
    }
    for (const String& nom : anciens)
        ::unlinkat(ouvert, nom.c_str(), 0);
    ::closedir(liste);
}

}  // namespace

bool preparer_dossier_resultats(const String& dossier, String& erreur)
{
    struct stat etat;
    if ((::mkdir(dossier.c_str(), 0777) != 0 && errno != EEXIST) || ::stat(dossier.c_str(), &etat) != 0
        || !S_ISDIR(etat.st_mode)) {
        erreur = dossier;
        return false;
    }
    if (!dossier_inscriptible(dossier, erreur))
        return false;
    // A retours/ still to make is made with the results, in a folder just tried.
    const String retours = dossier + "/retours";
    if (::lstat(retours.c_str(), &etat) != 0) {
        if (errno == ENOENT)
            return true;
        erreur = retours + " : " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(etat.st_mode) || !S_ISDIR(etat.st_mode)) {
        erreur = retours + (S_ISLNK(etat.st_mode) ? " : lien symbolique non suivi" : " : pas un dossier");
        return false;
    }
    return dossier_inscriptible(retours, erreur);
}

bool ecrire_resultats(const String& dossier, const exercice& exercice, const std::vector<resultat_etudiant>& resultats,
                      std::vector<String>& echecs)
{
    const String retours = dossier + "/retours";
    for (const String& d : {dossier, retours})
        if (::mkdir(d.c_str(), 0777) != 0 && errno != EEXIST) {
            echecs.push_back(d);
            return false;
        }
    auto ecrire = [&](const String& nom, const std::function<bool(const String&)>& faire) {
        if (!faire(nom))
            echecs.push_back(nom);
    };

    std::vector<String> noms;
    for (const resultat_etudiant& r : resultats)
        noms.push_back(r.rendu.nom);
    const std::vector<String> fichiers = noms_retours(noms);
    for (std::size_t k = 0; k < resultats.size(); ++k)
        ecrire(retours + "/" + fichiers[k],
               [&](const String& nom) { return ecrire_fichier_entier(nom, texte_retour(exercice, resultats[k])); });
    retirer_anciens_retours(retours, std::set<String>(fichiers.begin(), fichiers.end()));

    std::vector<String> lignes = rapport_classe(exercice, resultats);
    const int nombre = static_cast<int>(lignes.size());
    ecrire(dossier + "/rapport.txt", [&](const String& nom) {
        return ecrire_fichier_entier(nom, [&](std::ostream& flux) {
            OFD_afficheur_filtre_texte(lignes.data(), nombre).imprime(flux);
        });
    });
    std::vector<String> latin1;
    for (const String& ligne : lignes)
        latin1.push_back(pour_impression(ligne));
    ecrire(dossier + "/rapport.pdf", [&](const String& nom) {
        return ecrire_fichier_entier(nom, [&](std::ostream& flux) {
            // Large: on the heap.
            std::unique_ptr<OFD_afficheur_filtre_impression> impression(
                new OFD_afficheur_filtre_impression(latin1.data(), nombre));
            impression->imprime_pdf(flux);
        });
    });
    // Last: a notes.csv as new as the other files tells that the run wrote them all.
    ecrire(dossier + "/notes.csv",
           [&](const String& nom) { return ecrire_fichier_entier(nom, notes_csv(exercice, resultats)); });
    return echecs.empty();
}
