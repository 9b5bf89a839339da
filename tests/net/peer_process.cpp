#include "tests/net/peer_process.h"

#include <sstream>
#include <vector>

SharedSettings::SharedSettings() : m_saved(CurrentSettings())
{
    std::vector<std::string> messages;
    SetCurrentSettings(ParseSettings(kSharedSettings, "test", &messages));
}

SharedSettings::~SharedSettings() { SetCurrentSettings(m_saved); }

bool PeerProcess::Start(const std::string& script, const BuildProfile& profile)
{
    testsupport::WriteFile(m_dir / "client.cfg", std::string(kSharedSettings));
    testsupport::WriteFile(m_dir / "scenario.txt", script);
    return m_child.Start({testsupport::BinPath("testpeer").string(), "run", (m_dir / "scenario.txt").string(),
                          "--program", std::string(profile.programName), "--settings",
                          (m_dir / "client.cfg").string()});
}

int PeerProcess::Port(const std::string& name)
{
    const std::string prefix = "listen " + name + " ";
    while (!m_ports.count(name)) {
        const auto line = m_child.ReadLine(std::chrono::seconds(60));
        if (!line) return 0;
        if (line->rfind("listen ", 0) == 0) {
            std::istringstream words(line->substr(7));
            std::string listener;
            int port = 0;
            words >> listener >> port;
            m_ports[listener] = port;
        }
    }
    return m_ports[name];
}

bool PeerProcess::WaitForLine(const std::string& line, std::chrono::milliseconds timeout)
{
    return m_child.WaitForLine(line, timeout);
}

bool PeerProcess::Finished(std::string& failure, std::chrono::milliseconds timeout)
{
    const bool done = m_child.WaitForLine("done", timeout);
    const auto exit = m_child.Wait(std::chrono::seconds(60));
    if (done && exit && *exit == 0) return true;
    failure.clear();
    for (const auto& line : m_child.Lines()) failure += line + "\n";
    return false;
}
