// Scenario commands of the broker as the first client finds it: three consecutive ports (the client
// adds a random 0 to 2 to the base port), any of which the client may connect to.
#include <chrono>
#include <string>
#include <vector>

#include "tools/testkit/free_ports.h"
#include "tools/testpeer/lib/scenario.h"

namespace {

constexpr int kBrokerPorts = 3;
constexpr int kAcceptSliceMs = 20;

std::string PortName(const std::string& name, int i) { return name + "#" + std::to_string(i); }

// listen-broker NAME: listens on BASE, BASE+1 and BASE+2 of a free base; prints "listen NAME BASE".
std::string ListenBroker(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() < 2) return "usage: listen-broker NAME";
    platform::TcpListener* listeners[kBrokerPorts];
    for (int i = 0; i < kBrokerPorts; ++i) listeners[i] = &context.AddListener(PortName(words[1], i));
    const int base = testkit::ListenInARow(listeners);
    if (base == 0) return "no three free ports in a row on 127.0.0.1";
    context.Log("listen " + words[1] + " " + std::to_string(base));
    return {};
}

// accept-broker NAME CONN: the first client on any of the three ports.
std::string AcceptBroker(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() < 3) return "usage: accept-broker NAME CONN";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(context.TimeoutMs());
    PeerConnection& connection = context.AddConnection(words[2]);
    while (std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < kBrokerPorts; ++i) {
            platform::TcpListener* listener = context.Listener(PortName(words[1], i));
            if (!listener) return "no broker listener called \"" + words[1] + "\"";
            if (listener->Accept(connection.Socket(), kAcceptSliceMs)) {
                context.Log("accept " + words[2]);
                return {};
            }
        }
    }
    return "no client within " + std::to_string(context.TimeoutMs()) + " ms";
}

const ScenarioCommandRegistrar kCommands[] = {
    ScenarioCommandRegistrar({"listen-broker", "NAME",
                              "listen on three consecutive ports; prints \"listen NAME BASE\"", ListenBroker}),
    ScenarioCommandRegistrar({"accept-broker", "NAME CONN", "wait for a client on any of the three ports",
                              AcceptBroker}),
};

}  // namespace
