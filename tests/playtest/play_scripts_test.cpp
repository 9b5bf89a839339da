// The clients' scripts of a playtest: one room that client 1 makes and starts and the others join on
// alternating teams; turn blocks drawn from the seed; the password typed once and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/backends/headless_window.h"
#include "platform/clock.h"
#include "platform/event_lines.h"
#include "platform/main_loop.h"
#include "platform/script_driver.h"
#include "tests/support/test_support.h"
#include "tools/playtest/play_scripts.h"

namespace {

using testsupport::Lines;

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(PlayScripts, EveryScriptParsesAndPlaysItsPart)
{
    const PlayPlan plan{4, "halcyra", 77, 10};
    for (int client = 1; client <= 4; ++client) {
        const std::string script = PlayScript(plan, client, "/tmp/shots");
        platform::ScriptDriver driver;
        std::string error;
        ASSERT_TRUE(driver.Parse(script, "s", &error)) << error;
        EXPECT_EQ(Count(script, "wait-turn "), 14u) << "the limit's turns and a margin for turns of events";
        EXPECT_EQ(Count(script, "type player" + std::to_string(client) + "\n"), 1u);
        EXPECT_EQ(Count(script, "snapshot-screens /tmp/shots/client" + std::to_string(client) + "\n"), 1u);
        // The team button of team 0 or 1 (x 25 or 62).
        EXPECT_EQ(Count(script, "click " + std::to_string(25 + 37 * PlayTeam(client, 4)) + " 335\n"), 1u) << client;
        const bool master = client == 1;
        EXPECT_EQ(Count(script, "key C\n"), master ? 1u : 0u) << "only the first makes the room";
        EXPECT_EQ(Count(script, "wait-room 4 "), master ? 1u : 0u) << "and starts once all four are in";
        EXPECT_EQ(Count(script, "click-until-screen 40 462 9 "), master ? 1u : 0u);
        EXPECT_EQ(Count(script, "click-until-screen 30 90 5 "), master ? 0u : 1u) << "the others join the first room";
        EXPECT_EQ(Lines(script).back(), "quit");
    }
    // Two against two; three clients on three teams (a room starts only on teams of equal size).
    for (const auto& [clients, teams] : {std::pair{2, std::vector<int>{0, 1}}, std::pair{3, std::vector<int>{0, 1, 2}},
                                         std::pair{4, std::vector<int>{0, 1, 0, 1}}}) {
        std::vector<int> got;
        for (int client = 1; client <= clients; ++client) got.push_back(PlayTeam(client, clients));
        EXPECT_EQ(got, teams) << clients;
    }
}

TEST(PlayScripts, EveryTurnWalksFirstThenAimsWithThePlansErrorAndASeedOfItsOwn)
{
    for (const int error : {0, 60}) {
        PlayPlan plan{2, "quorvane2", 5, 6};
        plan.aimError = error;
        const auto lines = Lines(PlayScript(plan, 2));
        std::vector<std::string> seeds;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].starts_with("# turn block ")) continue;
            // wait-turn, the skip over the turn, then the walk: down, a wait, up.
            ASSERT_LT(i + 5, lines.size());
            EXPECT_TRUE(lines[i + 3].starts_with("keydown Left") || lines[i + 3].starts_with("keydown Right")) << lines[i + 3];
            std::size_t aim = i + 6;
            if (lines[aim].starts_with("key F")) aim += 2;   // an item, then a short wait
            const std::string prefix = "aim weakest " + std::to_string(error) + " ";
            ASSERT_TRUE(lines[aim].starts_with(prefix)) << lines[aim];
            seeds.push_back(lines[aim].substr(prefix.size()));
        }
        ASSERT_EQ(seeds.size(), 10u);
        std::sort(seeds.begin(), seeds.end());
        EXPECT_EQ(std::unique(seeds.begin(), seeds.end()), seeds.end()) << "every shot draws its own miss";
        const std::string script = PlayScript(plan, 2);
        EXPECT_EQ(Count(script, "keydown Space"), 0u) << "the aim holds Space itself";
        EXPECT_EQ(Count(script, "keydown Up"), 0u);
        EXPECT_EQ(Count(script, "keydown Down"), 0u);
    }
}

