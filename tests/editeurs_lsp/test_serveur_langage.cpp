// The language server without its process: diagnostics that are the assembler's own, the
// words of the scanner under hover, definition, references and rename, the formatting that
// never changes the bytes, the two quick fixes, and bad messages answered as the protocol says.
#include "serveur_langage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aide_instructions.h"
#include "assemblage.h"

using nlohmann::json;

namespace {

// The one document of a client: its helpers and the requests made through it name this URI, so
// opening a second text replaces the first instead of adding another document.
const std::string uri = "file:///essai.acc";

// A client talking to the server in memory.
class client {
public:
    // Goes through the handshake before a test gets the client, because a request sent before
    // initialize is answered with error -32002. The capabilities are a parameter so that a test
    // can offer position encodings.
    explicit client(json capacites = json::object())
    {
        const json reponse = requete("initialize", {{"capabilities", std::move(capacites)}});
        EXPECT_TRUE(reponse.contains("result")) << reponse.dump();
        notifier("initialized", json::object());
    }

    // The answer to the request (the notifications sent with it are kept in notifications).
    json requete(const std::string& methode, const json& parametres)
    {
        // The id is incremented before use, so initialize goes out as 1 and internal_id still
        // holds the id to look for in the loop below.
        const json message = {{"jsonrpc", "2.0"}, {"id", ++internal_id}, {"method", methode}, {"params", parametres}};
        json reponse;
        for (const json& sortie : internal_serveur.recevoir(serveur_langage::texte(message))) {
            // contains comes first because sortie is const, and reading a missing key of a const
            // json with operator[] is undefined. A notification has no id and falls to the other
            // branch.
            if (sortie.contains("id") && sortie["id"] == internal_id) {
                reponse = sortie;
            } else {
                notifications.push_back(sortie);
            }
        }
        // Stays null when nothing carries the id. Reading ["result"] from the returned value then
        // gives null too, as it does for an error answer, so a test about errors must look at the
        // whole answer.
        return reponse;
    }
    // Without an id no answer is expected, so whatever the server sends back is kept as a
    // notification, in order of arrival.
    void notifier(const std::string& methode, const json& parametres)
    {
        const json message = {{"jsonrpc", "2.0"}, {"method", methode}, {"params", parametres}};
        for (const json& sortie : internal_serveur.recevoir(serveur_langage::texte(message)))
            notifications.push_back(sortie);
    }
    // Opens the document and returns its diagnostics.
    json ouvrir(const std::string& texte)
    {
        // The version sent is 1, which is why the tests number their changes from 2.
        notifier("textDocument/didOpen",
            {{"textDocument", {{"uri", uri}, {"languageId", "tarvik"}, {"version", 1}, {"text", texte}}}});
        return derniers_diagnostics();
    }
    // changements is the array of the protocol's contentChanges. In the calls, the outer braces
    // make that array and the inner ones an object, since nlohmann turns a list of pairs that
    // start with a string into an object.
    json changer(const json& changements, int version)
    {
        notifier("textDocument/didChange",
            {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", changements}});
        return derniers_diagnostics();
    }
    // Searches from the end, so the latest publication wins. The list is not emptied between
    // calls: a change that published nothing would give the diagnostics of the one before. Null,
    // unlike an empty array, means that nothing was ever published.
    json derniers_diagnostics() const
    {
        for (auto i = notifications.rbegin(); i != notifications.rend(); ++i)
            if ((*i)["method"] == "textDocument/publishDiagnostics")
                return (*i)["params"]["diagnostics"];
        return nullptr;
    }
    // Sends a request about a place in the document, with line and character counted from 0.
    // autres is taken by value and completed here, so a caller passes just the extra fields, such
    // as context or newName.
    json a(const std::string& methode, int ligne, int caractere, json autres = json::object())
    {
        autres["textDocument"] = {{"uri", uri}};
        autres["position"] = {{"line", ligne}, {"character", caractere}};
        return requete(methode, autres)["result"];
    }

    std::vector<json> notifications;
    // Must stay declared before internal_serveur: members are built in declaration order, and the
    // server is constructed with this stream.
    std::ostringstream journal;

private:
    serveur_langage internal_serveur {journal};
    int internal_id = 0;
};

// A range as the protocol writes it, counted from 0 with the end excluded: in "LOAD 5 6", plage(0,
// 7, 0, 8) is the single character 6.
json plage(int l1, int c1, int l2, int c2)
{
    return {{"start", {{"line", l1}, {"character", c1}}}, {"end", {{"line", l2}, {"character", c2}}}};
}

// The text after the edits (given in bytes of one-line, ASCII ranges or whole lines), applied
// from the last to the first.
std::string appliquer(const std::string& texte, json modifications)
{
    // Where each line starts in the text as it was before any edit: "NOP\nEND" gives 0 and 4.
    std::vector<std::size_t> debuts = {0};
    for (std::size_t i = 0; i < texte.size(); ++i)
        if (texte[i] == '\n')
            debuts.push_back(i + 1);
    // A line past the last one means the end of the text, so an edit may reach beyond the
    // document.
    const auto decalage = [&](const json& p) {
        const std::size_t ligne = p["line"].get<std::size_t>();
        return ligne >= debuts.size() ? texte.size() : debuts[ligne] + p["character"].get<std::size_t>();
    };
    // The offsets are those of the unchanged text. Going backwards keeps them valid: shortening
    // boucle to tour moves what follows by two bytes, but never what is still to be edited. The
    // ranges must not overlap.
    std::sort(modifications.begin(), modifications.end(),
        [&](const json& a, const json& b) { return decalage(a["range"]["start"]) > decalage(b["range"]["start"]); });
    std::string resultat = texte;
    for (const json& m : modifications) {
        const std::size_t de = decalage(m["range"]["start"]);
        resultat.replace(de, decalage(m["range"]["end"]) - de, m["newText"].get<std::string>());
    }
    return resultat;
}

// Binary mode keeps the line ends as they are in the file, which the byte comparisons need. A file
// that cannot be opened gives an empty string, not an error.
std::string lire(const std::string& chemin)
{
    std::ifstream f(chemin, std::ios::binary);
    std::ostringstream contenu;
    contenu << f.rdbuf();
    return contenu.str();
}

// severite is the protocol's number, 1 for an error and 2 for a warning. plage is compared
// exactly, both ends included.
struct cas_diagnostic {
    const char* nom;
    std::string source;
    int severite;
    json plage;
};

// Each source goes both through the server and straight through the assembler. The expected
// message is taken from the second run, so a change of wording in the assembler does not break
// this test, but a difference between the two does.
TEST(ServeurLangage, LesDiagnosticsSontCeuxDeLAssembleurSurLeMotEnFaute)
{
    const std::vector<cas_diagnostic> cas = {
        {"mot en trop", "LOAD 5 6\nEND", 1, plage(0, 7, 0, 8)},
        {"etiquette sans deux-points", "LOAD 5\nfin\nEND", 1, plage(1, 0, 1, 1)},
        {"caractere refuse", "LOAD 5\n  B fin\nEND", 1, plage(1, 5, 1, 6)},
        {"etiquette introuvable", "LOAD 5\n  B fin:\nEND", 1, plage(1, 4, 1, 8)},
        {"etiquette deja definie", "a:\nNOP\na:\nEND", 1, plage(2, 0, 2, 2)},
        {"END manquant", "LOAD 5\n", 1, plage(1, 0, 1, 0)},
        {"fin de ligne apres END", "NOP\nEND\n", 1, plage(2, 0, 2, 0)},
        {"ORG apres le code", "NOP\n  ORG $10\nEND", 2, plage(1, 2, 1, 5)},
    };
    for (const cas_diagnostic& c : cas) {
        // A new client for each case, so that no diagnostic of the previous one can be read by
        // mistake.
        client editeur;
        const json diagnostics = editeur.ouvrir(c.source);
        const resultat_assemblage attendu = assembler_en_memoire(c.source, "essai");
        ASSERT_EQ(diagnostics.size(), 1u) << c.nom << " " << diagnostics.dump();
        const json& d = diagnostics[0];
        EXPECT_EQ(d["severity"], c.severite) << c.nom;
        EXPECT_EQ(d["range"], c.plage) << c.nom << " " << d.dump();
        // The assembler's standard error, exactly, but for the line ends that end it.
        std::string erreurs = attendu.erreurs;
        while (!erreurs.empty() && erreurs.back() == '\n')
            erreurs.pop_back();
        EXPECT_EQ(d["message"], erreurs) << c.nom;
        if (c.severite == 1) {
            EXPECT_EQ(d["range"]["start"]["line"], attendu.ligne_erreur - 1) << c.nom;
        }
    }
}

TEST(ServeurLangage, UnSourceJusteNADiagnosticQueVideEtLesChangementsParPlageSuivent)
{
    client editeur;
    EXPECT_EQ(editeur.ouvrir(lire(TARVIK_EXEMPLES "/somme.acc")), json::array());
    // "LOAD 5\nEND" built a keystroke at a time, then a word broken and mended.
    editeur.ouvrir("");
    const std::string texte = "LOAD 5\nEND";
    int version = 2;
    json d;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const int ligne = i >= 7 ? 1 : 0;
        const int colonne = static_cast<int>(i >= 7 ? i - 7 : i);
        d = editeur.changer(
            {{{"range", plage(ligne, colonne, ligne, colonne)}, {"text", std::string(1, texte[i])}}}, version++);
    }
    // Just the last state is checked: the texts on the way, such as "LOA", are not complete
    // programs.
    EXPECT_EQ(d, json::array());
    // Replaces the O alone, so the text becomes "LxAD 5"; the next change puts it back over the
    // same range.
    d = editeur.changer({{{"range", plage(0, 1, 0, 2)}, {"text", "x"}}}, version++);
    ASSERT_EQ(d.size(), 1u);
    // The server's message has lost its final line end, so it is added back before the comparison
    // with the assembler's output.
    EXPECT_EQ(d[0]["message"].get<std::string>() + "\n", assembler_en_memoire("LxAD 5\nEND", "e").erreurs);
    d = editeur.changer({{{"range", plage(0, 1, 0, 2)}, {"text", "O"}}}, version++);
    EXPECT_EQ(d, json::array());
    // The whole text at once.
    d = editeur.changer({{{"text", "B nulle:\nEND"}}}, version++);
    ASSERT_EQ(d.size(), 1u);
    // A change without a range replaced the whole text. nulle: starts after "B " at 2 and its six
    // characters, colon included, end at 8.
    EXPECT_EQ(d[0]["range"], plage(0, 2, 0, 8));
}

// The last argument tells the server that more messages are waiting. Diagnostics can then be put
// off, but a request still needs an analysis of the current text.
TEST(ServeurLangage, DesChangementsQuiSeSuiventSontAssemblesUneFois)
{
    std::ostringstream journal;
    serveur_langage serveur(journal);
    serveur.recevoir(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
    // The line break inside the raw string falls between two JSON tokens, where it is plain white
    // space.
    const auto ouvrir = R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":
      {"uri":"file:///e.acc","version":1,"text":"NOP\nEND"}}})";
    ASSERT_EQ(serveur.recevoir(ouvrir).size(), 1u);
    const auto changer = [](int version, const char* texte) {
        return json {{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
            {"params",
                {{"textDocument", {{"uri", "file:///e.acc"}, {"version", version}}},
                    {"contentChanges", {{{"text", texte}}}}}}};
    };
    // The counter is not tied to this server and other tests may have moved it, so what follows
    // compares differences with this value, taken after the opening.
    const unsigned long avant = analyses_faites();
    // Two changes with more to come: nothing sent, nothing assembled.
    EXPECT_TRUE(serveur.recevoir_message(changer(2, "LOAD"), true).empty());
    EXPECT_TRUE(serveur.recevoir_message(changer(3, "LOAD 5\nEN"), true).empty());
    EXPECT_EQ(analyses_faites(), avant);
    // A request on the document sees its last text.
    const std::vector<json> survol = serveur.recevoir_message(
        {{"jsonrpc", "2.0"}, {"id", 2}, {"method", "textDocument/hover"},
            {"params", {{"textDocument", {{"uri", "file:///e.acc"}}}, {"position", {{"line", 0}, {"character", 5}}}}}},
        true);
    // One message, the answer alone: the diagnostics still wait although the text had to be
    // assembled. The value 5 at character 5 comes from version 3, and two pending changes cost one
    // assembly.
    ASSERT_EQ(survol.size(), 1u);
    EXPECT_EQ(survol[0]["result"]["contents"]["value"].get<std::string>().rfind("5 : 5\n", 0), 0u);
    EXPECT_EQ(analyses_faites(), avant + 1);
    // The last change, nothing after it: the diagnostics of its version, from one more assembly.
    const std::vector<json> sortie = serveur.recevoir_message(changer(4, "LOAD 5\nEND"), false);
    ASSERT_EQ(sortie.size(), 1u);
    EXPECT_EQ(sortie[0]["params"]["version"], 4);
    EXPECT_EQ(sortie[0]["params"]["diagnostics"], json::array());
    EXPECT_EQ(analyses_faites(), avant + 2);
    // A change still due when shutdown comes, exit waiting behind it: its diagnostics go with
    // the answer.
    EXPECT_TRUE(serveur.recevoir_message(changer(5, "NOP"), true).empty());
    const std::vector<json> fin = serveur.recevoir(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})", true);
    // The order matters: the answer to shutdown first, then the diagnostics of version 5, whose
    // single entry comes from a program without END.
    ASSERT_EQ(fin.size(), 2u);
    EXPECT_EQ(fin[0]["id"], 3);
    EXPECT_EQ(fin[1]["params"]["version"], 5);
    EXPECT_EQ(fin[1]["params"]["diagnostics"].size(), 1u);
}

