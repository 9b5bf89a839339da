// The record of a run and its replay: what the window thread took from outside (clock readings,
// messages of other threads with their payloads, input events, values) comes back in the same order,
// and a damaged record or a replay that goes another way ends with a clear message.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <limits>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "platform/key_table.h"
#include "platform/main_loop.h"
#include "platform/message_queue.h"
#include "platform/run_log.h"
#include "platform/script_driver.h"
#include "platform/tcp_socket.h"
#include "platform/backends/headless_window.h"
#include "tests/support/test_support.h"

namespace {

using namespace platform;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A run on the window thread: a frame handed over from another thread (with a payload the test
// carries beside the message), a clock reading, a value, and a key typed in a quiet stretch as a
// script types it. Returns what the procedure saw.
std::vector<std::string> RunOnWindowThread(RunLog& log, bool live)
{
    std::vector<std::string> seen;
    std::string carried;
    log.SetPayload(
        WM_COMSIK, [&](const Message&) { return Bytes(carried); },
        [&](Message&, std::span<const std::uint8_t> payload) {
            carried.assign(payload.begin(), payload.end());
            return !carried.empty();
        });
    SetActiveRunLog(&log);
    HeadlessWindow window(WindowOptions{});
    window.Queue().SetProcedure([&](const Message& m) {
        seen.push_back(std::to_string(m.message) + ":" + std::to_string(m.wParam) +
                       (m.message == WM_COMSIK ? ":" + carried : ""));
        return LRESULT{0};
    });
    Message m;
    while (window.Queue().Peek(m, true)) window.Queue().Dispatch(m);   // the window's own activation
    if (live) {
        std::thread sender([&] {
            carried = "frame bytes";
            window.Queue().Send(WM_COMSIK, 7, 0);
        });
        while (window.Queue().SentCount() == 0) std::this_thread::yield();
        window.Queue().Peek(m, false);
        sender.join();
    } else {
        window.Queue().Peek(m, false);
    }
    seen.push_back("clock " + std::to_string(Milliseconds()));
    seen.push_back("value " + std::to_string(LoggedValue(RunValue::Probe, [] { return 42; })));
    if (live) {
        // A replay gets the key from the record, where the script's key entered.
        const RunLogQuiet script;
        window.KeyEvent(*FindKeyByName("A"), true, false, KeyText::UsLayout);
    }
    window.PumpEvents();
    while (window.Queue().Peek(m, true)) window.Queue().Dispatch(m);
    SetActiveRunLog(nullptr);
    return seen;
}

TEST(RunLogTest, AReplayHandsTheWindowThreadWhatTheRecordedRunTook)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "run.rec").string();
    UseVirtualClock(5000);
    std::vector<std::string> recorded;
    {
        std::string error;
        auto log = RunLog::Record(path, {{"program", "test"}}, &error);
        ASSERT_TRUE(log) << error;
        recorded = RunOnWindowThread(*log, true);
        EXPECT_EQ(log->Finish(3), 3);
    }
    // The replay's clock and threads are elsewhere: only the record decides.
    UseVirtualClock(90000);
    std::string error;
    auto log = RunLog::Replay(path, &error);
    ASSERT_TRUE(log) << error;
    EXPECT_EQ(RunStartField(log->Start(), "program"), "test");
    const std::vector<std::string> replayed = RunOnWindowThread(*log, false);
    EXPECT_EQ(log->Finish(3), 3) << "the status the replayed run ended with, as the recorded one did";
    UseRealClock();
    EXPECT_EQ(replayed, recorded);
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), std::to_string(WM_COMSIK) + ":7:frame bytes"), recorded.end());
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "clock 5000"), recorded.end());
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), std::to_string(WM_CHAR) + ":97"), recorded.end());
}

