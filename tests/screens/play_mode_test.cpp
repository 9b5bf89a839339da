// The play screen's entry and exit, its per-tick rules (exit button, item slots, shown hit points, the
// camera tour, edge scrolling), its buttons and its information texts, in both programs.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

#include "client/base/game_settings.h"
#include "client/data/game_data.h"
#include "client/net/frame.h"
#include "client/battle/relay_codec.h"
#include "client/render/display.h"
#include "platform/display_backend.h"
#include "platform/random.h"
#include "client/screens/play_texts.h"
#include "tests/screens/play_fixture.h"
#include "tests/support/file_troubles.h"

namespace {

using PlayModeTest = PlayTest;
constexpr int kLatched = CPushButton::kLatched;
constexpr int kDisabled = CPushButton::kDisabled;

// The view moved all the way to the camera's target (the battle's tick does it a fifth at a time).
void SettleCamera(CTerrain& terrain)
{
    // A single call leaves most of the way still to go, so tests that need the camera at rest call
    // it many times over. The tour test does this after every tick, so that the next tick starts
    // with the camera at its target.
    for (int i = 0; i < 100; ++i) terrain.UpdateCamera();
}

// A row given to SeatBattle holds slot, tank type, team, name, x and, where present, the room's
// team byte; the first argument is the own slot. So the own tank here is slot 0 with type 3,
// standing at x 300.
TEST_P(PlayModeTest, EntryMakesTheTanksTheButtonsAndTheStartValues)
{
    // Must be set before the entry, because the entry reads it to decide whether button 8 starts
    // latched.
    App().m_bMiniMap = 1;
    SeatBattle(0, {{0, 3, 0, "me", 300}, {1, 2, 1, "you", 700}});
    const auto sent = EnterPlay();
    EXPECT_TRUE(sent.empty()) << "a player with a tank stays";
    ASSERT_NE(Own(), nullptr);
    EXPECT_EQ(Own()->m_iType, 3);
    EXPECT_EQ(Battle().m_pHud->m_pTank, Own());

    // Buttons in their order, weapon pictures by the own type, the chosen weapon and channel latched.
    std::vector<int> ids;
    // Walks the live list, so the comparison below checks the order as well as the set of ids: an
    // extra, missing or moved button fails it. There is no button 4.
    for (CDrawObject* o = Buttons().First(); o; o = Buttons().Next(o)) ids.push_back(o->m_nSub);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 5, 6, 7, 8}));
    // Type 3 shifts both weapon pictures by the same 18 from their bases, 1067 for the first
    // weapon and 1070 for the second.
    EXPECT_EQ(Buttons().FindButton(2)->m_nPicture, 1067 + 18);
    EXPECT_EQ(Buttons().FindButton(3)->m_nPicture, 1070 + 18);
    EXPECT_EQ(Buttons().GetState(2), kLatched);
    EXPECT_EQ(Buttons().GetState(5), kLatched);
    EXPECT_EQ(Buttons().GetState(8), kLatched) << "the mini-map is on";
    EXPECT_EQ(Buttons().FindButton(8)->m_bToggle, 1);
    EXPECT_EQ(Buttons().GetState(1), kDisabled);
    EXPECT_EQ(Buttons().GetState(7), kDisabled);

    EXPECT_EQ(Battle().m_iPowerMarkX, 226);
    EXPECT_EQ(Battle().m_pHud->m_iShownDelay, -1);
    EXPECT_EQ(Battle().m_bTurnArmed, 1);
    EXPECT_EQ(Battle().m_bStageEventArmed, 1);
    EXPECT_EQ(App().m_iMasterCountdown, 600);
    // The wind is drawn at random, so only its bounds can be checked, both ends included.
    EXPECT_GE(Battle().m_iWind, -13);
    EXPECT_LE(Battle().m_iWind, 23);
    // The two programs start with different delays, so the expected value comes from the profile
    // the test is run with.
    EXPECT_EQ(Play().m_iExitStartDelay, GetParam()->exitStartDelay);
    EXPECT_EQ(Play().m_iTeamCount, 2);
    // The counters of the stages start at index 100, so stage n is counted at 100 + n, and one
    // entry adds exactly one.
    EXPECT_EQ(App().m_pGameData->HitCount(100 + kStage), 1) << "the stage's play counter";
    EXPECT_EQ(App().m_pEdit->m_nLimit, 59);
    EXPECT_EQ(App().m_pEdit->m_bInput, 0);
}

// The room master's starting values of the set-ups are each client's own draws: the battle's generator
// starts every battle alike, whatever an earlier battle left in it.
TEST_P(PlayModeTest, EntryDrawsTheSetUpStartValuesOutsideTheBattlesGenerator)
{
    // Both generators get recognisable leftovers. If the entry failed to reset the shared one, its
    // state would still derive from 999 and differ from that of a fresh generator.
    Battle().m_Random.Seed(999);
    Battle().m_LocalRandom.Seed(7);
    SeatBattle(0, {{0, 3, 0, "me", 300}, {1, 2, 1, "you", 700}});
    EnterPlay();
    // Equality with a newly built generator proves two things: the state was reset, and nothing
    // has been drawn from it since. A single draw here would put this client out of step with the
    // others, whose battles must start from the same state.
    EXPECT_EQ(Battle().m_Random.State(), platform::RandomGenerator().State());
    EXPECT_NE(Battle().m_LocalRandom.State(), 7u) << "the start values came from the client's own generator";
}

