// The play screen's keys, clicks and battle chat: what Enter does with each form of line, the ignore list,
// the macros and their timing test, the keys for buttons and items, the item guards, the clicks on the
// gauge, the slots, the hint and the names.
#include <cstring>

#include "client/data/game_data.h"
#include "client/screens/play_texts.h"
#include "platform/clock.h"
#include "tests/screens/play_fixture.h"

namespace {

// Gives the first n bytes of text, filled up with pad to exactly n, as the fixed-width fields of
// the expected bodies need. Field("bob", 12, '\0') is bob and nine zero bytes. The pad matters:
// the whisper target and the own guild are expected with zeros, a guild named in the line with
// blanks.
std::string Field(const std::string& text, std::size_t n, char pad)
{
    std::string field = text.substr(0, n);
    // The substr above has already cut longer text to n bytes, so this can only lengthen the
    // string.
    field.resize(n, pad);
    return field;
}

// A two-player battle whose first turn, the own one, has already come, with the player in the
// guild "mine". The first turn is part of the set-up because the play screen ignores item and
// button keys until then.
class PlayInput : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        // A failed ASSERT in the base set-up only returns from that function. Without this check
        // the battle would be entered on incomplete game data.
        if (HasFatalFailure()) return;
        EnterTwoPlayerBattle();
        std::snprintf(Data().m_szMyGuild, sizeof Data().m_szMyGuild, "%s", "mine");
        Deliver(S_PLAY_TURN, TurnBody(0));
    }

    // A line entered a while after the last one, at an irregular interval (no macro).
    void SayLater(const std::string& text)
    {
        // The wait differs from call to call: 1037 ms for the first line, 1174 for the second, up
        // to 1722 for the sixth, then 900 for the seventh, after which the cycle repeats. An equal
        // step each time would trip the macro timing test.
        platform::AdvanceVirtualClock(900 + 137 * (++m_lines % 7));
        Say(text);
    }

    std::string EditText() const { return g_pApp->m_pEdit->RawText(); }

    // Lines said so far. It only varies the wait in SayLater.
    int m_lines = 0;
};

// One typed line and everything Enter must do with it: the single frame sent, if any, and the
// state of the chat line afterwards.
struct EnterCase {
    const char* text;
    // The chosen chat channel, which decides where a line without a prefix goes: 0 sends it to
    // everybody, 1 to the team.
    int channel;
    std::uint16_t id;          // 0: nothing sent
    std::string body;
    bool staysOpen;
    std::string left;          // the entry line afterwards
};

// Runs the rows in one battle, so names set by one row are still there for the next. The checks
// after the loop read what all the rows together have left behind.
TEST_P(PlayInput, EnterTable)
{
    const std::string me = "me          ";
    // A guild line sent to a named guild keeps the chat line open and empties it, while one
    // without a guild or a message keeps its text for correction. Whispers, commands, plain lines
    // and the own guild's "@" form close it. A whisper to oneself is dropped.
    const EnterCase cases[] = {
        {"\"bob hi", 0, C_WAIT_SCHAT, Field("bob", 12, '\0') + "{" + me + "} hi", false, ""},
        {"\"me hi", 0, 0, "", false, ""},
        {"\"bob", 0, 0, "", false, ""},
        {"#gld hi", 0, C_WAIT_GUILDCHAT, Field("gld", 12, ' ') + "<me> hi", true, ""},
        {"#gld", 0, 0, "", true, "#gld"},
        {"# x", 0, 0, "", true, "# x"},
        {"@hi", 0, C_WAIT_GUILDCHAT, Field("mine", 12, '\0') + "<me> hi", false, ""},
        {"/tg gld hi", 0, C_WAIT_GUILDCHAT, Field("gld", 12, ' ') + "<me> hi", true, ""},
        {"/who", 0, C_PLAY_COMMAND, "/who", false, ""},
        {"hi", 0, C_PLAY_CHATTING, "[" + me + "] hi", false, ""},
        {"hi", 1, C_PLAY_TEAMCHAT, std::string(1, '\0') + "[" + me + "] hi", false, ""},
        {"", 0, 0, "", false, ""},
    };
    for (const EnterCase& c : cases) {
        Play().m_iChatChannel = c.channel;
        SayLater(c.text);
        // Takes every frame, not just those of the expected id, so a second or stray message fails
        // the row too.
        const auto sent = AllSent(50);
        if (c.id == 0) {
            EXPECT_TRUE(sent.empty()) << c.text;
        } else {
            // Must be fatal, since the next lines index sent[0].
            ASSERT_EQ(sent.size(), 1u) << c.text;
            EXPECT_EQ(sent[0].id, c.id) << c.text;
            // Built from iterators because bodies hold zero bytes, such as the team byte in front
            // of a team line; a C string would end there.
            EXPECT_EQ(std::string(sent[0].body.begin(), sent[0].body.end()), c.body) << c.text;
        }
        EXPECT_EQ(Battle().m_bChatOpen, c.staysOpen ? 1 : 0) << c.text;
        EXPECT_EQ(EditText(), c.left) << c.text;
        // Rows that leave the line open would change the next one, because Say presses the opening
        // Enter only when the line is closed.
        Battle().m_bChatOpen = 0;
        App().m_pEdit->ClearText();
    }
    EXPECT_STREQ(Data().m_szWhisperTarget, "bob") << "a whisper without a message still names its target";
    EXPECT_STREQ(Data().m_szGuildTarget, "gld");
    EXPECT_EQ(Data().m_aGuildRing.m_iCount, 1) << "/tg leaves the guild ring alone";
    // Two echoes, from "#gld hi" and "/tg gld hi". The "@hi" row, sent to the own guild, adds
    // none.
    EXPECT_EQ(LiveRingLines(), (std::vector<std::string>{"<To gld>: hi", "<To gld>: hi"}));
}