// A run whose procedure refuses to close, as the room and the battle do: a close request (SIGTERM) at
// the third step is refused, an interrupt (SIGINT) at the fifth ends the run at the next pump. Returns
// the steps the run took; `seen` gets the messages the procedure saw.
int RunUntilInterrupted(RunLog& log, bool live, std::vector<std::uint32_t>& seen)
{
    SetActiveRunLog(&log);
    HeadlessWindow window(WindowOptions{});
    window.Queue().SetProcedure([&](const Message& m) -> LRESULT {
        seen.push_back(m.message);
        if (m.message == WM_DESTROY) window.Queue().PostQuit(0);
        return LRESULT{0};
    });
    int steps = 0;
    std::uint32_t last = Milliseconds();
    const MainLoopHooks hooks{[&] {
                                  if (Milliseconds() - last < kTickMilliseconds) return;
                                  last += kTickMilliseconds;
                                  ++steps;
                                  if (live && steps == 3) std::raise(SIGTERM);
                                  if (live && steps == 5) std::raise(SIGINT);
                              },
                              {}};
    RunMessageLoop(window, hooks, nullptr);
    SetActiveRunLog(nullptr);
    return steps;
}

TEST(RunLogTest, AnInterruptedRunKeepsAWholeRecordWhoseReplayEndsAtTheSameStep)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "run.rec").string();
    UseVirtualClock(5000);
    std::vector<std::uint32_t> recorded;
    int recordedSteps = 0;
    {
        std::string error;
        auto log = RunLog::Record(path, {{"program", "test"}}, &error);
        ASSERT_TRUE(log) << error;
        recordedSteps = RunUntilInterrupted(*log, true, recorded);
        EXPECT_EQ(log->Finish(0), 0);
    }
    EXPECT_EQ(recordedSteps, 6) << "the interrupt is taken at the next pump: the step after it is the last";
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), WM_CLOSE), 1) << "the close request came and was refused";
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), WM_DESTROY), 1);

    UseVirtualClock(90000);
    std::string error;
    auto log = RunLog::Replay(path, &error);
    ASSERT_TRUE(log) << error;
    std::vector<std::uint32_t> replayed;
    EXPECT_EQ(RunUntilInterrupted(*log, false, replayed), recordedSteps);
    EXPECT_EQ(log->Finish(0), 0) << "the replay ended where the record does";
    UseRealClock();
    EXPECT_EQ(replayed, recorded);
}

// A text from outside (the clipboard's) comes back from the record as it was given, none and empty
// alike; a text too long for a record is cut before the character that does not fit, in the recorded
// run as in its replay.
TEST(RunLogTest, TextsFromOutsideReplayAsTheRecordedRunHadThem)
{
    const std::string tooLong = std::string(kMaxRunText - 1, 'a') + "\xe4\xb8\xad";
    struct Case {
        const char* name;
        std::optional<std::string> live;
        std::optional<std::string> taken;
    };
    const Case cases[] = {
        {"a text", "hello \xe4\xb8\xad", "hello \xe4\xb8\xad"},
        {"no text", std::nullopt, std::nullopt},
        {"an empty text", "", ""},
        {"a text too long", tooLong, std::string(kMaxRunText - 1, 'a')},
    };
    testsupport::TempDir dir;
    const std::string path = (dir / "run.rec").string();
    for (const Case& c : cases) {
        {
            auto log = RunLog::Record(path, {}, nullptr);
            ASSERT_TRUE(log) << c.name;
            SetActiveRunLog(log.get());
            EXPECT_EQ(LoggedText(RunValue::ClipboardText, [&] { return c.live; }), c.taken) << c.name;
            SetActiveRunLog(nullptr);
            log->Finish(0);
        }
        std::string error;
        auto log = RunLog::Replay(path, &error);
        ASSERT_TRUE(log) << c.name << ": " << error;
        SetActiveRunLog(log.get());
        bool asked = false;
        EXPECT_EQ(LoggedText(RunValue::ClipboardText, [&] {
                      asked = true;
                      return std::optional<std::string>("another text");
                  }),
                  c.taken)
            << c.name;
        SetActiveRunLog(nullptr);
        EXPECT_FALSE(asked) << c.name << ": a replay asks no clipboard";
        EXPECT_EQ(log->Finish(0), 0) << c.name;
    }
}

