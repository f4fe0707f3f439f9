// rendus.cpp — submissions found and their sources read without following links out.
#include "rendus.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "fichier_sur.h"
#include "flux_texte.h"
#include "texte_utf8.h"

namespace {

const char* const extension = ".acc";

bool finit_par_acc(const String& nom)
{
    // A file named just ".acc" is not taken: nothing would be left for a name once the ending is
    // cut. Past this test the name has at least one byte before its last four.
    if (nom.size() <= 4)
        return false;
    // Only the ending is put in lower case, so "TP1.ACC" is accepted as well.
    return downcase(nom.substr(nom.size() - 4)) == extension;
}

// The names in the folder ending in .acc, sorted; false when it cannot be listed.
bool noms_acc(int dossier, std::vector<String>& noms, String& erreur)
{
    // closedir closes the descriptor it was given, so the listing works on a copy and the caller's
    // stays open to read the file from. The two share one reading position, so a second listing
    // needs a newly opened descriptor.
    const int copie = ::dup(dossier);
    DIR* liste = copie < 0 ? nullptr : ::fdopendir(copie);
    if (liste == nullptr) {
        // errno is read before close, which could change it.
        erreur = message_systeme(errno);
        if (copie >= 0)
            ::close(copie);
        return false;
    }
    while (const dirent* entree = ::readdir(liste))
        if (finit_par_acc(entree->d_name))
            noms.push_back(entree->d_name);
    ::closedir(liste);
    // readdir gives no useful order; sorting makes the list in the "plusieurs fichiers" message
    // the same at each run.
    std::sort(noms.begin(), noms.end());
    return true;
}

// A Latin letter and the combining accent after it (as some systems write names, the
// decomposed form), and the letter with its accent in one character: the letters of ISO
// 8859-1 and Latin Extended-A.
struct lettre_composee {
    char lettre;
    // A code point, not bytes: composer_accents decodes the two bytes of the accent before
    // comparing.
    unsigned accent;
    unsigned composee;
};

// The table is searched from end to end, so its order is free. Two limits matter to the code using
// it: accents must lie in U+0300 to U+037F, the range of the lead bytes composer_accents looks
// for, and composed letters below U+0800, or utf8_deux_octets would encode them wrongly.
const lettre_composee lettres_composees[] = {
    {'A', 0x0300, 0x00C0}, {'E', 0x0300, 0x00C8}, {'I', 0x0300, 0x00CC}, {'O', 0x0300, 0x00D2},
    {'U', 0x0300, 0x00D9}, {'a', 0x0300, 0x00E0}, {'e', 0x0300, 0x00E8}, {'i', 0x0300, 0x00EC},
    {'o', 0x0300, 0x00F2}, {'u', 0x0300, 0x00F9}, {'A', 0x0301, 0x00C1}, {'C', 0x0301, 0x0106},
    {'E', 0x0301, 0x00C9}, {'I', 0x0301, 0x00CD}, {'L', 0x0301, 0x0139}, {'N', 0x0301, 0x0143},
    {'O', 0x0301, 0x00D3}, {'R', 0x0301, 0x0154}, {'S', 0x0301, 0x015A}, {'U', 0x0301, 0x00DA},
    {'Y', 0x0301, 0x00DD}, {'Z', 0x0301, 0x0179}, {'a', 0x0301, 0x00E1}, {'c', 0x0301, 0x0107},
    {'e', 0x0301, 0x00E9}, {'i', 0x0301, 0x00ED}, {'l', 0x0301, 0x013A}, {'n', 0x0301, 0x0144},
    {'o', 0x0301, 0x00F3}, {'r', 0x0301, 0x0155}, {'s', 0x0301, 0x015B}, {'u', 0x0301, 0x00FA},
    {'y', 0x0301, 0x00FD}, {'z', 0x0301, 0x017A}, {'A', 0x0302, 0x00C2}, {'C', 0x0302, 0x0108},
    {'E', 0x0302, 0x00CA}, {'G', 0x0302, 0x011C}, {'H', 0x0302, 0x0124}, {'I', 0x0302, 0x00CE},
    {'J', 0x0302, 0x0134}, {'O', 0x0302, 0x00D4}, {'S', 0x0302, 0x015C}, {'U', 0x0302, 0x00DB},
    {'W', 0x0302, 0x0174}, {'Y', 0x0302, 0x0176}, {'a', 0x0302, 0x00E2}, {'c', 0x0302, 0x0109},
    {'e', 0x0302, 0x00EA}, {'g', 0x0302, 0x011D}, {'h', 0x0302, 0x0125}, {'i', 0x0302, 0x00EE},
    {'j', 0x0302, 0x0135}, {'o', 0x0302, 0x00F4}, {'s', 0x0302, 0x015D}, {'u', 0x0302, 0x00FB},
    {'w', 0x0302, 0x0175}, {'y', 0x0302, 0x0177}, {'A', 0x0303, 0x00C3}, {'I', 0x0303, 0x0128},
    {'N', 0x0303, 0x00D1}, {'O', 0x0303, 0x00D5}, {'U', 0x0303, 0x0168}, {'a', 0x0303, 0x00E3},
    {'i', 0x0303, 0x0129}, {'n', 0x0303, 0x00F1}, {'o', 0x0303, 0x00F5}, {'u', 0x0303, 0x0169},
    {'A', 0x0304, 0x0100}, {'E', 0x0304, 0x0112}, {'I', 0x0304, 0x012A}, {'O', 0x0304, 0x014C},
    {'U', 0x0304, 0x016A}, {'a', 0x0304, 0x0101}, {'e', 0x0304, 0x0113}, {'i', 0x0304, 0x012B},
    {'o', 0x0304, 0x014D}, {'u', 0x0304, 0x016B}, {'A', 0x0306, 0x0102}, {'E', 0x0306, 0x0114},
    {'G', 0x0306, 0x011E}, {'I', 0x0306, 0x012C}, {'O', 0x0306, 0x014E}, {'U', 0x0306, 0x016C},
    {'a', 0x0306, 0x0103}, {'e', 0x0306, 0x0115}, {'g', 0x0306, 0x011F}, {'i', 0x0306, 0x012D},
    {'o', 0x0306, 0x014F}, {'u', 0x0306, 0x016D}, {'C', 0x0307, 0x010A}, {'E', 0x0307, 0x0116},
    {'G', 0x0307, 0x0120}, {'I', 0x0307, 0x0130}, {'Z', 0x0307, 0x017B}, {'c', 0x0307, 0x010B},
    {'e', 0x0307, 0x0117}, {'g', 0x0307, 0x0121}, {'z', 0x0307, 0x017C}, {'A', 0x0308, 0x00C4},
    {'E', 0x0308, 0x00CB}, {'I', 0x0308, 0x00CF}, {'O', 0x0308, 0x00D6}, {'U', 0x0308, 0x00DC},
    {'Y', 0x0308, 0x0178}, {'a', 0x0308, 0x00E4}, {'e', 0x0308, 0x00EB}, {'i', 0x0308, 0x00EF},
    {'o', 0x0308, 0x00F6}, {'u', 0x0308, 0x00FC}, {'y', 0x0308, 0x00FF}, {'A', 0x030A, 0x00C5},
    {'U', 0x030A, 0x016E}, {'a', 0x030A, 0x00E5}, {'u', 0x030A, 0x016F}, {'O', 0x030B, 0x0150},
    {'U', 0x030B, 0x0170}, {'o', 0x030B, 0x0151}, {'u', 0x030B, 0x0171}, {'C', 0x030C, 0x010C},
    {'D', 0x030C, 0x010E}, {'E', 0x030C, 0x011A}, {'L', 0x030C, 0x013D}, {'N', 0x030C, 0x0147},
    {'R', 0x030C, 0x0158}, {'S', 0x030C, 0x0160}, {'T', 0x030C, 0x0164}, {'Z', 0x030C, 0x017D},
    {'c', 0x030C, 0x010D}, {'d', 0x030C, 0x010F}, {'e', 0x030C, 0x011B}, {'l', 0x030C, 0x013E},
    {'n', 0x030C, 0x0148}, {'r', 0x030C, 0x0159}, {'s', 0x030C, 0x0161}, {'t', 0x030C, 0x0165},
    {'z', 0x030C, 0x017E}, {'C', 0x0327, 0x00C7}, {'G', 0x0327, 0x0122}, {'K', 0x0327, 0x0136},
    {'L', 0x0327, 0x013B}, {'N', 0x0327, 0x0145}, {'R', 0x0327, 0x0156}, {'S', 0x0327, 0x015E},
    {'T', 0x0327, 0x0162}, {'c', 0x0327, 0x00E7}, {'g', 0x0327, 0x0123}, {'k', 0x0327, 0x0137},
    {'l', 0x0327, 0x013C}, {'n', 0x0327, 0x0146}, {'r', 0x0327, 0x0157}, {'s', 0x0327, 0x015F},
    {'t', 0x0327, 0x0163}, {'A', 0x0328, 0x0104}, {'E', 0x0328, 0x0118}, {'I', 0x0328, 0x012E},
    {'U', 0x0328, 0x0172}, {'a', 0x0328, 0x0105}, {'e', 0x0328, 0x0119}, {'i', 0x0328, 0x012F},
    {'u', 0x0328, 0x0173}
};

// The UTF-8 bytes of a code point below U+0800.
String utf8_deux_octets(unsigned point)
{
    if (point < 0x80)
        return String(1, static_cast<char>(point));
    // The high bits go in the first byte and the low six in the second: U+00E9 gives 0xC0 | 3 =
    // 0xC3, then 0x80 | 0x29 = 0xA9.
    return String{static_cast<char>(0xC0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3F))};
}

