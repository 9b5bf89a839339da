// The front door as real processes: a data folder from the generator, the test peer running a scenario
// as broker and game server, and one of the two programs driven headless by a script.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/test_support.h"

struct RoadProgram {
    const char* name;
};

inline void PrintTo(const RoadProgram& program, std::ostream* os) { *os << program.name; }

inline const RoadProgram kRoadPrograms[] = {{"quorvane2"}, {"halcyra"}};

class FrontDoorRoad : public testing::TestWithParam<RoadProgram> {
protected:
    static constexpr const char* kToken = "0123456789ABCDE";

    const char* Program() const { return GetParam().name; }

    // Starts the peer on `script` (which must begin with "listen-broker b") and writes the data folder
    // and settings for its broker ports. False when either fails.
    bool StartPeer(const std::string& script)
    {
        testsupport::WriteFile(dir / "peer.txt", script);
        if (!peer.Start({testsupport::BinPath("testpeer").string(), "run", (dir / "peer.txt").string(), "--program",
                         Program()}))
            return false;
        int base = 0;
        while (auto line = peer.ReadLine(std::chrono::seconds(60))) {
            std::istringstream words(*line);
            std::string verb, name;
            if (words >> verb >> name >> base && verb == "listen" && name == "b") break;
        }
        return base > 0 && WriteData(base);
    }

    // The data folder (start-up files and the front door's pictures) and the settings for a broker on
    // ports base, base + 1 and base + 2.
    bool WriteData(int base)
    {
        const auto data = dir / "data";
        const std::string bin = testsupport::BinPath("mkdata").string();
        if (testsupport::RunProgram({bin, "startup", data.string(), "--port", std::to_string(base), "--no-ime"}).exitCode != 0 ||
            testsupport::RunProgram({bin, "front-door", data.string()}).exitCode != 0)
            return false;
        testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) +
                                                       "\nbroker_port_base = " + std::to_string(base) + "\n");
        return true;
    }

    // The client's script from the start to the login screen: the first row of the list is picked
    // once the list has been probed.
    static std::string JoinFirstRowScript()
    {
        return "wait-screen 12 1000\n"
               "wait-screen 11 1000\n"
               "wait 100\n"
               "move 100 203\n"
               "wait 2\n"
               "click 100 203\n"
               "wait-screen 1 1000\n";
    }

    // Then the login panel: the login button once approved, the id, the password, Enter; the lobby.
    static std::string TypeLoginScript(const std::string& id, const std::string& password)
    {
        return "wait 40\n"
               "click 20 462\n"
               "wait 5\n"
               "type " + id + "\n"
               "key Enter\n"
               "type " + password + "\n"
               "key Enter\n"
               "wait-screen 2 1000\n";
    }

    // Runs the program on a client script to its end.
    testsupport::ProcessResult RunClient(const std::string& script, const std::vector<std::string>& extra = {})
    {
        testsupport::WriteFile(dir / "script.txt", script);
        std::vector<std::string> args = {testsupport::BinPath(Program()).string(), "--headless", "--fast", "--settings",
                                         (dir / "client.cfg").string(), "--data", (dir / "data").string(),
                                         "--script", (dir / "script.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(kToken);
        return testsupport::RunProgram(args);
    }

    // Where snapshots of a road are kept after the test (beside the build's programs).
    static std::filesystem::path KeptSnapshot(const std::string& name) { return testsupport::KeptSnapshotPath(name); }

    testsupport::TempDir dir;
    testsupport::ChildProcess peer;
};