// The item keys of each turn block: at most one a block (one item a turn), in most blocks; the first four
// use each slot once (a used item leaves its slot), in an order drawn from the seed.
TEST(PlayScripts, EachItemSlotIsUsedOnceBeforeAnyAgainOneItemATurn)
{
    std::set<std::vector<std::string>> orders;
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        for (int client = 1; client <= 3; ++client) {
            const PlayPlan plan{3, "quorvane2", seed, 30};
            std::vector<std::string> keys;
            int blocks = 0;
            int blocksWithItems = 0;
            const auto lines = Lines(PlayScript(plan, client));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (!lines[i].starts_with("# turn block ")) continue;
                ++blocks;
                int inBlock = 0;
                for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with("# turn block "); ++j) {
                    if (!lines[j].starts_with("key F")) continue;
                    ++inBlock;
                    keys.push_back(lines[j].substr(4));
                }
                EXPECT_LE(inBlock, 1) << "seed " << seed << " client " << client << " block " << blocks;
                blocksWithItems += inBlock;
            }
            ASSERT_GE(keys.size(), 4u);
            EXPECT_GT(blocksWithItems * 2, blocks) << "an item in most turns";
            std::vector<std::string> first(keys.begin(), keys.begin() + 4);
            orders.insert(first);
            std::sort(first.begin(), first.end());
            EXPECT_EQ(first, (std::vector<std::string>{"F10", "F11", "F12", "F9"})) << "seed " << seed << " client " << client;
            for (const std::string& key : keys) EXPECT_TRUE(key == "F9" || key == "F10" || key == "F11" || key == "F12") << key;
        }
    }
    EXPECT_GT(orders.size(), 3u) << "the order is drawn";
}

TEST(PlayScripts, TheSeedDrawsTheTurnsTheStageAndThePasswords)
{
    // The stage: one of maps 1..count-1 (map 0 is the room's random choice), none without a second map.
    for (const auto& [seed, maps, stage] : {std::tuple{0u, 20, 1}, std::tuple{1u, 20, 2}, std::tuple{19u, 20, 1},
                                            std::tuple{37u, 20, 19}, std::tuple{5u, 1, 0}})
        EXPECT_EQ(PlayStage(PlayPlan{2, "quorvane2", seed, 6}, maps), stage) << seed;

    const PlayPlan a{2, "quorvane2", 1, 6}, b{2, "quorvane2", 2, 6};
    EXPECT_EQ(PlayScript(a, 2), PlayScript(a, 2)) << "the same seed, the same script";
    EXPECT_NE(PlayScript(a, 2), PlayScript(b, 2));
    EXPECT_NE(PlayPassword(a, 1), PlayPassword(a, 2));
    EXPECT_NE(PlayPassword(a, 1), PlayPassword(b, 1));
    // The password is typed once, on a line of its own, and is no part of anything else in the script.
    const std::string script = PlayScript(a, 1);
    EXPECT_EQ(Count(script, PlayPassword(a, 1)), 1u);
    const auto lines = Lines(script);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "type " + PlayPassword(a, 1)), lines.end());
}

// Beside a person the opponent waits as long as the person takes (the run ends when the person's
// client ends); in a game of scripts every wait keeps its limit.
TEST(PlayScripts, BesideAPersonNoWaitHasALimit)
{
    for (const bool person : {false, true}) {
        PlayPlan plan{2, "quorvane2", 3, 6};
        plan.person = person;
        const std::string script = PlayScript(plan, 2);
        platform::ScriptDriver driver;
        std::string error;
        ASSERT_TRUE(driver.Parse(script, "s", &error)) << error;
        int waits = 0;
        for (const std::string& line : Lines(script)) {
            if (!line.starts_with("wait-") && !line.starts_with("click-until-screen ")) continue;
            ++waits;
            const long ticks = std::stol(line.substr(line.rfind(' ') + 1));
            if (person) EXPECT_EQ(ticks, platform::kMaxWaitTicks) << line;
            else EXPECT_LT(ticks, platform::kMaxWaitTicks) << line;
        }
        EXPECT_GT(waits, 6) << "the road's waits, the room's and the turns'";
    }
}

