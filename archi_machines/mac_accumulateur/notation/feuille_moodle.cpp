// feuille_moodle.cpp — the grading worksheet: its CSV read and written byte for byte, its
// columns and participants found, its grades and comments filled in.
#include "feuille_moodle.h"

#include <algorithm>
#include <fcntl.h>

#include "fichier_sur.h"

namespace {

String numero_ligne(std::size_t numero)
{
    return "ligne " + std::to_string(numero) + " : ";
}

// The line end at k ("\r\n", "\n" or "\r"), k moved past it.
String prendre_fin_ligne(const String& octets, std::size_t& k)
{
    // The CR LF pair is tested first, so that it counts as one line end and goes back into the
    // file as two bytes; a CR or LF alone is returned as itself. k must stand on a line end byte
    // when this is called.
    if (octets[k] == '\r' && k + 1 < octets.size() && octets[k + 1] == '\n') {
        k += 2;
        return "\r\n";
    }
    return String(1, octets[k++]);
}

// The first line (from 1) of the text that is not UTF-8 or holds a NUL byte, with why; 0
// when there is none. Lines are cut at '\n' (no UTF-8 sequence holds that byte).
std::size_t ligne_invalide(const String& texte, String& pourquoi)
{
    std::size_t numero = 1;
    // The bound is "<=" so that an empty text, or the empty piece after a final '\n', still makes
    // one harmless turn; when no '\n' is left, fin is the size and debut passes it, which ends the
    // loop.
    for (std::size_t debut = 0; debut <= texte.size();) {
        std::size_t fin = texte.find('\n', debut);
        if (fin == String::npos)
            fin = texte.size();
        const String ligne = texte.substr(debut, fin - debut);
        if (ligne.find('\0') != String::npos) {
            pourquoi = "octet nul : pas un fichier CSV";
            return numero;
        }
        if (!utf8_valide(ligne)) {
            pourquoi = "texte qui n'est pas en UTF-8 (enregistrez la feuille en CSV UTF-8)";
            return numero;
        }
        debut = fin + 1;
        ++numero;
    }
    return 0;
}

// The participant's number at the end of an identifier ("Participant 123456"): its final
// digits after a text that is not digits; empty when it has no such form.
String numero_identifiant(const String& identifiant)
{
    // Walks back over the final digits: "Participant 123456" gives "123456". Digits with nothing
    // before them ("123456") and a text ending in something else are both refused. The number
    // stays text, so leading zeros count when participants are compared.
    std::size_t debut = identifiant.size();
    while (debut > 0 && identifiant[debut - 1] >= '0' && identifiant[debut - 1] <= '9')
        --debut;
    if (debut == 0 || debut == identifiant.size())
        return String();
    return identifiant.substr(debut);
}

// A text of the file said in a message: printable, 60 characters at most.
String cite(const String& texte)
{
    String affichable = texte_affichable(texte);
    if (affichable.size() > 60) {
        // The cut is in bytes, so it may fall inside a UTF-8 sequence. Bytes of the form 10xxxxxx
        // continue a sequence: stepping back to its first byte leaves that whole character out
        // instead of half of it.
        std::size_t fin = 60;
        while (fin > 0 && (static_cast<unsigned char>(affichable[fin]) & 0xC0) == 0x80)
            --fin;
        affichable = affichable.substr(0, fin) + "...";
    }
    return "\"" + affichable + "\"";
}

// True for one or more ASCII digits and nothing else; the empty text is refused, which is what
// rejects a maximum such as "10," or ",5" in verifier_note_maximale.
bool chiffres(const String& texte)
{
    return !texte.empty() && std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// ---- CSV ----

bool lire_csv(const String& octets, fichier_csv& csv, String& erreur)
{
    csv = fichier_csv();
    std::size_t k = 0;
    if (octets.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        csv.marque_utf8 = true;
        k = 3;
    }
    String pourquoi;
    // The whole text is checked before any field is cut, so the parser below can work byte by
    // byte: in valid UTF-8 a comma, quote or line end byte is never part of a longer character.
    if (const std::size_t mauvaise = ligne_invalide(octets.substr(k), pourquoi)) {
        erreur = numero_ligne(mauvaise) + pourquoi;
        return false;
    }
    const std::size_t n = octets.size();
    std::size_t ligne = 1;
    while (k < n) {
        ligne_csv rangee;
        // The row keeps the number of the line it starts on. It can differ from its index in
        // csv.lignes, since a quoted field may run over several lines; messages use the number,
        // lookups the index.
        rangee.numero = ligne;
        // A line with no byte: no field.
        if (octets[k] != '\r' && octets[k] != '\n') {
            // One turn per field. After a comma the loop always goes round again, even at the end
            // of the text, so "a," gives two fields, the second empty.
            for (;;) {
                champ_csv_lu champ;
                if (k < n && octets[k] == '"') {
                    champ.guillemets = true;
                    // Kept because ligne moves on inside the field: when the quotes are never
                    // closed, the error names the line where they open and not the last line of
                    // the file.
                    const std::size_t ouverte = ligne;
                    ++k;
                    for (;;) {
                        if (k >= n) {
                            erreur = numero_ligne(ouverte) + "guillemets ouverts jamais fermes";
                            return false;
                        }
                        const char c = octets[k];
                        if (c == '"') {
                            // Two quotes inside a quoted field stand for one: "a""b" between its
                            // outer quotes is read as a"b. A single quote closes the field.
                            if (k + 1 < n && octets[k + 1] == '"') {
                                champ.texte += '"';
                                k += 2;
                                continue;
                            }
                            ++k;
                            break;
                        }
                        // Counts lines inside the field. A CR followed by LF is not counted here,
                        // as the LF counts on the next turn, so a CR LF pair adds one line and a
                        // lone CR also adds one. The bytes themselves are kept in the field as
                        // they are.
                        if (c == '\n' || (c == '\r' && (k + 1 >= n || octets[k + 1] != '\n')))
                            ++ligne;
                        champ.texte += c;
                        ++k;
                    }
                    if (k < n && octets[k] != ',' && octets[k] != '\r' && octets[k] != '\n') {
                        erreur = numero_ligne(ligne) + "texte apres les guillemets fermants d'un champ";
                        return false;
                    }
                } else {
                    while (k < n && octets[k] != ',' && octets[k] != '\r' && octets[k] != '\n') {
                        if (octets[k] == '"') {
                            erreur = numero_ligne(ligne) + "guillemet dans un champ sans guillemets";
                            return false;
                        }
                        champ.texte += octets[k++];
                    }
                }
                rangee.champs.push_back(champ);
                if (k < n && octets[k] == ',') {
                    ++k;
                    continue;
                }
                break;
            }
        }
        // Here k is either at the end of the text or on a line end, because both kinds of field
        // stop only at a comma, a line end or the end. A last line without line end leaves
        // rangee.fin unset, so none is added on writing.
        if (k < n) {
            rangee.fin = prendre_fin_ligne(octets, k);
            ++ligne;
        }
        csv.lignes.push_back(rangee);
    }
    return true;
}

// The inverse of lire_csv: the mark, each field's own quoting and each row's own line end are put
// back, so a sheet that was read and not changed comes out with the same bytes.
String ecrire_csv(const fichier_csv& csv)
{
    String octets = csv.marque_utf8 ? "\xEF\xBB\xBF" : "";
    for (const ligne_csv& rangee : csv.lignes) {
        for (std::size_t k = 0; k < rangee.champs.size(); ++k) {
            const champ_csv_lu& champ = rangee.champs[k];
            if (k > 0)
                octets += ',';
            // A field read without quotes cannot hold these characters, so this test matters for a
            // text put in later: it gets quotes even if its flag was left false, and the row still
            // reads back as the same fields.
            if (!champ.guillemets && champ.texte.find_first_of(",\"\r\n") == String::npos) {
                octets += champ.texte;
                continue;
            }
            octets += '"';
            for (char c : champ.texte) {
                if (c == '"')
                    octets += '"';
                octets += c;
            }
            octets += '"';
        }
        octets += rangee.fin;
    }
    return octets;
}

// Wider than what CSV itself needs: a space, a tab or a backslash also asks for quotes. A grade
// "7,00" is quoted because of its comma, "7.00" is not.
bool guillemets_moodle(const String& texte)
{
    return texte.find_first_of(",\" \t\r\n\\") != String::npos;
}

// ---- The worksheet ----

bool lire_feuille_moodle(const String& octets, feuille_moodle& feuille, String& erreur)
{
    feuille = feuille_moodle();
    // A spreadsheet that saved the file with its own separator: the platform reads commas.
    const String premiere = octets.substr(0, octets.find_first_of("\r\n"));
    // Tested before the CSV is read, since such a file would otherwise fail with a message about
    // quotes or a missing column. A first line holding at least one comma goes on to the normal
    // reading.
    if (premiere.find(';') != String::npos && premiere.find(',') == String::npos) {
        erreur = "ligne 1 : des points-virgules, aucune virgule : enregistrez la feuille en CSV separe par des virgules, "
                 "comme la plateforme l'a ecrite";
        return false;
    }
    if (!lire_csv(octets, feuille.csv, erreur))
        return false;
    const std::vector<ligne_csv>& lignes = feuille.csv.lignes;
    while (feuille.entete < lignes.size() && lignes[feuille.entete].champs.empty())
        ++feuille.entete;
    if (feuille.entete == lignes.size()) {
        erreur = "feuille vide : ni en-tete ni ligne";
        return false;
    }
    const ligne_csv& entete = lignes[feuille.entete];
    // Ties a heading, in either language, to the variable that receives its index; SIZE_MAX there
    // means not found yet.
    struct colonne {
        std::size_t* place;
        const char* anglais;
        const char* francais;
        bool requise;
    };
    // Local on purpose: the column has to be present for the sheet to be accepted, but its
    // position is not used afterwards.
    std::size_t modification = SIZE_MAX;
    feuille.identifiant = feuille.note = feuille.note_max = SIZE_MAX;
    const colonne colonnes[] = {
        {&feuille.identifiant, "Identifier", "Identifiant", true},
        {&feuille.note, "Grade", "Note", true},
        {&feuille.note_max, "Maximum Grade", "Note maximale", true},
        {&modification, "Last modified (grade)", "Derni\xC3\xA8re modification (note)", true},
        {&feuille.commentaires, "Feedback comments", "Feedback par commentaires", false},
    };
    for (const colonne& c : colonnes) {
        for (std::size_t k = 0; k < entete.champs.size(); ++k) {
            const String nom = downcase(entete.champs[k].texte);
            // The whole heading is compared, letter case aside, so "Note maximale" is not taken
            // for "Note". Both languages lead to the same place, so a sheet with "Grade" and
            // "Note" together is refused as a duplicate.
            if (nom != downcase(String(c.anglais)) && nom != downcase(String(c.francais)))
                continue;
            if (*c.place != SIZE_MAX) {
                erreur = numero_ligne(entete.numero) + "colonne \"" + c.anglais + "\" en double dans l'en-tete";
                return false;
            }
            *c.place = k;
        }
        if (c.requise && *c.place == SIZE_MAX) {
            erreur = numero_ligne(entete.numero) + "colonne \"" + c.anglais + "\" (\"" + c.francais
                     + "\") absente de l'en-tete : est-ce la feuille d'evaluation d'un devoir note en points ?";
            return false;
        }
    }
    for (std::size_t r = feuille.entete + 1; r < lignes.size(); ++r) {
        const ligne_csv& rangee = lignes[r];
        if (rangee.champs.empty())
            continue;
        // With as many fields as the header in every kept row, the column indexes found above are
        // valid in each of them; verifier_note_maximale and remplir_feuille index without checking
        // again.
        if (rangee.champs.size() != entete.champs.size()) {
            erreur = numero_ligne(rangee.numero) + std::to_string(rangee.champs.size()) + " champs, "
                     + std::to_string(entete.champs.size()) + " dans l'en-tete";
            return false;
        }
        const String& identifiant = rangee.champs[feuille.identifiant].texte;
        const String numero = numero_identifiant(identifiant);
        if (numero.empty()) {
            erreur = numero_ligne(rangee.numero) + "identifiant sans numero de participant : " + cite(identifiant);
            return false;
        }
        // Maps the participant's number to the row's index in csv.lignes. Inserting a number
        // already there changes nothing and returns the existing entry, from which the message
        // takes the earlier line.
        const auto place = feuille.participants.insert({numero, r});
        if (!place.second) {
            erreur = numero_ligne(rangee.numero) + "participant " + numero + " deja a la ligne "
                     + std::to_string(lignes[place.first->second].numero);
            return false;
        }
    }
    return true;
}

bool lire_fichier_feuille(const String& chemin, uint64_t total, feuille_moodle& feuille, String& erreur)
{
    // The three steps stop at the first that fails, and erreur holds that step's reason. The
    // maximum is checked last because it needs the rows and columns already found.
    String octets;
    return lire_fichier_sur(AT_FDCWD, chemin, taille_feuille_max, octets, erreur, true)
           && lire_feuille_moodle(octets, feuille, erreur) && verifier_note_maximale(feuille, total, erreur);
}

// Checks the maximum grade in every participant's row against the exercise's total, so that points
// can be entered as they are. For a total of 10, "10", "10,00" and "010.0" pass, "10,50" and
// "20,00" do not.
bool verifier_note_maximale(const feuille_moodle& feuille, uint64_t total, String& erreur)
{
    for (const auto& participant : feuille.participants) {
        const ligne_csv& rangee = feuille.csv.lignes[participant.second];
        const String& maximum = rangee.champs[feuille.note_max].texte;
        const std::size_t separateur = maximum.find_first_of(".,");
        String entier = maximum.substr(0, separateur);
        const String decimales = separateur == String::npos ? "0" : maximum.substr(separateur + 1);
        if (!chiffres(entier) || !chiffres(decimales)) {
            erreur = numero_ligne(rangee.numero) + "note maximale illisible : " + cite(maximum)
                     + " (un nombre, tel que 10,00 : le devoir doit etre note en points)";
            return false;
        }
        // Removes leading zeros but keeps the last digit: "010" becomes "10" and "000" becomes
        // "0". The comparison below is then made on text, so a very long number cannot overflow.
        entier.erase(0, std::min(entier.find_first_not_of('0'), entier.size() - 1));
        if (entier != std::to_string(total) || decimales.find_first_not_of('0') != String::npos) {
            erreur = numero_ligne(rangee.numero) + "note maximale " + maximum + " dans la feuille, " + std::to_string(total)
                     + " points dans l'exercice : donnez au devoir la note maximale " + std::to_string(total)
                     + " (ou a l'exercice ce total) ; aucune note n'est mise a l'echelle";
            return false;
        }
    }
    return true;
}

// Writes the whole number of points in the maximum's own format: 7 with "10,00" gives "7,00", the
// same separator and as many zeros as it has decimals; with "10" it gives "7".
String note_comme_maximum(uint64_t note, const String& maximum)
{
    const std::size_t separateur = maximum.find_first_of(".,");
    if (separateur == String::npos)
        return std::to_string(note);
    return std::to_string(note) + maximum[separateur] + String(maximum.size() - separateur - 1, '0');
}

String commentaire_moodle(const exercice& exercice, const resultat_etudiant& resultat)
{
    const correction_rendu& c = resultat.correction;
    String texte = std::to_string(points_obtenus(exercice, c)) + " / " + std::to_string(exercice.total_points()) + " points ; ";
    String echoues;
    std::size_t nombre = 0;
    // A case with no entry in the results counts as failed, so a submission with fewer results
    // than the exercise has cases is still described in full. Cases are numbered from 1.
    for (std::size_t k = 0; k < exercice.cas.size(); ++k)
        if (k >= c.cas.size() || !c.cas[k].reussi) {
            echoues += (nombre++ > 0 ? ", " : "") + std::to_string(k + 1);
        }
    if (nombre == 0)
        return texte + "tous les cas reussis";
    // echoues is joined only in the last branch. With cases 1 and 3 failed out of four the text
    // reads "cas echoues : 1, 3"; when all fail, the list is left out.
    texte += nombre == exercice.cas.size() ? "aucun cas reussi" : (nombre > 1 ? "cas echoues : " : "cas echoue : ") + echoues;
    if (!c.probleme.genre.empty())
        texte += " (" + c.probleme.genre + ")";
    return texte + " ; detail dans le fichier de retour";
}

String remplir_feuille(const feuille_moodle& feuille, const exercice& exercice,
                       const std::vector<resultat_etudiant>& resultats, std::vector<const resultat_etudiant*>& sans_ligne)
{
    // The grades go into a copy, so feuille keeps what was read. The copy has the same rows, so
    // the indexes in participants hold for it too, and rows without a result are written back
    // unchanged.
    fichier_csv remplie = feuille.csv;
    for (const resultat_etudiant& r : resultats) {
        const auto place = r.rendu.participant.empty() ? feuille.participants.end()
                                                       : feuille.participants.find(r.rendu.participant);
        if (place == feuille.participants.end()) {
            // These pointers lead into resultats, which must stay alive and unchanged while the
            // caller uses them. The list is added to, not emptied first.
            sans_ligne.push_back(&r);
            continue;
        }
        std::vector<champ_csv_lu>& champs = remplie.lignes[place->second].champs;
        auto remplacer = [&](std::size_t colonne, const String& texte) {
            // Quotes the field already had are kept, and new ones are added only when the new text
            // asks for them.
            champs[colonne].guillemets = champs[colonne].guillemets || guillemets_moodle(texte);
            champs[colonne].texte = texte;
        };
        remplacer(feuille.note, note_comme_maximum(points_obtenus(exercice, r.correction), champs[feuille.note_max].texte));
        if (feuille.commentaires != SIZE_MAX)
            remplacer(feuille.commentaires, commentaire_moodle(exercice, r));
    }
    return ecrire_csv(remplie);
}

// Tells the person which grade to enter by hand for a result that remplir_feuille put in
// sans_ligne. The submission's path identifies it when no participant number is known, the number
// otherwise.
String message_sans_ligne(const exercice& exercice, const resultat_etudiant& resultat)
{
    const String note = std::to_string(points_obtenus(exercice, resultat.correction)) + " / "
                        + std::to_string(exercice.total_points()) + " a reporter a la main";
    if (resultat.rendu.participant.empty())
        return resultat.rendu.chemin + " (" + resultat.rendu.nom + ") sans numero de participant : " + note;
    return "participant " + resultat.rendu.participant + " (" + resultat.rendu.nom + ") absent de la feuille : " + note;
}