TEST(ServeurLangage, LesPositionsSontCellesQueLEditeurChoisit)
{
    // A character of four bytes, which the scanner refuses at its first: the diagnostic covers
    // it whole, counted as the editor counts (two UTF-16 units, four bytes).
    const std::string source = "NOP \xF0\x9F\x98\x80\nEND";
    // This client offers no encoding, so the protocol's default, UTF-16, applies. The other lists
    // utf-8 first and gets positions in bytes.
    client utf16;
    client utf8(json {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}});
    const json d16 = utf16.ouvrir(source);
    const json d8 = utf8.ouvrir(source);
    ASSERT_EQ(d16.size(), 1u);
    ASSERT_EQ(d8.size(), 1u);
    // "NOP " takes four units in both encodings; the character then adds 2 in UTF-16 and 4 in
    // bytes.
    EXPECT_EQ(d16[0]["range"], plage(0, 4, 0, 6));
    // By default nlohmann throws when it writes a string that is not UTF-8, so the message has to
    // go through serveur_langage::texte, as the messages sent do.
    EXPECT_EQ(d8[0]["range"], plage(0, 4, 0, 8));
    // The refused byte alone is no UTF-8: it is sent as the replacement character.
    EXPECT_EQ(json::parse(serveur_langage::texte(d8[0]))["message"],
        "ERREUR ligne 1 : instruction non reconnue : \xEF\xBF\xBD\n\n        Est-ce une etiquette ?");
}

