// The room's keys and clicks in both programs: the Enter table of the chat line, Ctrl with letters and
// with F1..F8, the recent names on Up and Down, clicks on names and boss marks; the two row-line
// routines and the automatic team choice.
#include <array>
#include <cstring>
#include <string>

#include "client/base/make_color.h"
#include "client/data/game_data.h"
#include "client/data/word_filter.h"
#include "client/screens/room_rules.h"
#include "client/screens/system_texts.h"
#include "platform/clock.h"
#include "tests/screens/chat_bodies.h"
#include "tests/screens/room_fixture.h"
#include "tests/screens/screen_keys.h"
#include "tests/server_data/server_data_fixture.h"
#include "tools/mkdata/lib/word_filter_dictionary.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Compared with GetState for the team and tank buttons, which show the current choice by staying
// latched.
constexpr int kMarked = CPushButton::kLatched;
// SetUp puts this index into the game data and Sys() passes the same one, so shown and expected
// texts come from one language.
constexpr int kChinese = 3;

using chatbodies::Concat;
using chatbodies::Field12;

// Copies the characters without a terminating zero, so an expected body has exactly the length of
// the text.
Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

class RoomInputTest : public RoomTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because everything below works on the inherited directory,
        // application and data record.
        RoomTest::SetUp();
        std::string error;
        const std::string dictionary = (m_dir.path() / "oxbelyp.dat").string();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test here runs
        // without a loaded filter that knows "badword".
        ASSERT_TRUE(WriteWordFilterDictionary(dictionary, {"badword"}, 0x5D, error)) << error;
        ASSERT_EQ(LoadWordFilter(dictionary), WordFilterLoad::Ready);
        App().m_pGameData->m_iLanguage = kChinese;
        // The own name shows up in the expected bodies in two forms: padded to 12 bytes in a
        // whisper, "<me          >", and bare in a guild line, "<me>".
        std::strcpy(Data().m_szMyName, "me");
        std::strcpy(Data().m_szMyGuild, "myguild");
    }

    // The own slot 1 beside the master in slot 0 ("abc" with guild "gld").
    void EnterAsPlayer()
    {
        // The first two arguments are the own slot and the master's slot. Each row then gives
        // slot, team, ready flag and status, with the name last.
        SeatRoom(1, 0, {{0, 0, 0, CServerData::kSlotInRoom, 0, "abc"}, {1, 1, 0, CServerData::kSlotInRoom, 0, "me"}});
        // The seat rows carry no guild, so it is written into the record separately, before the
        // room is entered.
        std::strcpy(Data().m_aszGuild[0], "gld");
        EnterAndSettle();
    }

    // Hands the message straight to the application, while CtrlUp goes through the window and its
    // key table. Press therefore tests a key with no Ctrl held.
    void Key(std::uint32_t message, int key) { App().OnWindowMessage(message, static_cast<platform::WPARAM>(key), 0); }
    void Press(int key)
    {
        Key(platform::WM_KEYDOWN, key);
        Key(platform::WM_KEYUP, key);
    }
    // The key (a name of the key table) pressed and let go while Ctrl is held.
    void CtrlUp(std::string_view key) { screentest::Keys(*m_window, {{"LCtrl", true}, {key, true}, {key, false}, {"LCtrl", false}}); }
    // Replaces the whole entry line before Enter, so a line that an earlier Enter left standing
    // cannot leak into the next one.
    void Type(const char* line)
    {
        App().m_pEdit->SetText(line);
        Key(platform::WM_KEYDOWN, platform::VK_RETURN);
    }
    // Button down and up at the same point, which makes a full click for code that acts on either
    // message.
    void ClickAt(int x, int y)
    {
        App().OnWindowMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeMouseLParam(x, y));
        App().OnWindowMessage(platform::WM_LBUTTONUP, 0, platform::MakeMouseLParam(x, y));
    }
    std::string EntryLine() { return App().m_pEdit->RawText(); }
    // Row 1 is the own row only after EnterAsPlayer, which seats the own player in slot 1. Tests
    // that seat another slot must read their own row.
    std::string OwnLine() { return Room().m_aszSlotLine[1]; }
    std::string Sys(int entry) { return std::string(SystemText(kChinese, entry)); }
    // Empties the queue and removes events of other kinds as well, so each call reports only the
    // clicks posted since the one before. The id is read before Remove, since the event must not
    // be used after it.
    std::vector<int> PostedClicks()
    {
        std::vector<int> ids;
        while (CUiEvent* event = App().m_pEvents->Peek()) {
            if (event->m_nKind == kUiEventClick) ids.push_back(event->m_nId);
            App().m_pEvents->Remove(event);
        }
        return ids;
    }
};