TEST(RunLogDeathTest, AReplayThatGoesAnotherWayEndsWithItsReason)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "run.rec").string();
    {
        auto log = RunLog::Record(path, {}, nullptr);
        ASSERT_TRUE(log);
        log->Value(RunValue::Connect, [] { return 1; });
        log->Finish(0);
    }
    EXPECT_EXIT(
        {
            auto log = RunLog::Replay(path, nullptr);
            log->Value(RunValue::SendResult, [] { return 0; });
        },
        testing::ExitedWithCode(kReplayFailedExit), "record 1 holds value 4 where value 5 was due");
    EXPECT_EXIT(
        {
            auto log = RunLog::Replay(path, nullptr);
            log->Take(RunRecordKind::Clock);
        },
        testing::ExitedWithCode(kReplayFailedExit), "another way than the recorded run: record 1 is a value");
    EXPECT_EXIT(
        {
            auto log = RunLog::Replay(path, nullptr);
            log->Finish(0);
        },
        testing::ExitedWithCode(kReplayFailedExit), "the replay ended at record 1 of 3, before the recorded run did");
    // The end's status is the recorded run's: a replayed run that ends with another one went another way.
    EXPECT_EXIT(
        {
            auto log = RunLog::Replay(path, nullptr);
            log->Value(RunValue::Connect, [] { return 0; });
            log->Finish(255);
        },
        testing::ExitedWithCode(kReplayFailedExit),
        "another way than the recorded run: it ended with status 255 where the recorded run ended with 0");
}

// A small record made by hand, so each case damages exactly one thing.
struct Piece {
    std::uint8_t kind;
    std::vector<std::uint8_t> payload;
};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::vector<std::uint8_t> Build(const std::vector<Piece>& pieces)
{
    std::vector<std::uint8_t> out(kRunLogMagic, kRunLogMagic + 8);
    PutU32(out, kRunLogVersion);
    for (const Piece& p : pieces) {
        PutU32(out, static_cast<std::uint32_t>(p.payload.size()));
        out.push_back(p.kind);
        out.insert(out.end(), p.payload.begin(), p.payload.end());
        PutU32(out, RunRecordCheck(static_cast<RunRecordKind>(p.kind), p.payload));
    }
    return out;
}

constexpr std::uint8_t kStart = 1, kClock = 2, kSent = 4, kEnd = 11;
const Piece kStartPiece{kStart, {0, 0, 0, 0}};
const Piece kClockPiece{kClock, {1, 0, 0, 0}};
const Piece kEndPiece{kEnd, {0, 0, 0, 0}};
Piece FramePiece()
{
    Piece p{kSent, {}};
    p.payload.resize(20);
    p.payload[0] = 0x01;
    p.payload[1] = 0x04;   // the message 0x0401
    for (std::uint8_t b : {0x12, 0x34, 0xAB, 0xCD}) p.payload.push_back(b);
    return p;
}

struct Damage {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
};

std::vector<std::uint8_t> Whole() { return Build({kStartPiece, kClockPiece, FramePiece(), kEndPiece}); }

std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Offsets in Whole(): the header's 12 bytes, then records of 9 bytes and their payloads: the start and
// the clock 4, the frame 24, the end 4.
constexpr std::size_t kClockAt = 12 + 13;
constexpr std::size_t kFrameAt = kClockAt + 13;
constexpr std::size_t kEndAt = kFrameAt + 33;