TEST(DocumentSource, LesPositionsSeComptentEnUtf16OuEnOctets)
{
    // "é" is 2 bytes and 1 UTF-16 unit, the emoji 4 bytes and 2 units.
    const std::string ligne = "/* \xC3\xA9 \xF0\x9F\x98\x80 */ NOP";
    document_source utf16(ligne + "\r\nEND", encodage_positions::utf16);
    document_source utf8(ligne + "\r\nEND", encodage_positions::utf8);
    const std::size_t nop = ligne.find("NOP");
    // NOP is at byte 14. The é takes one unit less than its bytes and the emoji two less, which
    // leaves 11 in UTF-16.
    EXPECT_EQ(utf16.caractere(0, nop), nop - 1 - 2);
    EXPECT_EQ(utf8.caractere(0, nop), nop);
    EXPECT_EQ(utf16.decalage({0, nop - 3}), nop);
    // Positions out of range are brought back instead of refused: a character too far gives the
    // end of the line, before its "\r\n", and a line too far gives the end of the text.
    EXPECT_EQ(utf16.decalage({0, 999}), ligne.size());
    EXPECT_EQ(utf16.decalage({9, 0}), utf16.texte().size());
    EXPECT_EQ(utf16.ligne(0), ligne);
    EXPECT_EQ(utf16.ligne(1), "END");
    // The assembler gets "\n" where the document has "\r\n"; the document's own text keeps both
    // bytes.
    EXPECT_EQ(utf16.texte_assembleur(), ligne + "\nEND");
    utf16.remplacer({0, nop - 3}, {1, 0}, "LOAD 1\n");
    EXPECT_EQ(utf16.texte(), ligne.substr(0, nop) + "LOAD 1\nEND");
    EXPECT_EQ(utf16.nombre_lignes(), 2u);
}