// One typed line with everything Enter should do to it: the frame sent, what stays in the entry
// line and what the own row shows.
struct EnterRow {
    const char* line;
    std::uint16_t id;          // 0: nothing is sent
    Bytes body;
    const char* lineAfter;     // the entry line afterwards
    const char* ownRow;        // the own row afterwards
};

TEST_P(RoomInputTest, EnterTable)
{
    EnterAsPlayer();
    // The rows run in this order in one room, and the guild target and the two rings build up over
    // them. The checks after the loop read that total, so a row added or moved can change them.
    // Note the fill of the 12-byte name: zeros for a whisper and for "@", spaces for "#" and
    // "/tg".
    const EnterRow rows[] = {
        {"hello all", C_CHAT_CHATTING, Text("hello all"), "", ""},
        {"\"bob hi", C_WAIT_SCHAT, Concat(Field12("bob", 0), "<me          > hi"), "", ""},
        {"#gld hi", C_WAIT_GUILDCHAT, Concat(Field12("gld", ' '), "<me> hi"), "", "<To gld>: hi"},
        {"#myguild hi", C_WAIT_GUILDCHAT, Concat(Field12("myguild", ' '), "<me> hi"), "", ""},
        {"@", C_WAIT_GUILDCHAT, Concat(Field12("myguild", 0), "<me> "), "", ""},
        {"/tg gld yo", C_WAIT_GUILDCHAT, Concat(Field12("gld", ' '), "<me> yo"), "", "<To gld>: yo"},
        {"/TG gld", 0, {}, "/TG gld", ""},
        {"/who", C_PLAY_COMMAND, Text("/who"), "", ""},
        {"/badword x", C_PLAY_COMMAND, Text("/badword x"), "", ""},
        {"\"me hi", 0, {}, "", ""},
        {"\"bob", 0, {}, "", ""},
        {"\"bob ", 0, {}, "", ""},
        {"# x", 0, {}, "# x", ""},
        {"#gld", 0, {}, "#gld", ""},
        {"#gld ", 0, {}, "#gld ", ""},
        {"", 0, {}, "", ""},
    };
    for (const EnterRow& row : rows) {
        // Without this the "<To gld>: hi" of one row would still stand in the next, where an empty
        // own row is expected.
        Room().m_aszSlotLine[1][0] = '\0';
        // Cleared for each row, so the 1 expected below can only come from this row's Enter.
        Room().m_bPrefixPending = 0;
        Type(row.line);
        const auto sent = AllSent(30);
        if (row.id == 0) {
            EXPECT_TRUE(sent.empty()) << row.line;
        } else {
            // Fatal on purpose: the next lines index sent[0], which does not exist when nothing
            // was sent.
            ASSERT_EQ(sent.size(), 1u) << row.line;
            EXPECT_EQ(sent[0].id, row.id) << row.line;
            EXPECT_EQ(sent[0].body, row.body) << row.line;
        }
        EXPECT_EQ(EntryLine(), row.lineAfter) << row.line;
        EXPECT_EQ(OwnLine(), row.ownRow) << row.line;
        EXPECT_EQ(Room().m_bPrefixPending, 1) << "every Enter arms the prefix completion";
    }
    // The named guild is the guild target; "/tg" leaves the target and the ring alone.
    EXPECT_STREQ(Data().m_szGuildTarget, "gld");
    EXPECT_EQ(Data().m_aGuildRing.m_iCount, 2);
    // Three rows name bob and one names the own player, yet the ring ends with bob alone: a
    // repeated name takes no second place.
    EXPECT_STREQ(Data().m_aWhisperRing.m_aszNames[0], "bob");
    EXPECT_EQ(Data().m_aWhisperRing.m_iCount, 1) << "the own name is never a target";
}