// Names the own guild, "mine" from the set-up, in the "#" form. The message still goes out, but no
// "<To mine>" line appears in the ring.
TEST_P(PlayInput, AGuildLineToTheOwnGuildIsNotEchoed)
{
    SayLater("#mine hi");
    EXPECT_EQ(SentOf(C_WAIT_GUILDCHAT).size(), 1u);
    EXPECT_TRUE(LiveRingLines().empty());
}

// "/ex" is a switch: the first use adds the name, the second takes it off, and each reports itself
// with its own text. Neither sends anything to the server.
TEST_P(PlayInput, IgnoringANameTwiceAddsThenRemovesIt)
{
    SayLater("/ex bob");
    SayLater("/ex bob");
    // The literals are split before "bob" because b is a hex digit and would otherwise be read as
    // part of the \xAF escape.
    EXPECT_EQ(LiveRingLines(), (std::vector<std::string>{
                                   "Alias\xB0\xD1\xA1\xAF" "bob\xA1\xAF\xCA\xB9\xD3\xC3\xD5\xDF\xB5\xC4\xC1\xC4\xCC\xEC\xB6\xF9\xCC\xDF\xB3\xF6.",
                                   "Alias\xB0\xD1\xA1\xAF" "bob\xA1\xAF\xCA\xB9\xD3\xC3\xD5\xDF\xB5\xC4\xC1\xC4\xCC\xEC\xB6\xF9\xCD\xA3\xD6\xB9\xCC\xDF\xB3\xF6.",
                               }));
    EXPECT_EQ(App().m_pGameData->m_iExcludedCount, 0);
    EXPECT_EQ(Battle().m_bChatOpen, 0);
    EXPECT_TRUE(SentIds().empty());
    // The English text puts the word first.
    App().m_pGameData->m_iLanguage = playtext::kLanguageEnglish;
    // The command is accepted in capitals as well.
    SayLater("/EX ann");
    EXPECT_EQ(LiveRingLines().back(), "Cutting-off  the chatting of user with Alias 'ann'.");
    // A name with a blank, and no name, do nothing.
    SayLater("/ex a b");
    SayLater("/ex ");
    // Two lines for bob and one for ann; the two malformed commands added none.
    EXPECT_EQ(LiveRingLines().size(), 3u);
    EXPECT_EQ(App().m_pGameData->m_iExcludedCount, 1);
}