// The check of the shipped stage files runs only when the settings hold their sums; a file that differs
// leads to the error screen (8) instead of ending the program.
TEST_P(PlayModeTest, TheStageFileCheck)
{
    // The settings are shared by the whole test program, so they are kept here and put back at the
    // end.
    const GameSettings saved = CurrentSettings();
    // The sum of file 0 is kept on its own because the second half of the test needs it to build a
    // wrong entry.
    const std::int32_t sum = CGameData::FileByteSum("stage00000f.i16", 100);
    std::string pairs;
    for (int i = 0; i < kCheckedStageFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "stage%05df.i16", i);
        const std::int32_t expected = i == 0 ? sum : CGameData::FileByteSum(name, 100);
        // An entry is the second argument given to FileByteSum, a colon and the sum; entries are
        // joined by commas, with none before the first.
        pairs += (i ? "," : "") + std::string("100:") + std::to_string(expected);
    }
    std::vector<std::string> messages;
    SetCurrentSettings(ParseSettings("stage_file_checks = " + pairs + "\n", "test", &messages));
    ASSERT_TRUE(messages.empty());
    EnterTwoPlayerBattle();
    EXPECT_EQ(App().m_iPendingMode, 0) << "every file as expected";
    // Leaves the play screen so that the next entry runs the check again, and takes away what was
    // sent so far.
    App().SwitchMode(kModeRoom);
    AllSent(20);

    // Only the first entry is spoilt: the text from the first comma on is reused, so "100:S,100:T"
    // becomes "100:S+1,100:T". One wrong sum out of the whole list must be enough to refuse the
    // entry.
    SetCurrentSettings(ParseSettings("stage_file_checks = 100:" + std::to_string(sum + 1) + pairs.substr(pairs.find(',')) + "\n",
                                     "test", &messages));
    EnterTwoPlayerBattle();
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorDataMissing);
    SetCurrentSettings(saved);
}

TEST_P(PlayModeTest, TheSpecialWeaponModeHidesTheFirstWeapon)
{
    App().m_Settings.m_iGameMode = 3;
    EnterTwoPlayerBattle();
    // The button is not removed but moved to y 660, below the last screen row 479, so FindButton
    // still returns it.
    EXPECT_EQ(Buttons().FindButton(2)->m_iY, 660);
    EXPECT_EQ(Buttons().GetState(3), kLatched);
    EXPECT_EQ(Own()->m_bFirstWeapon, 0);
}

// Without an own tank (a refused stage, or no tank in the own slot) the player leaves at once, once.
TEST_P(PlayModeTest, APlayerWithoutATankLeavesOnce)
{
    struct Case {
        const char* what;
        bool stage;
        bool endedWhileLoading;
    };
    // The third row gives two reasons to leave at the same time. It must still produce a single
    // message, which is what shows that the two paths do not both send.
    const Case cases[] = {{"no tank in the own slot", true, false},
                          {"a refused stage", false, false},
                          {"the game ended while loading too", true, true}};
    for (const Case& c : cases) {
        // Seats are filled for slots 0 and 1 while the own slot is 5, so no tank can be the own
        // one even when the stage loads.
        SeatBattle(5, {{0, 1}, {1, 2, 1}});
        Data().m_bEndedWhileLoading = c.endedWhileLoading ? 1 : 0;
        // The refused stage is played by never loading one; the entry then finds a battle without
        // any tanks.
        if (c.stage) Battle().LoadStage(kStage);
        Enter(kModePlay);
        EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_PLAY_CHAT}) << c.what;
        EXPECT_EQ(Own(), nullptr) << c.what;
        // Every tick and the frame go on without the own tank.
        Updates(3);
        Play().Draw();
        // Ends the play screen and takes the remaining messages, so that the next row starts with
        // nothing left over from this one.
        App().SwitchMode(kModeError);
        AllSent(20);
    }
}

TEST_P(PlayModeTest, AGameEndedWhileLoadingIsLeftAndTheSecondProgramSetsThePalette)
{
    SeatBattle(0, {{0, 1}, {1, 2, 1}});
    Data().m_bEndedWhileLoading = 1;
    Battle().LoadStage(kStage);
    // A palette entry takes four bytes, so entry 7 begins at byte 7 * 4 = 28. Its first three
    // bytes are the ones looked for at 28, 29 and 30 below.
    Battle().m_aStagePalette[7] = {1, 2, 3, 0};
    Enter(kModePlay);
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_PLAY_CHAT});
    // The flag is used up by leaving; left set, it would still be there for a later game.
    EXPECT_EQ(Data().m_bEndedWhileLoading, 0);
    ASSERT_NE(Own(), nullptr);
    const platform::DisplayBackend* display = App().m_pDisplay->m_pDD;
    ASSERT_NE(display, nullptr);
    const auto& palette = display->Palette();
    // HasPalette is asked first, so the bytes are read only when the display has been given a
    // palette at all.
    const bool handed = display->HasPalette() && palette[28] == 1 && palette[29] == 2 && palette[30] == 3;
    EXPECT_EQ(handed, GetParam()->playSetsStagePalette);
}