TEST(ServeurLangage, LeSurvolDitLAideLAdresseEtLaValeur)
{
    client editeur;
    editeur.ouvrir("  ORG $0100\ndebut:\n  LOADI -12\n  add $0200,X\n  B debut:\nEND");
    // A null result means no hover, and becomes "(rien)" so that it can be compared like any other
    // text.
    const auto texte = [&](int ligne, int caractere) {
        const json r = editeur.a("textDocument/hover", ligne, caractere);
        return r.is_null() ? std::string("(rien)") : r["contents"]["value"].get<std::string>();
    };
    // The source has add in lower case, yet the help is that of ADD.
    EXPECT_EQ(texte(3, 3), aide_mnemonique("ADD"));
    EXPECT_NE(texte(3, 3).find("octet $26, 3 octets"), std::string::npos) << texte(3, 3);
    // The label takes the address set by ORG, as no byte comes between them. The line shown counts
    // from 1, unlike the protocol's.
    EXPECT_EQ(texte(4, 5), "etiquette debut:\nadresse $0100 (256), ligne 2\n");
    // The negative value is shown in two's complement: 65536 - 12 = 65524 and 256 - 12 = 244.
    EXPECT_EQ(texte(2, 9),
        "-12 : -12\nsur 16 bits : $FFF4 = 65524 = %1111111111110100\nsur 8 bits : $F4 = 244 = %11110100\n");
    EXPECT_EQ(texte(3, 11), "(rien)");  // the comma
}

