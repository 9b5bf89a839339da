// Record and replay of a client's run (--record FILE, --replay FILE): what the program puts at the
// start of its record (its options, its settings, the cipher counters' start), how a replay takes its
// options back from there, and how a received frame travels in the record with its hand-over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/run_log.h"

struct BuildProfile;
struct CommandLine;

// The start of a run's record: the program, its arguments but the record's own, the settings file's
// text and the cipher counters' start value.
platform::RunStartFields RunRecordStart(const BuildProfile& profile, int argc, const char* const* argv,
                                        const std::string& settingsText, std::uint8_t cipherSeed);

// The program a record is of (empty when it names none).
std::string RecordedProgram(const platform::RunStartFields& fields);

// What a replay runs with, taken from the record's start: the recorded options (headless, whatever the
// recorded run showed; --data of the replaying command names another data folder), the settings text
// and the cipher counters' start. False with `error` when the record is another program's or its
// options do not parse.
struct ReplayStart {
    std::string settingsText;
    std::string settingsName;
    std::uint8_t cipherSeed = 0;
};
bool TakeReplayStart(const BuildProfile& profile, const platform::RunLog& log, const CommandLine& given,
                     CommandLine& options, ReplayStart& start, std::string& error);

// A received frame's hand-over (WM_COMSIK) carries the frame's bytes in the record; a replay pushes
// them into the receive ring and hands over the slot they went to.
void CarryFramesInRecord(platform::RunLog& log);