TEST_P(PlayModeTest, PlayersOutWhileLoadingAndTheBossMarksAndTheItemBookkeeping)
{
    App().m_Settings.m_iGameMode = 2;
    // 0x102 has bits 1 and 8 set. Bit 1 marks slot 1, and bit 8 lies beyond the slots and must be
    // ignored.
    App().m_Settings.m_iBossMask = 0x102;   // slot 1 is a boss; the high byte is no slot
    SeatBattle(0, {{0, 1, 0, "me", 300, 0}, {1, 2, 1, "you", 700, 5}});
    Data().m_aiLoadState[1] = 1;
    Battle().LoadStage(kStage);
    Battle().m_pWorld->Find(CTank::kType, 0);
    Enter(kModePlay);
    // The value 5 is the sixth one in the row of slot 1. Slot 0 is not in the mask and so keeps
    // -1, although it has a room team byte as well.
    EXPECT_EQ(Battle().Tank(1)->m_iEmote, 5) << "the room's team byte of the boss";
    EXPECT_EQ(Battle().Tank(0)->m_iEmote, -1);
    for (CTank* tank = Battle().FirstTank(); tank; tank = Battle().NextTank(tank)) {
        EXPECT_EQ(tank->m_iArmedItem, -1);
        EXPECT_EQ(tank->m_bItemUsed, 0);
    }
}

TEST_P(PlayModeTest, AnObserverLosesTheWeaponAndSkipButtonsAndMayLeaveAtOnce)
{
    // The own team is the observer's, and the other two tanks stand on teams 1 and 2, which gives
    // the count of two below.
    SeatBattle(0, {{0, 1, CTank::kObserverTeam, "me"}, {1, 2, 1}, {2, 3, 2}});
    EnterPlay();
    EXPECT_EQ(Battle().m_bSpectating, 1);
    EXPECT_EQ(Play().m_iTeamCount, 2) << "the observer's 200 is no team";
    Updates(1);
    // The buttons are taken out of the list, not just disabled, so a lookup returns null and code
    // that uses one of these ids must allow for that.
    for (const int id : {2, 3, 7}) EXPECT_EQ(Buttons().FindButton(id), nullptr) << id;
    EXPECT_EQ(Buttons().IsEnabled(1), 1);
    // A delay of zero is what lets the exit button come on at the first tick.
    EXPECT_EQ(Play().m_iExitStartDelay, 0);
}

// The exit button: when it comes on, and what a click sends (the second program gives up only after
// 6000 ticks, though the turn delay shows the button after 800).
TEST_P(PlayModeTest, ExitButtonTicks)
{
    EnterTwoPlayerBattle();
    int firstEnabled = 0;
    // The limit of 900 lies beyond both expected ticks, 600 and 800, and ends the loop if the
    // button never comes on. The loop stops on the very tick that enables it.
    for (int tick = 1; tick <= 900 && !firstEnabled; ++tick) {
        Updates(1);
        if (Buttons().IsEnabled(1)) firstEnabled = tick;
    }
    EXPECT_EQ(firstEnabled, FirstProgram() ? 600 : 800);
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_PLAY_READY}) << "the camera tour went round once";
    // A click is only noted here; the button's event is handled by the tick that follows.
    Click(1);
    Updates(1);
    if (FirstProgram()) {
        EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_PLAY_DEAD});
        EXPECT_FALSE(Buttons().IsEnabled(1));
        return;
    }
    EXPECT_TRUE(SentIds().empty()) << "a living player gives up only after the start delay";
    // The loop ran 800 ticks and the click one more, 801 in all. These 5198 bring the count to
    // 5999, so the tick after the next click is number 6000, the first at which giving up is
    // allowed.
    Updates(6000 - 801 - 1);
    // The turn is handed over so that giving up has something to end: the pass must go out before
    // the word that the player is dead.
    Deliver(S_PLAY_TURN, TurnBody(0));
    ASSERT_EQ(Own()->m_bHasTurn, 1);
    Click(1);
    Updates(1);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_PLAY_PASS, C_PLAY_DEAD}));
}

TEST_P(PlayModeTest, ExitButtonAfterTheOwnShotAndAtTheNextTurn)
{
    EnterTwoPlayerBattle();
    // A start delay of one brings the button on at the first tick, without waiting hundreds of
    // them.
    Play().m_iExitStartDelay = 1;
    Updates(1);
    EXPECT_TRUE(Buttons().IsEnabled(1));
    // The own shot: disabled once, then the turn delay brings it back.
    Battle().m_bTurnArmed = 0;
    // With a delay of 3 the first two ticks leave the button off and the third turns it on again.
    Play().m_iExitTurnDelay = 3;
    Updates(1);
    EXPECT_FALSE(Buttons().IsEnabled(1));
    Updates(1);
    EXPECT_FALSE(Buttons().IsEnabled(1));
    Updates(1);
    EXPECT_TRUE(Buttons().IsEnabled(1)) << "a turn that lasted its delay";
    Click(1);
    Updates(1);
    EXPECT_TRUE(SentIds().empty()) << "a click needs the turn armed";
    // Dead: the click takes the player back to the room.
    Battle().m_bTurnArmed = 1;
    // Only the dead state changes between this click and a living player's: it now sends
    // C_PLAY_CHAT, the message for going back to the room, instead of giving up with C_PLAY_DEAD.
    Own()->m_iAnim = CTank::kDead;
    Click(1);
    Updates(1);
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_PLAY_CHAT});
}

