// The scripted driver and the message loop that runs it, on a headless window with the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/backends/headless_window.h"
#include "platform/clock.h"
#include "platform/display_backend.h"
#include "platform/event_lines.h"
#include "platform/main_loop.h"
#include "platform/png_file.h"
#include "platform/script_driver.h"
#include "platform/tcp_socket.h"
#include "tests/support/test_support.h"

namespace {

using namespace platform;

// A room whose state has come, showing `players` players.
RoomView RoomOf(int players)
{
    // With zero players the view is still known, so an empty room stays distinct from one whose
    // state has not come. Names count from one: RoomOf(2) holds "player1" and "player2".
    RoomView view;
    view.known = true;
    for (int i = 0; i < players; ++i) view.players.push_back("player" + std::to_string(i + 1));
    return view;
}

// A script text with the message its parse must give. The message is compared whole, so the
// parser's wording is fixed by these rows, quotes and ranges included.
struct ParseCase {
    const char* text;
    const char* error;   // nullptr: parses
};

// Parsing needs no window and no clock, so these cases run without the fixture used for running
// scripts.
class ScriptParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ScriptParseTest, ErrorsNameTheLine)
{
    ScriptDriver driver;
    std::string error;
    // The text is passed in directly; "s.txt" is only the name that the messages put before the
    // line number.
    const bool ok = driver.Parse(GetParam().text, "s.txt", &error);
    if (!GetParam().error) {
        EXPECT_TRUE(ok) << error;
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, GetParam().error);
        EXPECT_EQ(driver.CommandCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseTest,
    testing::Values(
        ParseCase{"# comment\n\nwait 3\nwait-screen 12\nwait-screen 2 40\nexpect-screen 12\nmove 0 0\n"
                  "click 639 479\nkey enter\nkeydown Shift\nkeyup Shift\ntype hello world\nsnapshot a.png\nquit\n",
                  nullptr},
        ParseCase{"wait 3\r\nquit\r\n", nullptr},
        ParseCase{"wait 1\njump 3\n", "s.txt:2: unknown command \"jump\""},
        ParseCase{"wait\n", "s.txt:1: wait: the tick count is missing"},
        ParseCase{"wait -1\n", "s.txt:1: wait: the tick count must be a number from 0 to 100000000, not \"-1\""},
        ParseCase{"wait 3x\n", "s.txt:1: wait: the tick count must be a number from 0 to 100000000, not \"3x\""},
        ParseCase{"\n\nclick 640 10\n", "s.txt:3: click: x must be a number from 0 to 639, not \"640\""},
        ParseCase{"move 10\n", "s.txt:1: move: y is missing"},
        ParseCase{"key Hyper\n", "s.txt:1: key: no key is called \"Hyper\""},
        ParseCase{"keydown\n", "s.txt:1: keydown: the key name is missing"},
        ParseCase{"type\n", "s.txt:1: type: the text is missing"},
        ParseCase{"snapshot\n", "s.txt:1: snapshot: the file name is missing"},
        ParseCase{"quit now\n", "s.txt:1: quit: unexpected \"now\""},
        ParseCase{"expect-screen 3 4\n", "s.txt:1: expect-screen: unexpected \"4\""},
        ParseCase{"wait-turn\nwait-turn 30\n", nullptr},
        ParseCase{"wait-turn soon\n", "s.txt:1: wait-turn: the tick count must be a number from 0 to 100000000, not \"soon\""},
        ParseCase{"wait-turn 3 4\n", "s.txt:1: wait-turn: unexpected \"4\""},
        ParseCase{"skip-unless-screen 6 4\n", nullptr},
        ParseCase{"skip-unless-screen 6\n", "s.txt:1: skip-unless-screen: the command count is missing"},
        ParseCase{"wait-room 4\nwait-room 2 100\nclick-until-screen 40 462 9\nclick-until-screen 0 0 5 30\n", nullptr},
        ParseCase{"wait-room 0\n", "s.txt:1: wait-room: the player count must be a number from 1 to 8, not \"0\""},
        ParseCase{"wait-room\n", "s.txt:1: wait-room: the player count is missing"},
        ParseCase{"click-until-screen 40 462\n", "s.txt:1: click-until-screen: the screen id is missing"},
        ParseCase{"click-until-screen 40 480 9\n", "s.txt:1: click-until-screen: y must be a number from 0 to 479, not \"480\""},
        ParseCase{"wait-recv 5301\nwait-recv 00ff 20\n", nullptr},
        ParseCase{"wait-recv\n", "s.txt:1: wait-recv: the message id must be four hexadecimal digits, not \"\""},
        ParseCase{"wait-recv 12345\n", "s.txt:1: wait-recv: the message id must be four hexadecimal digits, not \"12345\""},
        ParseCase{"wait-recv 53g1\n", "s.txt:1: wait-recv: the message id must be four hexadecimal digits, not \"53g1\""},
        ParseCase{"aim nearest 40 12345\naim drawn 0 4294967295 200\naim 7 1000 0\naim weakest 9 3\n", nullptr},
        ParseCase{"aim 8 0 1\n", "s.txt:1: aim: the target must be \"nearest\", \"weakest\", \"drawn\" or a slot from 0 to 7, not \"8\""},
        ParseCase{"aim nearest 1001 1\n", "s.txt:1: aim: the error must be a number from 0 to 1000, not \"1001\""},
        ParseCase{"aim nearest 5\n", "s.txt:1: aim: the seed must be a number from 0 to 4294967295, not \"\""},
        ParseCase{"aim nearest 5 4294967296\n", "s.txt:1: aim: the seed must be a number from 0 to 4294967295, not \"4294967296\""},
        ParseCase{"aim nearest 5 1 20 x\n", "s.txt:1: aim: unexpected \"x\""},
        ParseCase{"goto later\nlabel top\nwait 1\nlabel later\ngoto top\n", nullptr},
        ParseCase{"label\n", "s.txt:1: label: the label name is missing"},
        ParseCase{"wait 1\ngoto\n", "s.txt:2: goto: the label name is missing"},
        ParseCase{"label a\nwait 1\nlabel a\n", "s.txt:3: label: \"a\" is already a label"},
        ParseCase{"label a\ngoto b\n", "s.txt:2: goto: no label is called \"b\""},
        ParseCase{"label a b\n", "s.txt:1: label: unexpected \"b\""},
        ParseCase{"label a\nif-screen 5 a\nif-room-only player2 player3 a\nif-master a\nif-ready b\nlabel b\n", nullptr},
        ParseCase{"label a\nif-screen 5\n", "s.txt:2: if-screen: the label name is missing"},
        ParseCase{"label a\nif-screen a\n", "s.txt:2: if-screen: the screen id must be a number from 0 to 1000000, not \"a\""},
        ParseCase{"label a\nif-room-only a\n", "s.txt:2: if-room-only: the players are missing"},
        ParseCase{"label a\nif-master x a\n", "s.txt:2: if-master: unexpected \"x\""},
        ParseCase{"if-ready nowhere\n", "s.txt:1: if-ready: no label is called \"nowhere\""}));

// The tests share this pattern: SetUp fixes clock, screen and procedure, a test may add probes,
// onStep or its own procedure, and Run then parses the script and drives the loop to its end. The
// results are read from the driver, the step counter and the handled messages. A procedure put in
// by a test must post the quit on WM_DESTROY itself, since it replaces the one set here.
class ScriptRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each run starts at 1000, so elapsed times are exact and a test may reckon with the
        // absolute start, as the one that destroys the window in a tick does.
        UseVirtualClock(1000);
        // The reported screen lives outside the fixture, so it would carry over from the test
        // before. Failure texts such as "the screen is 0" rely on this reset.
        ReportEvent(EventKind::Screen, 0);
        // The log is filled in the order of handling. The 0 posted here becomes the return value
        // of RunMessageLoop, and so of Run.
        window.Queue().SetProcedure([this](const Message& m) -> LRESULT {
            handled.push_back(m);
            if (m.message == WM_DESTROY) window.Queue().PostQuit(0);
            return DefWindowProc(window, m);
        });
    }
    // The clock is shared by the whole test program, so tests without this fixture must get the
    // real one back.
    void TearDown() override { UseRealClock(); }

    // Runs the loop with a tick that counts game steps (one per 50 ms of the clock) and presents a frame
    // filled with the step number.
    int Run(const std::string& script, std::string* error = nullptr)
    {
        // A script that does not parse gives -1 before the loop starts, so a test expecting 0
        // notices a mistake in its own script. The message goes to `error` only when the caller
        // passed one.
        std::string parseError;
        if (!driver.Parse(script, "s.txt", &parseError)) {
            if (error) *error = parseError;
            return -1;
        }
        DisplayBackend* display = window.Display();
        display->CreateSurfaces(kFrameWidth, kFrameHeight, true);
        // Starting from the present time puts step 1 one full tick after the start, so the step
        // counter equals the number of ticks passed.
        std::uint32_t last = Milliseconds();
        const MainLoopHooks hooks{[&] {
                                      // The hook may be called more than once in a tick and does
                                      // nothing until a whole tick has gone by. The difference is
                                      // unsigned, so it stays right if the clock wraps.
                                      if (Milliseconds() - last < kTickMilliseconds) return;
                                      // Adding a tick, and not taking over the present time, keeps
                                      // a late call from shifting the steps that follow.
                                      last += kTickMilliseconds;
                                      ++steps;
                                      // Called before the frame is drawn, so a screen reported at
                                      // step 45 is already set when frame 45 is presented. The
                                      // snapshot tests depend on this order.
                                      if (onStep) onStep(steps);
                                      SurfaceLock lock;
                                      if (display->Lock(lock) != SurfaceResult::Ok) return;
                                      // Both bytes of each 16-bit pixel get the low byte of the
                                      // step, so a snapshot tells which step it shows. The values
                                      // repeat after 255, far above the steps the snapshot tests
                                      // reach.
                                      std::memset(lock.pixels, steps & 0xFF, static_cast<std::size_t>(lock.pitch) * kFrameHeight);
                                      display->Unlock();
                                      display->Present();
                                  },
                                  {}};
        // The driver takes its turns inside the loop, and the end of the script destroys the
        // window, which ends the loop through the procedure's quit.
        return RunMessageLoop(window, hooks, &driver);
    }

    // Gives copies in the order of handling, so tests can look at single messages by index.
    std::vector<Message> HandledOf(std::uint32_t message) const
    {
        std::vector<Message> out;
        for (const auto& m : handled)
            if (m.message == message) out.push_back(m);
        return out;
    }

    // Rows get no extra bytes at their end, so pitch times height covers just the pixels. It is
    // static because it is called while the window member is being built, before the later members
    // exist.
    static HeadlessOptions Unpadded()
    {
        HeadlessOptions options;
        options.display.pitchPadding = 0;
        return options;
    }

    HeadlessWindow window{WindowOptions{}, Unpadded()};
    ScriptDriver driver;
    std::vector<Message> handled;
    // Counted by Run's hook. Probes and procedures read it to tell when something happened, so it
    // serves as the tests' time in ticks.
    int steps = 0;
    // Lets a test make something happen at a given step, such as a new screen. Empty means nothing
    // happens.
    std::function<void(int)> onStep;
};