// With 100 names the list takes no more, and the line still says the name is cut off.
TEST_P(PlayInput, AFullIgnoreListStillReportsTheNameAsCutOff)
{
    // The names n0 to n99 are all different, so every toggle adds one and none removes an earlier
    // one.
    for (int i = 0; i < 100; ++i) App().m_pGameData->ToggleExcludedId("n" + std::to_string(i));
    SayLater("/ex bob");
    // The same text as for a name really added, although the checks below show the list unchanged.
    EXPECT_EQ(LiveRingLines(), (std::vector<std::string>{
                                   "Alias\xB0\xD1\xA1\xAF" "bob\xA1\xAF\xCA\xB9\xD3\xC3\xD5\xDF\xB5\xC4\xC1\xC4\xCC\xEC\xB6\xF9\xCC\xDF\xB3\xF6.",
                               }));
    EXPECT_EQ(App().m_pGameData->FindExcludedId("bob"), 0);
    EXPECT_EQ(App().m_pGameData->m_iExcludedCount, 100);
}

// An empty list gives one line of text. A filled one gives a heading with the count, then the
// names in rows of five, so seven names take a row of five and a row of two.
TEST_P(PlayInput, TheIgnoreListShowsFiveNamesALine)
{
    SayLater("/exlist");
    ASSERT_EQ(LiveRingLines().size(), 1u);
    const std::string none = LiveRingLines()[0];
    // Either of two texts is accepted, so the test does not depend on which one the screen picks.
    EXPECT_TRUE(none == playtext::BattleText(3, 12) || none == playtext::BattleText(3, 13)) << none;

    for (const char* name : {"a1", "a2", "a3", "a4", "a5", "a6", "a7"}) App().m_pGameData->ToggleExcludedId(name);
    SayLater("/EXLIST");
    const auto lines = LiveRingLines();
    // The earlier empty-list line is still alive, so the total is that line, the heading and two
    // rows of names.
    ASSERT_EQ(lines.size(), 4u);
    // The literal is split around 7 and before Alias because 7 and A are hex digits and would
    // extend the escapes before them.
    EXPECT_EQ(lines[1], "\xCC\xDF\xB3\xF6\xD2\xBB\xB9\xB2" "7\xB8\xF6" "Alias\xB5\xC4\xC1\xC4\xCC\xEC\xB6\xF9.");
    // Each name is padded to a fixed width, the last one included, so the trailing blanks belong
    // to the expected text.
    EXPECT_EQ(lines[2], "a1            a2            a3            a4            a5            ");
    EXPECT_EQ(lines[3], "a6            a7            ");
    EXPECT_EQ(Battle().m_bChatOpen, 0);
}

// A macro key says its stored text as an ordinary public line, then stays blocked for 40 updates.
// A second press at once is swallowed, and so is one after 39 updates; the one after the 40th goes
// through.
TEST_P(PlayInput, AMacroKeyWaitsOutItsCooldown)
{
    std::snprintf(App().m_pGameData->m_aOptionText[1], sizeof App().m_pGameData->m_aOptionText[1], "%s", "hello");
    Key("F1", true);
    Key("F1", true);
    Key("F2", true);   // an empty macro row
    const auto first = SentOf(C_PLAY_CHATTING);
    // Of the three presses only the first F1 sends: the second falls in the cooldown and the F2
    // row has no text.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(std::string(first[0].body.begin(), first[0].body.end()), "[me          ] hello");
    Updates(39);
    Key("F1", true);
    EXPECT_TRUE(SentOf(C_PLAY_CHATTING).empty());
    Updates(1);
    Key("F1", true);
    EXPECT_EQ(SentOf(C_PLAY_CHATTING).size(), 1u);
}

// Lines at machine-like intervals trip the timing test, and from then on every line of the run is
// refused (the clock starts past 10 s, so the history's zero times cannot trip it).
TEST_P(PlayInput, AMacroTimingRefusalSticks)
{
    ASSERT_GE(platform::Milliseconds(), 10000u);
    int sentLines = 0;
    int refusedAt = 0;
    // Stops at the first refusal. The bound of 20 lines makes the test fail at the ASSERT below
    // instead of running on when no refusal comes.
    for (int i = 1; i <= 20 && !refusedAt; ++i) {
        // The same 500 ms before every line is what makes the rhythm look mechanical.
        platform::AdvanceVirtualClock(500);
        Say("line " + std::to_string(i));
        sentLines += static_cast<int>(SentOf(C_PLAY_CHATTING, 20).size());
        if (!App().m_bMacroAllowed) refusedAt = i;
    }
    ASSERT_GT(refusedAt, 0);
    EXPECT_EQ(sentLines, refusedAt - 1);
    EXPECT_EQ(Battle().m_bChatOpen, 1) << "a refused line keeps the chat line open";
    EXPECT_EQ(EditText(), "");
    EXPECT_EQ(LiveRingLines().back(), playtext::BattleText(3, 11));
    // Even a minute's pause does not lift the refusal. The chat line is still open here, so Say
    // types straight into it.
    platform::AdvanceVirtualClock(60000);
    Say("much later");
    EXPECT_TRUE(SentIds().empty());
    EXPECT_EQ(App().m_bMacroAllowed, 0);
}