// The word that the own tank is out may come while the shot that did it still flies: the exit button
// lights at once, and a click then takes the player back to the room, also when the own team's boss fell.
TEST_P(PlayModeTest, ExitAfterADeathHeardDuringAShotGoesBackToTheRoom)
{
    struct Case {
        const char* what;
        int shooter;
        int fallen;
    };
    // In the first row slot 1 fires and the own tank falls. In the second the rival in slot 2
    // fires and slot 1 falls, which is on the own team; the mask is then 2 + 4 = 6, a boss on each
    // side.
    for (const Case c : {Case{"the own tank", 1, 0}, Case{"the own team's boss", 2, 1}}) {
        App().m_Settings.m_iGameMode = c.fallen == 0 ? 0 : 2;
        App().m_Settings.m_iBossMask = c.fallen == 0 ? 0 : (1 << 1) | (1 << 2);
        SeatBattle(0, {{0, 1, 0, "me", 200}, {1, 2, 0, "boss", 450}, {2, 3, 1, "rival", 700}});
        EnterPlay();
        // With no start delay the button is already on before the shot, as the assertion after the
        // turn message confirms.
        Play().m_iExitStartDelay = 0;
        Deliver(S_PLAY_TURN, TurnBody(c.shooter));
        ASSERT_TRUE(Buttons().IsEnabled(1)) << c.what;

        const CTank& shooter = *Battle().Tank(c.shooter);
        const CRelayBody fire = CRelayEncoder(kRoom).Fire(shooter.m_iX, shooter.m_iY, 1, 1, 45, 100, 0);
        // The sender's slot leads the message and stays plain. Only the bytes after it are
        // scrambled, hence the offset of one in the pointer and in the length.
        std::vector<std::uint8_t> echo{static_cast<std::uint8_t>(c.shooter)};
        echo.insert(echo.end(), fire.Bytes().begin(), fire.Bytes().end());
        ScrambleRelayBody(echo.data() + 1, echo.size() - 1, CurrentSettings().relayTable);
        Deliver(S_PLAY_RELAY, echo);
        Updates(2);
        ASSERT_TRUE(Battle().SimulationRunning()) << c.what;

        Deliver(S_PLAY_DEAD, {static_cast<std::uint8_t>(c.fallen)});
        // Asked with 0 in both rows, although slot 1 is the fallen one in the second: the loss of
        // the own team's boss counts as the own death.
        EXPECT_TRUE(Battle().IsDeathHeard(0)) << c.what;
        EXPECT_TRUE(Buttons().IsEnabled(1)) << c.what;
        AllSent();   // the boss rule's own word
        Click(1);
        Updates(1);
        // Without this check the test could pass for the wrong reason, with the shot already over
        // and the ordinary rule for a dead player at work.
        ASSERT_TRUE(Battle().SimulationRunning()) << c.what << ": the click came during the shot";
        EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_PLAY_CHAT}) << c.what;
        App().SwitchMode(kModeError);
    }
}

TEST_P(PlayModeTest, AListedNameMayLeaveAtOnce)
{
    GameSettings settings = CurrentSettings();
    std::vector<std::string> messages;
    SetCurrentSettings(ParseSettings("listed_names = boss\n", "test", &messages));
    EnterTwoPlayerBattle();
    // The name is changed after the entry, so the list has to be looked up during the tick and not
    // once at the start. One tick is enough, where other players wait for the delays.
    std::snprintf(Data().m_szMyId, sizeof Data().m_szMyId, "boss");
    Updates(1);
    EXPECT_TRUE(Buttons().IsEnabled(1));
    EXPECT_EQ(Battle().m_bExitEnabled, 1);
    SetCurrentSettings(settings);
}