// A whisper's or a guild's name is at most 12 bytes, even when that cuts a two-byte character, and one
// byte separates it from the message.
TEST_P(RoomInputTest, NamesAreCutAtTwelveBytesWithOneSeparatorByte)
{
    EnterAsPlayer();
    // The 11 letters and \xC4 make 12 bytes, so the name ends inside the two-byte character. Its
    // second byte \xE3 is then taken as the separator and the message is "xy". The x also ends the
    // hex escape, as it is no hex digit.
    Type("\"abcdefghijk\xC4\xE3xy");
    auto sent = AllSent(30);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, Concat(Field12("abcdefghijk\xC4", 0), "<me          > xy"));
    Type("#abcdefghijk\xC4\xE3yo");
    sent = AllSent(30);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, Concat(Field12("abcdefghijk\xC4", ' '), "<me> yo"));
}

TEST_P(RoomInputTest, FilteredLinesAreRefusedWithTheSystemText)
{
    EnterAsPlayer();
    Type("a badword here");
    EXPECT_TRUE(SentIds(30).empty());
    EXPECT_EQ(EntryLine(), "");
    EXPECT_EQ(OwnLine(), Sys(kSysTextAbusive));
    // System texts are white, while an own chat line has the colour checked in
    // OwnRowLineIsCutOnACharacter.
    EXPECT_EQ(Room().m_awSlotLineColour[1], MakeColor565(255, 255, 255));

    std::strcpy(Data().m_szMyName, "badword");
    // The refusal above left the same text here; cleared, the row can pass only if the second
    // refusal writes it again.
    Room().m_aszSlotLine[1][0] = '\0';
    Type("hello");
    EXPECT_TRUE(SentIds(30).empty()) << "a filtered own name sends nothing either";
    EXPECT_EQ(OwnLine(), Sys(kSysTextAbusive));
}

TEST_P(RoomInputTest, OpenTitleEntryTakesNoChatLine)
{
    EnterAsPlayer();
    Room().m_bTitleEditOpen = 1;
    Type("hello");
    EXPECT_TRUE(SentIds(30).empty());
    // The line is emptied although nothing was sent, so what was typed is lost and not kept for
    // later.
    EXPECT_EQ(EntryLine(), "");
}

TEST_P(RoomInputTest, CtrlLettersPressEnabledButtonsOnly)
{
    EnterAsPlayer();
    CtrlUp("B");
    CtrlUp("R");
    CtrlUp("X");
    CtrlUp("S");   // the player has no Start button
    CtrlUp("I");   // nor an enabled items button
    CtrlUp("2");   // buttons 27..30 do not exist
    EXPECT_EQ(PostedClicks(), (std::vector<int>{20, GChatMode::kReadyButton, GChatMode::kExitButton}));
    Press('B');
    EXPECT_TRUE(PostedClicks().empty()) << "without Ctrl a letter is typing";
    // Switches the team group off, so that a shortcut meets a button that exists but is disabled.
    Room().EnableTeamButtons(false);
    CtrlUp("C");
    EXPECT_TRUE(PostedClicks().empty());
}

TEST_P(RoomInputTest, KeysKeepTheCaretShowing)
{
    EnterAsPlayer();
    for (const std::uint32_t message : {platform::WM_KEYDOWN, platform::WM_KEYUP, platform::WM_CHAR}) {
        // Set again before each message, so that every one of the three has to reset the counter
        // by itself.
        Room().m_iCaretBlink = 15;
        Key(message, 'a');
        EXPECT_EQ(Room().m_iCaretBlink, 0) << message;
    }
}

