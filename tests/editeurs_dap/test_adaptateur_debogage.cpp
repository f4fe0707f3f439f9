// The debug adapter without a process: requests in, responses and events out, on the
// simulator's session. Its ends against tarvik-simu's own run of the same program, breakpoints
// by line, steps back, pause between two slices, memory and addresses, and the bad input
// that gets an error answer or a line on the journal.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <atomic>
#include <sstream>
#include <thread>

#include "adaptateur_debogage.h"
#include "listing.h"
#include "simu.h"

using nlohmann::json;

namespace {

const String exemples = TARVIK_EXEMPLES;

// An adapter whose messages are kept, with the requests' sequence numbers counted.
struct banc {
    std::vector<json> recus;
    std::ostringstream journal;
    adaptateur_debogage adaptateur{[this](const json& m) { recus.push_back(m); }, journal};
    int64_t seq = 0;

    // Sends the request; its response.
    json demander(const std::string& commande, const json& arguments = json::object())
    {
        json requete = {{"seq", ++seq}, {"type", "request"}, {"command", commande}};
        if (!arguments.empty())
            requete["arguments"] = arguments;
        adaptateur.recevoir(requete.dump());
        for (const json& m : recus)
            if (m["type"] == "response" && m["request_seq"] == seq)
                return m;
        ADD_FAILURE() << "pas de reponse a " << commande;
        return json::object();
    }
    // The run's slices until it stops or ends.
    void courir()
    {
        for (int k = 0; adaptateur.en_course() && k < 100000; ++k)
            adaptateur.poursuivre();
        EXPECT_FALSE(adaptateur.en_course());
    }
    // initialize, launch, the breakpoints' lines of the program, configurationDone.
    json lancer(const String& programme, const std::vector<String>& args = {}, const std::vector<int>& lignes = {},
                bool arret_au_debut = false)
    {
        demander("initialize", {{"adapterID", "tarvik"}});
        const json reponse = demander("launch", {{"program", programme}, {"args", args}, {"stopOnEntry", arret_au_debut}});
        if (!lignes.empty())
            demander("setBreakpoints", {{"source", {{"path", programme}}}, {"lines", lignes}});
        demander("configurationDone");
        courir();
        return reponse;
    }
    // The events of that name, in order.
    std::vector<json> evenements(const std::string& nom) const
    {
        std::vector<json> trouves;
        for (const json& m : recus)
            if (m["type"] == "event" && m["event"] == nom)
                trouves.push_back(m);
        return trouves;
    }
    // The text of the output events of that category, joined.
    std::string sorties(const std::string& categorie) const
    {
        std::string texte;
        for (const json& m : evenements("output"))
            if (m["body"]["category"] == categorie)
                texte += m["body"]["output"].get<std::string>();
        return texte;
    }
    json dernier_arret() const
    {
        const std::vector<json> arrets = evenements("stopped");
        return arrets.empty() ? json::object() : arrets.back()["body"];
    }
    // The variable of that name in the scope.
    std::string variable(int reference, const std::string& nom)
    {
        const json reponse = demander("variables", {{"variablesReference", reference}});
        for (const json& v : reponse["body"]["variables"])
            if (v["name"] == nom)
                return v["value"];
        return "?";
    }
    int64_t ligne()
    {
        return demander("stackTrace", {{"threadId", 1}})["body"]["stackFrames"][0]["line"].get<int64_t>();
    }
};

// ---- The ends, as tarvik-simu writes them ----

struct cas_fin {
    const char* nom;
    const char* programme;  // in the examples, launched from its source
    std::vector<String> options;
    int statut;
};

class FinsDebogage : public testing::TestWithParam<cas_fin> {};

// The output events of the run and of its end are, stream for stream, what tarvik-simu prints
// for the same machine file and options; exited carries its status.
TEST_P(FinsDebogage, CommeTarvikSimu)
{
    const cas_fin& cas = GetParam();
    const String source = exemples + "/" + cas.programme + ".acc";
    banc b;
    ASSERT_TRUE(b.lancer(source, cas.options)["success"].get<bool>());

    std::vector<String> arguments = cas.options;
    arguments.push_back(exemples + "/" + cas.programme + ".bin");
    options_simu options;
    String erreur;
    ASSERT_TRUE(lire_options(arguments, options, erreur)) << erreur;
    std::ostringstream sortie, erreurs;
    const int statut = executer_simu(options, sortie, erreurs);
    EXPECT_EQ(cas.statut, statut);

    EXPECT_EQ(sortie.str(), b.sorties("stdout"));
    EXPECT_EQ(erreurs.str(), b.sorties("stderr"));
    const std::vector<json> sorties = b.evenements("exited");
    ASSERT_EQ(1u, sorties.size());
    EXPECT_EQ(statut, sorties[0]["body"]["exitCode"].get<int>());
    EXPECT_EQ(1u, b.evenements("terminated").size());
}

INSTANTIATE_TEST_SUITE_P(
    Exemples, FinsDebogage,
    testing::Values(cas_fin{"compteur_lampes", "compteur", {"-e", "3,4,250,0", "-m", "$0200:1"}, 0},
                    cas_fin{"somme_posee", "somme", {"-s", "$0100:1,2,3,4,5", "-m", "$0100:17"}, 0},
                    cas_fin{"limite_de_pas", "fautes/boucle_sans_fin", {"-p", "500"}, 3},
                    cas_fin{"instruction_invalide", "fautes/sans_arret", {}, 1},
                    cas_fin{"entree_epuisee", "fautes/entree_epuisee", {"-e", "1,2"}, 0},
                    // With -c, the run's remarks after the final state, as tarvik-simu -c.
                    cas_fin{"remarque_entree_epuisee", "fautes/entree_epuisee", {"-c", "-e", "1,2"}, 0},
                    cas_fin{"remarque_boucle_sans_fin", "fautes/boucle_sans_fin", {"-c", "-p", "500"}, 3},
                    cas_fin{"remarques_du_code_ecrase", "fautes/code_ecrase", {"-c"}, 0}),
    [](const testing::TestParamInfo<cas_fin>& p) { return String(p.param.nom); });

// ---- Breakpoints, steps, steps back ----

// The compteur: line 10 holds "ADD $0200", line 3 a comment.
const int ligne_add = 10;

TEST(AdaptateurDebogage, PointArretParLigneEtPasEnArriere)
{
    banc b;
    const String source = exemples + "/compteur.acc";
    b.demander("initialize");
    b.demander("launch", {{"program", source}, {"args", {"-e", "3,4,0"}}});
    const json points = b.demander("setBreakpoints", {{"source", {{"path", source}}}, {"lines", {3, ligne_add}}});
    ASSERT_EQ(2u, points["body"]["breakpoints"].size());
    EXPECT_FALSE(points["body"]["breakpoints"][0]["verified"].get<bool>());
    EXPECT_TRUE(points["body"]["breakpoints"][1]["verified"].get<bool>());
    b.demander("configurationDone");
    b.courir();

    // Stopped before ADD, the first value read and compared.
    EXPECT_EQ("breakpoint", b.dernier_arret()["reason"]);
    EXPECT_EQ("point d'arret a $000D", b.dernier_arret()["description"]);
    EXPECT_EQ(ligne_add, b.ligne());
    EXPECT_EQ("$03 (3)", b.variable(1, "A"));
    EXPECT_EQ("5", b.variable(1, "pas"));
    EXPECT_EQ("$03", b.variable(2, "dernier lu"));

    // One step, then back: the same state, the breakpoint's line again.
    b.demander("next");
    EXPECT_EQ("step", b.dernier_arret()["reason"]);
    EXPECT_EQ("6", b.variable(1, "pas"));
    EXPECT_TRUE(b.demander("stepBack")["success"].get<bool>());
    EXPECT_EQ(ligne_add, b.ligne());
    EXPECT_EQ("5", b.variable(1, "pas"));

    // Twice round the loop, then reverse continue back to the first stop.
    b.demander("continue");
    b.courir();
    EXPECT_EQ("breakpoint", b.dernier_arret()["reason"]);
    EXPECT_EQ("$04 (4)", b.variable(1, "A"));
    EXPECT_EQ("sortie $03 (3)\n", b.sorties("stdout"));
    b.demander("reverseContinue");
    b.courir();
    EXPECT_EQ("breakpoint", b.dernier_arret()["reason"]);
    EXPECT_EQ("5", b.variable(1, "pas"));
    // Reverse continue past the first breakpoint goes back to the start.
    b.demander("reverseContinue");
    b.courir();
    EXPECT_EQ("0", b.variable(1, "pas"));
    EXPECT_FALSE(b.demander("stepBack")["success"].get<bool>());
    // Steps done again write again.
    b.demander("setBreakpoints", {{"source", {{"path", source}}}, {"lines", json::array()}});
    const size_t avant = b.sorties("stdout").size();
    b.demander("continue");
    b.courir();
    EXPECT_EQ("sortie $03 (3)\nsortie $07 (7)\narret a $0019 apres 20 pas : A=$00 X=$0000 N=0 Z=1 V=0 C=0\n",
              b.sorties("stdout").substr(avant));
    EXPECT_EQ(1u, b.evenements("exited").size());
}

// A breakpoint on the first instruction stops the run before it; continue then leaves it.
TEST(AdaptateurDebogage, PointArretSurLaPremiereInstruction)
{
    banc b;
    b.lancer(exemples + "/compteur.acc", {"-e", "0"}, {4});
    EXPECT_EQ("breakpoint", b.dernier_arret()["reason"]);
    EXPECT_EQ("point d'arret a $0000", b.dernier_arret()["description"]);
    EXPECT_EQ("0", b.variable(1, "pas"));
    b.demander("continue");
    b.courir();
    EXPECT_EQ(1u, b.evenements("exited").size());
}

// A run without end, paused between two slices, then stepped: the stop is said with the
// session's text, and the run goes on from there.
TEST(AdaptateurDebogage, PauseEntreDeuxTranches)
{
    banc b;
    b.demander("initialize");
    b.demander("launch", {{"program", exemples + "/fautes/boucle_sans_fin.acc"}, {"args", {"-p", "4294967295"}}});
    b.demander("configurationDone");
    ASSERT_TRUE(b.adaptateur.en_course());
    b.adaptateur.poursuivre();
    ASSERT_TRUE(b.adaptateur.en_course());
    EXPECT_FALSE(b.demander("stackTrace", {{"threadId", 1}})["success"].get<bool>());
    EXPECT_TRUE(b.demander("pause", {{"threadId", 1}})["success"].get<bool>());
    EXPECT_FALSE(b.adaptateur.en_course());
    const json arret = b.dernier_arret();
    EXPECT_EQ("pause", arret["reason"]);
    EXPECT_EQ(b.adaptateur.seance().texte_arret(), arret["description"]);
    const uint64_t pas = b.adaptateur.seance().machine().pas_faits();
    EXPECT_GT(pas, 0u);
    b.demander("next");
    EXPECT_EQ(pas + 1, b.adaptateur.seance().machine().pas_faits());
    EXPECT_TRUE(b.evenements("exited").empty());
}

TEST(AdaptateurDebogage, ArretAuDebutMemoireEtAdresses)
{
    banc b;
    b.lancer(exemples + "/somme.acc", {"-s", "$0100:1,2,3,4,5"}, {}, true);
    EXPECT_EQ("entry", b.dernier_arret()["reason"]);
    EXPECT_EQ(2, b.ligne());

    // A label, with or without its colon, and a number: the address and its byte.
    const json boucle = b.demander("evaluate", {{"expression", "boucle:"}, {"context", "hover"}});
    EXPECT_EQ("$0007 : $02 (2)", boucle["body"]["result"]);
    EXPECT_EQ("$0007", boucle["body"]["memoryReference"]);
    EXPECT_EQ("$0100 : $01 (1)", b.demander("evaluate", {{"expression", "$100"}})["body"]["result"]);
    const json faux = b.demander("evaluate", {{"expression", "nulle_part"}});
    EXPECT_FALSE(faux["success"].get<bool>());
    EXPECT_EQ(seance_simu::texte_adresse_incomprise("nulle_part"), faux["message"]);

    // The bytes put by -s, read through a reference and an offset; past $FFFF, unreadable.
    const json lus = b.demander("readMemory", {{"memoryReference", "$00FE"}, {"offset", 2}, {"count", 5}});
    EXPECT_EQ("0x0100", lus["body"]["address"]);
    std::string octets;
    ASSERT_TRUE(decoder_base64(lus["body"]["data"], octets));
    EXPECT_EQ(std::string("\1\2\3\4\5", 5), octets);
    const json bord = b.demander("readMemory", {{"memoryReference", "$FFFE"}, {"count", 4}});
    EXPECT_EQ(2, bord["body"]["unreadableBytes"].get<int>());

    // Written, then read by the program: the sum of 10, 2, 3, 4, 5.
    EXPECT_TRUE(b.demander("writeMemory", {{"memoryReference", "$0100"}, {"data", encoder_base64("\x0a")}})["success"]
                    .get<bool>());
    b.demander("continue");
    b.courir();
    EXPECT_EQ("arret a $0019 apres 45 pas : A=$05 X=$0005 N=0 Z=1 V=0 C=0\n", b.sorties("stdout"));
    EXPECT_EQ(24, b.adaptateur.seance().machine().octet(0x0110));
}

// An editor that counts lines and columns from 0.
TEST(AdaptateurDebogage, LignesCompteesDeZero)
{
    banc b;
    const String source = exemples + "/somme.acc";
    b.demander("initialize", {{"linesStartAt1", false}, {"columnsStartAt1", false}});
    b.demander("launch", {{"program", source}, {"stopOnEntry", true}});
    // Line 7 from 1, "LOAD $0110", is 6 from 0; line 6 from 1 is a label alone.
    const json points = b.demander("setBreakpoints", {{"source", {{"path", source}}}, {"lines", {6, 5}}});
    EXPECT_TRUE(points["body"]["breakpoints"][0]["verified"].get<bool>());
    EXPECT_FALSE(points["body"]["breakpoints"][1]["verified"].get<bool>());
    b.demander("configurationDone");
    const json cadre = b.demander("stackTrace", {{"threadId", 1}})["body"]["stackFrames"][0];
    EXPECT_EQ(1, cadre["line"].get<int>());
    EXPECT_EQ(0, cadre["column"].get<int>());
    b.demander("continue");
    b.courir();
    EXPECT_EQ(6, b.ligne());
}

TEST(AdaptateurDebogage, Base64AllerRetour)
{
    for (const std::string& octets : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                     std::string("\0\xff\x10\x80", 4)}) {
        std::string relu;
        ASSERT_TRUE(decoder_base64(encoder_base64(octets), relu));
        EXPECT_EQ(octets, relu);
    }
    EXPECT_EQ("AP8Q", encoder_base64(std::string("\0\xff\x10", 3)));
    std::string rien;
    EXPECT_FALSE(decoder_base64("AP8", rien));
    EXPECT_FALSE(decoder_base64("A?8Q", rien));
}