raison_echec raison(const String& genre, const String& texte)
{
    return {genre, texte};
}

// Reads the file into the source, or says why not.
void lire_dans(int dossier, const String& nom, bool suivre, uint64_t taille_max, source_rendu& source)
{
    // Set before the reading, so the name is there for a result even when the file is refused.
    source.fichier = texte_affichable(dernier_element(nom));
    String contenu, erreur;
    if (!lire_fichier_sur(dossier, nom, taille_max, contenu, erreur, suivre)) {
        // The kind is what stands before the first " :" of the message; without one, find gives
        // npos and the whole message is the kind. The full text keeps the file's name in front.
        const String genre = erreur.substr(0, erreur.find(" :"));
        source.probleme = raison(genre, source.fichier + " : " + erreur);
        return;
    }
    if (contenu.find('\0') != String::npos) {
        source.probleme = raison("fichier binaire", source.fichier + " : fichier binaire (octet nul), pas un source");
        return;
    }
    source.texte = lignes_lf(contenu);
    // Reached only when the file was read and holds no zero byte, so lue is true only with texte
    // filled.
    source.lue = true;
}

}  // namespace

String composer_accents(const String& texte)
{
    String resultat;
    for (std::size_t k = 0; k < texte.size(); ++k) {
        const char lettre = texte[k];
        // An accent takes two bytes after the letter; when fewer remain, 0 stands for the lead
        // byte and the letter is simply copied. Lead bytes 0xCC and 0xCD cover U+0300 to U+037F.
        const auto tete = k + 2 < texte.size() ? static_cast<unsigned char>(texte[k + 1]) : 0u;
        if (tete == 0xCC || tete == 0xCD) {
            // Five bits come from the first byte and six from the second: 0xCC 0x81 gives (0x0C <<
            // 6) | 1 = 0x0301, which after "e" finds U+00E9.
            const unsigned accent = ((tete & 0x1Fu) << 6) | (static_cast<unsigned char>(texte[k + 2]) & 0x3Fu);
            const auto trouvee = std::find_if(std::begin(lettres_composees), std::end(lettres_composees),
                                              [&](const lettre_composee& l) { return l.lettre == lettre && l.accent == accent; });
            if (trouvee != std::end(lettres_composees)) {
                resultat += utf8_deux_octets(trouvee->composee);
                // With the loop's own step this passes the letter and both bytes of the accent. A
                // second accent on the same letter is then copied as it is, its letter being
                // already composed.
                k += 2;
                continue;
            }
        }
        // A pair absent from the table loses nothing: the letter is copied here and the accent's
        // bytes on the next turns.
        resultat += lettre;
    }
    return resultat;
}