// The difference is checked for equality: 20 ticks of 50 ms take the clock from 1000 to 2000 and
// no further, so ending the script costs no clock time.
TEST_F(ScriptRunTest, WaitCountsTicksOfTheGameClock)
{
    const std::uint32_t start = Milliseconds();
    EXPECT_EQ(Run("wait 20\n"), 0);
    EXPECT_FALSE(driver.Failed());
    EXPECT_EQ(Milliseconds() - start, 20 * kTickMilliseconds);
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(HandledOf(WM_DESTROY).size(), 1u) << "the end of the script destroys the window";
}

TEST_F(ScriptRunTest, InputReachesTheProcedureBeforeTheNextCommand)
{
    // The step is noted when the key message is handled, not when the command runs. That shows
    // whether the input got through before a later command let time pass.
    int stepsAtKey = -1;
    window.Queue().SetProcedure([&](const Message& m) -> LRESULT {
        handled.push_back(m);
        if (m.message == WM_KEYDOWN) stepsAtKey = steps;
        if (m.message == WM_DESTROY) window.Queue().PostQuit(0);
        return DefWindowProc(window, m);
    });
    // The three bytes after "type" are one Chinese character in UTF-8. It reaches the window as
    // its two GB2312 bytes, 0xD6 and 0xD0, each in a WM_CHAR of its own. With the space and the x,
    // and the 'a' that the key A gives, that makes five.
    EXPECT_EQ(Run("wait 2\nclick 100 200\nkey A\ntype \xe4\xb8\xad x\nwait 1\nquit\n"), 0);
    EXPECT_EQ(stepsAtKey, 2);
    const auto down = HandledOf(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(MouseX(down[0].lParam), 100);
    EXPECT_EQ(MouseY(down[0].lParam), 200);
    EXPECT_EQ(HandledOf(WM_LBUTTONUP).size(), 1u);
    ASSERT_EQ(HandledOf(WM_KEYUP).size(), 1u);
    const auto chars = HandledOf(WM_CHAR);
    ASSERT_EQ(chars.size(), 5u);
    // Key A without Shift gives the small letter, though the key's own code is that of the
    // capital.
    EXPECT_EQ(chars[0].wParam, WPARAM{'a'});
    EXPECT_EQ(chars[1].wParam, WPARAM{0xD6});
    EXPECT_EQ(chars[2].wParam, WPARAM{0xD0});
    EXPECT_EQ(chars[3].wParam, WPARAM{' '});
    EXPECT_EQ(chars[4].wParam, WPARAM{'x'});
    // Two steps of the first wait and one of the second: clicks, keys and typing take no ticks.
    EXPECT_EQ(steps, 3);
}

TEST_F(ScriptRunTest, WaitScreenFollowsReportedScreens)
{
    // The screen changes inside step 7, and the wait ends in that same step instead of using up
    // its 50 ticks. The expect-screen after it runs without another step.
    onStep = [](int step) {
        if (step == 7) ReportEvent(EventKind::Screen, 12);
    };
    EXPECT_EQ(Run("wait-screen 12 50\nexpect-screen 12\n"), 0);
    EXPECT_FALSE(driver.Failed()) << driver.Error();
    EXPECT_EQ(steps, 7);
}

// Each wait-recv takes one received frame of its id: two frames let two waits through, not a third.
TEST_F(ScriptRunTest, WaitRecvTakesOneFrameEach)
{
    constexpr std::uint16_t kId = 0x7A01;   // an id no other test reports
    // The first wait ends at step 3 and the second at step 9. The third starts there, finds no
    // frame left and fails 4 ticks later, at step 13.
    onStep = [](int step) {
        if (step == 3 || step == 9) ReportEvent(EventKind::Recv, kId);
    };
    testing::internal::CaptureStderr();
    // The case of the hexadecimal digits does not matter in the script; the failure text writes
    // them in capitals.
    EXPECT_EQ(Run("wait-recv 7a01 50\nwait-recv 7A01 50\nwait-recv 7A01 4\n"), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(driver.Failed());
    EXPECT_EQ(driver.Error(), "script s.txt:3: no frame 7A01 within 4 ticks");
    EXPECT_EQ(steps, 13);
    // The count covers the whole test program and has no reset here, which is why the id must be
    // reported by no other test.
    EXPECT_EQ(ReceivedCount(kId), 2u);
}

TEST_F(ScriptRunTest, FailuresNameTheLineAndEndTheRun)
{
    // A failure is also written to stderr. The capture keeps it out of the test output and lets
    // the test check that the same text is there.
    testing::internal::CaptureStderr();
    // Run gives 0 even for a failed script, because the exit code comes from the window procedure.
    // Only Failed and Error tell how the script went.
    EXPECT_EQ(Run("wait 1\nwait-screen 4 10\nquit\n"), 0);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(driver.Failed());
    EXPECT_EQ(driver.Error(), "script s.txt:2: screen 4 did not come within 10 ticks (the screen is 0)");
    EXPECT_NE(stderrText.find(driver.Error()), std::string::npos);
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(HandledOf(WM_DESTROY).size(), 1u);
}

TEST_F(ScriptRunTest, ExpectScreenFailsAtOnce)
{
    testing::internal::CaptureStderr();
    Run("expect-screen 3\nwait 100\n");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(driver.Failed());
    EXPECT_EQ(driver.Error(), "script s.txt:1: expected screen 3, the screen is 0");
    // The script fails without waiting. One step is allowed for, since the loop may tick once
    // before the window is gone, but the wait of 100 must not have begun.
    EXPECT_LE(steps, 1);
}

// wait-turn asks the program's probe each step: it ends on the own turn and on a left battle, and
// names the screen when the turn does not come.
struct WaitTurnCase {
    int step;             // from this step on the probe answers `answer`
    ScriptTurn answer;
    bool failed;
    int steps;            // steps run (the script's one further tick included when it did not fail)
};

// ScriptRunTest is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WaitTurnTest : public ScriptRunTest, public testing::WithParamInterface<WaitTurnCase> {};

TEST_P(WaitTurnTest, EndsOnTheOwnTurnOrALeftBattle)
{
    const WaitTurnCase c = GetParam();
    ReportEvent(EventKind::Screen, 6);
    // The probe has no state of its own: it compares the step counter with the case's step, and so
    // turns from Waiting to the answer once and stays there.
    driver.SetTurnProbe([&] { return steps >= c.step ? c.answer : ScriptTurn::Waiting; });
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("wait-turn 20\nwait 1\n"), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(driver.Failed(), c.failed);
    EXPECT_EQ(steps, c.steps);
    if (c.failed) {
        EXPECT_EQ(driver.Error(), "script s.txt:1: the own turn did not come within 20 ticks (the screen is 6)");
    }
}

// An own turn at step 5 and a left battle at step 8 both count as success, and the further "wait
// 1" makes 6 and 9 steps. An answer due at step 100 lies past the limit, so that wait fails at
// step 20.
INSTANTIATE_TEST_SUITE_P(Cases, WaitTurnTest,
                         testing::Values(WaitTurnCase{5, ScriptTurn::OwnTurn, false, 6},
                                         WaitTurnCase{8, ScriptTurn::Left, false, 9},
                                         WaitTurnCase{100, ScriptTurn::OwnTurn, true, 20}));

// skip-unless-screen skips the given number of commands off its screen (and no further than the
// script's end), and none on it.
struct SkipCase {
    int screen;
    const char* script;
    std::size_t keys;   // key presses that reach the window
};

class SkipUnlessScreenTest : public ScriptRunTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(SkipUnlessScreenTest, SkipsTheTurnsKeysOffItsScreen)
{
    const SkipCase c = GetParam();
    ReportEvent(EventKind::Screen, c.screen);
    EXPECT_EQ(Run(c.script), 0);
    EXPECT_FALSE(driver.Failed());
    EXPECT_EQ(HandledOf(WM_KEYDOWN).size(), c.keys);
}

// On screen 6 all three keys are pressed. On screen 5 Left and Up are skipped and Down remains.
// Skipping 9 commands where 2 are left ends the script as a success, with no key pressed.
INSTANTIATE_TEST_SUITE_P(Cases, SkipUnlessScreenTest,
                         testing::Values(SkipCase{6, "skip-unless-screen 6 2\nkey Left\nkey Up\nkey Down\n", 3},
                                         SkipCase{5, "skip-unless-screen 6 2\nkey Left\nkey Up\nkey Down\n", 1},
                                         SkipCase{5, "skip-unless-screen 6 9\nkey Left\nkey Up\n", 0}));

// goto goes on at its label, a loop here left by skip-unless-screen once the screen changes; each jump
// gives the loop an idle step, so a loop without waits lets the clock and the screen move.
TEST_F(ScriptRunTest, GotoLoopsUntilTheScreenChanges)
{
    ReportEvent(EventKind::Screen, 5);
    onStep = [](int step) {
        if (step == 4) ReportEvent(EventKind::Screen, 6);
    };
    // Filled in step with the key messages, so entry i belongs to the i-th key press.
    std::vector<int> stepsAtKeys;
    window.Queue().SetProcedure([&](const Message& m) -> LRESULT {
        if (m.message == WM_KEYDOWN) stepsAtKeys.push_back(steps);
        handled.push_back(m);
        if (m.message == WM_DESTROY) window.Queue().PostQuit(0);
        return DefWindowProc(window, m);
    });
    // The first goto passes over B. While the screen is 5, skip-unless-screen skips nothing and
    // "goto top" runs again, so A is pressed at steps 1, 2 and 3. At step 4 the screen is 6: A is
    // pressed once more, the goto is skipped, and C follows in the same step. The last wait brings
    // the steps to 6.
    EXPECT_EQ(Run("goto top\nkey B\nlabel top\nkey A\nskip-unless-screen 5 1\ngoto top\nkey C\nwait 2\n"), 0);
    EXPECT_FALSE(driver.Failed()) << driver.Error();
    const auto keys = HandledOf(WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 5u) << "A on steps 1 to 4 (every jump waits for the next step), then C; B was jumped over";
    // Leaves out the last key, which is the C pressed after the loop.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        EXPECT_EQ(keys[i].wParam, WPARAM{'A'});
        EXPECT_EQ(stepsAtKeys[i], static_cast<int>(i + 1));
    }
    EXPECT_EQ(keys.back().wParam, WPARAM{'C'});
    EXPECT_EQ(stepsAtKeys.back(), 4);
    EXPECT_EQ(steps, 6);
}

// The conditions jump to their label or go on at the next line: the screen, and what the program's room
// view shows (nothing counts before the room's state has come).
struct ConditionCase {
    // Serves as the test's name and in its failure output, so it must be unique and hold only
    // characters googletest takes in names.
    const char* name;
    const char* condition;   // the command without its label
    int screen;
    // What the room probe returns. The if-screen cases leave it empty, as their condition does not
    // ask for it.
    RoomView view;
    bool jumps;
};

// googletest finds this by argument lookup when it prints a parameter. Without it, the struct
// would be shown as raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class ScriptConditionTest : public ScriptRunTest, public testing::WithParamInterface<ConditionCase> {};

// Each path presses a different key, so the one key that arrives tells which way the script went:
// B after a jump, A without one. The quit keeps the path without a jump from running on into the
// label.
TEST_P(ScriptConditionTest, JumpsOnlyWhenTheConditionHolds)
{
    const ConditionCase& c = GetParam();
    ReportEvent(EventKind::Screen, c.screen);
    int views = 0;
    driver.SetRoomViewProbe([&] {
        ++views;
        return c.view;
    });
    EXPECT_EQ(Run(std::string(c.condition) + " yes\nkey A\nquit\nlabel yes\nkey B\n"), 0);
    EXPECT_FALSE(driver.Failed()) << driver.Error();
    const auto keys = HandledOf(WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].wParam, c.jumps ? WPARAM{'B'} : WPARAM{'A'});
    // A room condition asks the probe once, so it decides on a single view; if-screen does not ask
    // at all.
    EXPECT_EQ(views, std::string_view(c.condition).starts_with("if-screen") ? 0 : 1);
}

