// exercice.cpp — the exercise file's reader: a table of keywords, each with its reader.
#include "exercice.h"

#include <fcntl.h>

#include <cctype>
#include <set>

#include "fichier_sur.h"
#include "nombres_texte.h"

const char* texte_fin(fin_attendue fin)
{
    switch (fin) {
    case fin_attendue::invalide:
        return "instruction invalide";
    case fin_attendue::limite:
        return "limite de pas";
    default:
        // The default takes arret, and also guarantees that a text is returned whatever value fin
        // holds.
        return "arret";
    }
}

uint64_t exercice::total_points() const
{
    // The sum is in 64 bits while lire_entete_cas bounds a case at 1000 points, so the number of
    // cases cannot overflow it in practice.
    uint64_t total = 0;
    for (const cas_exercice& c : cas)
        total += c.points;
    return total;
}

namespace {

const char* const blancs = " \t";

String sans_blancs_autour(const String& texte)
{
    // A text of blanks alone gives an empty string. Past that test, at least one character is not
    // blank, so find_last_not_of has a result and the length is at least 1.
    const std::size_t debut = texte.find_first_not_of(blancs);
    if (debut == String::npos)
        return "";
    return texte.substr(debut, texte.find_last_not_of(blancs) - debut + 1);
}

// The text without its blanks, which may stand only around the separators "," and ":" and
// at the ends: a blank between two characters of a number ("$01 10") refuses the line,
// with the number so cut.
bool sans_blancs_separateurs(const String& texte, String& resultat, String& erreur)
{
    // Copies characters one by one and decides at the start of each run of blanks whether it may
    // be dropped: "$0110 : $96, $8C" becomes "$0110:$96,$8C".
    resultat.clear();
    for (std::size_t k = 0; k < texte.size(); ++k) {
        const char c = texte[k];
        if (c != ' ' && c != '\t') {
            resultat += c;
            continue;
        }
        const std::size_t suite = texte.find_first_not_of(blancs, k);
        if (suite == String::npos || resultat.empty())
            break;
        const char avant = resultat.back(), apres = texte[suite];
        // A run of blanks is dropped when the last character kept or the next one is a separator.
        // With neither, it would join two pieces into one number, "$01 10" into "$0110", so it is
        // refused.
        if (avant != ',' && avant != ':' && apres != ',' && apres != ':') {
            // The message quotes just the piece between the separators around the blank: in "$0110
            // : $01 10, $02" it shows "$01 10". Without a separator on one side, the piece runs to
            // that end of the text.
            const std::size_t debut = texte.find_last_of(",:", k);
            const std::size_t fin = texte.find_first_of(",:", suite);
            erreur = "blanc dans un nombre : "
                     + sans_blancs_autour(texte.substr(debut == String::npos ? 0 : debut + 1,
                                                       (fin == String::npos ? texte.size() : fin)
                                                           - (debut == String::npos ? 0 : debut + 1)));
            return false;
        }
        // The loop's own ++k then lands on suite, the first character after the run, which is not
        // blank.
        k = suite - 1;
    }
    return true;
}

// What a case's reader works on: the case, the statements it already has, and the message.
struct lecture_cas {
    cas_exercice& cas;
    // Holds the keywords met in the current case, put in by lire_exercice before it calls the
    // reader, plus marks the readers add themselves: "sortie aucune" and "registre A". The marks
    // contain a blank, so they cannot be mistaken for a keyword.
    std::set<String>& deja;
    String& erreur;
};

// The number of steps of pas_max: decimal, from 1 to 4294967295.
bool lire_nombre_pas(const String& valeur, uint64_t& nombre, String& erreur)
{
    if (!lire_decimal(valeur, 1, 4294967295u, nombre)) {
        erreur = "nombre de pas invalide : " + valeur + " (en decimal, de 1 a 4294967295)";
        return false;
    }
    return true;
}

// Each line adds one entry to memoire, in the order of the file. Nothing is added when the line is
// refused, and no comparison with earlier lines is made here, unlike in lire_attendu.
bool lire_memoire(const String& valeur, lecture_cas& l)
{
    octets_poses poses;
    String texte;
    if (!sans_blancs_separateurs(valeur, texte, l.erreur) || !lire_octets_poses(texte, poses, l.erreur))
        return false;
    l.cas.memoire.push_back(poses);
    return true;
}

bool lire_entree(const String& valeur, lecture_cas& l)
{
    String texte;
    return sans_blancs_separateurs(valeur, texte, l.erreur) && lire_liste_octets(texte, l.cas.entrees, l.erreur);
}

// Sets limite, the run's step limit. This is not an expectation: a case holding pas alone is still
// refused for expecting nothing, whereas pas_max is enough.
bool lire_pas(const String& valeur, lecture_cas& l)
{
    return lire_limite_pas(valeur, l.cas.limite, l.erreur);
}

bool lire_attendu(const String& valeur, lecture_cas& l)
{
    octets_poses attendus;
    String texte;
    if (!sans_blancs_separateurs(valeur, texte, l.erreur) || !lire_octets_poses(texte, attendus, l.erreur))
        return false;
    // Two lines of one case may not expect the same byte, even with the same value. Each line
    // covers a half-open range, from its address to its address plus its number of values.
    for (const octets_poses& deja : l.cas.attendus) {
        // The common part runs from the larger start to the smaller end and is empty unless debut
        // < fin. With two values expected at $0110 (end $0112) and a new one at $0111, debut is
        // $0111 and fin $0112: refused, naming $0111. Ranges that merely touch are accepted.
        const uint64_t debut = std::max(deja.adresse, attendus.adresse);
        const uint64_t fin = std::min<uint64_t>(deja.adresse + deja.valeurs.size(), attendus.adresse + attendus.valeurs.size());
        if (debut < fin) {
            l.erreur = "octet a $" + hexa(static_cast<unsigned>(debut), 4) + " deja attendu";
            return false;
        }
    }
    l.cas.attendus.push_back(attendus);
    return true;
}

bool lire_sortie(const String& valeur, lecture_cas& l)
{
    const bool aucune = valeur == "aucune";
    // "aucune" is refused after any earlier sortie line, and any sortie line is refused after
    // "aucune". The test uses sortie_donnee because the keyword "sortie" is already in deja when
    // this reader is called, even for the first line.
    if (l.cas.sortie_donnee && (aucune || l.deja.count("sortie aucune") != 0)) {
        l.erreur = "\"sortie aucune\" ne va pas avec d'autres valeurs de sortie";
        return false;
    }
    // Set for "aucune" too: an expected output that is empty must differ from a case that says
    // nothing about the output.
    l.cas.sortie_donnee = true;
    if (aucune) {
        // The mark lasts until the next case clears deja, so later sortie lines of this case meet
        // it.
        l.deja.insert("sortie aucune");
        return true;
    }
    String texte;
    return sans_blancs_separateurs(valeur, texte, l.erreur) && lire_liste_octets(texte, l.cas.sortie, l.erreur);
}

bool lire_fin(const String& valeur, lecture_cas& l)
{
    static const std::pair<const char*, fin_attendue> fins[] = {
        {"arret", fin_attendue::arret}, {"invalide", fin_attendue::invalide}, {"limite", fin_attendue::limite}};
    for (const auto& f : fins)
        if (valeur == f.first) {
            l.cas.fin = f.second;
            // Tells a fin line that was given from the value fin holds without one.
            l.cas.fin_donnee = true;
            return true;
        }
    l.erreur = "fin inconnue : " + valeur + " (arret, invalide ou limite)";
    return false;
}

bool lire_registres(const String& valeur, lecture_cas& l)
{
    if (valeur.empty()) {
        l.erreur = "registres sans valeur (A=$0F X=$0000 N=0 Z=1 V=0 C=0)";
        return false;
    }
    registres_attendus& r = l.cas.registres;
    std::size_t debut = 0;
    // Cuts the value into words at blanks, each a name, "=" and a number. No blank may stand
    // around the "=": "A = 5" gives the word "A", which has no "=" and is refused.
    while ((debut = valeur.find_first_not_of(blancs, debut)) != String::npos) {
        // find_first_of gives npos for the last word, and min brings it back to the end of the
        // text.
        const std::size_t fin = std::min(valeur.find_first_of(blancs, debut), valeur.size());
        const String mot = valeur.substr(debut, fin - debut);
        debut = fin;
        const std::size_t egal = mot.find('=');
        // The name is put in upper case, so "a=5" and "A=5" are the same register, for the
        // duplicate test as well.
        const String nom = egal == String::npos ? mot : upcase(mot.substr(0, egal));
        const String texte = egal == String::npos ? String() : mot.substr(egal + 1);
        // The length is tested before nom[0] is read: "=5" gives an empty name, and "AX=5" a name
        // of two letters.
        if (egal == String::npos || nom.size() != 1 || String("AXNZVC").find(nom[0]) == String::npos) {
            l.erreur = "registre inconnu : " + mot + " (A=, X=, N=, Z=, V= ou C=)";
            return false;
        }
        // The statement may be repeated, so the duplicate is looked for register by register,
        // across all the registres lines of the case.
        if (!l.deja.insert("registre " + nom).second) {
            l.erreur = "registre " + nom + " donne deux fois";
            return false;
        }
        // The largest value is 255 for A, 65535 for X and 1 for a flag: "N=2" is refused with "de
        // 0 a 1". The casts below therefore lose no bits.
        const uint64_t maximum = nom == "A" ? 255 : nom == "X" ? 65535 : 1;
        uint64_t v;
        if (!lire_nombre(texte, maximum, v) || v > maximum) {
            l.erreur = "valeur invalide pour " + nom + " : \"" + texte + "\" (de 0 a " + std::to_string(maximum) + ")";
            return false;
        }
        switch (nom[0]) {
        case 'A':
            r.a = static_cast<uint8_t>(v);
            break;
        case 'X':
            r.x = static_cast<uint16_t>(v);
            break;
        case 'N':
            r.n = v != 0;
            break;
        case 'Z':
            r.z = v != 0;
            break;
        case 'V':
            r.v = v != 0;
            break;
        // Only C is left here, other names having been refused above.
        default:
            r.c = v != 0;
            break;
        }
    }
    return true;
}

bool lire_pas_max(const String& valeur, lecture_cas& l)
{
    uint64_t nombre;
    if (!lire_nombre_pas(valeur, nombre, l.erreur))
        return false;
    l.cas.pas_max = nombre;
    return true;
}

bool lire_retour(const String& valeur, lecture_cas& l)
{
    if (valeur.empty()) {
        l.erreur = "retour sans texte";
        return false;
    }
    l.cas.retour = valeur;
    return true;
}

bool lire_cache(const String& valeur, lecture_cas& l)
{
    if (!valeur.empty()) {
        l.erreur = "cache ne prend pas de valeur : " + valeur;
        return false;
    }
    l.cas.cache = true;
    return true;
}

bool lire_interdit(const String& valeur, lecture_cas& l)
{
    // Has a meaning only once lire_identifiant_verification has returned true.
    verification sorte;
    if (!lire_identifiant_verification(valeur, sorte)) {
        String liste;
        // The list comes from the enumeration itself, so its values must run from 0 to
        // nombre_verifications - 1 without a gap for the casts to be valid.
        for (int k = 0; k < nombre_verifications; ++k)
            liste += String(k == 0 ? "" : ", ") + identifiant_verification(static_cast<verification>(k));
        l.erreur = "verification inconnue : \"" + valeur + "\" (" + liste + ")";
        return false;
    }
    l.cas.interdits.push_back(sorte);
    return true;
}

// The statements of a case. repetable: may be given again (its values add up); attente: an
// expectation (a case needs one); texte: its value is the rest of the line, "#" included.
struct mot_cas {
    const char* mot;
    bool (*lire)(const String& valeur, lecture_cas& lecture);
    bool repetable;
    bool attente;
    bool texte;
};

// A new statement needs its reader and a row here; lire_exercice and liste_mots then follow. The
// message of fermer_cas names the expectations by hand, so a row with attente set must be added
// there too.
const mot_cas mots_cas[] = {
    {"memoire", lire_memoire, true, false, false},
    {"entree", lire_entree, true, false, false},
    {"pas", lire_pas, false, false, false},
    {"attendu", lire_attendu, true, true, false},
    {"sortie", lire_sortie, true, true, false},
    {"fin", lire_fin, false, true, false},
    {"registres", lire_registres, true, true, false},
    {"pas_max", lire_pas_max, false, true, false},
    {"retour", lire_retour, false, false, true},
    {"cache", lire_cache, false, false, false},
    {"interdit", lire_interdit, true, false, false},
};


// ---- Before the cases: what the exercise's page shows and saves ----

bool lire_enonce(const String& valeur, exercice& e, String& erreur)
{
    if (valeur.empty()) {
        erreur = "enonce sans texte";
        return false;
    }
    e.enonce.push_back(valeur);
    return true;
}

// "NOM.acc": letters, digits, "_", "-" and "." only (a name any system saves as it is),
// at most 100 bytes, not starting with ".".
bool lire_fichier(const String& valeur, exercice& e, String& erreur)
{
    const String suffixe = ".acc";
    // Emptiness is tested first because valeur[0] is read next. The limit counts bytes.
    bool sage = !valeur.empty() && valeur[0] != '.' && valeur.size() <= 100;
    for (char c : valeur)
        sage = sage && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.');
    // The length must exceed the suffix's, which demands a name before ".acc" and keeps the
    // subtraction from going below zero.
    if (!sage || valeur.size() <= suffixe.size() || valeur.compare(valeur.size() - suffixe.size(), suffixe.size(), suffixe) != 0) {
        erreur = "nom de fichier invalide : \"" + valeur + "\" (NOM.acc : lettres, chiffres, _, - et ., 100 octets au plus)";
        return false;
    }
    e.fichier = valeur;
    return true;
}

bool lire_depart(const String& valeur, exercice&, String& erreur)
{
    if (!valeur.empty()) {
        erreur = "depart ne prend pas de valeur : " + valeur + " (la source suit, jusqu'a fin_depart)";
        return false;
    }
    // Nothing is stored here: lire_exercice opens the block once this has returned true, and
    // gathers the lines itself.
    return true;
}

// The statements of the exercise itself, before its first case; texte as in mots_cas.
struct mot_exercice {
    const char* mot;
    bool (*lire)(const String& valeur, exercice& exercice, String& erreur);
    bool repetable;
    bool texte;
};

// The refusal in lire_exercice for a statement placed after a case names these three words by
// hand; a new row must be added to it.
const mot_exercice mots_exercice[] = {
    {"enonce", lire_enonce, true, true},
    {"fichier", lire_fichier, false, false},
    {"depart", lire_depart, false, false},
};

// The words an exercise knows, as a refusal lists them: titre and cas, the exercise's own
// statements, then a case's, from their tables.
String liste_mots()
{
    // fin_depart is not in the list, being a word that only closes a depart.
    String liste = "titre, cas";
    for (const mot_exercice& m : mots_exercice)
        liste += String(", ") + m.mot;
    for (const mot_cas& m : mots_cas)
        liste += String(", ") + m.mot;
    return liste;
}

// "cas "NOM" POINTS": the name between double quotes, then the points in decimal, from 0
// to 1000. The rest of the line after the points may be a comment.
bool lire_entete_cas(const String& reste, cas_exercice& cas, String& erreur)
{
    const String forme = " (cas \"nom\" POINTS)";
    if (reste.empty() || reste[0] != '"') {
        erreur = "nom du cas entre guillemets attendu" + forme;
        return false;
    }
    // The first quote after the opening one ends the name, so a name cannot contain a quote. It
    // may contain "#", since the caller hands over the line before any comment is cut.
    const std::size_t fin_nom = reste.find('"', 1);
    if (fin_nom == String::npos) {
        erreur = "guillemet fermant manquant" + forme;
        return false;
    }
    // Trimmed before the caller looks for duplicates, so "a" and " a " count as the same name.
    cas.nom = sans_blancs_autour(reste.substr(1, fin_nom - 1));
    if (cas.nom.empty()) {
        erreur = "nom de cas vide" + forme;
        return false;
    }
    String points = reste.substr(fin_nom + 1);
    // From "boucle" 3 # facile, what follows the name is " 3 # facile", which is cut at "#" and
    // trimmed to "3". Without "#", find gives npos and the whole text is kept.
    points = sans_blancs_autour(points.substr(0, points.find('#')));
    uint64_t valeur;
    if (!lire_decimal(points, 0, 1000, valeur)) {
        erreur = "points invalides : \"" + points + "\" (en decimal, de 0 a 1000)" + forme;
        return false;
    }
    cas.points = static_cast<uint32_t>(valeur);
    return true;
}

bool a_une_attente(const std::set<String>& deja)
{
    // Relies on lire_exercice having put each keyword of the case in deja; one expectation is
    // enough.
    for (const mot_cas& m : mots_cas)
        if (m.attente && deja.count(m.mot) != 0)
            return true;
    return false;
}

}  // namespace

