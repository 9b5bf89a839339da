// Scenario scripts of the test peer: one command a line, run in order; the first command that fails
// ends the run with "FAIL line N: ...". Blank lines and lines starting with '#' are skipped.
//
// Commands (each file under tools/testpeer/commands/ registers some; `testpeer help` lists them):
//   listen NAME PORT              listen on 127.0.0.1:PORT (0: a free port); prints "listen NAME PORT"
//   accept LISTENER CONN          wait for a client on LISTENER; its connection is called CONN
//   expect CONN MESSAGE [FIELD...]  the next frame on CONN is MESSAGE (a name such as C_LOBY_WAIT or
//                                 0xHEX) with this body; enciphered bodies are deciphered with the
//                                 counter a server would use, relay bodies unscrambled
//   send CONN MESSAGE [FIELD...]  a frame to the client (with its check where the program uses checks)
//   raw CONN FIELD...             bytes as they stand (broken frames, odd lengths)
//   close CONN                    the peer closes the connection
//   expect-close CONN             the client closes the connection before sending anything more
//   counters CONN SEED            the cipher counters of CONN := SEED (as the client's SetAllSeeds)
//   wait MS                       pause
//   timeout MS                    time limit of accept, expect and expect-close (default 60000)
//   print TEXT...                 write the text as a line (tests synchronise on it)
// Body fields: see body_pattern.h.
//
// Every frame read or written is logged as "recv CONN XXXX NAME" / "sent CONN XXXX NAME".
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/tcp_socket.h"
#include "tools/testpeer/lib/peer_connection.h"

class ScenarioContext {
public:
    // How long accept, expect and expect-close wait for a client: a busy machine may start one slowly.
    static constexpr int kDefaultTimeoutMs = 60000;

    ScenarioContext(bool frameChecks, std::ostream& out) : m_bFrameChecks(frameChecks), m_out(out) {}

    bool FrameChecks() const { return m_bFrameChecks; }
    int TimeoutMs() const { return m_iTimeoutMs; }
    void SetTimeoutMs(int ms) { m_iTimeoutMs = ms; }

    // A line of the peer's output (flushed at once).
    void Log(const std::string& line);

    platform::TcpListener& AddListener(const std::string& name);
    platform::TcpListener* Listener(const std::string& name);
    PeerConnection& AddConnection(const std::string& name);
    PeerConnection* Connection(const std::string& name);

private:
    bool m_bFrameChecks;
    std::ostream& m_out;
    int m_iTimeoutMs = kDefaultTimeoutMs;
    std::map<std::string, std::unique_ptr<platform::TcpListener>> m_listeners;
    std::map<std::string, std::unique_ptr<PeerConnection>> m_connections;
};

struct ScenarioCommand {
    std::string name;
    std::string usage;     // the arguments, e.g. "CONN MESSAGE [FIELD...]"
    std::string summary;
    // words[0] is the command's name. An empty result is success, anything else the failure's text.
    std::string (*run)(ScenarioContext& context, const std::vector<std::string>& words);
};

std::vector<ScenarioCommand>& ScenarioCommands();

struct ScenarioCommandRegistrar {
    explicit ScenarioCommandRegistrar(ScenarioCommand command) { ScenarioCommands().push_back(std::move(command)); }
};

// Runs a script's text; 0 when every command succeeded, 1 after the first failure (reported on `out`
// and standard error), 2 when the script has an unknown command (nothing is run then).
int RunScenario(const std::string& script, ScenarioContext& context);

// The help text listing every registered command.
std::string ScenarioHelp();
