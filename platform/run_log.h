// The record of one run of a program, and its replay. A recording run writes everything from outside
// that decides what its window thread does: the program's start facts (options, settings, seeds), every
// reading of the game clock, every input event (system input and script input alike, where they enter
// the window), every message another thread hands the window thread (with its payload, e.g. a received
// frame), and what system calls and other threads gave it (connects, sends, probe results, socket
// errors, the main loop's idle decisions). A replaying run takes all of these from the record instead,
// in the same order, so it does exactly what the recorded run did without network, clock, threads or
// script.
//
// File format (all integers little-endian):
//   header   8 bytes "QVRUNREC", u32 version (2)
//   records  u32 payload length, u8 kind, payload, u32 CRC-32 of kind and payload
// The first record is Start, the last one End. Payloads by kind:
//   Start    u32 count, then count pairs of texts (u32 length, bytes): name, value
//   Clock    u32 milliseconds
//   Input    u8 input kind, 5 x i32 arguments, then UTF-8 text (the rest)
//   Sent     u32 message, u64 wParam, u64 lParam, then the payload (the rest)
//   Posted   u32 message, u64 wParam, u64 lParam
//   Value    u8 tag, i64 value, then for a text value its UTF-8 bytes (the rest; the value is 1 when
//            there is a text, 0 when there is none)
//   Step     u8 script progress, u8 destroy requested
//   Idle     u8 the virtual clock moved on
//   SentEnd, PumpEnd   nothing; a PumpEnd follows the input events of each pump of system events and
//            those of the window's opening (version 2; a record of version 1 lacks the opening's)
//   End      i32 exit status
// A replay that asks for something else than the next record went another way than the recorded run:
// it says so and ends with kReplayFailedExit, as it does for a damaged record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window_messages.h"

namespace platform {

class RegularFile;

inline constexpr char kRunLogMagic[8] = {'Q', 'V', 'R', 'U', 'N', 'R', 'E', 'C'};
inline constexpr std::uint32_t kRunLogVersion = 2;
inline constexpr int kReplayFailedExit = 4;
inline constexpr std::size_t kRunLogHeaderSize = 12;
// A record longer than this is damage, not a record (a frame or a typed text is far smaller).
inline constexpr std::uint32_t kMaxRunRecordPayload = 1u << 20;
// A record file longer than this is not replayed: far more than a long evening's play records.
inline constexpr std::uint64_t kMaxRunLogBytes = std::uint64_t{256} << 20;
// A text value from outside is recorded, and given to the program, up to this many bytes (cut before a
// character that would not fit): far more than any line of the program takes.
inline constexpr std::size_t kMaxRunText = 1u << 16;

enum class RunRecordKind : std::uint8_t {
    Start = 1, Clock, Input, Sent, Posted, SentEnd, PumpEnd, Step, Idle, Value, End,
};

// What a Value record holds.
enum class RunValue : std::uint8_t {
    Seed = 1,        // the shared generator's seed
    SocketError,     // the socket-error flag the receive threads raise
    Probe,           // a server-list probe's result as the window thread read it
    Connect,         // a connect's success
    SendResult,      // a send's result
    HostLookup,      // a host name's address (-1: unknown)
    SecondInstance,  // another copy of the program was running at the start
    ClipboardText,   // the clipboard's text where it was read (a text value)
};

// The input events of a window (Input records).
enum class RunInput : std::uint8_t { Key = 1, MouseMove, MouseButton, MouseWheel, Text, Activation, Close, Interrupt };

struct RunRecord {
    RunRecordKind kind;
    std::span<const std::uint8_t> payload;
};

using RunStartFields = std::vector<std::pair<std::string, std::string>>;

// The check sum of a record (CRC-32 of its kind byte and payload).
std::uint32_t RunRecordCheck(RunRecordKind kind, std::span<const std::uint8_t> payload);

// Checks a whole record file and splits it into records (spans into `bytes`); false with `error` for
// anything damaged: a wrong header, a record cut short, a bad length or check sum, an unknown kind, a
// payload of the wrong size, no Start first or no End last.
bool ParseRunLog(std::span<const std::uint8_t> bytes, std::vector<RunRecord>& out, std::string* error);
// The Start record's fields; false when its payload does not hold them.
bool ParseRunStart(std::span<const std::uint8_t> payload, RunStartFields& out);
// The value of a Start field (empty when missing).
std::string RunStartField(const RunStartFields& fields, const std::string& name);

class RunLog {
public:
    // A record to write; the constructing thread is the one whose inputs are recorded (the window
    // thread). False with `error` when the file cannot be made.
    static std::unique_ptr<RunLog> Record(const std::string& path, const RunStartFields& start, std::string* error);
    // A record to replay: a regular file (no link followed) of at most kMaxRunLogBytes, read record by
    // record and checked whole before anything runs. Null with `error` ("PATH: reason") otherwise.
    static std::unique_ptr<RunLog> Replay(const std::string& path, std::string* error);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    bool Recording() const { return m_file != nullptr; }
    bool Replaying() const { return m_file == nullptr; }
    bool OnLogThread() const;
    const RunStartFields& Start() const { return m_start; }

