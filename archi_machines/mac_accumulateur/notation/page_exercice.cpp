// page_exercice.cpp — the exercise rewritten for the page, and the page made.
#include "page_exercice.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "nombres_texte.h"
#include "retour_cas.h"

// Where the package puts the page, from the programs' folder (given by the build).
static const char* const page_installee = "/" TARVIK_PAGE_RELATIF "/tarvik.html";

namespace {

String octet(uint8_t valeur)
{
    return "$" + hexa(valeur, 2);
}

String liste(const std::vector<uint8_t>& valeurs)
{
    String texte;
    for (std::size_t k = 0; k < valeurs.size(); ++k)
        texte += (k == 0 ? "" : ", ") + octet(valeurs[k]);
    return texte;
}

String octets_a(const octets_poses& poses)
{
    return "$" + hexa(poses.adresse, 4) + " : " + liste(poses.valeurs);
}

String registres(const registres_attendus& r)
{
    String texte;
    // The separator depends on what is already in texte, so any register may be absent without
    // leaving a stray space.
    auto ajouter = [&](const String& mot) { texte += (texte.empty() ? "" : " ") + mot; };
    // The test is on presence, not on value: an expected A of 0 is still written, while an absent
    // one is left out.
    if (r.a)
        ajouter("A=" + octet(*r.a));
    if (r.x)
        ajouter("X=$" + hexa(*r.x, 4));
    // Each entry points at an optional, hence the two levels below: *d.second says whether the
    // flag is expected at all, **d.second whether it must be 1 or 0.
    const std::pair<const char*, const std::optional<bool>*> drapeaux[] = {{"N", &r.n}, {"Z", &r.z}, {"V", &r.v}, {"C", &r.c}};
    for (const auto& d : drapeaux)
        if (*d.second)
            ajouter(String(d.first) + "=" + (**d.second ? "1" : "0"));
    return texte;
}

// A JSON string, "<", ">" and "&" escaped as well as what JSON asks.
String chaine_json(const String& texte)
{
    String json = "\"";
    for (char c : texte) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they fall through to the last branch and UTF-8 text is copied
        // unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            json += String("\\") + c;
        else if (u < 0x20 || c == '<' || c == '>' || c == '&')
            json += "\\u00" + hexa(u, 2);
        else
            json += c;
    }
    return json + "\"";
}

bool existe(const String& chemin)
{
    struct stat etat;
    // stat follows links, so a link to a regular file counts, while a folder of that name does
    // not.
    return ::stat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
}

}  // namespace

String texte_cas(const cas_exercice& c)
{
    String texte = "cas \"" + c.nom + "\" " + std::to_string(c.points) + "\n";
    for (const octets_poses& poses : c.memoire)
        texte += "  memoire " + octets_a(poses) + "\n";
    if (!c.entrees.empty())
        texte += "  entree " + liste(c.entrees) + "\n";
    if (c.limite != machine_acc::limite_par_defaut)
        texte += "  pas " + std::to_string(c.limite) + "\n";
    for (const octets_poses& attendus : c.attendus)
        texte += "  attendu " + octets_a(attendus) + "\n";
    // An expected output that is empty differs from no expectation: the first is written "sortie
    // aucune", the second gives no line. The flag carries that difference, since c.sortie is empty
    // in both.
    if (c.sortie_donnee)
        texte += "  sortie " + (c.sortie.empty() ? String("aucune") : liste(c.sortie)) + "\n";
    if (c.fin_donnee)
        texte += String("  fin ") + (c.fin == fin_attendue::invalide ? "invalide" : c.fin == fin_attendue::limite ? "limite" : "arret") + "\n";
    const String r = registres(c.registres);
    if (!r.empty())
        texte += "  registres " + r + "\n";
    if (c.pas_max)
        texte += "  pas_max " + std::to_string(*c.pas_max) + "\n";
    for (verification sorte : c.interdits)
        texte += String("  interdit ") + identifiant_verification(sorte) + "\n";
    if (!c.retour.empty())
        texte += "  retour " + c.retour + "\n";
    return texte;
}

