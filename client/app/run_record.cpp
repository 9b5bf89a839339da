/*
 * Writes the start of a run as name and value pairs and turns such pairs back into options for a
 * replay. The argument name repeats, one pair per word, so the words keep their order.
 * TakeReplayStart rebuilds a command line from them, parses it like a typed one and then overrides
 * the display options. Frames take a separate path: CarryFramesInRecord gives the log one function
 * that copies a frame out of the receive ring and one that pushes it back.
 */
#include "client/app/run_record.h"

#include <charconv>
#include <vector>

#include "client/app/command_line.h"
#include "client/net/recv_ring.h"
#include "client/variant/build_profile.h"
#include "platform/window_messages.h"

namespace {

constexpr const char* kProgramField = "program";
constexpr const char* kArgumentField = "argument";
constexpr const char* kSettingsField = "settings";
constexpr const char* kCipherSeedField = "cipher-seed";
// The bytes of a frame before its ring slot's length: the message id.
constexpr int kFrameIdBytes = 2;

}  // namespace

platform::RunStartFields RunRecordStart(const BuildProfile& profile, int argc, const char* const* argv,
                                        const std::string& settingsText, std::uint8_t cipherSeed)
{
    platform::RunStartFields fields;
    fields.emplace_back(kProgramField, std::string(profile.programName));
    for (int i = 1; i < argc; ++i) {
        // The option goes together with its file name, since TakeReplayStart refuses options that
        // name a record. From "--record r.log --data d" only "--data" and "d" are kept.
        if (std::string_view(argv[i]) == "--record") {
            ++i;
            continue;
        }
        fields.emplace_back(kArgumentField, argv[i]);
    }
    fields.emplace_back(kSettingsField, settingsText);
    fields.emplace_back(kCipherSeedField, std::to_string(cipherSeed));
    return fields;
}

std::string RecordedProgram(const platform::RunStartFields& fields)
{
    return platform::RunStartField(fields, kProgramField);
}

bool TakeReplayStart(const BuildProfile& profile, const platform::RunLog& log, const CommandLine& given,
                     CommandLine& options, ReplayStart& start, std::string& error)
{
    const platform::RunStartFields& fields = log.Start();
    const std::string program = RecordedProgram(fields);
    if (program != profile.programName) {
        error = "the record is of " + (program.empty() ? std::string("no program") : program) + ", not of " +
                std::string(profile.programName);
        return false;
    }
    std::vector<std::string> arguments = {std::string(profile.programName)};
    for (const auto& [name, value] : fields)
        if (name == kArgumentField) arguments.push_back(value);
    // These pointers refer into the strings of arguments, so that list must be complete before the
    // first is taken; a later push_back could move the strings.
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    if (!ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error)) {
        error = "the recorded options do not parse: " + error;
        return false;
    }
    if (!options.record.empty() || !options.replay.empty()) {
        error = "the recorded options name a record";
        return false;
    }
    const std::string seed = platform::RunStartField(fields, kCipherSeedField);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
    // The whole text must be one number from 0 to 255: "12x" stops before its end, "300" is too
    // large and an empty text does not parse.
    if (ec != std::errc() || end != seed.data() + seed.size() || value > 255) {
        error = "the record's cipher start \"" + seed + "\" is no byte";
        return false;
    }
    start.cipherSeed = static_cast<std::uint8_t>(value);
    start.settingsText = platform::RunStartField(fields, kSettingsField);
    start.settingsName = options.settingsPath.empty() ? "recorded settings" : options.settingsPath;
    // Nothing of a replay is shown, and it reads its data where the replaying command says.
    options.headless = true;
    options.window = false;
    if (!given.dataDir.empty()) options.dataDir = given.dataDir;
    return true;
}

void CarryFramesInRecord(platform::RunLog& log)
{
    log.SetPayload(
        platform::WM_COMSIK,
        [](const platform::Message& message) {
            const int slot = static_cast<int>(message.wParam);
            // The ring is looked up at each call, so the hooks can be set before it exists.
            // Without a ring or a valid slot the payload is empty.
            if (!g_pRecvRing || slot < 0 || slot >= CRecvRing::kSlotCount) return std::vector<std::uint8_t>{};
            const std::uint8_t* bytes = g_pRecvRing->Slot(slot);
            // The ring's length leaves out the message id, so a length of 10 copies 12 bytes.
            return std::vector<std::uint8_t>(bytes, bytes + g_pRecvRing->Length(slot) + kFrameIdBytes);
        },
        [](platform::Message& message, std::span<const std::uint8_t> frame) {
            if (!g_pRecvRing) return false;
            const int slot = g_pRecvRing->Push(frame.data(), static_cast<int>(frame.size()));
            if (slot < 0) return false;
            // The frame may land in another slot than in the recorded run, so the message must
            // name the new one.
            message.wParam = static_cast<platform::WPARAM>(slot);
            return true;
        });
}
