// lsp_fuzz.cpp — the language server's reader and server built for the coverage-guided
// fuzzer.
//
// Each input is what an editor writes on the server's standard input once the server is
// initialised: frames, read by the program's own reader (trames::lire_trame), each body
// handed to the server (serveur_langage), as tarvik-lsp does after its initialize. Checked
// on every message the server sends: it serialises (invalid UTF-8 replaced) to a text that
// parses back as the same JSON-RPC 2.0 object; an answer carries the id of a request that
// was sent and comes once per request; a diagnostic's range does not end before it starts.
// A fault is written on the standard error and ends the process with abort, which the
// fuzzer records as a crash; an exception that leaves the server is one too. Persistent
// mode as in main_fuzz.cpp: up to 1000 inputs per forked process.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "boucle_afl.h"
#include "serveur_langage.h"
#include "trames.h"

namespace {

using nlohmann::json;

[[noreturn]] void faute(const std::string& message)
{
    std::fprintf(stderr, "lsp : %s\n", message.c_str());
    std::abort();
}

bool avant(const json& a, const json& b)
{
    return a.at("line") < b.at("line") || (a.at("line") == b.at("line") && a.at("character") <= b.at("character"));
}

void verifier(const json& message, std::multiset<json>& en_attente)
{
    const std::string texte = serveur_langage::texte(message);
    const json relu = json::parse(texte, nullptr, false);
    if (relu.is_discarded() || !relu.is_object() || relu.value("jsonrpc", "") != "2.0")
        faute("message illisible : " + texte.substr(0, 200));
    if (relu.contains("id")) {
        const auto attendue = relu["id"].is_null() ? en_attente.end() : en_attente.find(relu["id"]);
        if (!relu["id"].is_null() && attendue == en_attente.end())
            faute("reponse sans requete : " + texte.substr(0, 200));
        if (attendue != en_attente.end())
            en_attente.erase(attendue);
        if (relu.contains("result") == relu.contains("error"))
            faute("reponse sans resultat ou erreur : " + texte.substr(0, 200));
    } else if (relu.value("method", "") == "textDocument/publishDiagnostics") {
        for (const json& d : relu.at("params").at("diagnostics"))
            if (!avant(d.at("range").at("start"), d.at("range").at("end")))
                faute("plage a l'envers : " + d.dump());
    }
}

void session(const std::string& octets)
{
    std::ostringstream journal;
    serveur_langage serveur(journal);
    std::multiset<json> en_attente;
    const auto envoyer = [&](const std::string& corps) {
        const json message = json::parse(corps, nullptr, false);
        // Every message with an id may be answered (a request, or one refused as invalid).
        if (!message.is_discarded() && message.is_object() && message.contains("id")
            && (message["id"].is_string() || message["id"].is_number_integer()))
            en_attente.insert(message["id"]);
        for (const json& sortie : serveur.recevoir(corps))
            verifier(sortie, en_attente);
    };
    envoyer(R"({"jsonrpc":"2.0","id":"depart","method":"initialize","params":{"capabilities":{}}})");
    std::istringstream entree(octets);
    while (!serveur.termine()) {
        const trames::trame lue = trames::lire_trame(entree, 1u << 20);
        if (lue.quoi == trames::trame::nature::fin)
            break;
        if (lue.quoi == trames::trame::nature::message)
            envoyer(lue.corps);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lsp_fuzz ENTREE\n");
        return 2;
    }
    __AFL_INIT();
    while (__AFL_LOOP(1000)) {
        std::ifstream f(argv[1], std::ios::binary);
        const std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        try {
            session(octets);
        } catch (const std::exception& e) {
            faute(std::string("exception : ") + e.what());
        }
    }
    return 0;
}