String options_du_cas(const cas_exercice& c)
{
    String options;
    for (const octets_poses& poses : c.memoire) {
        // Every option starts with a space, and the last line of the function cuts the first one.
        // A block of two bytes at 0x0100 followed by one input 3 ends as "-s $0100:$01,$02 -e
        // $03".
        options += " -s $" + hexa(poses.adresse, 4) + ":";
        for (std::size_t k = 0; k < poses.valeurs.size(); ++k)
            options += (k == 0 ? "" : ",") + octet(poses.valeurs[k]);
    }
    if (!c.entrees.empty()) {
        options += " -e ";
        for (std::size_t k = 0; k < c.entrees.size(); ++k)
            options += (k == 0 ? "" : ",") + octet(c.entrees[k]);
    }
    if (c.limite != machine_acc::limite_par_defaut)
        options += " -p " + std::to_string(c.limite);
    return options.empty() ? options : options.substr(1);
}

String texte_exercice_visible(const exercice& e)
{
    String texte = "titre " + e.titre + "\n";
    for (const String& ligne : e.enonce)
        texte += "enonce " + ligne + "\n";
    if (!e.fichier.empty())
        texte += "fichier " + e.fichier + "\n";
    // Nothing is put between the starting source and fin_depart, so e.depart has to end with its
    // own newline for the closing word to stand on a line alone.
    if (!e.depart.empty())
        texte += "depart\n" + e.depart + "fin_depart\n";
    for (const cas_exercice& c : e.cas)
        if (!c.cache)
            texte += "\n" + texte_cas(c);
    return texte;
}

String texte_cas_caches(const exercice& e)
{
    std::size_t nombre = 0;
    uint64_t points = 0;
    for (const cas_exercice& c : e.cas)
        if (c.cache) {
            ++nombre;
            points += c.points;
        }
    if (nombre == 0)
        return String();
    // The same ending serves "cache" and "verifie", which both agree with the number of cases; the
    // points get their own wording from avec_points.
    const String s = nombre > 1 ? "s" : "";
    return std::to_string(nombre) + " cas cache" + s + ", " + avec_points(points) + ", verifie" + s + " a la correction";
}

bool page_avec_exercice(const String& page, const exercice& e, String& resultat, String& erreur)
{
    const std::size_t tete = page.find("</head>");
    if (tete == String::npos) {
        erreur = "page web sans </head> : pas la page de tarvik (outils/web)";
        return false;
    }
    String numeros;
    // Numbers come from the position among all the cases, hidden ones included: with the second of
    // three hidden, the list is 1,3 and not 1,2.
    for (std::size_t k = 0; k < e.cas.size(); ++k)
        if (!e.cas[k].cache)
            numeros += (numeros.empty() ? "" : ",") + std::to_string(k + 1);
    const String bloc = "<script type=\"application/json\" id=\"exercice-donnees\">{\"texte\":" + chaine_json(texte_exercice_visible(e))
                        + ",\"caches\":" + chaine_json(texte_cas_caches(e)) + ",\"numeros\":[" + numeros + "]}</script>\n";
    // The second part starts at tete itself, so "</head>" is kept and follows the block.
    resultat = page.substr(0, tete) + bloc + page.substr(tete);
    return true;
}

String nom_page_exercice(const String& chemin)
{
    String nom = chemin.substr(chemin.rfind('/') == String::npos ? 0 : chemin.rfind('/') + 1);
    // The size test keeps a file named just ".txt" from losing its whole name: it gives
    // ".txt.html". The comparison is case-sensitive, so "td/somme.txt" gives "somme.html" but
    // "somme.TXT" gives "somme.TXT.html".
    if (nom.size() > 4 && nom.compare(nom.size() - 4, 4, ".txt") == 0)
        nom.resize(nom.size() - 4);
    return nom + ".html";
}

String chercher_page_web()
{
    const char* nommee = std::getenv("TARVIK_PAGE_WEB");
    // Once the variable is set it decides alone: if it names no regular file the answer is empty,
    // and the two usual places are not tried.
    if (nommee != nullptr)
        return existe(nommee) ? String(nommee) : String();
    char chemin[4096];
    // readlink writes no final zero, so the string is built below from the returned length.
    const ssize_t taille = ::readlink("/proc/self/exe", chemin, sizeof chemin - 1);
    if (taille <= 0)
        return String();
    const String executable(chemin, static_cast<std::size_t>(taille));
    // Both candidates start from the running program's folder, so the current folder has no effect
    // on the search.
    const String dossier = executable.substr(0, executable.rfind('/'));
    for (const String& candidat : {dossier + "/../build-web/tarvik.html", dossier + page_installee})
        if (existe(candidat))
            return candidat;
    return String();
}