// F1 sends the first macro row after the greeting (row 1); a row that fills its 61 bytes has no zero.
TEST_P(RoomInputTest, MacroKeysSendTheirRowsWithACooldown)
{
    EnterAsPlayer();
    CGameData& game = *App().m_pGameData;
    // Empties every row first: F3 is later pressed on a row that must be empty, and the other rows
    // must hold only what this test writes.
    std::memset(game.m_aOptionText, 0, sizeof game.m_aOptionText);
    std::strcpy(game.m_aOptionText[0], "greeting");
    std::strcpy(game.m_aOptionText[1], "first macro");
    // Row 8 is filled to its last byte and has no terminating zero, so the send has to stop at the
    // row's size.
    std::memset(game.m_aOptionText[8], 'z', sizeof game.m_aOptionText[8]);

    CtrlUp("F1");
    auto sent = AllSent(30);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, C_CHAT_CHATTING);
    EXPECT_EQ(sent[0].body, Text("first macro"));
    EXPECT_EQ(Room().m_iChatCooldown, 40);

    // The clock moves but no update runs, and F8 is still refused: the cooldown of 40 counts
    // updates. After Updates(40) the same key sends.
    platform::AdvanceVirtualClock(1000);
    CtrlUp("F8");
    EXPECT_TRUE(SentIds(30).empty()) << "within the cooldown";
    Updates(40);
    platform::AdvanceVirtualClock(1000);
    CtrlUp("F8");
    sent = AllSent(30);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, Bytes(61, 'z'));

    Updates(40);
    platform::AdvanceVirtualClock(1000);
    CtrlUp("F3");
    EXPECT_TRUE(SentIds(30).empty()) << "an empty row sends nothing";
    // No updates run between the two F3 presses, so the empty row is expected to leave no cooldown
    // behind. The filter finds its word although "!" follows it.
    std::strcpy(game.m_aOptionText[3], "badword!");
    platform::AdvanceVirtualClock(1000);
    CtrlUp("F3");
    EXPECT_TRUE(SentIds(30).empty());
    EXPECT_EQ(OwnLine(), Sys(kSysTextAbusive));
}

// Twenty presses 500 ms apart (the first well after the clock's start): the twentieth is refused with
// system text 7, and so is every later press of the run.
TEST_P(RoomInputTest, MachineLikeMacrosAreRefusedForTheRun)
{
    EnterAsPlayer();
    std::strcpy(App().m_pGameData->m_aOptionText[1], "gg");
    ASSERT_GE(platform::Milliseconds(), 10000u);
    // Each round runs 40 updates to use up the cooldown, then moves the clock by 500 ms. The
    // twentieth press thus comes 9500 ms after the first and is refused for its rhythm, not for
    // the cooldown.
    for (int press = 1; press <= 19; ++press) {
        CtrlUp("F1");
        EXPECT_EQ(SentIds(20), std::vector<std::uint16_t>{C_CHAT_CHATTING}) << press;
        Updates(40);
        platform::AdvanceVirtualClock(500);
    }
    EXPECT_EQ(App().m_bMacroAllowed, 1);
    CtrlUp("F1");
    EXPECT_TRUE(SentIds(20).empty());
    EXPECT_EQ(App().m_bMacroAllowed, 0);
    EXPECT_EQ(OwnLine(), Sys(kSysTextNoMacros));

    // Cleared so that the later press must write the refusal again; a minute's pause does not lift
    // the ban.
    Room().m_aszSlotLine[1][0] = '\0';
    platform::AdvanceVirtualClock(60000);
    Updates(40);
    CtrlUp("F1");
    EXPECT_TRUE(SentIds(20).empty());
    EXPECT_EQ(OwnLine(), Sys(kSysTextNoMacros));
}