TEST(ServeurLangage, DefinitionReferencesEtRenommageSuiventLesEtiquettes)
{
    client editeur;
    const std::string source = "boucle:\n  BNE boucle:\n  LOAD boucle:\tB boucle:\nboucle2:\nEND";
    editeur.ouvrir(source);
    EXPECT_EQ(editeur.a("textDocument/definition", 2, 10), json::array({{{"uri", uri}, {"range", plage(0, 0, 0, 7)}}}));
    const json refs = editeur.a("textDocument/references", 1, 8, {{"context", {{"includeDeclaration", false}}}});
    EXPECT_EQ(refs.size(), 3u) << refs.dump();
    // Unlike the definition, the range to rename stops before the colon, at 12, so the new name is
    // given without one.
    EXPECT_EQ(editeur.a("textDocument/prepareRename", 1, 8), plage(1, 6, 1, 12));
    const json renomme = editeur.a("textDocument/rename", 1, 8, {{"newName", "tour"}});
    // Renaming changes the declaration along with the uses, including two on the same line, and
    // leaves boucle2: alone.
    EXPECT_EQ(appliquer(source, renomme["changes"][uri]), "tour:\n  BNE tour:\n  LOAD tour:\tB tour:\nboucle2:\nEND");
    // A name the scanner does not read as one label is refused, with the reason.
    for (const char* refuse : {"deux mots", "tour-2", "", "x:y"}) {
        json params
            = {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 1}, {"character", 8}}}, {"newName", refuse}};
        // The whole answer is needed here, since the helper that returns the result would hide the
        // error.
        const json r = editeur.requete("textDocument/rename", params);
        ASSERT_TRUE(r.contains("error")) << refuse;
        EXPECT_NE(r["error"]["message"].get<std::string>().find("nom refuse"), std::string::npos);
    }
    const json symboles = editeur.requete("textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}})["result"];
    ASSERT_EQ(symboles.size(), 2u);
    EXPECT_EQ(symboles[0]["name"], "boucle:");
    EXPECT_EQ(symboles[1]["name"], "boucle2:");
    // There is no ORG, so the code starts at 0, and three instructions of three bytes come before
    // this label.
    EXPECT_EQ(symboles[1]["detail"], "$0009");
}