// A key acts by posting a click for its button, so the tests look at the event queue instead of
// the button's effect.
TEST_P(PlayInput, KeysPressTheButtons)
{
    struct Case {
        const char* key;
        int button;
    };
    for (const Case c : {Case{"F3", 2}, Case{"F4", 3}, Case{"F7", 5}, Case{"F8", 6}, Case{"Tab", 8}}) {
        Key(c.key);
        CUiEvent* event = App().m_pEvents->Peek();
        ASSERT_NE(event, nullptr) << c.key;
        EXPECT_EQ(event->m_nId, c.button) << c.key;
        // Peek leaves the event in the queue. Unless it is removed, the next key would be checked
        // against this one's click.
        App().m_pEvents->Remove(event);
    }
    // A disabled button gets no click.
    Buttons().Enable(6, 0);
    Key("F8");
    EXPECT_EQ(App().m_pEvents->Peek(), nullptr);
    // F5 skips on key-up only on the own turn with the skip button on (the turn started it so).
    struct SkipCase {
        bool ownTurn;
        bool enabled;
        bool clicks;
    };
    // The first row meets both conditions and each of the others drops one of them, which shows
    // that neither is enough alone.
    for (const SkipCase c : {SkipCase{true, true, true}, SkipCase{true, false, false}, SkipCase{false, true, false}}) {
        Own()->m_bHasTurn = c.ownTurn ? 1 : 0;
        Buttons().Enable(7, c.enabled ? 1 : 0);
        Key("F5");
        CUiEvent* event = App().m_pEvents->Peek();
        EXPECT_EQ(event != nullptr, c.clicks) << c.ownTurn << c.enabled;
        if (!event) continue;
        EXPECT_EQ(event->m_nId, 7);
        App().m_pEvents->Remove(event);
    }
}

TEST_P(PlayInput, CameraKeysAndTheRightButton)
{
    CTerrain& terrain = *Battle().m_pTerrain;
    // Moves the camera target away from the own tank first, so that the check after C cannot pass
    // by the target already being there.
    terrain.SetCameraTarget(1000, 100, 1);
    Key("C", true);
    EXPECT_EQ(terrain.m_iTargetX, Own()->m_iX);
    App().OnWindowMessage(platform::WM_RBUTTONDOWN, 0, platform::MakeMouseLParam(5, 5));
    // Following stops only while the right button is held; the release below takes it up again.
    EXPECT_EQ(Battle().m_bCameraFollow, 0);
    App().OnWindowMessage(platform::WM_RBUTTONUP, 0, platform::MakeMouseLParam(5, 5));
    EXPECT_EQ(Battle().m_bCameraFollow, 1);
}

// In a line that starts with a quote, Up steps through the recent whisper names and an empty
// entry: ann, empty, bob. Down then steps back from bob to the empty entry. A name is put in with
// a blank after it, ready for the message.
TEST_P(PlayInput, UpAndDownBrowseTheRecentNamesAndEscapeCloses)
{
    Data().PushWhisperTarget("ann");
    Data().PushWhisperTarget("bob");
    Key("Enter");
    App().m_pEdit->SetText("\"");
    Key("Up");
    EXPECT_EQ(EditText(), "\"ann ");
    Key("Up");
    EXPECT_EQ(EditText(), "\"") << "past the names: the empty entry";
    Key("Up");
    EXPECT_EQ(EditText(), "\"bob ");
    Key("Down");
    EXPECT_EQ(EditText(), "\"");
    Key("Esc");
    EXPECT_EQ(Battle().m_bChatOpen, 0);
    // Closing must also stop the edit line taking input, not just hide it.
    EXPECT_EQ(App().m_pEdit->m_bInput, 0);
    EXPECT_EQ(EditText(), "");
}