TEST_P(RoomInputTest, UpAndDownBrowseTheRecentNames)
{
    EnterAsPlayer();
    // The push order fixes the walk below: from a bare mark Up gives amy, then the empty place,
    // then bob, and Down steps back from bob to the empty place.
    Data().PushWhisperTarget("amy");
    Data().PushWhisperTarget("bob");
    App().m_pEdit->SetText("\"");
    Press(platform::VK_UP);
    // The name comes with a space behind it, which is the separator byte that Enter expects before
    // the message.
    EXPECT_EQ(EntryLine(), "\"amy ");
    Press(platform::VK_UP);
    EXPECT_EQ(EntryLine(), "\"") << "the empty place after the names";
    Press(platform::VK_UP);
    EXPECT_EQ(EntryLine(), "\"bob ");
    Press(platform::VK_DOWN);
    EXPECT_EQ(EntryLine(), "\"");
    // The first character picks the ring: a quote mark browses the whisper names, "#" the guilds,
    // and any other line is left alone.
    App().m_pEdit->SetText("#");
    Press(platform::VK_UP);
    EXPECT_EQ(EntryLine(), "#") << "an empty guild ring changes nothing";
    App().m_pEdit->SetText("hello");
    Press(platform::VK_UP);
    EXPECT_EQ(EntryLine(), "hello");
}

TEST_P(RoomInputTest, ClickOnANameAppendsItToTheLine)
{
    EnterAsPlayer();
    App().m_pEdit->SetText("\"");
    // The name rows start at y 90 and are 29 high, so slot 0 covers 90 to 118 and slot 1 begins at
    // 119. Within a row, offset 10 hits the guild and offset 20 the player.
    ClickAt(100, 90 + 10);   // slot 0's upper band: its guild
    EXPECT_EQ(EntryLine(), "\"gld");
    ClickAt(100, 90 + 20);   // the lower band: the player
    EXPECT_EQ(EntryLine(), "\"gldabc");
    ClickAt(100, 90 + 29 + 5);   // slot 1 has no guild: the name in either band
    EXPECT_EQ(EntryLine(), "\"gldabcme");
    // x 60 lies left of the name column; y 90 in the next click is exactly the top edge of slot 0.
    ClickAt(60, 100);
    ClickAt(100, 90);
    EXPECT_EQ(EntryLine(), "\"gldabcme") << "outside the column and on a row's edge nothing is picked";
    // 58 bytes plus "abc" would make 61, so only "ab" still fits and the caret stands at the end.
    App().m_pEdit->SetText(std::string(58, 'x').c_str());
    ClickAt(100, 110);
    EXPECT_EQ(EntryLine(), std::string(58, 'x') + "ab") << "cut to 60 bytes";
    EXPECT_EQ(App().m_pEdit->GetCaret(), 60);
}

TEST_P(RoomInputTest, BossHandsTheRoleToATeamMate)
{
    // The own slot 2 is in team 1 with slots 3 and 5, while slot 6 is in team 0. The master is
    // slot 0, so the boss can hand over without being master.
    SeatRoom(2, 0, {{0, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 0}});
    App().m_Settings.m_iGameMode = 2;
    EnterAndSettle();
    // Set after the room is entered, so the clicks meet exactly this state: slot 2, the own one,
    // is boss in the settings and in the room's selection.
    App().m_Settings.m_iBossMask = 1 << 2;
    Room().m_iBossSel = 1 << 2;

    // The marks' rows also have a step of 29 but start at y 93: slot 6 is hit at 93 + 174 + 5 =
    // 272. The band includes x 20 but not x 40.
    ClickAt(20, 93 + 29 * 6 + 5);   // slot 6 is in another team
    ClickAt(20, 93 + 29 * 2 + 5);   // the own slot
    ClickAt(40, 93 + 29 * 3 + 5);   // beside the band
    EXPECT_TRUE(SentIds(30).empty());

    ClickAt(20, 93 + 29 * 3 + 5);
    const auto ext = SentOf(C_CHAT_EXT);
    ASSERT_EQ(ext.size(), 1u);
    // Sub-code 18, then mode 2 in the high half and the mask in the low half, where only bit 3 is
    // set, giving 8.
    EXPECT_EQ(Head(ext[0], 5), (Bytes{18, 0, 2, 0, 1 << 3}));
    EXPECT_EQ(Room().m_iBossSel, 1 << 3);
    EXPECT_EQ(App().m_Settings.m_iBossMask, 1 << 2) << "the server's answer makes the change";

    App().m_Settings.m_iGameMode = 0;
    ClickAt(20, 93 + 29 * 5 + 5);
    EXPECT_TRUE(SentIds(30).empty()) << "only in the boss mode";
}