// "someone" is not among the players the condition names, which is enough to stop the jump though
// player2 is named.
const RoomView kWithPerson{true, {"player2", "someone"}, false, false};
// The players stand in another order than in the command "if-room-only player2 player3", so the
// case also shows that the order does not matter.
const RoomView kOpponentsOnly{true, {"player3", "player2"}, true, true};
// An empty list holds no player that the command fails to name. Only the missing `known` keeps
// if-room-only from jumping here.
const RoomView kNotYetKnown{false, {}, false, false};

// AMasterNotYetKnown sets both flags of the view but not `known`, and must not jump: the flags
// mean nothing until the room's state has come.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptConditionTest,
    testing::Values(ConditionCase{"TheScreen", "if-screen 4", 4, {}, true},
                    ConditionCase{"AnotherScreen", "if-screen 4", 5, {}, false},
                    ConditionCase{"OnlyThePlayersNamed", "if-room-only player2 player3", 5, kOpponentsOnly, true},
                    ConditionCase{"AnotherPlayerIsThere", "if-room-only player2 player3", 5, kWithPerson, false},
                    ConditionCase{"ARoomNotYetKnown", "if-room-only player2", 5, kNotYetKnown, false},
                    ConditionCase{"TheMaster", "if-master", 5, kOpponentsOnly, true},
                    ConditionCase{"NotTheMaster", "if-master", 5, kWithPerson, false},
                    ConditionCase{"AMasterNotYetKnown", "if-master", 5, RoomView{false, {}, true, true}, false},
                    ConditionCase{"Ready", "if-ready", 5, kOpponentsOnly, true},
                    ConditionCase{"NotReady", "if-ready", 5, kWithPerson, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptRunTest, RoomConditionsFailWithoutARoomView)
{
    testing::internal::CaptureStderr();
    Run("label a\nwait 1\nif-master a\nwait 100\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(driver.Error(), "script s.txt:3: this program has no room to look at");
    EXPECT_EQ(steps, 1);
}

// aim holds what the program's probe names at each step, as key presses and releases, and lets every
// key go when the probe says it is done.
TEST_F(ScriptRunTest, AimPressesAndReleasesTheKeysTheProbeNames)
{
    std::vector<AimRequest> requests;
    std::vector<bool> begins;
    // The probe chooses its keys by step: left before step 2, down before step 4, space before
    // step 7, then done. Each call is recorded, so the request and the `begin` flag can be checked
    // afterwards.
    driver.SetAimProbe([&](const AimRequest& request, bool begin) {
        requests.push_back(request);
        begins.push_back(begin);
        AimKeys keys;
        if (steps < 2) keys.left = true;
        else if (steps < 4) keys.down = true;
        else if (steps < 7) keys.space = true;
        else keys.done = true;
        return keys;
    });
    EXPECT_EQ(Run("aim 3 25 77\nwait 1\n"), 0);
    EXPECT_FALSE(driver.Failed());
    ASSERT_FALSE(requests.empty());
    // The three numbers of "aim 3 25 77" reach the probe in this order: slot 3 as the target, then
    // the error and the seed.
    EXPECT_EQ(requests.front().target, 3);
    EXPECT_EQ(requests.front().error, 25);
    EXPECT_EQ(requests.front().seed, 77u);
    EXPECT_TRUE(begins.front());
    EXPECT_EQ(std::count(begins.begin(), begins.end(), true), 1) << "only the first call begins";
    std::vector<std::pair<std::uint32_t, WPARAM>> keys;
    // Keeps presses and releases in one sequence, as the order between them is what the test is
    // about.
    for (const Message& m : handled)
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) keys.push_back({m.message, m.wParam});
    // The probe names each key on several steps, yet a held key gives one press and no repeats.
    // The old key is let go before the next goes down, and space is released once the probe is
    // done.
    const std::vector<std::pair<std::uint32_t, WPARAM>> expected = {
        {WM_KEYDOWN, VK_LEFT}, {WM_KEYUP, VK_LEFT},   {WM_KEYDOWN, VK_DOWN},
        {WM_KEYUP, VK_DOWN},   {WM_KEYDOWN, VK_SPACE}, {WM_KEYUP, VK_SPACE},
    };
    EXPECT_EQ(keys, expected);
}

TEST_F(ScriptRunTest, AimFailsWithoutAProbe)
{
    testing::internal::CaptureStderr();
    Run("aim nearest 0 1\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(driver.Error(), "script s.txt:1: aim: this program has no battle to aim in");
}

TEST_F(ScriptRunTest, AimLetsGoOfItsKeysWhenTheShotDoesNotCome)
{
    // Holds space for ever and never says done, so only the limit of 12, the command's last
    // number, can end the aim.
    driver.SetAimProbe([](const AimRequest&, bool) { return AimKeys{.space = true}; });
    testing::internal::CaptureStderr();
    Run("aim nearest 0 1 12\nwait 100\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(driver.Error(), "script s.txt:1: the shot was not fired within 12 ticks");
    EXPECT_EQ(steps, 12);
    EXPECT_EQ(HandledOf(WM_KEYDOWN).size(), 1u);
    // The failure must release the key as well; otherwise the window would go on seeing it as
    // held.
    ASSERT_EQ(HandledOf(WM_KEYUP).size(), 1u);
    EXPECT_EQ(HandledOf(WM_KEYUP)[0].wParam, static_cast<WPARAM>(VK_SPACE));
}

// wait-room ends once the probe shows enough players and fails naming what the room shows.
TEST_F(ScriptRunTest, WaitRoomEndsOnceEnoughPlayersAreShown)
{
    // The division is whole: one player from step 4, two from step 8 and three from step 12.
    driver.SetRoomViewProbe([&] { return RoomOf(steps / 4); });
    EXPECT_EQ(Run("wait-room 3 100\nwait 1\n"), 0);
    EXPECT_FALSE(driver.Failed());
    EXPECT_EQ(steps, 13) << "three players at step 12, then the one further tick";
}

TEST_F(ScriptRunTest, WaitRoomFailsNamingThePlayersShown)
{
    ReportEvent(EventKind::Screen, 5);
    // The room stays at two players, so the wait for four runs its full 30 ticks. The failure text
    // gives this count and the screen, to tell a half-filled room from a wrong screen.
    driver.SetRoomViewProbe([] { return RoomOf(2); });
    testing::internal::CaptureStderr();
    Run("wait-room 4 30\nwait 100\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(driver.Error(), "script s.txt:1: 4 players did not come within 30 ticks (the room shows 2, the screen is 5)");
    EXPECT_EQ(steps, 30);
}

// click-until-screen clicks at once and every 10 ticks, and stops clicking when the screen comes.
TEST_F(ScriptRunTest, ClickUntilScreenRepeatsTheClickUntilTheScreenComes)
{
    // Step 35 lies between the click at tick 30 and the one due at tick 40, so a fifth click would
    // mean that the command went on after the screen came.
    onStep = [&](int step) {
        if (step == 35) ReportEvent(EventKind::Screen, 9);
    };
    // The wait runs on to step 55, past ticks 40 and 50, where further clicks would show up.
    EXPECT_EQ(Run("click-until-screen 40 462 9 100\nwait 20\n"), 0);
    EXPECT_FALSE(driver.Failed());
    const auto downs = HandledOf(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 4u) << "at ticks 0, 10, 20 and 30";
    for (const auto& m : downs) {
        EXPECT_EQ(MouseX(m.lParam), 40);
        EXPECT_EQ(MouseY(m.lParam), 462);
    }
    EXPECT_EQ(HandledOf(WM_LBUTTONUP).size(), 4u);
}

TEST_F(ScriptRunTest, ClickUntilScreenFailsWhenTheScreenNeverComes)
{
    ReportEvent(EventKind::Screen, 5);
    testing::internal::CaptureStderr();
    Run("click-until-screen 40 462 9 25\nwait 100\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(driver.Error(), "script s.txt:1: screen 9 did not come within 25 ticks of clicks (the screen is 5)");
    // Clicks at ticks 0, 10 and 20; the limit of 25 comes before the next one.
    EXPECT_EQ(HandledOf(WM_LBUTTONDOWN).size(), 3u);
}

// Every wait lasts its ticks up to the parser's limit, though their milliseconds pass what the clock's
// 32 bits hold (from 85,899,346 ticks on), and the clock itself wraps meanwhile: the driver looks at the
// clock in steps of about eleven days, and nothing ends one tick early or before.
TEST_F(ScriptRunTest, LongWaitsLastTheirTicksWhereTheClockWraps)
{
    const struct {
        const char* command;   // with its tick count at the end
        const char* failure;   // nullptr: the wait passes
    } cases[] = {
        {"wait", nullptr},
        {"wait-screen 9", "screen 9 did not come within"},
        {"wait-recv 7a03", "no frame 7A03 within"},
        {"wait-turn", "the own turn did not come within"},
        {"wait-room 4", "4 players did not come within"},
        {"click-until-screen 40 462 9", "screen 9 did not come within"},
    };
    constexpr std::uint64_t kStride = 1000000000;   // milliseconds between the driver's looks
    // At 50 ms a tick, 85899346 ticks are 4294967300 ms, 4 more than 32 bits can count. A sum cut
    // to 32 bits would end that wait almost at once.
    for (const int ticks : {85899346, kMaxWaitTicks}) {
        for (const auto& c : cases) {
            const std::string script = std::string(c.command) + " " + std::to_string(ticks) + "\nquit\n";
            SCOPED_TRACE(script);
            // Each case gets a fresh driver and calls Step itself, without the loop, so the test
            // alone decides how far the clock moves between two looks.
            ScriptDriver waiting;
            std::string error;
            ASSERT_TRUE(waiting.Parse(script, "s.txt", &error)) << error;
            // Both probes answer, but never with what the wait is for, so only the tick count can
            // end it.
            waiting.SetTurnProbe([] { return ScriptTurn::Waiting; });
            waiting.SetRoomViewProbe([] { return RoomOf(1); });
            // The clock starts 4096 ms before it wraps, so the first stride already passes the
            // wrap.
            UseVirtualClock(0xFFFFF000u);   // the clock wraps during the wait
            ReportEvent(EventKind::Screen, 5);
            testing::internal::CaptureStderr();
            // Counts down to one tick before the end. For 85899346 ticks it starts at 4294967250:
            // four strides of 1000000000, one of 294967250, then 0. The loop is left from inside,
            // after the check at 0, so the driver is also looked at when a single tick is missing.
            for (std::uint64_t left = static_cast<std::uint64_t>(ticks) * kTickMilliseconds - kTickMilliseconds;;) {
                ASSERT_NE(waiting.Step(window), ScriptDriver::Progress::Finished) << left << " ms before the end";
                if (left == 0) break;
                // A stride is well below the clock's full range, so the driver can tell from the
                // 32-bit difference how much time has passed between two looks.
                const std::uint64_t step = std::min(left, kStride);
                AdvanceVirtualClock(static_cast<std::uint32_t>(step));
                left -= step;
            }
            // The missing tick completes the wait. A plain wait then runs on into the quit and the
            // others fail; both report Finished in this same call.
            AdvanceVirtualClock(kTickMilliseconds);
            EXPECT_EQ(waiting.Step(window), ScriptDriver::Progress::Finished);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(waiting.Failed(), c.failure != nullptr) << waiting.Error();
            if (c.failure) {
                // The text must hold the full tick count, which shows that the number was not cut
                // on its way from the parser to the message.
                EXPECT_NE(waiting.Error().find(std::string(c.failure) + " " + std::to_string(ticks) + " ticks"),
                          std::string::npos)
                    << waiting.Error();
            }
        }
    }
}

TEST_F(ScriptRunTest, WaitTurnWithoutAProbeFails)
{
    testing::internal::CaptureStderr();
    Run("wait-turn\nwait 100\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(driver.Error(), "script s.txt:1: wait-turn: this program has no battle to wait in");
    // No limit is given, so a wait without a probe could not end by itself; it must fail at once.
    EXPECT_LE(steps, 1);
}

TEST_F(ScriptRunTest, SnapshotWritesTheLastPresentedFrame)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "shot.png").string();
    // The snapshot runs when the wait ends, after step 5 has presented its frame, so the file
    // shows step 5 and not step 4.
    EXPECT_EQ(Run("wait 5\nsnapshot " + path + "\n"), 0);
    EXPECT_FALSE(driver.Failed()) << driver.Error();
    RgbImage image;
    std::string error;
    ASSERT_TRUE(ReadPng(path, image, &error)) << error;
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    // The frame of step 5: every byte 5, so the 5-6-5 word 0x0505.
    std::uint8_t r, g, b;
    // Both bytes are equal, so the word is the same in either byte order.
    const std::uint8_t word[2] = {5, 5};
    // The expected colour comes from the library's own conversion, so the test does not fix how 5
    // and 6 bits are widened to 8.
    LoadPixel(PixelFormat::Rgb565, word, r, g, b);
    EXPECT_EQ(image.rgb[0], r);
    EXPECT_EQ(image.rgb[1], g);
    EXPECT_EQ(image.rgb[2], b);
}

// snapshot-screens writes one numbered snapshot per screen: 20 ticks after it came, or of the frame last
// presented when the next screen comes sooner.
TEST_F(ScriptRunTest, SnapshotScreensWritesOneSnapshotPerScreen)
{
    testsupport::TempDir dir;
    // Screen 2 is left at step 10, before its 20 ticks are over, so its snapshot holds frame 10.
    // Screen 4 stays long enough and gives frame 10 + 20 = 30. Screen 5 is cut short at step 45
    // and gives frame 45, as that frame is presented before the driver sees the change. Screen 9
    // gives frame 65.
    onStep = [&](int step) {
        if (step == 10) ReportEvent(EventKind::Screen, 4);
        if (step == 40) ReportEvent(EventKind::Screen, 5);
        if (step == 45) ReportEvent(EventKind::Screen, 9);
    };
    // Replaces the screen 0 from SetUp before the script starts, so the numbering begins with
    // screen 2.
    ReportEvent(EventKind::Screen, 2);
    // The test does not make the "shots" folder; the command has to. The final wait ends at step
    // 81, late enough for the snapshot due at step 65.
    EXPECT_EQ(Run("wait 1\nsnapshot-screens " + (dir / "shots").string() + "\nwait 80\n"), 0);
    EXPECT_FALSE(driver.Failed()) << driver.Error();
    // Each name with the step whose frame it holds (every byte of a frame is its step).
    const std::pair<const char*, int> expected[] = {
        {"01-screen-2.png", 10}, {"02-screen-4.png", 30}, {"03-screen-5.png", 45}, {"04-screen-9.png", 65}};
    // Counting the files catches extra snapshots, which looking up the expected names alone would
    // miss.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "shots")) ++files;
    EXPECT_EQ(files, std::size(expected));
    for (const auto& [name, step] : expected) {
        RgbImage image;
        std::string error;
        ASSERT_TRUE(ReadPng((dir / "shots" / name).string(), image, &error)) << name << ": " << error;
        std::uint8_t r, g, b;
        const std::uint8_t word[2] = {static_cast<std::uint8_t>(step), static_cast<std::uint8_t>(step)};
        LoadPixel(PixelFormat::Rgb565, word, r, g, b);
        EXPECT_EQ(image.rgb[0], r) << name;
        EXPECT_EQ(image.rgb[1], g) << name;
        EXPECT_EQ(image.rgb[2], b) << name;
    }
}

TEST_F(ScriptRunTest, SnapshotBeforeAnyFrameFails)
{
    testing::internal::CaptureStderr();
    // With no wait before it, the command runs before the first step has presented anything.
    Run("snapshot never.png\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(driver.Error(), "script s.txt:1: snapshot: no frame has been presented yet");
}

TEST_F(ScriptRunTest, DestroyRequestedInATickTakesEffectAfterIt)
{
    // Set only while the tick hook runs; the procedure copies it on WM_DESTROY to record whether
    // the message came from inside the hook.
    bool insideTick = false;
    bool destroyedInsideTick = false;
    window.Queue().SetProcedure([&](const Message& m) -> LRESULT {
        if (m.message == WM_DESTROY) {
            destroyedInsideTick = insideTick;
            // A code other than 0 shows that the loop returns what was posted, not a fixed value.
            window.Queue().PostQuit(7);
        }
        return DefWindowProc(window, m);
    });
    const MainLoopHooks hooks{[&] {
                                  insideTick = true;
                                  // SetUp starts the clock at 1000, so this asks for the
                                  // destruction from the third tick on. The hook then goes on to
                                  // clear its flag, which shows whether the procedure was called
                                  // from within Destroy.
                                  if (Milliseconds() >= 1000 + 3 * kTickMilliseconds) window.Destroy();
                                  insideTick = false;
                              },
                              {}};
    // Without a driver the loop runs just the hook and the messages, until the quit.
    EXPECT_EQ(RunMessageLoop(window, hooks, nullptr), 7);
    EXPECT_FALSE(destroyedInsideTick);
    EXPECT_TRUE(window.IsDestroyed());
}

// A peer that never stops sending keeps the loop from ever idling; the virtual clock still moves, so a
// scripted wait ends while the stream goes on.
TEST_F(ScriptRunTest, WaitEndsUnderASteadyStreamOfFrames)
{
    // Bounds the stream, so that a wait which can only end when the frames stop leads to a failed
    // check and not to a test that hangs.
    constexpr int kStreamLimit = 200000;
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        while (!stop && sent < kStreamLimit) {
            window.Queue().Send(WM_COMSIK, 0, 0, &stop);
            ++sent;
        }
    });
    const std::uint32_t start = Milliseconds();
    EXPECT_EQ(Run("wait 200\n"), 0);
    // The flag is set before the senders are woken, so a sender blocked in Send finds it set and
    // returns; otherwise the join could wait for ever on a loop that no longer runs.
    stop = true;
    window.Queue().WakeSenders();
    sender.join();
    EXPECT_FALSE(driver.Failed());
    // A lower bound only, as the test leaves open how far the clock has moved on while messages
    // kept coming.
    EXPECT_GE(Milliseconds() - start, 200 * kTickMilliseconds);
    EXPECT_LT(sent, kStreamLimit) << "the wait ended only once the stream had stopped";
}

// The peer is another process, which a busy machine may keep waiting: the clock does not run on while
// the loop waits for the answer to a send, so a late answer still comes in the tick of its request.
TEST_F(ScriptRunTest, ASlowAnswerToASendComesInTheTickOfTheSend)
{
    TcpListener listener;
    // Port 0 lets the system choose a free port, which Port then gives to the client. Tests
    // running side by side do not clash.
    ASSERT_TRUE(listener.Listen(0));
    TcpSocket client, server;
    ASSERT_TRUE(client.Connect(ParseDottedAddress("127.0.0.1"), static_cast<std::uint16_t>(listener.Port()), 60000));
    ASSERT_TRUE(listener.Accept(server, 60000));
    std::atomic<std::uint32_t> answeredAt{0};
    // Notes the clock when the answer is handled by the loop, which is the moment the game would
    // see it.
    window.Queue().SetProcedure([&](const Message& m) -> LRESULT {
        if (m.message == WM_COMSIK) answeredAt = Milliseconds();
        if (m.message == WM_DESTROY) window.Queue().PostQuit(0);
        return DefWindowProc(window, m);
    });
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        char byte = 0;
        if (!server.WaitReadable(60000) || server.Receive(&byte, 1) != 1) return;
        // A sleep in real time, twice the length of a tick. If the virtual clock ran on while the
        // loop was idle, the answer would land in a later tick.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window.Queue().Send(WM_COMSIK, 0, 0, &stop);
    });
    std::uint32_t sentAt = 0;
    // Sends one byte at step 2, when the clock reads 1100. The peer waits for this byte before it
    // answers.
    onStep = [&](int step) {
        if (step != 2) return;
        sentAt = Milliseconds();
        const char byte = '?';
        client.Send(&byte, 1);
    };
    EXPECT_EQ(Run("wait 20\n"), 0);
    stop = true;
    window.Queue().WakeSenders();
    peer.join();
    // Equality holds only if the clock stood still from the send to the answer. An answer that
    // never came fails too, since answeredAt would still be 0.
    EXPECT_EQ(answeredAt, sentAt) << "the answer came " << (answeredAt - sentAt) << " ms of the clock after the send";
}

TEST(MainLoopTest, MessagesFromOtherThreadsAreHandledBetweenTicks)
{
    // This test stands outside the fixture, so it runs on the real clock and sets up its own
    // procedure.
    HeadlessWindow window{WindowOptions{}};
    std::atomic<int> comsik{0};
    window.Queue().SetProcedure([&](const Message& m) -> LRESULT {
        if (m.message == WM_COMSIK) ++comsik;
        // The sender posts this after its three sends, so it closes the window only once they are
        // through.
        if (m.message == WM_USER) window.Destroy();
        if (m.message == WM_DESTROY) window.Queue().PostQuit(0);
        return 0;
    });
    std::thread sender([&] {
        // Each send waits for the loop to handle its message, so the thread must run beside the
        // loop and can be joined only after it.
        for (int i = 0; i < 3; ++i) window.Queue().Send(WM_COMSIK, static_cast<WPARAM>(i), 0);
        window.Queue().Post(WM_USER);
    });
    // The tick hook does nothing and there is no driver, so the messages alone carry the loop to
    // its end.
    EXPECT_EQ(RunMessageLoop(window, MainLoopHooks{[] {}, {}}, nullptr), 0);
    sender.join();
    EXPECT_EQ(comsik, 3);
}

}  // namespace