// ---- Bad input ----

struct cas_refus {
    const char* nom;
    std::string corps;   // a whole body, sent after initialize when initialise
    bool initialise;
    const char* message; // the error response's message, or empty: dropped with a journal line
};

class RefusDebogage : public testing::TestWithParam<cas_refus> {};

TEST_P(RefusDebogage, ReponseOuLigneDeJournal)
{
    const cas_refus& cas = GetParam();
    banc b;
    if (cas.initialise)
        b.demander("initialize");
    const size_t avant = b.recus.size();
    b.adaptateur.recevoir(cas.corps);
    if (*cas.message == '\0') {
        EXPECT_EQ(avant, b.recus.size());
        EXPECT_NE(std::string::npos, b.journal.str().find("tarvik-dap : message ignore"));
        return;
    }
    ASSERT_EQ(avant + 1, b.recus.size());
    const json& reponse = b.recus.back();
    EXPECT_FALSE(reponse["success"].get<bool>());
    EXPECT_EQ(77, reponse["request_seq"].get<int>());
    EXPECT_EQ(cas.message, reponse["message"].get<std::string>());
}

std::string requete(const char* commande, const json& arguments = json::object())
{
    return json{{"seq", 77}, {"type", "request"}, {"command", commande}, {"arguments", arguments}}.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Messages, RefusDebogage,
    testing::Values(
        cas_refus{"pas_du_json", "{\"seq\": 1,", true, ""},
        cas_refus{"pas_utf8", "{\"seq\":1,\"type\":\"request\",\"command\":\"\xff\"}", true, ""},
        cas_refus{"pas_un_objet", "[1, 2]", true, ""},
        cas_refus{"imbrication_profonde", std::string(1000000, '[') + std::string(1000000, ']'), true, ""},
        cas_refus{"sans_numero", "{\"type\":\"request\",\"command\":\"threads\"}", true, ""},
        cas_refus{"avant_initialize", requete("launch", {{"program", "x.acc"}}), false,
                  "requete avant initialize : launch"},
        cas_refus{"commande_inconnue", requete("danser"), true, "commande inconnue : danser"},
        cas_refus{"avant_launch", requete("next"), true, "aucun programme lance : next"},
        cas_refus{"source_absente", requete("launch", {{"program", "/nulle/part/prog.acc"}}), true,
                  "/nulle/part/prog.acc : source introuvable"},
        cas_refus{"machine_absente", requete("launch", {{"program", "/nulle/part/prog.bin"}}), true,
                  "/nulle/part/prog.bin : fichier introuvable"},
        cas_refus{"option_refusee", requete("launch", {{"program", "x.acc"}, {"args", {"-t"}}}), true,
                  "launch : option non prise par tarvik-dap : -t (-p, -e, -s, -m et -c seulement)"},
        cas_refus{"valeur_fausse", requete("launch", {{"program", "x.acc"}, {"args", {"-e", "300"}}}), true,
                  "launch : -e : valeur d'entree invalide : \"300\" (de 0 a 255, ou de $00 a $FF)"},
        cas_refus{"args_pas_liste", requete("launch", {{"program", "x.acc"}, {"args", "-e 1"}}), true,
                  "launch : \"args\" doit etre une liste de textes (les options de tarvik-simu)"}),
    [](const testing::TestParamInfo<cas_refus>& p) { return String(p.param.nom); });