TEST_P(RoomInputTest, OwnRowLineIsCutOnACharacter)
{
    EnterAsPlayer();
    Room().SetOwnChatLine(std::string(58, 'a'));
    EXPECT_EQ(OwnLine(), std::string(58, 'a')) << "58 single bytes are stored whole";
    // Bytes 57 and 58 are one character: cut before it.
    const std::string split = std::string(57, 'b') + "\xc4\xe3" + "c";
    Room().SetOwnChatLine(split);
    EXPECT_EQ(OwnLine(), std::string(57, 'b'));
    // Bytes 56 and 57 are one character: it ends within the 58 bytes and stays.
    const std::string whole = std::string(56, 'd') + "\xc4\xe3" + "ee";
    Room().SetOwnChatLine(whole);
    EXPECT_EQ(OwnLine(), std::string(56, 'd') + "\xc4\xe3");
    Room().SetOwnChatLine(std::string(100, 'f'));
    EXPECT_EQ(OwnLine(), std::string(56, 'd') + "\xc4\xe3") << "a text over 99 bytes is ignored";
    // 99 bytes is the longest text accepted; it is then cut to the 58 that a row keeps.
    Room().SetOwnChatLine(std::string(99, 'g'));
    EXPECT_EQ(OwnLine(), std::string(58, 'g'));
    EXPECT_EQ(Room().m_awSlotLineColour[1], MakeColor565(239, 227, 174));
}

TEST_P(RoomInputTest, SlotLinesOfIgnoredPlayers)
{
    SeatRoom(1, 0, {{0, 0, 0, CServerData::kSlotInRoom, 0, "pest"}, {1}});
    EnterAndSettle();
    ASSERT_EQ(App().m_pGameData->ToggleExcludedId("pest"), CGameData::kExcludedAdded);
    // The sender is recognised by the name of the player in the slot, and the text's own length,
    // here 9, is passed along.
    Room().SetSlotChatLine("[pest] hi", 0, 9);
    EXPECT_STREQ(Room().m_aszSlotLine[0], "");
    Room().SetSlotChatLine("hi there badword", 2, 16);
    EXPECT_STREQ(Room().m_aszSlotLine[2], "") << "a filtered line is dropped";
    // Nobody sits in slot 2, yet the line is stored: a row does not need a seated player.
    Room().SetSlotChatLine("hi there", 2, 5);
    EXPECT_STREQ(Room().m_aszSlotLine[2], "hi th") << "cut at the length";
    const std::string longLine(90, 'q');
    Room().SetSlotChatLine(longLine.c_str(), 2, longLine.size());
    EXPECT_EQ(std::string(Room().m_aszSlotLine[2]), std::string(69, 'q'));
    // Slots 8 and -1 lie just outside the rows 0 to 7. Nothing is checked afterwards; the calls
    // only have to return.
    Room().SetSlotChatLine("x", 8, 1);
    Room().SetSlotChatLine("x", -1, 1);
}