// Two games: the road once, then the ready (or the start), the turn blocks and the way back to the room
// twice. Game after game (beside a person): the same, once, inside a loop that never quits; a plan of one
// game has neither.
TEST(PlayScripts, GamesRepeatTheReadyTheTurnsAndTheWayBack)
{
    for (const int games : {1, 2, 0}) {
        PlayPlan plan{2, "quorvane2", 4, 3};
        plan.games = games;
        for (int client = 1; client <= 2; ++client) {
            const std::string script = PlayScript(plan, client);
            platform::ScriptDriver driver;
            std::string error;
            ASSERT_TRUE(driver.Parse(script, "s", &error)) << error;
            const std::size_t played = games == 0 ? 1u : static_cast<std::size_t>(games);
            EXPECT_EQ(Count(script, "type player"), 1u) << "one login";
            EXPECT_EQ(Count(script, "wait-turn "), 7u * played);
            EXPECT_EQ(Count(script, "wait-screen 6 "), played);
            if (client == 1) {
                EXPECT_EQ(Count(script, "click-until-screen 40 462 9 "), played) << "the start";
            } else {
                // The ready, made again while a late answer leaves it undone.
                EXPECT_EQ(Count(script, "if-ready readied"), played) << "the ready";
                EXPECT_EQ(Count(script, "click 40 462\nwait 20\nif-screen 9 readied"), played) << "the ready";
            }
            const auto lines = Lines(script);
            EXPECT_EQ(lines.back(), games == 0 ? "goto game" : "quit");
            EXPECT_EQ(Count(script, "label game\n"), games == 0 ? 1u : 0u);
            if (games != 0) continue;
            // The loop begins with the ready, after the road and the team.
            const auto label = std::find(lines.begin(), lines.end(), "label game");
            ASSERT_NE(label, lines.end());
            EXPECT_TRUE(label[1].starts_with(client == 1 ? "wait-room 2 " : "label ready")) << label[1];
            EXPECT_EQ(std::count(label, lines.end(), "quit"), 0);
        }
    }
}

// The walk of each turn block: the line after "keydown Left|Right" is its wait.
std::vector<std::string> WalkWaits(const std::string& script)
{
    std::vector<std::string> waits;
    const auto lines = Lines(script);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "keydown Left" || lines[i] == "keydown Right") waits.push_back(lines[i + 1]);
    return waits;
}

TEST(PlayScripts, TheWalkerHoldsItsWalkKeyTheGivenTicksInEveryTurnAndNothingElseChanges)
{
    const PlayPlan plain{3, "quorvane2", 5, 6};
    PlayPlan walking = plain;
    walking.walker = 2;
    walking.walkTicks = 1500;
    for (int client = 1; client <= 3; ++client) {
        const std::string before = PlayScript(plain, client);
        const std::string after = PlayScript(walking, client);
        const auto waits = WalkWaits(after);
        ASSERT_EQ(waits.size(), 10u) << "one walk per turn block";
        if (client != walking.walker) {
            EXPECT_EQ(after, before) << "client " << client;
            continue;
        }
        for (const std::string& wait : waits) EXPECT_EQ(wait, "wait 1500");
        // Everything but the walk's length is drawn as before: direction, aim, item and power.
        auto expected = Lines(before);
        auto got = Lines(after);
        ASSERT_EQ(got.size(), expected.size());
        const auto beforeWaits = WalkWaits(before);
        std::size_t walk = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (i > 0 && (got[i - 1] == "keydown Left" || got[i - 1] == "keydown Right")) {
                EXPECT_EQ(expected[i], beforeWaits[walk++]);
                continue;
            }
            EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
        }
        platform::ScriptDriver driver;
        std::string error;
        EXPECT_TRUE(driver.Parse(after, "walker", &error)) << error;
    }
}

// An opponent beside a person, run on its script against a small stand-in for its program and the
// server: the waiting room's first room box joins the next room, the room's button at the bottom left
// readies a guest (a second press would take the ready back) or, for the master, starts the game once
// the person is ready, and the exit button leaves for the waiting room. The opponent joins the person's
// room and gets ready once; when the person has gone it leaves and joins the next room, where it is the
// master: it starts the game only once the person is ready there; after the game it gets ready again.
class FollowWorld {
public:
    FollowWorld()
    {
        platform::UseVirtualClock(1000);
        platform::ReportEvent(platform::EventKind::Screen, 4);
    }
    ~FollowWorld() { platform::UseRealClock(); }

    // The room the next join leads to.
    std::vector<platform::RoomView> rooms;
    platform::RoomView view;
    bool personReady = false;
    std::vector<std::string> actions;   // what the opponent's presses did
    int refusedStarts = 0;              // presses of a start that was not on
    std::function<void(int)> onStep;

    void Screen(int id)
    {
        m_screen = id;
        m_since = m_steps;
        platform::ReportEvent(platform::EventKind::Screen, static_cast<std::uint32_t>(id));
    }
    int Steps() const { return m_steps; }
    int SinceScreen() const { return m_steps - m_since; }
    int ScreenNow() const { return m_screen; }