String texte_affichable(const String& texte)
{
    String resultat;
    std::size_t k = 0;
    while (k < texte.size()) {
        const auto octet = static_cast<unsigned char>(texte[k]);
        // A newline or an escape in a file name would otherwise break the message line or act on
        // the terminal.
        if (octet < 0x20 || octet == 0x7F) {
            resultat += '?';
            ++k;
            continue;
        }
        if (octet < 0x80) {
            resultat += static_cast<char>(octet);
            ++k;
            continue;
        }
        // A UTF-8 character whole, or the byte as ISO 8859-1.
        const std::size_t longueur = octet >= 0xF0 ? 4 : octet >= 0xE0 ? 3 : octet >= 0xC0 ? 2 : 1;
        // substr shortens the piece at the end of the text, so the size test below catches a
        // character cut in its middle.
        const String morceau = texte.substr(k, longueur);
        if (longueur > 1 && morceau.size() == longueur && utf8_valide(morceau)) {
            resultat += morceau;
            k += longueur;
            continue;
        }
        // A lone 0xE9 becomes 0xC3 0xA9, its character in ISO 8859-1. Only that byte is consumed,
        // so a valid character just after it is still recognised.
        if (octet >= 0xA0) {
            resultat += static_cast<char>(0xC0 | (octet >> 6));
            resultat += static_cast<char>(0x80 | (octet & 0x3F));
        } else {
            resultat += '?';  // C1 controls
        }
        ++k;
    }
    return resultat;
}