// The worked example: the other players' teams 0, 0, 0, 1, 1, 1, 2; the search skips the team number
// that equals the own slot.
TEST(RoomAutoTeam, ChoiceOfTheSecondLargestTeam)
{
    struct Row {
        int ownSlot;
        std::array<int, 8> teams;   // by slot; -1 empty, 200 no team
        int expected;
    };
    // In the second row teams 0 and 1 have three players each, but own slot 1 hides team 1, so
    // team 0 is the largest and 2 comes next. The last two rows differ in the count of teams: with
    // 2 and 5 present and 2 hidden the answer is 0, with team 1 alone it is -1.
    const Row rows[] = {
        {4, {0, 0, 0, 1, -1, 1, 1, 2}, 1},
        {1, {0, -1, 0, 0, 1, 1, 1, 2}, 2},
        {3, {0, 0, 200, -1, 200, -1, -1, -1}, -1},
        {0, {-1, 2, 2, 5, -1, -1, -1, -1}, 5},
        {2, {-1, 2, -1, 5, -1, -1, -1, 9}, 0},   // team 9 is no team; the second search finds none
        {2, {-1, 1, -1, 1, 200, -1, -1, -1}, -1},
    };
    for (const Row& row : rows) {
        RoomSlotTable slots;
        for (std::size_t s = 0; s < 8; ++s) {
            // An empty slot keeps the table's initial values; the cast below would turn -1 into
            // team 255.
            if (row.teams[s] < 0) continue;
            slots.status[s] = CServerData::kSlotInRoom;
            slots.team[s] = static_cast<std::uint8_t>(row.teams[s]);
        }
        // The rows give the own slot -1, so the loop skips it. It is seated here with no team of
        // its own written.
        slots.status[static_cast<std::size_t>(row.ownSlot)] = CServerData::kSlotInRoom;
        EXPECT_EQ(AutoTeamChoice(slots, row.ownSlot), row.expected) << row.ownSlot;
    }
}

TEST_P(RoomInputTest, JoinedPlayerAsksForATeamOnce)
{
    SeatRoom(4, 0, {{0}, {4}});
    Data().m_bJoinedRoom = 1;
    EnterAndSettle();
    // Builds the short room state: map 0, master slot 0, item option 1, limit 8, then the eight
    // slots. A negative team becomes the single zero byte of an empty slot.
    const auto status = [](std::vector<int> teams) {
        serverdatatest::BodyBuilder body;
        body.U16(0).U8(0).U8(1).U8(8);
        for (const int team : teams) {
            if (team < 0)
                body.U8(0);
            else
                serverdatatest::PutSlot(body, {.name = "p", .team = static_cast<std::uint8_t>(team)}, false);
        }
        return body.Data();
    };
    Deliver(S_CHAT_STATUS, status({0, 0, -1, -1, 0, -1, -1, -1}));
    EXPECT_TRUE(SentIds(30).empty()) << "one team only: the choice waits";
    EXPECT_EQ(Data().m_bJoinedRoom, 1);

    // Without own slot 4 the teams are 0, 0, 0, 1, 1, 1, 2, the first row of the table above, so
    // team 1 is asked for.
    Deliver(S_CHAT_STATUS, status({0, 0, 0, 1, 0, 1, 1, 2}));
    const auto team = SentOf(C_CHAT_TEAM);
    ASSERT_EQ(team.size(), 1u);
    EXPECT_EQ(Head(team[0], 1), Bytes{1});
    EXPECT_EQ(Data().m_bJoinedRoom, 0);
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kFirstTeamButton + 1));
    EXPECT_EQ(Buttons().GetState(GChatMode::kNoTeamButton), kMarked) << "the off look of the team row";

    // The same state again would give the same choice, but the request cleared m_bJoinedRoom,
    // which lets it happen only once.
    Deliver(S_CHAT_STATUS, status({0, 0, 0, 1, 0, 1, 1, 2}));
    EXPECT_TRUE(SentOf(C_CHAT_TEAM).empty()) << "once";
}

// Runs each RoomInputTest once per program. RoomAutoTeam is a plain TEST and runs a single time,
// as AutoTeamChoice takes no profile.
INSTANTIATE_TEST_SUITE_P(BothPrograms, RoomInputTest, testing::ValuesIn(kBothProfiles));

}  // namespace