TEST(RunLogTest, ADamagedRecordIsRefusedWithWhatIsWrong)
{
    ASSERT_EQ(Whole().size(), kEndAt + 13);
    std::vector<RunRecord> records;
    std::string error;
    ASSERT_TRUE(ParseRunLog(Whole(), records, &error)) << error;
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].payload.size(), 24u);

    const Damage cases[] = {
        {"empty", {}, "not a run record"},
        {"another magic", Changed(Whole(), 0, 'X'), "not a run record"},
        {"another version", Changed(Whole(), 8, 9), "version 9"},
        {"cut in a record's head", Cut(Whole(), kFrameAt + 3), "cut short: the record at byte 38 has no whole head"},
        {"cut in a frame", Cut(Whole(), kFrameAt + 20), "cut short: the record at byte 38 is not whole"},
        {"cut before the end", Cut(Whole(), kEndAt), "cut short: the record has no end"},
        {"a frame's byte changed", Changed(Whole(), kFrameAt + 5 + 21, 0x35), "byte 38 is damaged"},
        {"a frame's check sum changed", Changed(Whole(), kFrameAt + 5 + 24, 0), "byte 38 is damaged"},
        {"a length past the file", Changed(Whole(), kFrameAt + 1, 0x10), "byte 38 is not whole"},
        {"a length past any record", Changed(Whole(), kFrameAt + 3, 0x80), "byte 38 has a bad length"},
        {"an unknown kind", Changed(Whole(), kFrameAt + 4, 0x7F), "unknown kind (127)"},
        {"a clock of three bytes", Build({kStartPiece, {kClock, {1, 2, 3}}, kEndPiece}), "wrong size (3 bytes)"},
        {"a frame without its message", Build({kStartPiece, {kSent, {1, 2}}, kEndPiece}), "wrong size (2 bytes)"},
        {"no start", Build({kClockPiece, kEndPiece}), "does not begin with the start"},
        {"a second start", Build({kStartPiece, kStartPiece, kEndPiece}), "a second start"},
        {"a record after the end", Build({kStartPiece, kEndPiece, kClockPiece}), "follows the end"},
        {"start fields cut", Build({{kStart, {1, 0, 0, 0, 9, 0, 0, 0}}, kEndPiece}), "start record's fields"},
    };
    for (const Damage& c : cases) {
        error.clear();
        EXPECT_FALSE(ParseRunLog(c.bytes, records, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(records.empty()) << c.name;
    }
}

// Only a regular file is read, opened once without following a link or waiting on a fifo, and never
// more of it than a record file may hold: whatever stands at the name, the replay is refused at once
// with its reason, before anything runs.
TEST(RunLogTest, AReplayOfWhatIsNoWholeRecordFileIsRefusedBeforeItRuns)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "whole.rec", Whole());
    testsupport::WriteFile(dir / "cut.rec", Cut(Whole(), kFrameAt + 20));
    std::filesystem::create_directory(dir / "folder.rec");
    ASSERT_EQ(::mkfifo((dir / "fifo.rec").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "whole.rec", dir / "link.rec");
    std::filesystem::create_symlink(dir / "loop.rec", dir / "loop.rec");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.rec");
    {
        // Larger than any record file may be, and so never read (sparse: it takes no room).
        std::filesystem::copy_file(dir / "whole.rec", dir / "large.rec");
        std::filesystem::resize_file(dir / "large.rec", kMaxRunLogBytes + 1);
    }
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {(dir / "missing.rec").string(), "the file is missing"},
        {(dir / "folder.rec").string(), "the file is not a regular file (a folder)"},
        {(dir / "fifo.rec").string(), "the file is not a regular file (a fifo)"},
        {"/dev/zero", "the file is not a regular file (a character device)"},
        {(dir / "zero.rec").string(), "the file is a link, which is not followed"},
        {(dir / "link.rec").string(), "the file is a link, which is not followed"},
        {(dir / "loop.rec").string(), "the file is a link, which is not followed"},
        {(dir / "large.rec").string(), "the file is too large (more than 268435456 bytes)"},
        {(dir / "cut.rec").string(), "the file is cut short: the record at byte 38 is not whole"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RunLog::Replay(c.path, &error)) << c.path;
        EXPECT_EQ(error, c.path + ": " + c.error);
    }
    std::string error;
    // A file the user may not read (the superuser may read any).
    if (::geteuid() != 0) {
        testsupport::WriteFile(dir / "unreadable.rec", Whole());
        std::filesystem::permissions(dir / "unreadable.rec", std::filesystem::perms::none);
        EXPECT_FALSE(RunLog::Replay((dir / "unreadable.rec").string(), &error));
        EXPECT_NE(error.find("unreadable.rec: the file cannot be opened (Permission denied)"), std::string::npos) << error;
    }
    const auto whole = RunLog::Replay((dir / "whole.rec").string(), &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_TRUE(whole->NextIs(RunRecordKind::Clock));
}

// A record file read record by record gives what the whole-file reader gives, and is refused for the
// same damage with the same reason.
TEST(RunLogTest, TheFileReaderAndTheBytesReaderAgree)
{
    testsupport::TempDir dir;
    const std::vector<std::vector<std::uint8_t>> files = {
        Whole(), Cut(Whole(), kFrameAt + 3), Changed(Whole(), kFrameAt + 3, 0x80), Changed(Whole(), kFrameAt + 4, 0x7F),
        Build({kStartPiece, kEndPiece, kClockPiece}), Cut(Whole(), 5),
    };
    for (const auto& bytes : files) {
        std::vector<RunRecord> records;
        std::string parsed;
        const bool whole = ParseRunLog(bytes, records, &parsed);
        testsupport::WriteFile(dir / "run.rec", bytes);
        std::string read;
        const auto log = RunLog::Replay((dir / "run.rec").string(), &read);
        EXPECT_EQ(log != nullptr, whole) << parsed;
        if (!whole) {
            EXPECT_EQ(read, (dir / "run.rec").string() + ": " + parsed);
        }
    }
}