TEST_P(PlayModeTest, ItemSlotsArePickedOnTheOwnTurnAndHoveredAlways)
{
    EnterTwoPlayerBattle();
    Data().m_aiItemSlot[0] = 1;
    Data().m_aiItemSlot[1] = 26;
    Own()->m_iShotPower = 0;
    // The slots lie side by side: x 220 falls in slot 0 and x 248, 28 pixels further right, in
    // slot 1.
    App().m_pCursor->SetPos(220, 400);   // slot 0
    Updates(1);
    EXPECT_EQ(Battle().m_iItemSlotPick, -1) << "not the own turn";
    EXPECT_EQ(Battle().m_iItemSlotHover, 0);
    Own()->m_bHasTurn = 1;
    Updates(1);
    EXPECT_EQ(Battle().m_iItemSlotPick, 0);
    // Power mode: only four items count.
    App().m_Settings.m_iGameMode = 1;
    // Item 1 is not among those allowed in this mode, so the pick is withdrawn while the cursor
    // rests on the same slot; item 26 in slot 1 is allowed.
    Updates(1);
    EXPECT_EQ(Battle().m_iItemSlotPick, -1);
    App().m_pCursor->SetPos(248, 400);   // slot 1, item 26
    Updates(1);
    EXPECT_EQ(Battle().m_iItemSlotPick, 1);
    // Items off: no pick, but the hover goes on to its tooltip.
    Data().m_byItemsOn = 0;
    // The cursor has been on slot 1 for 13 ticks after these, yet the counter stands at 10: it
    // stops there instead of counting on.
    Updates(12);
    EXPECT_EQ(Battle().m_iItemSlotPick, -1);
    EXPECT_EQ(Battle().m_iItemSlotHover, 1);
    EXPECT_EQ(Battle().m_iItemHoverTicks, 10);
    App().m_pCursor->SetPos(170, 400);   // the centring hint: the count goes on from the slot before
    Updates(1);
    // Here 10 is a value for the hint and not an index, so code that reads the hover must not use
    // it to look up an item slot.
    EXPECT_EQ(Battle().m_iItemSlotHover, 10);
    EXPECT_EQ(Battle().m_iItemHoverTicks, 10);
    App().m_pCursor->SetPos(10, 10);
    Updates(1);
    EXPECT_EQ(Battle().m_iItemSlotHover, -1);
    EXPECT_EQ(Battle().m_iItemHoverTicks, 0);
}

TEST_P(PlayModeTest, ShownHitPointsRiseAtOnceAndFallByAnEighth)
{
    EnterTwoPlayerBattle();
    int& shown = Battle().m_pHud->m_iShownHp;
    // Hit points are kept as negative numbers, and the shown value is their size: -1000 shows as
    // 1000.
    Own()->m_iHp = -1000;
    Updates(1);
    EXPECT_EQ(shown, 1000);
    Own()->m_iHp = -900;
    // The step is an eighth of the difference, rounded down. From 1000 to 900: 100 / 8 = 12 gives
    // 988, 88 / 8 = 11 gives 977, 77 / 8 = 9 gives 968, 68 / 8 = 8 gives 960 and 60 / 8 = 7 gives
    // 953.
    const int expected[] = {988, 977, 968, 960, 953};
    for (const int e : expected) {
        Updates(1);
        EXPECT_EQ(shown, e);
    }
    Own()->m_iHp = -960;
    Updates(1);
    EXPECT_EQ(shown, 960) << "up at once";
    // The difference is now 5, and 5 / 8 rounds down to 0, so without the minimum step of one the
    // shown value would stay at 960 for good.
    Own()->m_iHp = -955;
    for (int i = 0; i < 5; ++i) Updates(1);
    EXPECT_EQ(shown, 955) << "at least one a tick";
    Updates(2);
    EXPECT_EQ(shown, 955) << "never below";
}

TEST_P(PlayModeTest, TheCameraTourShowsEachPlayerAndReportsReadyOnce)
{
    SeatBattle(0, {{0, 1, 0, "me", 300}, {2, 2, 1, "you", 900}, {5, 3, 1, "watcher", 1200, CServerData::kNoTeam}});
    EnterPlay();
    CTerrain& terrain = *Battle().m_pTerrain;
    std::vector<int> shown;
    int ready = 0;
    for (int i = 0; i < 12; ++i) {
        Updates(1);
        shown.push_back(Play().m_iTourSlot);
        // The messages are taken at every tick and only the ready ones are counted, so a second
        // report in any later round would show up as 2.
        for (const auto id : SentIds(20)) ready += id == C_PLAY_READY;
        SettleCamera(terrain);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2})) << "slot 5 has no room team";
    EXPECT_EQ(ready, 1);
    // The twelfth tick ended on slot 2, which stands at x 900.
    EXPECT_EQ(terrain.m_iTargetX, 900);
    // Keys do nothing before the first turn.
    App().m_pKeys->OnKeyMessage(platform::WM_KEYDOWN, platform::VK_LEFT);
    // The tick clears the pressed key instead of leaving it down, so a key held early cannot act
    // once the turn comes.
    Updates(1);
    EXPECT_EQ(App().m_pKeys->m_aDown[platform::VK_LEFT], 0);
}

TEST_P(PlayModeTest, ATourWithNoPlayerToShowStillReportsReadyOnce)
{
    SeatBattle(0, {{0, 1, 0, "me", 300, CServerData::kNoTeam}, {1, 2, 1, "you", 700, CServerData::kNoTeam}});
    EnterPlay();
    for (int i = 0; i < 5; ++i) Updates(1);
    // An empty tour counts as finished at once. Without that the client would never report that it
    // is ready; the five ticks also show that the report is not repeated.
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_PLAY_READY});
}

