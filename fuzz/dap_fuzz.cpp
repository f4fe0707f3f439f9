// dap_fuzz.cpp — the debug adapter built for the coverage-guided fuzzer.
//
// Each input is what an editor would send on tarvik-dap's standard input: frames read by the
// base protocol's reader, each body given to the adapter, a run under way going on for two
// slices after each message (the end of the input stops it, as in the program). Programs are
// named by the input (the seeds launch the examples, the fuzzer being run from the project's
// folder). What the adapter promises, whatever it reads, is checked on what it sends:
// messages numbered 1, 2, 3... in order, each a response or an event; each request with a
// number answered exactly once, right away (after the run's events, if any), with its command
// and a success flag, a refusal with its message; nothing else answered. A fault is written on the standard error and ends
// the process with abort, which the fuzzer records as a crash. Persistent mode: up to 1000
// inputs per forked process.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "adaptateur_debogage.h"
#include "boucle_afl.h"
#include "trames.h"

using nlohmann::json;

static void faute(const std::string& message)
{
    std::fprintf(stderr, "dap : %s\n", message.c_str());
    std::abort();
}

namespace {

// The messages sent, checked as they come.
struct controle {
    int64_t seq = 0;
    // The requests read and not yet answered, by number, with their command.
    std::map<int64_t, std::string> en_attente;

    void recu(const json& m)
    {
        const std::string texte = m.dump(-1, ' ', false, json::error_handler_t::replace);
        if (!m.is_object() || !m.contains("seq") || m["seq"] != seq + 1)
            faute("message mal numerote : " + texte);
        seq = m["seq"].get<int64_t>();
        const json type = m.value("type", json());
        if (type == "event") {
            if (!m.contains("event") || !m["event"].is_string())
                faute("evenement sans nom : " + texte);
            return;
        }
        if (type != "response" || !m.contains("success") || !m["success"].is_boolean() || !m.contains("command")
            || !m.contains("request_seq"))
            faute("ni reponse ni evenement : " + texte);
        if (!m["success"].get<bool>() && (!m.contains("message") || !m["message"].is_string()))
            faute("refus sans message : " + texte);
        if (!m["request_seq"].is_number_integer())
            faute("reponse sans numero de requete : " + texte);
        const auto attendue = en_attente.find(m["request_seq"].get<int64_t>());
        if (attendue == en_attente.end())
            faute("reponse a une requete absente : " + texte);
        if (m["command"] != attendue->second)
            faute("reponse d'une autre commande : " + texte);
        en_attente.erase(attendue);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dap_fuzz ENTREE\n");
        return 2;
    }
    __AFL_INIT();
    while (__AFL_LOOP(1000)) {
        std::ifstream lu(argv[1], std::ios::binary);
        const std::string octets{std::istreambuf_iterator<char>(lu), std::istreambuf_iterator<char>()};
        std::istringstream entree(octets);
        controle c;
        std::ostringstream journal;
        adaptateur_debogage adaptateur([&c](const json& m) { c.recu(m); }, journal);
        for (;;) {
            const trames::trame t = trames::lire_trame(entree);
            if (t.quoi == trames::trame::nature::fin)
                break;
            if (t.quoi != trames::trame::nature::message)
                continue;
            const json message = json::parse(t.corps, nullptr, false);
            // A request that carries an integer number is answered once; the others are
            // dropped or answered without a number to match.
            const bool numerotee = !message.is_discarded() && message.is_object() && message.contains("type")
                                   && message["type"] == "request" && message.contains("seq")
                                   && message["seq"].is_number_integer();
            if (numerotee) {
                const std::string commande =
                    message.contains("command") && message["command"].is_string() ? message["command"].get<std::string>() : "";
                if (!c.en_attente.emplace(message["seq"].get<int64_t>(), commande).second)
                    continue;  // a number used twice: its answers could not be told apart
            }
            adaptateur.recevoir(t.corps);
            if (numerotee && c.en_attente.count(message["seq"].get<int64_t>()) != 0)
                faute("requete sans reponse : " + t.corps.substr(0, 200));
            for (int tranche = 0; tranche < 2 && adaptateur.en_course(); ++tranche)
                adaptateur.poursuivre();
            if (adaptateur.fini())
                break;
        }
    }
    return 0;
}
