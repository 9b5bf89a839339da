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
        while (auto line = peer.ReadLine(std::chrono::seconds(10))) {
            std::istringstream words(*line);
            std::string verb, name;
            if (words >> verb >> name >> base && verb == "listen" && name == "b") break;
        }
        if (base <= 0) return false;
        const auto data = dir / "data";
        const std::string bin = testsupport::BinPath("mkdata").string();
        if (testsupport::RunProgram({bin, "startup", data.string(), "--port", std::to_string(base), "--no-ime"}).exitCode != 0 ||
            testsupport::RunProgram({bin, "front-door", data.string()}).exitCode != 0)
            return false;
        testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) +
                                                       "\nbroker_port_base = " + std::to_string(base) + "\n");
        return true;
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