String dernier_element(const String& chemin)
{
    String nom = chemin;
    // "classe/rendu/" gives "rendu", while "/" alone keeps its one byte and is returned as it is.
    while (nom.size() > 1 && nom.back() == '/')
        nom.pop_back();
    const std::size_t barre = nom.rfind('/');
    return barre == String::npos || nom.size() == 1 ? nom : nom.substr(barre + 1);
}

namespace {

// Where the first "_" + digits + "_" after at least one byte begins in a folder's name, and
// how many digits it has; npos when there is none.
std::size_t debut_numero(const String& nom, std::size_t& chiffres)
{
    // Each underscore is tried in turn, so one inside the name does not stop the search: in
    // "Jean_Paul_123_x" the one at 4 has no digit after it, and the one at 9 is returned with 13 -
    // 9 - 1 = 3 digits.
    for (std::size_t k = nom.find('_'); k != String::npos; k = nom.find('_', k + 1)) {
        std::size_t fin = k + 1;
        while (fin < nom.size() && nom[fin] >= '0' && nom[fin] <= '9')
            ++fin;
        // All three must hold: at least one digit, an underscore right after the digits, and
        // something before the first underscore, so that the name cut there is never empty.
        if (fin > k + 1 && fin < nom.size() && nom[fin] == '_' && k > 0) {
            chiffres = fin - k - 1;
            return k;
        }
    }
    return String::npos;
}

// Whether the folder holds a .acc file directly (whatever it is).
bool contient_acc(const String& chemin)
{
    const descripteur dossier(::open(chemin.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    std::vector<String> noms;
    String erreur;
    // A folder that cannot be opened or listed counts as holding none; the error is dropped, since
    // this answer only serves to choose between two submissions.
    return dossier.fd >= 0 && noms_acc(dossier.fd, noms, erreur) && !noms.empty();
}

}  // namespace

String nom_etudiant_dossier(const String& nom)
{
    std::size_t chiffres = 0;
    const std::size_t debut = debut_numero(nom, chiffres);
    return debut == String::npos ? nom : nom.substr(0, debut);
}

String numero_participant_dossier(const String& nom)
{
    std::size_t chiffres = 0;
    const std::size_t debut = debut_numero(nom, chiffres);
    // The number stays text, leading zeros included, and debut + 1 skips the underscore:
    // "Paul_012_x" gives "012".
    return debut == String::npos ? String() : nom.substr(debut + 1, chiffres);
}

String nom_etudiant_fichier(const String& nom)
{
    return finit_par_acc(nom) ? nom.substr(0, nom.size() - 4) : nom;
}

String nom_etudiant(const String& chemin, bool dossier)
{
    const String dernier = dernier_element(chemin);
    // The cut is made on the raw name, then the text is made valid UTF-8, and only then are
    // accents composed.
    const String affichable =
        composer_accents(texte_affichable(dossier ? nom_etudiant_dossier(dernier) : nom_etudiant_fichier(dernier)));
    const std::size_t debut = affichable.find_first_not_of(" \t");
    // A name left blank by the cut falls back to the whole last element: the folder " _12_x" would
    // give a single space, so it is shown under its full name. "?" remains for an empty path, so
    // the result is never empty.
    if (debut != String::npos)
        return affichable.substr(debut, affichable.find_last_not_of(" \t") - debut + 1);
    const String entier = texte_affichable(dernier);
    return entier.empty() ? "?" : entier;
}

bool trouver_rendu(const String& chemin, rendu& resultat, String& erreur)
{
    struct stat etat;
    // lstat is the second chance for a link whose target is gone: it counts as found, so
    // lire_source can report it as a link. It is then named as a file, since etat describes the
    // link itself.
    if (::stat(chemin.c_str(), &etat) != 0 && ::lstat(chemin.c_str(), &etat) != 0) {
        erreur = "rendu introuvable : " + chemin;
        return false;
    }
    resultat.chemin = chemin;
    resultat.nom = nom_etudiant(chemin, S_ISDIR(etat.st_mode));
    resultat.participant = S_ISDIR(etat.st_mode) ? numero_participant_dossier(dernier_element(chemin)) : String();
    return true;
}

void trier_rendus(std::vector<rendu>& rendus)
{
    std::stable_sort(rendus.begin(), rendus.end(), [](const rendu& a, const rendu& b) {
        if (a.nom != b.nom)
            return a.nom < b.nom;
        // Numbers are compared as text, so "10" comes before "9". The path settles the last ties,
        // which makes the order independent of the arguments' order.
        return a.participant != b.participant ? a.participant < b.participant : a.chemin < b.chemin;
    });
}

void un_rendu_par_participant(std::vector<rendu>& rendus)
{
    // For each number, the submission kept: its index in rendus.
    std::map<String, std::size_t> garde;
    for (std::size_t k = 0; k < rendus.size(); ++k) {
        const String& numero = rendus[k].participant;
        // Without a number nothing shows that two submissions belong to the same participant, so
        // such entries are all kept.
        if (numero.empty())
            continue;
        const auto trouve = garde.find(numero);
        if (trouve == garde.end()) {
            garde[numero] = k;
            continue;
        }
        const rendu& ancien = rendus[trouve->second];
        const bool acc_ancien = contient_acc(ancien.chemin), acc_nouveau = contient_acc(rendus[k].chemin);
        // A folder with a .acc file wins over one without; when both or neither have one, the
        // smaller path wins. The choice does not depend on which was met first.
        if (acc_nouveau != acc_ancien ? acc_nouveau : rendus[k].chemin < ancien.chemin)
            trouve->second = k;
    }
    std::vector<rendu> gardes;
    // Going through rendus again keeps its order, which the map would not. Every number met here
    // was entered in the first pass, so garde[...] adds no entry.
    for (std::size_t k = 0; k < rendus.size(); ++k)
        if (rendus[k].participant.empty() || garde[rendus[k].participant] == k)
            gardes.push_back(rendus[k]);
    rendus.swap(gardes);
}

source_rendu lire_source(const String& chemin, uint64_t taille_max)
{
    source_rendu source;
    struct stat etat;
    // A submission that is a symbolic link, a file's or a folder's, is refused, never
    // followed: it may lead to another student's work or to a file that is no submission.
    String sans_barre = chemin;
    // With a final "/", lstat would follow the link and describe the folder behind it, and the
    // test below would miss it.
    while (sans_barre.size() > 1 && sans_barre.back() == '/')
        sans_barre.pop_back();
    if (::lstat(sans_barre.c_str(), &etat) == 0 && S_ISLNK(etat.st_mode)) {
        source.probleme = raison("lien symbolique non suivi",
                                 texte_affichable(dernier_element(chemin)) + " : lien symbolique non suivi");
        return source;
    }
    // A failed lstat is not reported above: it comes here, where stat fails in turn and gives the
    // reason.
    if (::stat(chemin.c_str(), &etat) != 0) {
        // Kept at once, since building the strings could change errno.
        const int numero = errno;
        source.probleme = raison("rendu illisible", "rendu illisible : " + message_systeme(numero));
        return source;
    }
    if (S_ISREG(etat.st_mode)) {
        lire_dans(AT_FDCWD, sans_barre, false, taille_max, source);
        return source;
    }
    // Opening a FIFO could wait for a writer that never comes, so the type is tested before any
    // open.
    if (!S_ISDIR(etat.st_mode)) {
        source.probleme = raison("rendu ni fichier ni dossier", "rendu ni fichier ni dossier (une FIFO, un peripherique...) : non ouvert");
        return source;
    }
    // O_NOFOLLOW makes the open fail if the folder has been replaced by a link since the lstat
    // above.
    const descripteur dossier(::open(sans_barre.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    std::vector<String> noms;
    String erreur;
    if (dossier.fd < 0 || !noms_acc(dossier.fd, noms, erreur)) {
        // The message has two sources: when the open failed, noms_acc was not called and erreur is
        // empty, so errno is used.
        source.probleme = raison("dossier illisible", "dossier illisible : " + (dossier.fd < 0 ? message_systeme(errno) : erreur));
        return source;
    }
    if (noms.empty()) {
        source.probleme = raison("aucun fichier .acc", "aucun fichier .acc dans le dossier");
        return source;
    }
    // No file is chosen among several; the names are listed so the reader of the message sees
    // which ones were in the way.
    if (noms.size() > 1) {
        String liste;
        for (const String& nom : noms)
            liste += (liste.empty() ? "" : ", ") + texte_affichable(nom);
        source.probleme = raison("plusieurs fichiers .acc", "plusieurs fichiers .acc : " + liste);
        return source;
    }
    // The name is looked up from the descriptor that was listed, not from the path again, so the
    // file comes from that same folder even if the path now leads elsewhere.
    lire_dans(dossier.fd, noms[0], false, taille_max, source);
    return source;
}