TEST(ServeurLangage, LaCompletionEtLesJetonsSemantiquesViennentDuScanner)
{
    client editeur;
    editeur.ouvrir("fin:\n  B fin: /* x */\nEND");
    const json items = editeur.a("textDocument/completion", 1, 2)["items"];
    std::vector<std::string> noms;
    for (const json& item : items)
        noms.push_back(item["label"]);
    for (const char* attendu : {"LOAD", "NOP", "BGE", "ORG", "END", "fin:"})
        EXPECT_NE(std::find(noms.begin(), noms.end(), attendu), noms.end()) << attendu;
    EXPECT_EQ(std::find(noms.begin(), noms.end(), "MULI"), noms.end());
    const json data
        = editeur.requete("textDocument/semanticTokens/full", {{"textDocument", {{"uri", uri}}}})["result"]["data"];
    // fin: (declaration), B, fin:, the comment, END.
    EXPECT_EQ(data, json::array({0, 0, 4, 4, 1, 1, 2, 1, 0, 0, 0, 2, 4, 4, 0, 0, 5, 7, 6, 0, 1, 0, 3, 1, 0}));
}

TEST(ServeurLangage, LaMiseEnColonnesNeChangePasLesOctets)
{
    // The examples are in the columns already; a messy copy of one is put back into them.
    for (const char* exemple : {"compteur", "maximum", "produit", "rebours", "somme"}) {
        client editeur;
        const std::string source = lire(std::string(TARVIK_EXEMPLES "/") + exemple + ".acc");
        editeur.ouvrir(source);
        // An empty array rather than null: a source already in its columns needs no edit.
        EXPECT_EQ(
            editeur.requete("textDocument/formatting", {{"textDocument", {{"uri", uri}}}})["result"], json::array())
            << exemple;
    }
    const std::string source = lire(TARVIK_EXEMPLES "/maximum.acc");
    // Each instruction moved and its words spread, the comments kept as they are.
    std::string desordre;
    std::istringstream lignes(source);
    for (std::string ligne; std::getline(lignes, ligne);) {
        // Without a comment find gives npos, which min turns into the length of the line, so all
        // of it counts as code.
        const std::size_t commentaire = std::min(ligne.find("/*"), ligne.size());
        std::string code = ligne.substr(0, commentaire);
        if (code.rfind("        ", 0) == 0)
            code = "  " + code.substr(8);
        // Once moved, the mnemonic starts at index 2, so a search from 3 finds the space that
        // follows it and not the indentation.
        const std::size_t espace = code.find(' ', 3);
        if (espace != std::string::npos)
            code.replace(espace, 1, "    ");
        // getline reaches the end of the stream when the last line has no line end. None is added
        // then, as a line end after END is an error.
        desordre += code + ligne.substr(commentaire) + (lignes.eof() ? "" : "\n");
    }
    desordre.replace(desordre.find("$0200,X"), 7, "$0200 , X");
    // If the copy were the same as the source, the comparisons below would prove nothing.
    ASSERT_NE(desordre, source);
    client editeur;
    editeur.ouvrir(desordre);
    const json modifications = editeur.requete("textDocument/formatting", {{"textDocument", {{"uri", uri}}}})["result"];
    const std::string forme = appliquer(desordre, modifications);
    EXPECT_EQ(forme, source);
    EXPECT_EQ(assembler_en_memoire(forme, "e").machine, assembler_en_memoire(desordre, "e").machine);
    // Makes sure that the equality above is not between two empty results.
    EXPECT_FALSE(assembler_en_memoire(forme, "e").machine.empty());
}