// Reads line by line in one pass: checks the line's characters, then hands it to the open depart
// block, or takes its first word as titre, cas, or a statement looked up in the two tables. The
// first refusal stops the reading, and resultat then holds just what was read before it, so it
// must not be used after false.
bool lire_exercice(const String& texte, exercice& resultat, String& erreur)
{
    resultat = exercice();
    std::set<String> noms;
    std::set<String> deja;  // the statements of the current case
    int ligne = 0;
    auto refuser = [&](int numero, const String& message) {
        // The new text is complete before it is assigned, so message may be erreur itself, as in
        // the calls that put a line number on a reader's message.
        erreur = "ligne " + std::to_string(numero) + " : " + message;
        return false;
    };
    // The case that ends must expect something.
    auto fermer_cas = [&]() {
        // True before the first case, when there is nothing to close. Otherwise deja must still
        // describe the ending case, so this is called before deja is cleared.
        if (resultat.cas.empty() || a_une_attente(deja))
            return true;
        const cas_exercice& cas = resultat.cas.back();
        // Points at the line of the case's heading, not at the line where its end was noticed.
        return refuser(cas.ligne, "cas \"" + cas.nom + "\" sans rien d'attendu (attendu, sortie, fin, registres ou pas_max)");
    };
    bool titre = false;
    std::set<String> deja_exercice;  // the statements of mots_exercice given
    int depart = 0;                  // the line of a depart still open, else 0
    // A byte order mark at the start, as some editors write one, is skipped.
    for (std::size_t debut = texte.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; debut < texte.size() || ligne == 0;) {
        // The loop runs once even for an empty text, so the refusal that follows says "ligne 1". A
        // line end at the very end of the text does not open one more line.
        ++ligne;
        std::size_t fin = texte.find('\n', debut);
        if (fin == String::npos)
            fin = texte.size();
        String brute = texte.substr(debut, fin - debut);
        debut = fin + 1;
        // One CR before the line end is taken off, which accepts CR LF. Any CR left is refused
        // below with its own message, ahead of the general test for control characters.
        if (!brute.empty() && brute.back() == '\r')
            brute.pop_back();
        if (!utf8_valide(brute))
            return refuser(ligne, "texte qui n'est pas en UTF-8");
        if (brute.find('\r') != String::npos)
            return refuser(ligne, "fin de ligne CR seule (enregistrez le fichier avec des fins de ligne LF ou CR LF)");
        for (char c : brute)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
                return refuser(ligne, "caractere de controle");
        const String contenu = sans_blancs_autour(brute);
        // The starting source's lines are kept as they are, comments and blank lines included.
        if (depart != 0) {
            // The trimmed line is compared, so fin_depart may be indented, but with anything else
            // on its line it is kept as source. The kept lines have passed the character checks
            // above, and words such as cas have no effect in the block.
            if (contenu == "fin_depart")
                depart = 0;
            else
                resultat.depart += brute + "\n";
            continue;
        }
        if (contenu.empty() || contenu[0] == '#')
            continue;
        // A word alone on its line gives npos, brought back to the length so that substr yields an
        // empty rest.
        const std::size_t fin_mot = std::min(contenu.find_first_of(blancs), contenu.size());
        const String mot = contenu.substr(0, fin_mot);
        const String reste = sans_blancs_autour(contenu.substr(fin_mot));
        if (mot == "titre") {
            if (titre)
                return refuser(ligne, "titre donne deux fois");
            // The title is taken before any cut at "#", so it may contain one.
            if (reste.empty())
                return refuser(ligne, "titre sans texte");
            resultat.titre = reste;
            titre = true;
            continue;
        }
        if (mot == "cas") {
            if (!titre)
                return refuser(ligne, "titre manquant avant le premier cas (titre TEXTE)");
            // A new heading is what ends the previous case; the last one is closed by the final
            // return.
            if (!fermer_cas())
                return false;
            cas_exercice cas;
            cas.ligne = ligne;
            if (!lire_entete_cas(reste, cas, erreur))
                return refuser(ligne, erreur);
            if (!noms.insert(cas.nom).second)
                return refuser(ligne, "nom de cas deja pris : \"" + cas.nom + "\"");
            resultat.cas.push_back(cas);
            // Cleared along with the new case, so that single statements, registers and "sortie
            // aucune" may be given again in it.
            deja.clear();
            continue;
        }
        if (mot == "fin_depart")
            return refuser(ligne, "fin_depart sans depart");
        const mot_exercice* avant_cas = nullptr;
        for (const mot_exercice& m : mots_exercice)
            if (mot == m.mot)
                avant_cas = &m;
        if (avant_cas != nullptr) {
            // resultat.cas is never emptied during the reading, so the first heading closes this
            // part of the file for good.
            if (!resultat.cas.empty())
                return refuser(ligne, mot + " apres un cas (enonce, fichier et depart viennent avant le premier cas)");
            if (!deja_exercice.insert(mot).second && !avant_cas->repetable)
                return refuser(ligne, mot + " donne deux fois");
            // A comment is cut from "#" on unless the statement takes free text: "fichier
            // somme.acc # rendu" gives "somme.acc", while an enonce keeps its "#".
            const String valeur = avant_cas->texte ? reste : sans_blancs_autour(reste.substr(0, reste.find('#')));
            if (!avant_cas->lire(valeur, resultat, erreur))
                return refuser(ligne, mot + " : " + erreur);
            // The line number serves as the open mark, which works because lines count from 1. The
            // following lines go to resultat.depart until fin_depart.
            if (mot == "depart")
                depart = ligne;
            continue;
        }
        const mot_cas* trouve = nullptr;
        for (const mot_cas& m : mots_cas)
            if (mot == m.mot)
                trouve = &m;
        if (trouve == nullptr)
            return refuser(ligne, "mot inconnu : " + mot + " (" + liste_mots() + ")");
        // Tested after the lookup, so a misspelt word before the first case is reported as unknown
        // rather than misplaced.
        if (resultat.cas.empty())
            return refuser(ligne, mot + " hors d'un cas (cas \"nom\" POINTS d'abord)");
        // The insertion comes first in the condition so that repeatable words are recorded too;
        // a_une_attente needs them.
        if (!deja.insert(mot).second && !trouve->repetable)
            return refuser(ligne, mot + " donne deux fois dans le cas \"" + resultat.cas.back().nom + "\"");
        const String valeur = trouve->texte ? reste : sans_blancs_autour(reste.substr(0, reste.find('#')));
        // Made anew for each statement: it refers to the last element of resultat.cas, and adding
        // a case may move the elements.
        lecture_cas lecture{resultat.cas.back(), deja, erreur};
        if (!trouve->lire(valeur, lecture))
            return refuser(ligne, mot + " : " + erreur);
    }
    // Tested before the others because an open block swallows the rest of the file: a missing
    // title or case would otherwise be reported in place of the cause.
    if (depart != 0)
        return refuser(depart, "depart sans fin_depart (la source de depart finit par fin_depart seul sur sa ligne)");
    if (!titre)
        return refuser(ligne, "titre manquant (titre TEXTE)");
    if (resultat.cas.empty())
        return refuser(ligne, "aucun cas (cas \"nom\" POINTS)");
    // No heading follows the last case, so its check for an expectation happens here.
    return fermer_cas();
}

bool lire_fichier_exercice(const String& chemin, exercice& exercice, String& erreur)
{
    String texte;
    // The text is parsed only if the file was read; on a reading failure, exercice is left as it
    // was. AT_FDCWD makes a relative path start from the working directory.
    return lire_fichier_sur(AT_FDCWD, chemin, taille_exercice_max, texte, erreur, true)
           && lire_exercice(lignes_lf(texte), exercice, erreur);
}
