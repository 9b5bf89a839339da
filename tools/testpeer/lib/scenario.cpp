/*
 * Runs scenario scripts in two passes: the first splits every line and looks up its command, the
 * second executes the lines kept. Commands come from a registry that registrar objects fill, and
 * they work together only through the ScenarioContext, which owns the listeners and connections
 * under their script names. RunScenario's result tells a script that was refused (2) from a
 * command that failed (1).
 */
#include "tools/testpeer/lib/scenario.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "tools/testpeer/lib/body_pattern.h"

void ScenarioContext::Log(const std::string& line)
{
    m_out << line << '\n';
    // Programs that wait for a line of this output would otherwise see it only when the buffer
    // fills.
    m_out.flush();
}

platform::TcpListener& ScenarioContext::AddListener(const std::string& name)
{
    auto& slot = m_listeners[name];
    // Using a name again destroys the listener it had, so references and pointers to the old one
    // end here. AddConnection does the same.
    slot = std::make_unique<platform::TcpListener>();
    return *slot;
}

platform::TcpListener* ScenarioContext::Listener(const std::string& name)
{
    const auto it = m_listeners.find(name);
    return it == m_listeners.end() ? nullptr : it->second.get();
}

PeerConnection& ScenarioContext::AddConnection(const std::string& name)
{
    auto& slot = m_connections[name];
    slot = std::make_unique<PeerConnection>(m_bFrameChecks);
    return *slot;
}

PeerConnection* ScenarioContext::Connection(const std::string& name)
{
    const auto it = m_connections.find(name);
    return it == m_connections.end() ? nullptr : it->second.get();
}

std::vector<ScenarioCommand>& ScenarioCommands()
{
    // A static inside the function is built on first use, so registrars in other source files can
    // add commands during static initialisation, whatever order the files are initialised in.
    static std::vector<ScenarioCommand> commands;
    return commands;
}

namespace {

// The first command registered under a name wins. The pointer leads into the registry's vector and
// holds only until another command is added.
const ScenarioCommand* FindCommand(const std::string& name)
{
    for (const auto& c : ScenarioCommands())
        if (c.name == name) return &c;
    return nullptr;
}

struct ScriptLine {
    int number;
    std::vector<std::string> words;
};

}  // namespace

int RunScenario(const std::string& script, ScenarioContext& context)
{
    std::vector<ScriptLine> lines;
    std::istringstream in(script);
    std::string text;
    // Blank and comment lines are counted too, so the number in a FAIL message is the line's
    // number in the script.
    for (int number = 1; std::getline(in, text); ++number) {
        ScriptLine line{number, {}};
        std::string error;
        if (!SplitWords(text, line.words, error)) {
            context.Log("FAIL line " + std::to_string(number) + ": " + error);
            return 2;
        }
        // A comment is recognised only after the split, so a comment line that SplitWords rejects
        // still ends the run.
        if (line.words.empty() || line.words[0][0] == '#') continue;
        // Names are checked before anything runs, so a misspelt command on the last line cannot
        // leave a scenario half done.
        if (!FindCommand(line.words[0])) {
            const std::string message = "FAIL line " + std::to_string(number) + ": unknown command \"" + line.words[0] + "\"";
            context.Log(message);
            std::cerr << "testpeer: " << message << '\n';
            return 2;
        }
        lines.push_back(std::move(line));
    }
    for (const ScriptLine& line : lines) {
        // The first pass found this name already, so the lookup is used without a null test.
        const std::string error = FindCommand(line.words[0])->run(context, line.words);
        if (!error.empty()) {
            const std::string message = "FAIL line " + std::to_string(line.number) + ": " + line.words[0] + ": " + error;
            context.Log(message);
            std::cerr << "testpeer: " << message << '\n';
            return 1;
        }
    }
    context.Log("done");
    return 0;
}

std::string ScenarioHelp()
{
    // Sorts a copy, since the registry's own order decides which of two equal names FindCommand
    // returns.
    auto commands = ScenarioCommands();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    std::string text = "scenario commands:\n";
    for (const auto& c : commands) text += "  " + c.name + " " + c.usage + "\n      " + c.summary + "\n";
    return text;
}