// A source that does not assemble: the assembler's message, after the file's name.
TEST(AdaptateurDebogage, SourceQuiNeSAssemblePas)
{
    char modele[] = "/tmp/tarvik_dap_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(modele));
    const String source = String(modele) + "/faux.acc";
    std::ofstream(source) << "        LOADI 1\n        XYZ 2\nEND";
    banc b;
    b.demander("initialize");
    const json reponse = b.demander("launch", {{"program", source}});
    EXPECT_FALSE(reponse["success"].get<bool>());
    EXPECT_EQ(source + " : " + assembler_texte("        LOADI 1\n        XYZ 2\nEND").erreur, reponse["message"]);
}

// A machine file without its source: the disassembly is the program's view, given by the
// source request, and its lines take the breakpoints.
TEST(AdaptateurDebogage, DesassemblageSansSource)
{
    char modele[] = "/tmp/tarvik_dap_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(modele));
    const String bin = String(modele) + "/seul.bin";
    std::ofstream(bin, std::ios::binary) << assembler_texte("        LOADI 5\n        ADDI 3\nfin:\n        B fin:\nEND").fichier_machine;
    banc b;
    b.demander("initialize");
    ASSERT_TRUE(b.demander("launch", {{"program", bin}, {"stopOnEntry", true}})["success"].get<bool>());
    EXPECT_EQ(bin + " ouvert (desassemblage : " + String(modele) + "/seul.acc : source introuvable)\n", b.sorties("console"));
    const json reference = {{"sourceReference", 1}};
    // The lines of the disassembly, one an instruction: ADDI is the second.
    const json points = b.demander("setBreakpoints", {{"source", reference}, {"lines", {2}}});
    EXPECT_TRUE(points["body"]["breakpoints"][0]["verified"].get<bool>());
    // A source that is not the program's view takes none, and says why.
    const json ailleurs = b.demander("setBreakpoints", {{"source", {{"path", String(modele) + "/seul.acc"}}}, {"lines", {2}}});
    EXPECT_FALSE(ailleurs["body"]["breakpoints"][0]["verified"].get<bool>());
    EXPECT_EQ(b.adaptateur.seance().origine_lignes(), ailleurs["body"]["breakpoints"][0]["message"]);
    b.demander("configurationDone");
    String texte;
    for (const ligne_programme& ligne : b.adaptateur.seance().lignes())
        texte += ligne.texte + "\n";
    EXPECT_EQ(texte, b.demander("source", {{"source", reference}, {"sourceReference", 1}})["body"]["content"]);
    b.demander("continue");
    b.courir();
    EXPECT_EQ("breakpoint", b.dernier_arret()["reason"]);
    const json cadre = b.demander("stackTrace", {{"threadId", 1}})["body"]["stackFrames"][0];
    EXPECT_EQ(2, cadre["line"].get<int>());
    EXPECT_EQ(1, cadre["source"]["sourceReference"].get<int>());
    EXPECT_EQ("$0002  ADDI $03", cadre["name"]);
}