TEST_P(PlayModeTest, EdgesScrollTheCameraOnceTheTurnsHaveBegun)
{
    EnterTwoPlayerBattle();
    // Scrolling is off until the first turn message arrives, so the turn has to come before any
    // cursor position is tried.
    Deliver(S_PLAY_TURN, TurnBody(0));
    CTerrain& terrain = *Battle().m_pTerrain;
    terrain.SetCameraTarget(700, 500, 1);
    struct Case {
        int x, y;
        int dx, dy, shape;
    };
    // Each axis moves by 30 on its own, so a corner moves both. The cursor shapes run
    // anticlockwise from 1 at the right edge through 3 at the top, 5 at the left and 7 at the
    // bottom; 0 is the cursor away from the edges. Row 1 still counts as the top edge.
    const Case cases[] = {{0, 200, -30, 0, 5},  {639, 200, 30, 0, 1}, {300, 1, 0, -30, 3}, {300, 479, 0, 30, 7},
                          {0, 0, -30, -30, 4},  {639, 0, 30, -30, 2}, {0, 479, -30, 30, 6}, {639, 479, 30, 30, 8},
                          {300, 200, 0, 0, 0}};
    for (const Case& c : cases) {
        // Set anew for every position, or the steps of earlier rows would add up in the target.
        terrain.SetCameraTarget(700, 500, 1);
        App().m_pCursor->SetPos(c.x, c.y);
        Updates(1);
        EXPECT_EQ(terrain.m_iTargetX, 700 + c.dx) << c.x << "," << c.y;
        EXPECT_EQ(terrain.m_iTargetY, 500 + c.dy) << c.x << "," << c.y;
        EXPECT_EQ(App().m_pCursor->m_nShape, c.shape) << c.x << "," << c.y;
    }
}

TEST_P(PlayModeTest, ButtonEventsWeaponsChannelsSkipAndMiniMap)
{
    EnterTwoPlayerBattle();
    Click(3);
    Updates(1);
    EXPECT_EQ(Own()->m_bFirstWeapon, 0);
    EXPECT_EQ(Buttons().GetState(3), kLatched);
    EXPECT_EQ(Buttons().GetState(2), CPushButton::kNormal);
    // Once the tank has fired, the weapon is fixed for the turn and a click on the other one is
    // ignored.
    Own()->m_bFired = 1;
    Click(2);
    Updates(1);
    EXPECT_EQ(Own()->m_bFirstWeapon, 0) << "no change after firing";

    Click(6);
    Updates(1);
    EXPECT_EQ(Play().m_iChatChannel, 1);
    EXPECT_EQ(Buttons().GetState(6), kLatched);
    EXPECT_EQ(Buttons().GetState(5), CPushButton::kNormal);

    // Skip: the turn ends and the others learn where the tank stands (x, y XOR the room number).
    Buttons().Enable(7, 1);
    Own()->m_iX = 0x123;
    Own()->m_iY = 0x2A0;
    Own()->m_bFacingRight = 1;
    Click(7);
    Updates(1);
    const auto relays = SentOf(C_PLAY_RELAY);
    ASSERT_EQ(relays.size(), 1u);
    // Both coordinates go out high byte first, each byte XORed with the matching byte of the room
    // number: 0x123 becomes 00 21 and 0x2A0 becomes 03 A2. The last byte is the facing, 1 for
    // right.
    EXPECT_EQ(relays[0].body, (std::vector<std::uint8_t>{61, 0x01 ^ 0x01, 0x23 ^ 0x02, 0x02 ^ 0x01, 0xA0 ^ 0x02, 1}));
    EXPECT_FALSE(Buttons().IsEnabled(7));

    // The mini-map switch is written to map.dat.
    for (const int expected : {1, 0}) {
        // The map starts switched off, so the first click saves 1 and the second 0. The file holds
        // that value as a single raw byte, not as a digit.
        Click(8);
        Updates(1);
        EXPECT_EQ(App().m_bMiniMap, expected);
        EXPECT_EQ(testsupport::ReadFile(m_dir / "map.dat"), std::string(1, static_cast<char>(expected)));
        EXPECT_EQ(Buttons().GetState(8), expected ? kLatched : CPushButton::kNormal);
    }
}

// One thing that may stand at map.dat when the switch is clicked, and what must be found there
// afterwards.
struct MiniMapFileCase {
    const char* name;
    // Puts something at map.dat (the switch saved last holds `saved`); false when it cannot be made here.
    std::function<bool(const std::filesystem::path& dir, int saved)> make;
    bool written;          // the click's switch reaches map.dat
    // The shortage of space is not made by the row's function but around the click itself, since
    // the row must first be able to write its file.
    bool fullDisk = false;
};

