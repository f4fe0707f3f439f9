// feuille_fuzz.cpp — the grader's reader of the course platform's grading worksheet built
// for the coverage-guided fuzzer.
//
// Each input is a worksheet file. The CSV layer's promise is checked on every input: a file
// taken is written back to the same bytes; a refusal names a line of the file ("ligne N :
// ", N from 1 to its count of lines). A worksheet taken is filled in, for a total of 10
// points when its maximum grades allow it, with a student for its first participant and one
// whose number it lacks: the filled file must be read again as a worksheet with the same
// participants, the first one's grade written as its maximum grade is, every other row
// unchanged, and the student without a row reported. A fault is written on the standard
// error and ends the process with abort, which the fuzzer records as a crash. Persistent
// mode as in main_fuzz.cpp: up to 1000 inputs per forked process.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "boucle_afl.h"
#include "feuille_moodle.h"
#include "nombres_texte.h"

static void faute(const String& message)
{
    std::fprintf(stderr, "feuille : %s\n", message.c_str());
    std::abort();
}

// The lines of the text as the reader counts them: LF, CR LF and CR each end one.
static std::size_t nombre_lignes(const String& texte)
{
    std::size_t lignes = 1;
    for (std::size_t k = 0; k < texte.size(); ++k)
        if (texte[k] == '\n' || (texte[k] == '\r' && (k + 1 >= texte.size() || texte[k + 1] != '\n')))
            ++lignes;
    return lignes;
}

static void verifier_refus(const String& texte, const String& erreur)
{
    if (erreur.compare(0, 6, "ligne ") != 0) {
        if (erreur != "feuille vide : ni en-tete ni ligne")
            faute("message sans ligne : " + erreur);
        return;
    }
    const std::size_t fin = erreur.find(" : ");
    uint64_t numero = 0;
    if (fin == String::npos || !lire_nombre(erreur.substr(6, fin - 6), 1u << 30, numero) || numero == 0
        || numero > nombre_lignes(texte))
        faute("ligne hors du fichier : " + erreur);
}

static void verifier_remplie(const feuille_moodle& feuille)
{
    String erreur;
    if (feuille.participants.empty() || !verifier_note_maximale(feuille, 10, erreur))
        return;
    exercice e;
    if (!lire_exercice("titre T\ncas \"a\" 6\nfin arret\ncas \"b\" 4\nfin arret\n", e, erreur))
        faute("exercice : " + erreur);
    const auto premier = feuille.participants.begin();
    std::vector<resultat_etudiant> resultats(2);
    resultats[0].rendu = {"rendus/A", "A", premier->first};
    resultats[1].rendu = {"rendus/B", "B", premier->first + "0"};
    for (resultat_etudiant& r : resultats) {
        r.correction.cas.resize(2);
        r.correction.cas[0].corrige = r.correction.cas[0].reussi = true;
        r.correction.cas[1].corrige = true;
    }
    const bool deux_lignes = feuille.participants.count(resultats[1].rendu.participant) != 0;
    std::vector<const resultat_etudiant*> sans_ligne;
    const String remplie = remplir_feuille(feuille, e, resultats, sans_ligne);
    if (sans_ligne.size() != (deux_lignes ? 0u : 1u))
        faute("rendus sans ligne");
    feuille_moodle relue;
    if (!lire_feuille_moodle(remplie, relue, erreur))
        faute("feuille remplie illisible : " + erreur);
    if (relue.participants != feuille.participants || relue.csv.lignes.size() != feuille.csv.lignes.size())
        faute("feuille remplie : autres lignes");
    const std::vector<champ_csv_lu>& champs = relue.csv.lignes[premier->second].champs;
    if (champs[feuille.note].texte != note_comme_maximum(6, champs[feuille.note_max].texte))
        faute("note ecrite : " + champs[feuille.note].texte);
    for (std::size_t r = 0; r < feuille.csv.lignes.size(); ++r) {
        const bool remplie_ici = r == premier->second || (deux_lignes && r == feuille.participants.at(resultats[1].rendu.participant));
        if (remplie_ici)
            continue;
        const ligne_csv& avant = feuille.csv.lignes[r];
        const ligne_csv& apres = relue.csv.lignes[r];
        if (avant.fin != apres.fin || avant.champs.size() != apres.champs.size())
            faute("ligne changee : " + std::to_string(avant.numero));
        for (std::size_t c = 0; c < avant.champs.size(); ++c)
            if (avant.champs[c].texte != apres.champs[c].texte || avant.champs[c].guillemets != apres.champs[c].guillemets)
                faute("champ change ligne " + std::to_string(avant.numero));
    }
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage : feuille_fuzz FEUILLE\n");
        return 2;
    }
    __AFL_INIT();
    while (__AFL_LOOP(1000)) {
        std::ifstream f(argv[1], std::ios::binary);
        const String texte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        fichier_csv csv;
        String erreur;
        if (!lire_csv(texte, csv, erreur)) {
            verifier_refus(texte, erreur);
            continue;
        }
        if (ecrire_csv(csv) != texte)
            faute("aller et retour : autres octets");
        feuille_moodle feuille;
        if (lire_feuille_moodle(texte, feuille, erreur))
            verifier_remplie(feuille);
        else
            verifier_refus(texte, erreur);
    }
    return 0;
}
