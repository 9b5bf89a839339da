// The play screen's messages: chat lines of every kind into the ring (AddChatLine's rules), the turn, the
// master, a player out (the own death and the boss rule), the game over and the way back to the room.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "client/data/game_data.h"
#include "client/screens/play_texts.h"
#include "platform/event_lines.h"
#include "tests/screens/play_fixture.h"

namespace {

using PlayMessagesTest = PlayTest;

// Copies the text as a message body, zero bytes included and with no terminator added.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A line as a player's client sends it: "[name padded to 12] text".
std::string Line(const std::string& name, const std::string& text)
{
    std::string line = "[" + name;
    // 13 is the bracket and the 12 bytes of the name; a longer name is cut. Line("ann", "hi")
    // gives the bracket, ann, nine blanks, then "] hi".
    line.resize(13, ' ');
    return line + "] " + text;
}

// The newest line of the chat history sits in the last row. The length is bounded so that a row
// filled to its end is not read past it.
std::string LastHistory(const CServerData& data)
{
    const char* last = data.m_aChatHistory[CServerData::kChatHistoryLines - 1];
    return {last, strnlen(last, CServerData::kChatHistoryWidth + 1)};
}

// Code 0 gives the first text and code 7 the second. A message with an empty body adds no line, so
// three messages leave two lines.
TEST_P(PlayMessagesTest, SystemTextAnswersAReportInTheClientsLanguage)
{
    EnterTwoPlayerBattle();
    Deliver(S_LGIN_SYSTEXT, {0});
    Deliver(S_LGIN_SYSTEXT, {7});
    Deliver(S_LGIN_SYSTEXT, {});
    EXPECT_EQ(LiveRingLines(), (std::vector<std::string>{playtext::BattleText(3, 0), playtext::BattleText(3, 1)}));
    EXPECT_EQ(Play().m_abyChatColour[0], GPlayMode::kColourSystem);
    // Compares with the bytes themselves, since the check above takes its expected text from the
    // same table as the screen.
    EXPECT_EQ(RingLine(0), "\xBD\xD3\xCA\xD5\xB3\xC9\xB9\xA6. \xC8\xE7\xD0\xE9\xB1\xA8\xC9\xEA\xC7\xEB, ID\xBB\xE1\xC9\xBE\xB5\xF4.");
}

// The sender is taken from the 12-byte field between the braces, with its padding removed, and
// becomes both the reply target and the newest of the recent names. The line itself is shown
// unchanged.
TEST_P(PlayMessagesTest, AWhisperNamesItsSenderWhenTheLineHoldsTheName)
{
    EnterTwoPlayerBattle();
    const std::string whisper = "{bob         } hi";
    Deliver(S_WAIT_SCHAT, Bytes(whisper));
    EXPECT_STREQ(Data().m_szWhisperTarget, "bob");
    EXPECT_STREQ(Data().m_aWhisperRing.m_aszNames[0], "bob");
    EXPECT_EQ(LiveRingLines(), std::vector<std::string>{whisper});
    EXPECT_EQ(Play().m_abyChatColour[0], GPlayMode::kColourGrey);
    // The history marks a whisper with four blanks, where other lines have a tag such as ">B< ".
    EXPECT_EQ(LastHistory(Data()), "    " + whisper);
    // Too short to hold a name: shown, nobody named.
    Deliver(S_WAIT_SCHAT, Bytes("{al} x"));
    EXPECT_EQ(Data().m_aWhisperRing.m_iCount, 1);
    // The short whisper is still shown, although the count above proves that it named nobody.
    EXPECT_EQ(LiveRingLines().size(), 2u);
    Deliver(S_WAIT_GUILDCHAT, Bytes("<gld> hello"));
    EXPECT_EQ(LiveRingLines().back(), "<gld> hello");
}

// One call of AddChatLine and its effect on the ring and on the chat history. The colour is
// compared only for lines that are shown.
struct RingCase {
    const char* what;
    int channel;
    std::string text;
    bool eavesdrop = false;        // the own tank may hear other teams
    bool shown = true;
    int colour = 0;
    std::string history;           // the chat history's newest line ("" : none added)
};

// Calls AddChatLine directly, so each rule is tried without a message around it. Channels 0 and 1
// are team numbers here, the own tank being in team 0.
TEST_P(PlayMessagesTest, AddChatLineTable)
{
    const std::string own = Line("ann", "hi");
    const std::string ignored = Line("pest", "buy gold");
    const std::string notify = "[   Notify   ] maintenance";
    // On the notice channel the text decides the colour: a line under the Notify name is a notice,
    // other lines are whispers. The length limit lies between 79 bytes, shown, and 80, dropped. Of
    // these rows only the team lines go into the history, tagged by own or other team.
    const RingCase cases[] = {
        {"public line", GPlayMode::kChannelPublic, own, false, true, GPlayMode::kColourWhite, ""},
        {"an ignored sender", GPlayMode::kChannelPublic, ignored, false, false, 0, ""},
        {"80 bytes", GPlayMode::kChannelPublic, std::string(80, 'a'), false, false, 0, ""},
        {"79 bytes", GPlayMode::kChannelPublic, std::string(79, 'a'), false, true, GPlayMode::kColourWhite, ""},
        {"a notice", GPlayMode::kChannelNotice, notify, false, true, GPlayMode::kColourNotice, ""},
        {"a whisper", GPlayMode::kChannelNotice, own, false, true, GPlayMode::kColourGrey, ""},
        {"own team", 0, own, false, true, GPlayMode::kColourOwnTeam, ">T< " + own},
        {"other team", 1, own, false, false, 0, ""},
        {"other team, eavesdropping", 1, own, true, true, GPlayMode::kColourSystem, ">W< " + own},
        {"too short to name a sender", GPlayMode::kChannelPublic, "[pe", false, true, GPlayMode::kColourWhite, ""},
    };
    EnterTwoPlayerBattle();
    App().m_pGameData->ToggleExcludedId("pest");
    // Also ignored, so that the "[pe" row would vanish if a line too short for a whole name field
    // were matched against the list.
    App().m_pGameData->ToggleExcludedId("pe");
    for (const RingCase& c : cases) {
        // Puts a known line at the end of the history. If the row adds nothing, that "-" is still
        // the newest line.
        Data().AddChatHistory("-", 1);
        Own()->m_iItem22Turns = c.eavesdrop ? 2 : 0;
        // The slot is noted before the call: a shown line is written there and moves the index on,
        // a dropped one leaves it alone.
        const int next = Play().m_iChatNext;
        Play().AddChatLine(c.channel, c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(Play().m_iChatNext != next, c.shown) << c.what;
        if (c.shown) {
            EXPECT_EQ(RingLine(next), c.text) << c.what;
            EXPECT_EQ(Play().m_abyChatColour[next], c.colour) << c.what;
            // A new line starts with a life of 300, and LiveRingLines counts it as long as the
            // value is above 0.
            EXPECT_EQ(Play().m_aiChatLife[next], 300) << c.what;
        }
        EXPECT_EQ(LastHistory(Data()), c.history.empty() ? "-" : c.history) << c.what;
    }
}

TEST_P(PlayMessagesTest, TheRingOverwritesTheSlotWrittenTwentyLinesEarlier)
{
    EnterTwoPlayerBattle();
    for (int i = 0; i < 21; ++i) Play().PutRingLine("line " + std::to_string(i), GPlayMode::kColourWhite);
    EXPECT_EQ(RingLine(0), "line 20");
    EXPECT_EQ(RingLine(1), "line 1");
    EXPECT_EQ(Play().m_iChatNext, 1);
}

// Follows each kind of battle line from its message to the ring. An unusable body must leave no
// trace, and a team line is shown only when its team byte is the own team's.
TEST_P(PlayMessagesTest, PublicTeamAndCommandLines)
{
    EnterTwoPlayerBattle();
    Deliver(S_PLAY_CHATTING, Bytes(std::string(80, 'x')));
    // A body that starts with a zero byte counts as empty text, whatever follows.
    Deliver(S_PLAY_CHATTING, {0, 'a', 'b'});
    Deliver(S_PLAY_CHATTING, {});
    EXPECT_TRUE(LiveRingLines().empty());
    const std::string line = Line("you", "gg");
    Deliver(S_PLAY_CHATTING, Bytes(line));
    EXPECT_EQ(LiveRingLines(), std::vector<std::string>{line});
    EXPECT_EQ(LastHistory(Data()), ">B< " + line);

    // A team line carries the sender's team in the first byte and the text after it; the byte is
    // not part of the shown line.
    std::vector<std::uint8_t> team = {0};
    const std::string teamLine = Line("me", "go left");
    team.insert(team.end(), teamLine.begin(), teamLine.end());
    Deliver(S_PLAY_TEAMCHAT, team);
    team[0] = 1;
    Deliver(S_PLAY_TEAMCHAT, team);
    Deliver(S_PLAY_TEAMCHAT, {});
    EXPECT_EQ(LiveRingLines(), (std::vector<std::string>{line, teamLine})) << "the other team's line is not heard";

    Deliver(S_PLAY_COMMAND, {'E', 'r', 'r'});
    // The answer "Err" is not shown as it came but replaced by a text of the client.
    EXPECT_EQ(LiveRingLines().back(), playtext::BattleText(3, 10));
    Deliver(S_PLAY_COMMAND, Bytes(std::string(100, 'r')));
    // A long command answer is cut to 79 bytes, unlike the public line above, which is dropped at
    // 80.
    EXPECT_EQ(LiveRingLines().back(), std::string(79, 'r'));
    // Slot 3 holds this answer, after the public line, the team line and the replaced error.
    EXPECT_EQ(Play().m_abyChatColour[3], GPlayMode::kColourSystem);
}

// Each turn arms the battle's turn and sets the exit rules anew, whoever's turn it is. The fields
// are first given other values so that the changes can be seen.
TEST_P(PlayMessagesTest, ATurnEndsTheTourAndRestartsTheExitRules)
{
    EnterTwoPlayerBattle();
    Play().m_iExitTurnDelay = 5;
    Play().m_bExitDisableOnce = 0;
    Battle().m_bTurnArmed = 0;
    // The turn's slot is byte 16, so a turn needs at least 17 bytes and this body is one too
    // short.
    Deliver(S_PLAY_TURN, std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(Play().m_bTurnsBegun, 0) << "a body that holds no turn changes nothing";
    Deliver(S_PLAY_TURN, TurnBody(1));
    EXPECT_EQ(Play().m_bTurnsBegun, 1);
    EXPECT_EQ(Battle().m_bTurnArmed, 1);
    EXPECT_EQ(Play().m_bExitDisableOnce, 1);
    EXPECT_EQ(Play().m_iExitTurnDelay, 800);
    // The exit button stays off while the start delay is still running, so the expected state
    // depends on what is left of it.
    EXPECT_EQ(Buttons().IsEnabled(1), Play().m_iExitStartDelay == 0 ? 1 : 0);
    Play().m_iExitStartDelay = 0;
    Deliver(S_PLAY_TURN, TurnBody(0));
    EXPECT_TRUE(Buttons().IsEnabled(1));
}

// The own slot is 1 and the player starts without the flag. The message names the new master's
// slot: 0 changes nothing, 1 sets the flag, and a later 0 does not take it away.
TEST_P(PlayMessagesTest, TheMasterFlagComesOnlyForTheOwnSlot)
{
    SeatBattle(1, {{0, 1}, {1, 2, 1}}, false);
    EnterPlay();
    Deliver(S_PLAY_MASTER, {0});
    EXPECT_EQ(Data().m_bIAmMaster, 0);
    Deliver(S_PLAY_MASTER, {1});
    EXPECT_EQ(Data().m_bIAmMaster, 1);
    Deliver(S_PLAY_MASTER, {0});
    EXPECT_EQ(Data().m_bIAmMaster, 1) << "never cleared here";
}

// Another player's death must leave the own view alone. The own one starts spectating, ends the
// running effects, gives the exit button back and turns the stage palette grey.
TEST_P(PlayMessagesTest, TheOwnDeathGreysThePaletteAndEndsTheEffects)
{
    EnterTwoPlayerBattle();
    // A strong red, so that the weighted grey differs clearly from every one of the three
    // channels.
    Battle().m_aStagePalette[200] = {250, 10, 10, 0};
    Own()->m_iDarkTurns = 2;
    Own()->m_iFlipTurns = 3;
    Own()->m_iItem22Turns = 1;
    Deliver(S_PLAY_DEAD, {1});
    EXPECT_EQ(Battle().m_bSpectating, 0) << "another player";
    Deliver(S_PLAY_DEAD, {0});
    EXPECT_EQ(Battle().m_bSpectating, 1);
    EXPECT_EQ(Own()->m_iDarkTurns, 0);
    EXPECT_EQ(Own()->m_iFlipTurns, 0);
    EXPECT_EQ(Own()->m_iItem22Turns, 0);
    EXPECT_TRUE(Buttons().IsEnabled(1));
    // Grey: (30 x 250 + 59 x 10 + 11 x 10) / 100 = 82, tinted; the effect copy 40 percent whiter.
    const PaletteEntry grey = Battle().m_aStagePalette[200];
    EXPECT_EQ(grey.r, 82);
    // The tint lowers green and blue. With whole-number division 82 becomes 57 here and 51 in the
    // next line.
    EXPECT_EQ(grey.g, 82 * 180 / 255);
    EXPECT_EQ(grey.b, 82 * 160 / 255);
    // The distance to white shrinks to 60 percent: 173 x 60 / 100 is 103, which gives 152.
    EXPECT_EQ(Battle().m_aStagePaletteFx[200].r, 255 - (255 - 82) * 60 / 100);
    EXPECT_TRUE(SentIds().empty()) << "a player who dies keeps watching; only an observer leaves";
    Updates(1);
    EXPECT_EQ(Buttons().FindButton(7), nullptr) << "the spectator's buttons go on the next tick";
}

// The same message as in the test above, but with the own slot in the observers' team. The client
// answers at once with the request to go back to the room.
TEST_P(PlayMessagesTest, AnObserverLeavesWhenItsOwnSlotIsOut)
{
    SeatBattle(0, {{0, 1, CTank::kObserverTeam}, {1, 2, 1}});
    EnterPlay();
    Deliver(S_PLAY_DEAD, {0});
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_PLAY_CHAT});
}

// Boss mode: a fallen boss of the own team takes the own living tank with it.
TEST_P(PlayMessagesTest, TheBossRule)
{
    struct Case {
        const char* what;
        int fallen;
        bool ownDies;
    };
    const Case cases[] = {{"the own team's boss", 1, true}, {"another team's boss", 2, false},
                          {"a fallen player who is no boss", 3, false}, {"no such slot", 200, false}};
    for (const Case& c : cases) {
        App().m_Settings.m_iGameMode = 2;
        // One bit for each slot, so slots 1 and 2 are bosses. Slot 1 is in the own team and slot 2
        // in the other, while slot 3 is a team mate without the bit.
        App().m_Settings.m_iBossMask = (1 << 1) | (1 << 2);
        SeatBattle(0, {{0, 1, 0, "me", 200}, {1, 2, 0, "boss", 400}, {2, 3, 1, "rival", 600}, {3, 4, 0, "mate", 800}});
        EnterPlay();
        Deliver(S_PLAY_DEAD, {static_cast<std::uint8_t>(c.fallen)});
        EXPECT_EQ(Own()->m_bDead, c.ownDies ? 1 : 0) << c.what;
        EXPECT_EQ(Own()->m_iHp == 0, c.ownDies) << c.what;
        // The client reports its own death, and does so once. In the other cases it must stay
        // silent.
        EXPECT_EQ(SentIds(), c.ownDies ? std::vector<std::uint16_t>{C_PLAY_DEAD} : std::vector<std::uint16_t>{}) << c.what;
        // Leaves the play screen, so that the next case enters it afresh with a living tank.
        App().SwitchMode(kModeError);
    }
}

// The room master reports the winner's prize twice (doubled by a stage event); everybody goes on to the
// result screen.
TEST_P(PlayMessagesTest, GameOver)
{
    struct Case {
        bool master;
        int event;
        int winner;
    };
    for (const Case c : {Case{true, 0, 1}, Case{true, 2, 0}, Case{false, 0, 0}}) {
        SeatBattle(0, {{0, 1, 0, "me", 200}, {1, 2, 1, "you", 600}}, c.master);
        App().m_Settings.m_byStageEvent = static_cast<std::uint8_t>(c.event);
        EnterPlay();
        Deliver(S_PLAY_GAMEOVER, {static_cast<std::uint8_t>(c.winner)});
        EXPECT_EQ(App().m_iPendingMode, kModeResult);
        EXPECT_EQ(Data().m_byWinnerTeam, c.winner);
        EXPECT_EQ(Data().m_bOwnTeamWon, c.winner == 0 ? 1 : 0);
        // The stored prize is the plain one; the doubling appears only in the reported value.
        const int prize = Data().m_iWinnerPrize * (c.event ? 2 : 1);
        const auto sent = AllSent();
        if (!c.master) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0].id, C_PLAY_GAMEOVER2);
            EXPECT_EQ(sent[1].id, C_PLAY_GAMEOVER);
            // The winner's team, then the prize with its highest byte first: a prize of 1000 would
            // be 0, 0, 3, 232.
            const std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(c.winner),
                                                    static_cast<std::uint8_t>(prize >> 24), static_cast<std::uint8_t>(prize >> 16),
                                                    static_cast<std::uint8_t>(prize >> 8), static_cast<std::uint8_t>(prize)};
            // Only the first five bytes are compared, because the body goes on with the cipher's
            // padding.
            EXPECT_EQ(HeadOf(sent[0], 5), body);
            EXPECT_EQ(HeadOf(sent[1], 5), body);
        }
        // The switch to the result screen is only pending. It is cancelled here so that it cannot
        // carry over into the next case.
        App().m_iPendingMode = 0;
        App().SwitchMode(kModeError);
    }
}

