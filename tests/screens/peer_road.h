// A client program on a scripted conversation with the test peer: the peer started on the conversation,
// a data folder with the smallest start-up set pointed at it and the generator's parts the screens need,
// the settings with the launch token and the broker's port, and the program run headless on an input
// script straight into a screen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

struct PeerRoad {
    static constexpr const char* kToken = "0123456789ABCDE";

    // The peer on `conversation` as the server of `program`, and the data folder with these parts of the
    // generator (mkdata PART DIR). Fatal failures when one cannot be made.
    void Start(const std::string& conversation, const std::string& program, std::initializer_list<const char*> parts)
    {
        m_sProgram = program;
        testsupport::WriteFile(dir / "peer.txt", conversation);
        ASSERT_TRUE(peer.Start({testsupport::BinPath("testpeer").string(), "run", (dir / "peer.txt").string(),
                                "--program", program}));
        const int base = testsupport::PeerListenPort(peer);
        ASSERT_GT(base, 0);
        const auto mkdata = testsupport::BinPath("mkdata").string();
        ASSERT_EQ(testsupport::RunProgram({mkdata, "startup", data.string(), "--port", std::to_string(base), "--no-ime"})
                      .exitCode,
                  0);
        for (const char* part : parts)
            ASSERT_EQ(testsupport::RunProgram({mkdata, part, data.string()}).exitCode, 0) << part;
        testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) +
                                                       "\nbroker_port_base = " + std::to_string(base) + "\n");
    }

    // The program headless on the input script, entering `screen` after start-up; `options` go before
    // the launch token (--fast, --cipher-seed B, --player NAME).
    testsupport::ProcessResult Run(const std::string& script, int screen, const std::vector<std::string>& options)
    {
        testsupport::WriteFile(dir / "script.txt", script);
        std::vector<std::string> args = {testsupport::BinPath(m_sProgram).string(), "--headless", "--settings",
                                         (dir / "client.cfg").string(), "--data", data.string(), "--script",
                                         (dir / "script.txt").string(), "--enter-screen", std::to_string(screen)};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(kToken);
        return testsupport::RunProgram(args);
    }

    // The peer printed `line` (its conversation ran to that point) within the time; the peer is ended.
    bool Reached(const std::string& line, std::chrono::milliseconds within = std::chrono::seconds(60))
    {
        const bool reached = peer.WaitForLine(line, within);
        peer.Kill();
        return reached;
    }

    testsupport::TempDir dir;
    std::filesystem::path data = dir / "data";
    testsupport::ChildProcess peer;

private:
    std::string m_sProgram;
};
