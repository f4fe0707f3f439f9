// exercice_fuzz.cpp — the grader's exercise reader built for the coverage-guided fuzzer.
//
// Each input is an exercise file. Refused, its message must name a line of the file
// ("ligne N : ", N from 1 to its count of lines); taken, the exercise must hold what the
// reader promises (a title, cases of distinct names, each expecting something), and a
// program that stops at once is graded against every case, with its feedback, notes.csv
// and the class report made. A fault is written on the standard error and ends the process
// with abort, which the fuzzer records as a crash. Persistent mode as in main_fuzz.cpp: up
// to 1000 inputs per forked process.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "boucle_afl.h"
#include "nombres_texte.h"
#include "resultats.h"

static void faute(const String& message)
{
    std::fprintf(stderr, "exercice : %s\n", message.c_str());
    std::abort();
}

// The reader's promises on a refusal.
static void verifier_refus(const String& texte, const String& erreur)
{
    std::size_t lignes = 1;
    for (std::size_t k = 0; k + 1 < texte.size(); ++k)
        lignes += texte[k] == '\n' ? 1u : 0u;
    if (erreur.compare(0, 6, "ligne ") != 0)
        faute("message sans ligne : " + erreur);
    const std::size_t fin = erreur.find(" : ");
    uint64_t numero = 0;
    if (fin == String::npos || !lire_nombre(erreur.substr(6, fin - 6), 1u << 30, numero) || numero == 0 || numero > lignes)
        faute("ligne hors du fichier : " + erreur);
}

static void verifier_exercice(const exercice& e, const programme_machine& programme)
{
    if (e.titre.empty() || e.cas.empty())
        faute("titre ou cas manquant");
    std::set<String> noms;
    machine_acc machine;
    resultat_etudiant resultat;
    resultat.rendu = {"rendus/Fuzz_1_x", "Fuzz", "1"};
    for (const cas_exercice& cas : e.cas) {
        if (cas.nom.empty() || !noms.insert(cas.nom).second)
            faute("nom de cas vide ou repete : " + cas.nom);
        if (cas.attendus.empty() && !cas.sortie_donnee && !cas.fin_donnee && !cas.pas_max && !cas.registres.a
            && !cas.registres.x && !cas.registres.n && !cas.registres.z && !cas.registres.v && !cas.registres.c)
            faute("cas sans attente : " + cas.nom);
        if (cas.limite == 0 || cas.points > 1000 || !utf8_valide(cas.nom) || !utf8_valide(cas.retour))
            faute("valeurs du cas : " + cas.nom);
        const resultat_cas r = corriger_cas(machine, programme, cas);
        if (r.reussi != r.raisons.empty() || (r.reussi && !cas.attendus.empty() && cas.fin != fin_attendue::arret))
            faute("resultat du cas : " + cas.nom);
        resultat.correction.cas.push_back(r);
    }
    const std::vector<resultat_etudiant> resultats = {resultat};
    const String csv = notes_csv(e, resultats);
    if (csv.compare(0, 22, "nom,participant,total,") != 0 || !utf8_valide(csv))
        faute("notes.csv");
    if (!utf8_valide(texte_retour(e, resultat)))
        faute("retour");
    for (const String& ligne : rapport_classe(e, resultats))
        if (!utf8_valide(ligne) || ligne.find('\n') != String::npos)
            faute("ligne du rapport : " + ligne);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage : exercice_fuzz EXERCICE\n");
        return 2;
    }
    // A program that stops at once, whatever the case: no input makes a run long.
    std::unique_ptr<programme_machine> programme(new programme_machine);
    raison_echec raison;
    if (!assembler_rendu("fin:\n        B fin:\nEND", *programme, raison))
        faute(raison.texte);
    __AFL_INIT();
    while (__AFL_LOOP(1000)) {
        std::ifstream f(argv[1], std::ios::binary);
        const String texte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        exercice e;
        String erreur;
        if (lire_exercice(texte, e, erreur))
            verifier_exercice(e, *programme);
        else
            verifier_refus(texte, erreur);
    }
    return 0;
}