// Each battle's end digest: one "digest end HEX" line, on the same path as the shots' lines, once the
// game over has come; a second game over of the same battle prints nothing more, the next battle its own.
TEST_P(PlayMessagesTest, TheGameOverPrintsTheBattlesEndDigestOnce)
{
    // The capture has to start before the event lines are turned on, or the first ones would miss
    // it.
    testing::internal::CaptureStdout();
    platform::EnableEventLines(true, false);
    std::string expected;
    for (int battle = 0; battle < 2; ++battle) {
        EnterTwoPlayerBattle();
        Deliver(S_PLAY_GAMEOVER, {1});
        char line[40];
        // Taken after the game over and before the repeated one, from the battle that printed its
        // line.
        std::snprintf(line, sizeof line, "digest end %016llX\n", static_cast<unsigned long long>(Battle().Digest()));
        expected += line;
        Deliver(S_PLAY_GAMEOVER, {1});
        App().m_iPendingMode = 0;
        App().SwitchMode(kModeError);
    }
    // Turned off again so that the tests that follow do not print event lines.
    platform::EnableEventLines(false, false);
    std::istringstream out(testing::internal::GetCapturedStdout());
    std::string digests;
    for (std::string line; std::getline(out, line);)
        if (line.starts_with("digest ")) digests += line + "\n";
    EXPECT_EQ(digests, expected);
}

// The first byte of the answer decides: 1 is a refusal, after which the player stays in the battle
// and may ask again, and 0 lets the player go.
TEST_P(PlayMessagesTest, BackToTheRoomOrRefused)
{
    EnterTwoPlayerBattle();
    Deliver(S_PLAY_CHAT, {1});
    EXPECT_TRUE(Buttons().IsEnabled(1)) << "a refusal gives the exit button back";
    EXPECT_EQ(App().m_iPendingMode, 0);
    EXPECT_TRUE(SentIds().empty());
    // Slot status and joined flag are set beforehand, so that the checks below can see the return
    // to the room clear them.
    Data().m_abySlotStatus[1] = CServerData::kSlotInRoom;
    Data().m_bJoinedRoom = 1;
    Deliver(S_PLAY_CHAT, {0});
    EXPECT_EQ(App().m_iPendingMode, kModeRoom);
    EXPECT_EQ(App().m_iReadyReminder, 600);
    EXPECT_EQ(Data().m_bJoinedRoom, 0);
    EXPECT_EQ(Data().m_abySlotStatus[1], 0);
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_CHAT_STATUS});
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, PlayMessagesTest, testing::ValuesIn(kBothProfiles));

}  // namespace