    // Runs the script until a step hook destroys the window.
    int Run(const std::string& script, platform::HeadlessWindow& window, platform::ScriptDriver& driver)
    {
        std::string error;
        if (!driver.Parse(script, "opponent", &error)) {
            ADD_FAILURE() << error;
            return -1;
        }
        driver.SetRoomViewProbe([this] { return m_screen == 5 ? view : platform::RoomView{}; });
        driver.SetTurnProbe([this] {
            return m_screen == 6 ? platform::ScriptTurn::Waiting : platform::ScriptTurn::Left;
        });
        window.Queue().SetProcedure([&](const platform::Message& m) -> platform::LRESULT {
            if (m.message == platform::WM_LBUTTONUP) Press(platform::MouseX(m.lParam), platform::MouseY(m.lParam));
            if (m.message == platform::WM_DESTROY) window.Queue().PostQuit(0);
            return platform::DefWindowProc(window, m);
        });
        std::uint32_t last = platform::Milliseconds();
        const platform::MainLoopHooks hooks{[&] {
                                                if (platform::Milliseconds() - last < platform::kTickMilliseconds) return;
                                                last += platform::kTickMilliseconds;
                                                ++m_steps;
                                                if (onStep) onStep(m_steps);
                                            },
                                            {}};
        return platform::RunMessageLoop(window, hooks, &driver);
    }

private:
    static bool Within(int x, int y, int left, int top, int width, int height)
    {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
    void Press(int x, int y)
    {
        if (m_screen == 4 && Within(x, y, 10, 80, 140, 60) && !rooms.empty()) {
            actions.push_back("join");
            view = rooms.front();
            rooms.erase(rooms.begin());
            Screen(5);
        } else if (m_screen == 5 && Within(x, y, 0, 452, 90, 24)) {
            if (!view.master) {
                actions.push_back(view.ready ? "unready" : "ready");
                view.ready = !view.ready;
            } else if (personReady) {
                actions.push_back("start");
                Screen(9);
            } else {
                ++refusedStarts;
            }
        } else if (m_screen == 5 && Within(x, y, 572, 452, 60, 24)) {
            actions.push_back("exit");
            Screen(4);
        }
    }

    int m_screen = 4;
    int m_steps = 0;
    int m_since = 0;
};

TEST(PlayScripts, BesideAPersonTheOpponentFollowsThePersonAndStartsAsMaster)
{
    PlayPlan plan{2, "quorvane2", 6, 2};
    plan.person = true;
    plan.games = 0;
    const std::string script = PlayScript(plan, 2);
    const std::size_t waiting = script.find("label waiting\n");
    ASSERT_NE(waiting, std::string::npos);

    platform::HeadlessWindow window{platform::WindowOptions{}};
    platform::ScriptDriver driver;
    FollowWorld world;
    // The person's room, where the opponent is a guest; then a room the opponent is the master of.
    world.rooms = {{true, {"player1", "player2"}, false, false}, {true, {"player2", "player1"}, true, false}};
    int readyAt = -1, personReadyAt = -1;
    world.onStep = [&](int step) {
        const auto& a = world.actions;
        // The person leaves the first room a while after the opponent got ready (its master role passes
        // to the opponent, and with it the ready flag goes).
        if (a.size() == 2 && a.back() == "ready" && readyAt < 0) readyAt = step;
        if (readyAt >= 0 && step == readyAt + 40 && world.ScreenNow() == 5) world.view = {true, {"player2"}, true, false};
        // In the second room the person gets ready after a while.
        if (a.size() == 4 && personReadyAt < 0) personReadyAt = step + 60;
        if (step == personReadyAt) world.personReady = true;
        // The game: loading, play, result, and back in the room, where the master role is the person's.
        if (world.ScreenNow() == 9 && world.SinceScreen() == 5) world.Screen(6);
        if (world.ScreenNow() == 6 && world.SinceScreen() == 5) world.Screen(7);
        if (world.ScreenNow() == 7 && world.SinceScreen() == 5) {
            world.view = {true, {"player2", "player1"}, false, false};
            world.Screen(5);
        }
        if (a.size() == 6 || step > 20000) window.Destroy();
    };
    EXPECT_EQ(world.Run(script.substr(waiting), window, driver), 0);
    EXPECT_FALSE(driver.Failed()) << driver.Error();
    EXPECT_EQ(world.actions, (std::vector<std::string>{"join", "ready", "exit", "join", "start", "ready"}));
    EXPECT_GT(world.refusedStarts, 0) << "the start was pressed while the person was not ready, and did nothing";
    EXPECT_LE(world.Steps(), 20000);
}

}  // namespace