// The completion is made on an update, not by a key, so each quote is followed by one update.
TEST_P(PlayInput, ALoneQuoteIsCompletedWithTheLastWhisperTarget)
{
    std::snprintf(Data().m_szWhisperTarget, sizeof Data().m_szWhisperTarget, "%s", "bob");
    Key("Enter");
    App().m_pEdit->SetText("\"");
    Updates(1);
    EXPECT_EQ(EditText(), "\"bob ");
    // The flag is used up by the completion. That is why the second lone quote stays as typed,
    // leaving room for another name.
    EXPECT_EQ(Play().m_bQuickPrefix, 0);
    App().m_pEdit->SetText("\"");
    Updates(1);
    EXPECT_EQ(EditText(), "\"") << "once until the next Enter";
}

// The defaults describe a turn in which the item may be used, so a row states only what differs.
// Since used is the last field, a refused row has to spell out all those before it.
struct ItemCase {
    const char* what;
    int item = 5;
    bool hasTurn = true;
    bool itemUsed = false;
    int power = 0;
    // The turns left of item 23 on the own tank: 1 still allows an item, 2 does not.
    int item23 = 0;
    // The game mode; in mode 1 item 26 is the only one of the tried items that may be used.
    int mode = 0;
    bool pressing = false;
    bool used = true;
};

// F9 to F12 use the items of slots 0 to 3. A use sends the item's number as the first body byte
// and empties the slot at once; a refused use sends nothing and leaves the slot as it was.
TEST_P(PlayInput, ItemKeysAndTheirGuards)
{
    const ItemCase cases[] = {
        {"usable"},
        {"item 23 turns of 1", 5, true, false, 0, 1},
        {"not the own turn", 5, false, false, 0, 0, 0, false, false},
        {"an item used this turn", 5, true, true, 0, 0, 0, false, false},
        {"charging", 5, true, false, 30, 0, 0, false, false},
        {"item 23 turns of 2", 5, true, false, 0, 2, 0, false, false},
        {"empty slot", 0, true, false, 0, 0, 0, false, false},
        {"no item of the battle", 77, true, false, 0, 0, 0, false, false},
        {"power mode, another item", 5, true, false, 0, 0, 1, false, false},
        {"power mode, item 26", 26, true, false, 0, 0, 1, false, true},
        {"a button held down", 5, true, false, 0, 0, 0, true, false},
    };
    // Every condition is set again for each row, because a successful use empties the slot and
    // marks the turn's item as used.
    for (const ItemCase& c : cases) {
        Data().m_aiItemSlot[0] = c.item;
        Own()->m_bHasTurn = c.hasTurn ? 1 : 0;
        Own()->m_bItemUsed = c.itemUsed ? 1 : 0;
        Own()->m_iShotPower = c.power;
        Own()->m_iItem23Turns = c.item23;
        App().m_Settings.m_iGameMode = c.mode;
        App().m_pButtons->m_pPressed = c.pressing ? App().m_pButtons->FindButton(5) : nullptr;
        Key("F9");
        const auto sent = SentOf(C_PLAY_USEITEM);
        EXPECT_EQ(sent.size(), c.used ? 1u : 0u) << c.what;
        // The second test keeps a missing frame from being indexed; the count check above has
        // already reported it.
        if (c.used && !sent.empty()) {
            EXPECT_EQ(sent[0].body[0], c.item) << c.what;
            EXPECT_EQ(Data().m_aiItemSlot[0], 0) << c.what;
        } else {
            EXPECT_EQ(Data().m_aiItemSlot[0], c.item) << c.what;
        }
    }
    // The last row leaves a button held down, which would block the three keys tried next.
    App().m_pButtons->m_pPressed = nullptr;
    App().m_Settings.m_iGameMode = 0;
    Own()->m_iShotPower = 0;
    Own()->m_iItem23Turns = 0;
    // F10, F11 and F12 use slots 1, 2 and 3.
    Data().m_aiItemSlot[1] = 1;
    Data().m_aiItemSlot[2] = 2;
    Data().m_aiItemSlot[3] = 3;
    // One item a turn: the guard is lifted between the keys.
    for (const char* key : {"F10", "F11", "F12"}) {
        Key(key);
        EXPECT_EQ(Own()->m_bItemUsed, 1) << key;
        Own()->m_bItemUsed = 0;
    }
    std::vector<int> items;
    for (const auto& frame : SentOf(C_PLAY_USEITEM)) items.push_back(frame.body[0]);
    EXPECT_EQ(items, (std::vector<int>{1, 2, 3}));
}

