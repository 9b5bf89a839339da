// The loopback test peer as a child process running one scenario, and the settings both sides share.
#pragma once

#include <chrono>
#include <map>
#include <ostream>
#include <string>

#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"
#include "tests/support/test_support.h"

// Test names show the program of a profile parameter.
inline void PrintTo(const BuildProfile* profile, std::ostream* os) { *os << profile->programName; }

// Settings with a frame mask and relay table of their own, so a side that ignored them would fail.
inline constexpr const char* kSharedSettings = "frame_mask = 0x3C\nrelay_table = 0F 1E 2D 3C 4B 5A\n";

// Makes kSharedSettings the settings of this process for the life of the object.
class SharedSettings {
public:
    SharedSettings();
    ~SharedSettings();

private:
    GameSettings m_saved;
};

class PeerProcess {
public:
    // Starts `testpeer run` on the script with the program's frame format and the shared settings.
    bool Start(const std::string& script, const BuildProfile& profile);
    // The port of listener `name`, from the peer's "listen NAME PORT" line; 0 when it never came.
    int Port(const std::string& name);
    // True when the scenario ran to its end; otherwise `failure` gets the peer's last lines.
    bool Finished(std::string& failure, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits for a line of the peer's output.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    testsupport::TempDir m_dir;
    testsupport::ChildProcess m_child;
    std::map<std::string, int> m_ports;
};