// An output whose flushes are watched: one made from another thread than the one that built
// it is noted.
struct tampon_suivi : std::stringbuf {
    std::thread::id fil = std::this_thread::get_id();
    std::atomic<bool> vide_ailleurs{false};
    int sync() override
    {
        if (std::this_thread::get_id() != fil)
            vide_ailleurs = true;
        return std::stringbuf::sync();
    }
};

// The pump: frames refused are said, and the end of the input ends a run that has no end.
TEST(PompeDebogage, FinDeLEntreePendantUneCourse)
{
    std::string entree;
    const auto trame = [&](const json& m) {
        const std::string corps = m.dump();
        entree += "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps;
    };
    trame({{"seq", 1}, {"type", "request"}, {"command", "initialize"}});
    entree += "Content-Length: douze\r\n\r\n";
    trame({{"seq", 2},
           {"type", "request"},
           {"command", "launch"},
           {"arguments", {{"program", exemples + "/fautes/boucle_sans_fin.acc"}, {"args", {"-p", "4294967295"}}}}});
    trame({{"seq", 3}, {"type", "request"}, {"command", "configurationDone"}});
    // The input tied to the output, as the standard streams are: the output is flushed by the
    // adapter's thread alone, never by the reader's.
    std::istringstream flux(entree);
    tampon_suivi tampon;
    std::ostream sortie(&tampon);
    flux.tie(&sortie);
    std::ostringstream erreurs;
    EXPECT_EQ(0, pomper_debogage(flux, sortie, erreurs));
    EXPECT_FALSE(tampon.vide_ailleurs);
    sortie.flush();
    EXPECT_NE(std::string::npos, tampon.str().find("\"command\":\"configurationDone\""));
    EXPECT_EQ(std::string::npos, tampon.str().find("\"exited\""));
    EXPECT_NE(std::string::npos, erreurs.str().find("tarvik-dap : "));
}

}  // namespace