// titre is the exact title of the action; the edit itself is judged by its effect, not by its
// text.
struct cas_correction {
    const char* nom;
    std::string source;
    std::string titre;
};

TEST(ServeurLangage, LesDeuxCorrectionsRapidesFontUnSourceQuiSAssemble)
{
    const std::vector<cas_correction> cas = {
        {"etiquette sans deux-points", "  LOADI 1\nfin\n  B fin:\nEND", "ajouter le deux-points : fin:"},
        {"etiquette employee sans deux-points", "fin:\n  B fin\nEND", "ajouter le deux-points : fin:"},
        {"END manquant", "fin:\n  B fin:\n", "ajouter END a la fin"},
        {"END manquant sans fin de ligne", "fin:\n  B fin:", "ajouter END a la fin"},
        {"fin de ligne apres END", "fin:\n  B fin:\nEND\n\n", "retirer les blancs et fins de ligne apres END"},
    };
    for (const cas_correction& c : cas) {
        client editeur;
        ASSERT_EQ(editeur.ouvrir(c.source).size(), 1u) << c.nom;
        const json actions = editeur.requete("textDocument/codeAction",
            {{"textDocument", {{"uri", uri}}}, {"range", plage(0, 0, 9, 0)},
                {"context", {{"diagnostics", json::array()}}}})["result"];
        ASSERT_EQ(actions.size(), 1u) << c.nom << " " << actions.dump();
        EXPECT_EQ(actions[0]["title"], c.titre) << c.nom;
        // The edit is applied by the test itself, then checked twice: by the assembler, which must
        // return 0, and by the server, which must publish an empty list for the corrected text.
        const std::string corrige = appliquer(c.source, actions[0]["edit"]["changes"][uri]);
        EXPECT_EQ(assembler_en_memoire(corrige, "e").statut, 0) << c.nom << ": " << corrige;
        EXPECT_EQ(editeur.changer({{{"text", corrige}}}, 2), json::array()) << c.nom;
    }
    // No fix for an error that is neither.
    client editeur;
    editeur.ouvrir("LOAD 5 6\nEND");
    EXPECT_EQ(
        editeur.requete("textDocument/codeAction",
            {{"textDocument", {{"uri", uri}}}, {"range", plage(0, 0, 9, 0)}, {"context", json::object()}})["result"],
        json::array());
}

// corps is the raw text of the message, which allows JSON that cannot be parsed.
struct cas_mauvais_message {
    const char* nom;
    std::string corps;
    int code;  // 0: no answer
};