    // The game clock on the log thread: recorded, or replayed. Readings in a quiet stretch (the script's
    // own, and those of replayed input) are neither: they see the last replayed reading.
    std::uint32_t Clock(const std::function<std::uint32_t()>& live);
    void BeginQuiet() { ++m_quiet; }
    void EndQuiet() { --m_quiet; }
    bool Quiet() const { return m_quiet > 0; }

    // A value from outside: recorded as `live` gives it, or replayed (then `live` is not called). In a
    // quiet stretch it is `live`'s, neither recorded nor replayed.
    std::int64_t Value(RunValue tag, const std::function<std::int64_t()>& live);
    // A text from outside (none, or UTF-8 cut to kMaxRunText bytes), as Value.
    std::optional<std::string> Text(RunValue tag, const std::function<std::optional<std::string>()>& live);

    void WriteInput(RunInput input, const std::array<std::int32_t, 5>& args, std::string_view text);
    void WriteMessage(RunRecordKind kind, const Message& message, std::span<const std::uint8_t> payload);
    void WriteMark(RunRecordKind kind);
    void WriteByte(RunRecordKind kind, std::uint8_t value);
    void WriteStep(int progress, bool destroy);

    // Replay: whether the next record is of `kind`; the next record, which must be of `kind`.
    bool NextIs(RunRecordKind kind) const;
    RunRecord Take(RunRecordKind kind);
    // Ends the run with the record's end: recording writes End with `status`; a replay checks that the
    // record ends here with the status the replayed run gave (`status`), and returns it. A replay that
    // ends elsewhere or with another status went another way (Fail).
    int Finish(int status);
    // Replay: the status the recorded run ended with (its End record).
    int RecordedStatus() const;

    // How the payload of a message that carries more than its parameters (a received frame) is read
    // when it is recorded, and put back when it is replayed (false: the payload cannot be one).
    using PayloadReader = std::function<std::vector<std::uint8_t>(const Message&)>;
    using PayloadWriter = std::function<bool(Message&, std::span<const std::uint8_t>)>;
    void SetPayload(std::uint32_t message, PayloadReader reader, PayloadWriter writer);
    std::vector<std::uint8_t> ReadPayload(const Message& message) const;
    // Replay: the message of a Sent or Posted record, its payload put back.
    Message ReplayedMessage(const RunRecord& record);

    // Ends the program: the record is damaged, or the replay went another way.
    [[noreturn]] void Fail(const std::string& message) const;

private:
    RunLog() = default;
    // Replay: reads the records of `file` into m_bytes and m_records, checking each as it comes.
    bool ReadRecords(RegularFile& file, std::string& error);
    void Write(RunRecordKind kind, std::span<const std::uint8_t> payload);
    // Replay: the next Value record, which must hold `tag`; its payload after the tag.
    std::span<const std::uint8_t> TakeValue(RunValue tag);

    std::string m_path;
    std::FILE* m_file = nullptr;
    std::vector<std::uint8_t> m_bytes;   // replay: the whole file, read record by record
    std::vector<RunRecord> m_records;
    std::size_t m_next = 0;
    RunStartFields m_start;
    std::size_t m_threadHash = 0;
    int m_quiet = 0;
    std::uint32_t m_lastClock = 0;
    std::map<std::uint32_t, std::pair<PayloadReader, PayloadWriter>> m_payloads;
};

// The log of this run (none: a run neither recorded nor replayed).
void SetActiveRunLog(RunLog* log);
RunLog* ActiveRunLog();
// The active log when the calling thread is its thread, else null.
RunLog* ThreadRunLog();

// A value from outside through the active log, when the calling thread is the log's.
std::int64_t LoggedValue(RunValue tag, const std::function<std::int64_t()>& live);
// A text from outside through the active log, when the calling thread is the log's (cut to kMaxRunText
// bytes either way).
std::optional<std::string> LoggedText(RunValue tag, const std::function<std::optional<std::string>()>& live);

// A stretch whose clock readings are not the program's own (see RunLog::Clock).
class RunLogQuiet {
public:
    RunLogQuiet() : m_log(ThreadRunLog()) { if (m_log) m_log->BeginQuiet(); }
    ~RunLogQuiet() { if (m_log) m_log->EndQuiet(); }
    RunLogQuiet(const RunLogQuiet&) = delete;
    RunLogQuiet& operator=(const RunLogQuiet&) = delete;

private:
    RunLog* m_log;
};

}  // namespace platform