// map.dat is replaced whole: a link at its name is replaced, never written through; a full disk leaves
// the switch saved before; a read-only file, a pipe or a folder there is skipped, neither opened nor
// replaced (the switch still flips, the button stays as it was).
TEST_P(PlayModeTest, TheMiniMapSwitchIsSavedWholeOrSkipped)
{
    namespace fs = std::filesystem;
    const auto byte = [](int value) { return std::string(1, static_cast<char>(value)); };
    const MiniMapFileCase cases[] = {
        {"Link", [](const fs::path& dir, int) { fs::create_symlink(dir / "outside", dir / "map.dat"); return true; }, true},
        {"FullDisk", [&](const fs::path& dir, int saved) { testsupport::WriteFile(dir / "map.dat", byte(saved)); return true; },
         false, true},
        {"ReadOnly",
         [&](const fs::path& dir, int saved) {
             testsupport::WriteFile(dir / "map.dat", byte(saved));
             fs::permissions(dir / "map.dat", fs::perms(0444));
             return true;
         },
         false},
        {"Fifo", [](const fs::path& dir, int) { return testsupport::MakeNotRegular(dir / "map.dat", testsupport::NotRegular::Fifo); },
         false},
        {"Folder", [](const fs::path& dir, int) { return testsupport::MakeNotRegular(dir / "map.dat", testsupport::NotRegular::Folder); },
         false},
    };
    EnterTwoPlayerBattle();
    // A writer let go from a pipe writes to no reader.
    const auto savedPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    for (const MiniMapFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for every row: it is the target of the link, and its text must survive in
        // all of them.
        testsupport::WriteFile(m_dir / "outside", "precious");
        // Clears what the row before left, which may be a folder; a link is removed itself, not
        // the file it points to.
        fs::remove_all(m_dir / "map.dat");
        // Every click flips the switch, even when saving is skipped, so the starting value is read
        // anew for each row.
        const int saved = App().m_bMiniMap;
        const int button = Buttons().GetState(8);
        if (!c.make(m_dir.path(), saved)) continue;
        // symlink_status looks at the entry itself. A plain status call would follow a link and
        // report the kind of its target.
        const auto type = fs::symlink_status(m_dir / "map.dat").type();
        // Opening a pipe for writing waits until someone reads from it, so a wrong save would hang
        // the test. The click therefore runs against a time limit, and the last function lets a
        // stuck writer go.
        const bool returned = testsupport::FinishesWithin(
            std::chrono::seconds(60),
            [&] {
                // The disk is full only while this object lives, that is, during the click; it is
                // gone before the checks below use the folder.
                std::optional<testsupport::FullDisk> full;
                if (c.fullDisk) full.emplace();
                Click(8);
                Updates(1);
            },
            [&] { testsupport::ReleaseFifo(m_dir / "map.dat"); });
        EXPECT_TRUE(returned) << "the click waited on map.dat";
        EXPECT_EQ(App().m_bMiniMap, 1 - saved);
        EXPECT_EQ(testsupport::ReadFile(m_dir / "outside"), "precious");
        if (c.written) {
            EXPECT_EQ(fs::symlink_status(m_dir / "map.dat").type(), fs::file_type::regular);
            EXPECT_EQ(testsupport::ReadFile(m_dir / "map.dat"), byte(1 - saved));
            EXPECT_EQ(Buttons().GetState(8), saved ? CPushButton::kNormal : kLatched);
        } else {
            EXPECT_EQ(fs::symlink_status(m_dir / "map.dat").type(), type);
            // Only a regular file is read back, since reading the pipe would wait for a writer and
            // a folder has no contents to read.
            if (type == fs::file_type::regular) {
                EXPECT_EQ(testsupport::ReadFile(m_dir / "map.dat"), byte(saved));
            }
            // The button shows what was saved, so after a skipped save it differs from the switch
            // in memory.
            EXPECT_EQ(Buttons().GetState(8), button);
        }
        // Saving by replacement needs a second file for a moment; no name beginning with a dot may
        // remain, whether the save worked or not.
        for (const auto& entry : fs::directory_iterator(m_dir.path()))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
    std::signal(SIGPIPE, savedPipeHandler);
}

TEST_P(PlayModeTest, ChatRingLinesFadeAndTheChatDelayRunsOut)
{
    EnterTwoPlayerBattle();
    Play().PutRingLine("hello", GPlayMode::kColourSystem);
    Play().m_iChatDelay = 2;
    Updates(2);
    EXPECT_EQ(Play().m_iChatDelay, 0);
    // With the two ticks before, this makes 299. The line lives for 300, so it is still there now
    // and gone after the next tick.
    Updates(297);
    EXPECT_EQ(LiveRingLines(), std::vector<std::string>{"hello"});
    Updates(1);
    EXPECT_TRUE(LiveRingLines().empty());
}

TEST_P(PlayModeTest, ExitUnloadsTheBattle)
{
    // One picture from each side of the rule: number 1000 belongs to the screen and must go,
    // number 2800 is an explosion and must stay loaded.
    App().m_pGraphics->LoadPictureFile(1000, "play!!.i16");
    App().m_pGraphics->LoadPictureFile(2800, "explo011.i16");
    EnterTwoPlayerBattle();
    // As the switch to the next screen calls it (which then adds widgets of its own).
    Play().EndGameMode();
    EXPECT_EQ(App().m_pGraphics->FindPicture(1000), nullptr);
    EXPECT_NE(App().m_pGraphics->FindPicture(2800), nullptr) << "the explosion sets stay";
    EXPECT_EQ(Own(), nullptr);
    EXPECT_EQ(Battle().m_pHud->m_pTank, nullptr);
    EXPECT_TRUE(Battle().m_pWorld->IsEmpty());
    EXPECT_FALSE(Battle().m_pTerrain->HasStage());
    EXPECT_EQ(App().m_pButtons->First(), nullptr);
    // The entry had turned the edit line's input off; leaving gives it back to the next screen.
    EXPECT_EQ(App().m_pEdit->m_bInput, 1);
}

struct InfoCase {
    const char* what;
    int stage;
    int mode;
    int event;
    int ownType;
    // Height on the screen and text of each line, in the order InfoTexts returns them, which is
    // not sorted by height.
    std::vector<std::pair<int, std::string>> lines;
};

TEST_P(PlayModeTest, InformationTexts)
{
    // The texts are GBK bytes written as escapes, so the comparison does not depend on the
    // encoding of this source.
    const std::string normal = "\xC6\xD5\xCD\xA8\xD5\xBD";                       // 普通战
    const std::string speed = "\xC6\xD5\xCD\xA8\xCB\xD9\xB6\xC8( x 1 )";          // 普通速度( x 1 )
    const std::string damage = "\xBF\xAA\xC6\xF4\xD7\xE9\xB6\xD3\xC9\xCB\xBA\xA6";  // 开启组队伤害
    const std::string bonus = "\xBD\xB1\xC0\xF8\xB5\xE3\xCA\xFD : ";             // 奖励点数 :
    const InfoCase cases[] = {
        {"stage 1", 1, 0, 0, 1,
         {{330, "Stage 1 - " + normal}, {375, bonus + "15%"}, {345, "BGM : I know what you did last stage"},
          {360, speed + ", " + damage}}},
        {"hidden stage with its team bonus and the event", 0, 0, 2, 1,
         {{330, "Hidden Stage"}, {375, bonus + "00% + \xA5\xE1, Cring X 2"}, {345, "BGM : I know what you did last stage"},
          {360, speed + ", " + damage}}},
        {"type 13 earns the team bonus anywhere", 3, 0, 0, 13,
         {{330, "Stage 3 - " + normal}, {375, bonus + "10% + \xA5\xE1"}, {345, "BGM : I know what you did last stage"},
          {360, speed + ", " + damage}}},
        {"a stage past 13, a mode outside the table", 15, 9, 0, 1,
         {{345, "Stage 15 - "}, {375, bonus + "00%"}, {360, speed + ", " + damage}}},
    };
    for (const InfoCase& c : cases) {
        SeatBattle(0, {{0, c.ownType, 0, "me", 300}, {1, 2, 0, "a", 500}, {2, 2, 1, "b", 700}, {3, 2, 1, "c", 900}});
        // The texts follow this number and not the loaded stage, which is kStage in every row.
        // Past the known stages the music line is left out, although the music id is still 1, and
        // the title takes its height of 345.
        Data().m_wStage = static_cast<std::uint16_t>(c.stage);
        Data().m_iBgmId = 1;
        App().m_Settings.m_iGameMode = c.mode;
        App().m_Settings.m_byStageEvent = static_cast<std::uint8_t>(c.event);
        Battle().LoadStage(kStage);
        Enter(kModePlay);
        std::vector<std::pair<int, std::string>> lines;
        for (const auto& line : Play().InfoTexts()) lines.emplace_back(line.y, line.text);
        EXPECT_EQ(lines, c.lines) << c.what;
        App().SwitchMode(kModeError);
        AllSent(20);
    }
}

TEST_P(PlayModeTest, TheFrameDrawsWithAnOpenChatLineATooltipAndTheMiniMap)
{
    App().m_bMiniMap = 1;
    EnterTwoPlayerBattle();
    Data().m_aiItemSlot[0] = 5;
    Data().m_aiItemSlot[1] = 99;   // no item of the battle: no tooltip
    Battle().m_iItemSlotHover = 0;
    // 10 is the highest value the hover counter reaches, so the tooltip is due in the very first
    // frame.
    Battle().m_iItemHoverTicks = 10;
    Battle().m_bChatOpen = 1;
    Battle().m_pHud->SlideChatLine(true);
    // The chat line slides a step with the drawing, so several frames are needed before the step
    // reaches 0 and the edit line has its final height.
    for (int i = 0; i < 6; ++i) Play().Draw();
    EXPECT_EQ(Battle().m_pHud->m_iSlideStep, 0);
    EXPECT_EQ(App().m_pEdit->Y(), 458 + 5) << "the edit line follows the chat line's caret";
    Battle().m_iItemSlotHover = 1;
    Play().Draw();
    Battle().m_iItemSlotHover = 10;
    Play().Draw();
    // The map is placed by its right edge at x 635, so a wider stage moves its left side further
    // left: a width of 1000 would give 635 - 100 = 535.
    EXPECT_EQ(Play().m_iMiniMapX, 635 - Battle().m_pTerrain->Width() / 10) << "the mini-map is a tenth of the stage";
}

// Runs every test above once for each profile; GetParam and FirstProgram tell the tests which
// program's rules to expect.
INSTANTIATE_TEST_SUITE_P(BothPrograms, PlayModeTest, testing::ValuesIn(kBothProfiles));

}  // namespace
