// retour_cas.cpp — a case's lines in the feedback.
#include "retour_cas.h"

#include <string>

// Words a case's result for the student: the heading with the points comes first, a passed case
// ends there, and a failed one goes on to its reasons and the teacher's sentence.
String avec_points(uint64_t valeur)
{
    return std::to_string(valeur) + (valeur > 1 ? " points" : " point");
}

std::vector<String> lignes_retour_cas(const cas_exercice& cas, std::size_t numero, const resultat_cas& resultat,
                                      const String& probleme)
{
    const String points = std::to_string(cas.points);
    std::vector<String> lignes{"Cas " + std::to_string(numero + 1) + (cas.cache ? " (cache)" : " \"" + cas.nom + "\"")
                               + " : " + (resultat.reussi ? "reussi, " + points : String("echoue, 0")) + " / " + points};
    if (resultat.reussi)
        return lignes;
    // Only a reason whose text equals probleme exactly is left out; the sentence below is added
    // for hidden cases too.
    if (!cas.cache)
        for (const raison_echec& raison : resultat.raisons)
            if (raison.texte != probleme)
                lignes.push_back("  " + raison.texte);
    if (!cas.retour.empty())
        lignes.push_back("  " + cas.retour);
    return lignes;
}