TEST(ServeurLangage, UnMauvaisMessageALaReponseDuProtocoleSansArreterLeServeur)
{
    std::ostringstream journal;
    serveur_langage serveur(journal);
    // The codes are those of JSON-RPC and the language server protocol: -32700 for text that
    // cannot be parsed, -32600 for an invalid request and -32002 for a server not yet initialized.
    // The notification gets no answer even when it comes too early.
    const std::vector<cas_mauvais_message> avant = {
        {"pas du JSON", "{\"jsonrpc\":", -32700},
        {"pas de l'UTF-8", "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"x\xff\"}", -32700},
        {"requete avant initialize", R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{}})", -32002},
        {"ni requete ni notification", R"([1,2])", -32600},
        {"notification avant initialize", R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{}})", 0},
    };
    const std::vector<cas_mauvais_message> apres = {
        {"methode inconnue", R"({"jsonrpc":"2.0","id":3,"method":"textDocument/inconnue","params":{}})", -32601},
        {"parametres invalides", R"({"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":{"position":3}})",
            -32602},
        {"ouverture sans texte",
            R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///x"}}})", 0},
        {"document non ouvert",
            R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///x"},"position":{"line":0,"character":0}}})",
            -32602},
        {"notification invalide", R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"x":1}})", 0},
        {"identifiant invalide", R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})", -32600},
    };
    // The same server receives all the cases in turn, so each one also shows that the previous
    // ones did not stop it. ASSERT_EQ leaves the lambda alone, not the test.
    const auto verifier = [&](const std::vector<cas_mauvais_message>& cas) {
        for (const cas_mauvais_message& c : cas) {
            const std::vector<json> sortie = serveur.recevoir(c.corps);
            if (c.code == 0) {
                EXPECT_TRUE(sortie.empty()) << c.nom;
            } else {
                ASSERT_EQ(sortie.size(), 1u) << c.nom;
                EXPECT_EQ(sortie[0]["error"]["code"], c.code) << c.nom << " " << sortie[0].dump();
            }
        }
    };
    verifier(avant);
    ASSERT_EQ(serveur.recevoir(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})").size(), 1u);
    verifier(apres);
    // A notification cannot be answered with an error, so the journal is where its refusal can be
    // seen.
    EXPECT_NE(journal.str().find("notification textDocument/didChange ignoree"), std::string::npos) << journal.str();
    // This shutdown succeeds, so the earlier one with an invalid id was refused without taking
    // effect. After it, even a known method gets -32600.
    EXPECT_EQ(serveur.recevoir(R"({"jsonrpc":"2.0","id":9,"method":"shutdown"})")[0]["result"], nullptr);
    EXPECT_EQ(
        serveur.recevoir(R"({"jsonrpc":"2.0","id":10,"method":"textDocument/hover"})")[0]["error"]["code"], -32600);
    // shutdown alone does not end the server; exit does. The exit status is 0 because shutdown
    // came first, as the protocol asks.
    EXPECT_FALSE(serveur.termine());
    serveur.recevoir(R"({"jsonrpc":"2.0","method":"exit"})");
    EXPECT_TRUE(serveur.termine());
    EXPECT_EQ(serveur.statut_sortie(), 0);
}

TEST(ServeurLangage, UnDocumentDeDixMegaOctetsSAnalyse)
{
    // Labels and comments, with one instruction every 64 lines: the machine file stays within
    // its 65535 bytes.
    std::string source;
    // Each turn adds two lines, so a turn in 32 gives the instruction every 64 lines. At about 32
    // bytes a turn, that makes some 10,000 two-byte instructions, or about 20,000 bytes. The
    // number in each label keeps it unique, since a label defined twice is an error.
    for (int i = 0; source.size() < 10u * 1024u * 1024u; ++i)
        source += "e" + std::to_string(i) + ":\n" + (i % 32 == 0 ? "        LOADI 1" : "") + "  /* un commentaire */\n";
    source += "        B e7:\nfin:\n        B fin:\nEND";
    client editeur;
    EXPECT_EQ(editeur.ouvrir(source), json::array());
    EXPECT_EQ(
        editeur.a("textDocument/definition", static_cast<int>(std::count(source.begin(), source.end(), '\n')) - 3, 10),
        json::array({{{"uri", uri}, {"range", plage(14, 0, 14, 3)}}}));
}

}  // namespace