TEST_P(PlayInput, ClicksSetTheMarkerUseAPickedItemCentreAndPickNames)
{
    // Sets the cursor as well as sending the message, since the hover picks used below are made
    // from the cursor's position during an update.
    auto click = [this](int x, int y) {
        App().m_pCursor->SetPos(x, y);
        App().OnWindowMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeMouseLParam(x, y));
    };
    click(300, 440);
    EXPECT_EQ(Battle().m_iPowerMarkX, 300);
    click(546, 440);
    EXPECT_EQ(Battle().m_iPowerMarkX, 300) << "the gauge's edge is outside";

    Own()->m_bHasTurn = 1;
    Own()->m_iShotPower = 0;
    Data().m_aiItemSlot[2] = 4;
    App().m_pCursor->SetPos(270, 400);
    // The slot under the cursor is picked on the update, so it must run before the click that uses
    // the pick.
    Updates(1);
    ASSERT_EQ(Battle().m_iItemSlotPick, 2);
    click(270, 400);
    EXPECT_EQ(SentOf(C_PLAY_USEITEM).size(), 1u);

    CTerrain& terrain = *Battle().m_pTerrain;
    terrain.SetCameraTarget(1200, 100, 1);
    App().m_pCursor->SetPos(170, 400);
    Updates(1);
    click(170, 400);
    EXPECT_EQ(terrain.m_iTargetX, Own()->m_iX);

    // Names: a tank whose box holds the point; darkness picks the own team only.
    const CTank& you = *Battle().Tank(1);
    terrain.SetCameraTarget(you.m_iX, you.m_iY, 1);
    // Turns the tank's place in the world into a screen point, 10 pixels above its origin so that
    // it falls inside its box. A tank at x 700 in a view starting at 300 would be clicked at 400.
    const int sx = you.m_iX - terrain.m_iViewX, sy = you.m_iY - terrain.m_iViewY - 10;
    App().m_pEdit->ClearText();
    click(sx, sy);
    EXPECT_EQ(EditText(), "you");
    Battle().m_iTintTurns = 2;
    // A click appends the name to the line, so if darkness did not hide the other team's tank the
    // text would now be "youyou".
    click(sx, sy);
    EXPECT_EQ(EditText(), "you");
    Battle().m_iTintTurns = 0;
    App().m_pEdit->SetText(std::string(58, 'x').c_str());
    click(sx, sy);
    EXPECT_EQ(EditText(), std::string(58, 'x') + "y") << "cut at 59 bytes";
}

// No turn is delivered here. Item, turn and shot power are all set so that F9 would work, which
// leaves the missing first turn as the only reason for its silence.
TEST_P(PlayTest, KeysWaitForTheFirstTurnButEnterDoesNot)
{
    EnterTwoPlayerBattle();
    Data().m_aiItemSlot[0] = 5;
    Own()->m_bHasTurn = 1;
    Own()->m_iShotPower = 0;
    Key("F9");
    Key("Tab");
    EXPECT_TRUE(SentIds().empty());
    EXPECT_EQ(App().m_pEvents->Peek(), nullptr);
    Key("Enter");
    EXPECT_EQ(Battle().m_bChatOpen, 1);
    EXPECT_EQ(Battle().m_pHud->m_iSlideDir, -1);
    EXPECT_EQ(Battle().m_pHud->m_iSlideStep, 4);
}

// While the own tank has the turn and its shot power is above 0, Enter must not open the chat
// line. With the power back at 0 the same key opens it.
TEST_P(PlayTest, ChargingTheOwnShotKeepsTheChatLineClosed)
{
    EnterTwoPlayerBattle();
    Battle().m_pTurnTank = Own();
    Own()->m_iShotPower = 40;
    Key("Enter");
    EXPECT_EQ(Battle().m_bChatOpen, 0);
    Own()->m_iShotPower = 0;
    Key("Enter");
    EXPECT_EQ(Battle().m_bChatOpen, 1);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, PlayInput, testing::ValuesIn(kBothProfiles));
// PlayTest needs its own instantiation because the two tests above use the base fixture directly,
// to start before any turn has come.
INSTANTIATE_TEST_SUITE_P(BothPrograms, PlayTest, testing::ValuesIn(kBothProfiles));

}  // namespace