// Replayed input is bounded as live input is: a wheel turn of any count of notches (a record may say
// INT_MIN) gives one message whose 16-bit delta holds the longest turn it can, in the same direction.
TEST(RunLogTest, AReplayedWheelTurnIsBoundedAsALiveOne)
{
    testsupport::TempDir dir;
    constexpr std::uint8_t kInput = 3, kPumpEnd = 7;
    constexpr int kMost = 273;   // notches of 120 that a 16-bit delta holds
    const struct {
        std::int32_t notches;
        int delta;
    } cases[] = {
        {std::numeric_limits<std::int32_t>::min(), -kMost * 120},
        {-274, -kMost * 120},
        {-kMost, -kMost * 120},
        {-1, -120},
        {2, 240},
        {kMost, kMost * 120},
        {274, kMost * 120},
        {std::numeric_limits<std::int32_t>::max(), kMost * 120},
    };
    for (const auto& c : cases) {
        Piece wheel{kInput, {static_cast<std::uint8_t>(RunInput::MouseWheel)}};
        for (const std::int32_t a : {c.notches, 0, 0, 0, 0}) PutU32(wheel.payload, static_cast<std::uint32_t>(a));
        testsupport::WriteFile(dir / "wheel.rec", Build({kStartPiece, wheel, {kPumpEnd, {}}, kEndPiece}));
        std::string error;
        auto log = RunLog::Replay((dir / "wheel.rec").string(), &error);
        ASSERT_TRUE(log) << error;
        HeadlessWindow window(WindowOptions{});
        SetActiveRunLog(log.get());
        window.PumpEvents();   // the record's input
        SetActiveRunLog(nullptr);
        std::vector<Message> wheels;
        Message m;
        while (window.Queue().Peek(m, true))
            if (m.message == WM_MOUSEWHEEL) wheels.push_back(m);
        ASSERT_EQ(wheels.size(), 1u) << c.notches;
        EXPECT_EQ(WheelDelta(wheels[0].wParam), c.delta) << c.notches;
        SetActiveRunLog(log.get());
        EXPECT_EQ(log->Finish(0), 0);
        SetActiveRunLog(nullptr);
    }
}

// A replayed send result is bounded as a live one is: never more bytes than were asked for, however
// many the record says (a caller adds it to what it sent).
TEST(RunLogTest, AReplayedSendResultIsNoMoreThanWasAsked)
{
    testsupport::TempDir dir;
    constexpr std::uint8_t kValue = 10;
    const auto value = [](RunValue tag, std::int64_t v) {
        Piece p{kValue, {static_cast<std::uint8_t>(tag)}};
        for (int i = 0; i < 8; ++i) p.payload.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
        return p;
    };
    testsupport::WriteFile(dir / "send.rec",
                           Build({kStartPiece, value(RunValue::Connect, 1),
                                  value(RunValue::SendResult, std::numeric_limits<std::int64_t>::max()),
                                  value(RunValue::SendResult, 7), value(RunValue::SendResult, std::numeric_limits<std::int64_t>::min()),
                                  kEndPiece}));
    std::string error;
    auto log = RunLog::Replay((dir / "send.rec").string(), &error);
    ASSERT_TRUE(log) << error;
    SetActiveRunLog(log.get());
    TcpSocket socket;
    const char bytes[10] = {};
    ASSERT_TRUE(socket.Connect(0x7F000001, 1, 1000));
    EXPECT_EQ(socket.Send(bytes, 10), 10);
    EXPECT_EQ(socket.Send(bytes, 10), 7);
    EXPECT_EQ(socket.Send(bytes, 10), TcpSocket::kClosedHere);
    SetActiveRunLog(nullptr);
    EXPECT_EQ(log->Finish(0), 0);
}

}  // namespace
