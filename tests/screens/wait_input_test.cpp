// The waiting room's chat line, commands, macros, keys and clicks, and the chat log's add rule.
#include "client/base/game_settings.h"
#include "client/screens/wait_texts.h"
#include "platform/clock.h"
#include "tests/screens/wait_room_fixture.h"

namespace {

using Room = gamepeer::RoomEntry;

using WaitInputTest = WaitRoomTest;

// One frame the client is expected to send. The body is compared byte for byte unless the flag
// below is set.
struct Sent {
    std::uint16_t id;
    std::vector<std::uint8_t> body;
    bool enciphered = false;   // compared up to the cipher's padding zeros
};

// Takes the text without a terminator, since expected chat bodies end at their last character.
std::vector<std::uint8_t> B(std::string_view text) { return {text.begin(), text.end()}; }
// Builds a fixed-width field. The resize both pads and cuts: F("bob", 12) gives "bob" and nine
// zeros, while a longer text would lose everything past the size. Some guild fields are padded
// with blanks, hence the choice of pad.
std::vector<std::uint8_t> F(std::string_view text, std::size_t size, char pad = '\0')
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.resize(size, static_cast<std::uint8_t>(pad));
    return bytes;
}
// The first vector is taken by value, so it can be extended and returned without changing the
// caller's copy.
std::vector<std::uint8_t> Cat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An empty list of frames is an expectation too: the line must send nothing at all.
struct EnterRow {
    const char* line;
    std::vector<Sent> sent;
    // True for a line that must stay in the edit field after Enter; the other rows expect the
    // field to be empty.
    bool inputKept = false;
};

// Every line as typed and what goes to the server (own name "tester", own guild "mine").
const EnterRow kEnterRows[] = {
    {"hello", {{C_WAIT_CHAT, B("[tester      ] hello")}}},
    {"/hx", {{C_WAIT_COMMAND, B("/hx")}}},
    {"/who is there", {{C_WAIT_COMMAND, B("/who is there")}}},
    {"//x", {{C_PLAY_COMMAND, B("/x")}}},
    {"/ex", {{C_WAIT_COMMAND, B("/ex")}}},              // no blank: not the ignore command
    {"/Ex bob", {{C_WAIT_COMMAND, B("/Ex bob")}}},      // aliases are exact
    {"/GO 7", {{C_WAIT_ROOMLIST, {0, 1}}}},
    {"/go 1", {{C_WAIT_ROOMLIST, {0, 0}}}},
    {"/go 1000", {{C_WAIT_ROOMLIST, {0, 166}}}},
    {"/\xc7\xd8 12", {{C_WAIT_ROOMLIST, {0, 1}}}},
    {"/go 0", {}},
    {"/go 1001", {}},
    {"/go 99999999999999999999", {}},
    {"/go seven", {}},
    {"/h", {}},
    {"/exlist", {}},
    {"\"bob hi there", {{C_WAIT_SCHAT, Cat(F("bob", 12), B("[tester      ] hi there"))}}},
    {"\"bob", {}},
    {"\"tester hi", {}},                                 // not to oneself
    {"#gld hi", {{C_WAIT_GUILDCHAT, Cat(F("gld", 12, ' '), B("<tester> hi"))}}},
    {"#gld", {}, true},                                  // incomplete: stays for the player
    {"# x", {{C_WAIT_CHAT, B("[tester      ] # x")}}},  // a blank after '#' is plain chat
    {"@", {{C_WAIT_GUILDCHAT, Cat(F("mine", 12), B("<tester> "))}}},
    {"@ yo", {{C_WAIT_GUILDCHAT, Cat(F("mine", 12), B("<tester>  yo"))}}},
    {"/tg gld hi", {{C_WAIT_GUILDCHAT, Cat(F("gld", 12, ' '), B("<tester> hi"))}}},
    {"/TG gld", {}},
    {"/W bob", {{C_WAIT_FINDUSER, F("bob", 12), true}}},
    {"/w two words", {}},
    {"/wg ab", {{C_WAIT_FINDGUILD, F("ab", 12), true}}},
    {"/WN ab", {{C_WAIT_FINDGUILDNAME, F("ab", 12, ' '), true}}},
    {"/wg a", {}},
    {"/wg abcdefghijklm", {}},
    {"fuck you", {}},                                    // the word filter
    {"/fuck", {{C_WAIT_COMMAND, B("/fuck")}}},          // unknown commands are not filtered
};

// All rows run in one room, one after the other, so each pass has to undo what its line left
// behind before the next is typed.
TEST_P(WaitInputTest, EnterSendsEachLineAsItsPrefixOrCommandSays)
{
    // The /go rows follow from six rooms to a page, counted from zero: room 7 gives (7 - 1) / 6 =
    // 1, room 12 still gives 1, and room 1000 gives 999 / 6 = 166. Numbers outside 1 to 1000, or
    // text that is no number, send nothing.
    for (const EnterRow& row : kEnterRows) {
        Say(row.line);
        const auto sent = AllSent(50);
        // A fatal check, because the loop below indexes both lists with the same counter and would
        // run past the shorter one.
        ASSERT_EQ(sent.size(), row.sent.size()) << row.line;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].id, row.sent[i].id) << row.line;
            // The padding added by the cipher makes such a body longer than the expected one, so
            // only the start is matched and the rest has to be zeros.
            if (row.sent[i].enciphered)
                EXPECT_TRUE(StartsWithThenZeros(sent[i].body, row.sent[i].body)) << row.line;
            else
                EXPECT_EQ(sent[i].body, row.sent[i].body) << row.line;
        }
        char left[GWaitMode::kInputBytes];
        App().m_pEdit->GetText(left, sizeof left);
        EXPECT_EQ(std::string(left), row.inputKept ? row.line : "") << row.line;
        // A kept line such as "#gld" must not run into the text of the next row.
        App().m_pEdit->ClearText();
        // Commands that wait for a page leave the buttons off until it comes.
        ShowPage({});
        // The /go rows raise this flag and switch buttons off. With the create button off, plain
        // chat is dropped, so later rows would fail without this reset.
        Wait().m_bPagePending = 0;
        for (const int id : {GWaitMode::kButtonCreate, GWaitMode::kButtonShop}) Buttons().Enable(id, 1);
    }
}

TEST_P(WaitInputTest, WhisperAndGuildTargetsAreKeptAndRung)
{
    // A target without a message sends nothing but is still stored, which the two lines after it
    // then overwrite or add to.
    Say("\"bob");
    EXPECT_STREQ(Data().m_szWhisperTarget, "bob") << "kept although nothing went out";
    Say("\"amy hi");
    Say("#gld hi");
    Say("/tg other hi");
    AllSent();
    // The ring is checked apart from the current target: the target is the single name used for
    // completion, the ring holds the names that the arrow keys browse.
    EXPECT_STREQ(Data().m_aWhisperRing.m_aszNames[0], "amy");
    EXPECT_STREQ(Data().m_szGuildTarget, "gld") << "/tg keeps no target";
    // Only "#gld hi" counts here. The guild named with /tg enters neither the ring nor the stored
    // target.
    EXPECT_EQ(Data().m_aGuildRing.m_iCount, 1);
    // The echo of a line to another guild.
    EXPECT_EQ(Newest(), "<To other>: hi");
    EXPECT_EQ(NewestColour(), GWaitMode::kWhisperColour);
    // The own guild is "mine", so this line adds nothing to the log and the earlier echo is still
    // the newest line.
    Say("#mine hi");
    EXPECT_EQ(Newest(), "<To other>: hi") << "no echo for the own guild";

    // A lone '"' is completed with the stored target on the next update.
    App().m_pEdit->SetText("\"");
    // The completion is done by the update, not by setting the text. It yields "amy" rather than
    // "bob" because the later whisper replaced the stored target.
    Updates(1);
    char line[64];
    App().m_pEdit->GetText(line, sizeof line);
    EXPECT_STREQ(line, "\"amy ");
    EXPECT_EQ(Wait().m_bPrefixArmed, 0);
}

TEST_P(WaitInputTest, UpAndDownBrowseTheRecentNames)
{
    Say("\"amy hi");
    Say("\"bob hi");
    AllSent();
    App().m_pEdit->SetText("\"");
    char line[64];
    // Sends one key press and returns the whole line as it stands afterwards. The name behind the
    // quote is replaced by each press, not appended to.
    const auto press = [&](int key) {
        Key(platform::WM_KEYDOWN, key);
        App().m_pEdit->GetText(line, sizeof line);
        return std::string(line);
    };
    // Two names and one empty position form a cycle of three. Up walks amy, empty, bob; Down then
    // goes one step back, from bob to empty.
    EXPECT_EQ(press(platform::VK_UP), "\"amy ");
    EXPECT_EQ(press(platform::VK_UP), "\"") << "the position after the last name is empty";
    EXPECT_EQ(press(platform::VK_UP), "\"bob ");
    EXPECT_EQ(press(platform::VK_DOWN), "\"");
    // Ctrl+Up scrolls the log instead.
    HoldCtrl(true);
    // Ctrl is let go before the check, so the held key does not outlast the one press it is meant
    // for. One press moves the scroll position a single line back from the newest.
    Key(platform::WM_KEYDOWN, platform::VK_UP);
    HoldCtrl(false);
    EXPECT_EQ(Wait().m_iChatScroll, GWaitMode::kNewestScroll - 1);
}

TEST_P(WaitInputTest, LinesWaitWhileARequestIsOutButWhispersAndCommandsGo)
{
    // The disabled create button is what marks a request as outstanding; no real request is needed
    // for this test.
    Buttons().Enable(GWaitMode::kButtonCreate, 0);
    Say("dropped");
    Say("/h");
    EXPECT_TRUE(SentIds(50).empty());
    // The help command sends nothing even when it works, so the empty list of frames proves
    // nothing about it. Only the log shows that it was held back.
    EXPECT_NE(Newest(), WaitString(3, kWaitTextHelpLast));
    Say("\"bob hi");
    Say("/who");
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_SCHAT, C_WAIT_COMMAND}));
}

TEST_P(WaitInputTest, HelpListsEntriesFiveToTwelve)
{
    Say("/?");
    // The entries are read back from the end of the log: entry 12 is Newest(0) and entry 5 is
    // Newest(7). This checks their order as well as their text.
    for (int entry = kWaitTextHelpFirst; entry <= kWaitTextHelpLast; ++entry)
        EXPECT_EQ(Newest(kWaitTextHelpLast - entry), WaitString(3, entry));
}

TEST_P(WaitInputTest, GoCommandAsksForThePageAndKeepsOnlyExitAndUserListOn)
{
    Say("/GO 7");
    char expected[64];
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextGoToRoom), 7);
    EXPECT_EQ(Newest(), expected);
    // The typed number counts from one and the page from zero: (7 - 1) / 6 = 1.
    EXPECT_EQ(Wait().m_iRequestPage, 1);
    EXPECT_EQ(Wait().m_bPagePending, 1);
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonLobby));
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonUserList));
    // These ids are all switched off until the page arrives; the lobby and user list buttons
    // checked above are not among them.
    for (const int id : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) EXPECT_FALSE(Buttons().IsEnabled(id)) << id;
    // Room numbers on the wire count from zero, so number 6 is the room typed as 7. Its arrival
    // ends the wait and switches the buttons on again.
    ShowPage({Room{.number = 6, .title = "room 7"}});
    EXPECT_EQ(Data().m_wRoomPage, 1);
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonCreate));
}

TEST_P(WaitInputTest, IgnoreCommandTogglesTheListAndExlistShowsIt)
{
    // The own name is refused with the same text as a malformed command.
    Say("/ex tester");
    EXPECT_EQ(Newest(), WaitString(3, kWaitTextBadCommand));
    // The trailing blank makes this the ignore command with an empty id. Without the blank the
    // line would go to the server, as the table above shows for "/ex".
    Say("/ex ");
    EXPECT_EQ(App().m_pGameData->m_iExcludedCount, 0) << "an empty id is no entry";
    for (const char* id : {"amy", "bob", "carl"}) Say(std::string("/ex ") + id);
    EXPECT_EQ(App().m_pGameData->m_iExcludedCount, 3);
    char expected[128];
    FormatIgnoreToggled(3, "carl", true, expected, sizeof expected);
    EXPECT_EQ(Newest(), expected);

    Say("/exlist");
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextIgnoreCount), 3);
    // The reply is a count line, a blank line and then the names, so with three ids the count is
    // two lines above the newest.
    EXPECT_EQ(Newest(2), expected);
    EXPECT_EQ(Newest(1), "");
    // Each name is padded to 14 columns, the last one included, so the trailing blanks belong to
    // the expected text.
    EXPECT_EQ(Newest(), "amy           bob           carl          ");
    EXPECT_EQ(NewestColour(), GWaitMode::kReplyColour);

    // The same command with a listed id takes it off again, here from 3 ids to 2, and the reply is
    // formatted with false for removed. The capital form is an alias of its own.
    Say("/EX bob");
    EXPECT_EQ(App().m_pGameData->m_iExcludedCount, 2);
    FormatIgnoreToggled(3, "bob", false, expected, sizeof expected);
    EXPECT_EQ(Newest(), expected);
}

// With 100 ids the list takes no more, and the line still says the id is cut off.
TEST_P(WaitInputTest, AFullIgnoreListStillReportsTheIdAsCutOff)
{
    // The list is filled directly rather than by chat lines, with n0 to n99, so that the command
    // below is the first to meet the limit.
    for (int i = 0; i < 100; ++i) App().m_pGameData->ToggleExcludedId("n" + std::to_string(i));
    Say("/ex bob");
    char expected[128];
    FormatIgnoreToggled(3, "bob", true, expected, sizeof expected);
    EXPECT_EQ(Newest(), expected);
    EXPECT_EQ(App().m_pGameData->FindExcludedId("bob"), 0);
    EXPECT_EQ(App().m_pGameData->m_iExcludedCount, 100);
}

TEST_P(WaitInputTest, ExlistWithoutIdsSaysSoAndSixIdsTakeTwoLines)
{
    Say("/exlist");
    const std::string first = Newest(1);
    // Either of the two texts passes, since the test does not tie one of them to a profile. A
    // blank line follows it even though there are no names to list.
    EXPECT_TRUE(first == WaitString(3, kWaitTextNoIgnoredAlias) || first == WaitString(3, kWaitTextNoIgnoredId));
    EXPECT_EQ(Newest(), "");
    for (const char* id : {"a1", "a2", "a3", "a4", "a5", "a6"}) Say(std::string("/ex ") + id);
    Say("/exlist");
    // Five names of 14 columns fill a line of 70; the sixth starts a new one.
    EXPECT_EQ(Newest(1), "a1            a2            a3            a4            a5            ");
    EXPECT_EQ(Newest(), "a6            ");
}

TEST_P(WaitInputTest, WhereCommandLooksInTheUserListFirst)
{
    // With amy in the delivered list the search is answered on the spot and nothing goes to the
    // server.
    Deliver(S_WAIT_USERLIST, gamepeer::UserListBody({{.name = "amy"}}));
    Say("/w amy");
    EXPECT_TRUE(SentIds(50).empty());
    EXPECT_EQ(Newest(), WaitString(3, kWaitTextInWaitingRoom));
    // This name is in no list, so the server is asked. It is longer than the 12-byte name field
    // and is cut to fit instead of being refused.
    Say("/w averyveryverylongname");
    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(StartsWithThenZeros(sent[0].body, F("averyveryver", 12))) << "the first 12 bytes";
}

TEST_P(WaitInputTest, GuildSearchListsTheWaitingUsersItFinds)
{
    // The three users separate the two searches: abe and abby match "ab" by name, zed only by
    // guild. So /wg must report the first two and /wn only zed.
    Deliver(S_WAIT_USERLIST, gamepeer::UserListBody({{.name = "abe", .guild = "zz"}, {.name = "abby"}, {.name = "zed", .guild = "abc"}}));
    Say("/wg ab");
    char expected[64];
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextUserHere), "abe");
    // Matches are logged in the reverse of the list's order, abby before abe, below the heading
    // line that Newest(2) reads.
    EXPECT_EQ(Newest(), expected);
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextUserHere), "abby");
    EXPECT_EQ(Newest(1), expected);
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextGuildSearch), "ab");
    EXPECT_EQ(Newest(2), expected);
    Say("/wn ab");
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextUserHere), "zed");
    EXPECT_EQ(Newest(), expected);
    // One letter is too short. The rows of the table above add the other end: 2 letters are sent,
    // 13 are not.
    Say("/wg a");
    EXPECT_EQ(Newest(), WaitString(3, kWaitTextGuildTextLength));
}

TEST_P(WaitInputTest, BuddyCommandNamesFriendsHereAndAsksForTheOthers)
{
    // Friends come from these option rows and from the rows of m_aAddMacro. The entry with a blank
    // in it is no usable name and must not be asked for.
    std::strcpy(App().m_pGameData->m_aOptionText[9], "amy");
    std::strcpy(App().m_pGameData->m_aOptionText[10], "two words");
    // A friend row without a terminator is read to its 61 bytes (cut to what a name holds).
    std::memset(App().m_pGameData->m_aAddMacro[3], 'q', sizeof App().m_pGameData->m_aAddMacro[3]);
    Deliver(S_WAIT_USERLIST, gamepeer::UserListBody({{.name = "amy"}}));
    Say("/WB");
    char expected[64];
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextFriendHere), "amy");
    EXPECT_EQ(Newest(), expected);
    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    // A single frame goes out, with a byte 1 and one 12-byte name: amy was found in the list and
    // "two words" was passed over, which leaves the row of q's cut to 12.
    EXPECT_TRUE(StartsWithThenZeros(sent[0].body, Cat({1}, F("qqqqqqqqqqqq", 12))));
    // Emptying the row leaves nobody to ask about, so the second search sends nothing and ends
    // with its closing line.
    std::memset(App().m_pGameData->m_aAddMacro[3], 0, sizeof App().m_pGameData->m_aAddMacro[3]);
    Say("/\xc1\xea");
    EXPECT_TRUE(SentIds(50).empty());
    EXPECT_EQ(Newest(), WaitString(3, kWaitTextBuddySearchDone));
}

TEST_P(WaitInputTest, MacrosStopAfterTwentyPressesAtMachineRegularIntervals)
{
    ASSERT_GE(platform::Milliseconds(), 10000u) << "the first press comes at 10 s or later";
    // F1 sends row 1, F2 row 2 and so on: the key's offset from F1 is one less than the row.
    std::strcpy(App().m_pGameData->m_aOptionText[1], "macro one");
    int sentMacros = 0;
    for (int press = 1; press <= 21; ++press) {
        CtrlKeyUp(platform::VK_F1);
        for (const PeerFrame& frame : AllSent(20)) {
            EXPECT_EQ(frame.id, C_WAIT_CHAT);
            EXPECT_EQ(frame.body, B("[tester      ] macro one"));
            ++sentMacros;
        }
        const bool refused = Newest() == WaitString(3, kWaitTextNoMacros);
        // Every press counts towards the limit, also those the cool-down silences. Only five chat
        // lines go out, yet the refusal comes at press 20 and stays for press 21.
        EXPECT_EQ(refused, press >= 20) << "press " << press;
        if (press >= 20) {
            EXPECT_EQ(App().m_bMacroAllowed, 0);
        }
        // 500 ms to the next press, ten ticks of the cool-down.
        for (int tick = 0; tick < 10; ++tick) {
            // Both are needed: the clock sets the interval measured between presses, the updates
            // run down the cool-down.
            platform::AdvanceVirtualClock(50);
            Updates(1);
        }
    }
    // The cool-down of 40 ticks lets every fourth press through: presses 1, 5, 9, 13, 17.
    EXPECT_EQ(sentMacros, 5);
}

TEST_P(WaitInputTest, EmptyAndFilteredMacrosSendNothing)
{
    CtrlKeyUp(platform::VK_F1 + 7);   // row 8 is empty
    std::strcpy(App().m_pGameData->m_aOptionText[2], "fuck");
    CtrlKeyUp(platform::VK_F1 + 1);
    EXPECT_TRUE(SentIds(50).empty());
    EXPECT_EQ(Newest(), WaitString(3, kWaitTextFiltered));
    EXPECT_EQ(NewestColour(), GWaitMode::kWarningColour);
    // A full row without a terminator is sent whole.
    std::memset(App().m_pGameData->m_aOptionText[3], 'm', sizeof App().m_pGameData->m_aOptionText[3]);
    CtrlKeyUp(platform::VK_F1 + 2);
    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    // The body is the 15-byte name prefix followed by all 61 bytes of the row, so reading must
    // stop at the row's end rather than at a zero.
    EXPECT_EQ(sent[0].body, Cat(B("[tester      ] "), std::vector<std::uint8_t>(61, 'm')));
}

TEST_P(WaitInputTest, HotKeysPressTheirButtonsOnlyWhileRoomActionsAreAllowed)
{
    LoggedIn();
    CtrlKeyUp('C');
    // The key only presses the button; the dialog opens in the update that follows.
    Updates(1);
    EXPECT_EQ(Wait().m_bCreateDialog, 1);
    Key(platform::WM_KEYDOWN, platform::VK_ESCAPE);
    Updates(1);
    EXPECT_EQ(Wait().m_bCreateDialog, 0);
    // The same key is tried with the flag down and then up, so nothing but the flag can explain
    // the different outcome.
    Wait().m_bRoomActions = 0;
    CtrlKeyUp('X');
    Updates(1);
    EXPECT_TRUE(SentIds(50).empty());
    Wait().m_bRoomActions = 1;
    CtrlKeyUp('X');
    Updates(1);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_LOBY}));
}

TEST_P(WaitInputTest, ClicksOnDetailMembersAndUsersFillTheChatLine)
{
    ShowPage({Room{.number = 1, .title = "r"}});
    Deliver(S_WAIT_ROOMDETAIL,
            gamepeer::RoomDetailBody(Room{.number = 1, .members = {{.name = "amy", .guild = "gld"}, {.name = "bob"}}}));
    // The selection is an index into the page shown, not a room number: the only room here has
    // number 1 and index 0.
    Wait().m_iSelectedRoom = 0;
    App().m_pEdit->SetText("hi ");
    LeftButtonDown(11 + 50, 0 + 110);    // member 0, upper half: the guild
    LeftButtonDown(131 + 50, 0 + 120);   // member 1, no guild: the name
    char line[128];
    App().m_pEdit->GetText(line, sizeof line);
    // Names are appended as they are, without a blank between them, and clicks inside the detail
    // leave the room selected.
    EXPECT_STREQ(line, "hi gldbob");
    EXPECT_EQ(Wait().m_iSelectedRoom, 0);

    // Elsewhere: the detail goes; over a user name that name is taken.
    Deliver(S_WAIT_USERLIST, gamepeer::UserListBody({{.name = "carl"}}));
    PointAt(560, 90);
    // The name under the pointer is found during the update, so it has to run before the click
    // that uses the name.
    Updates(1);
    EXPECT_STREQ(Wait().m_szHoverUser, "carl");
    LeftButtonDown(560, 90);
    App().m_pEdit->GetText(line, sizeof line);
    EXPECT_STREQ(line, "hi gldbobcarl");
    // The click outside the detail does both things at once: it adds the name and clears the
    // selection to -1.
    EXPECT_EQ(Wait().m_iSelectedRoom, -1);

    // The line never grows past 70 bytes.
    App().m_pEdit->SetText(std::string(69, 'x').c_str());
    // The pointer has not moved, so "carl" is still the name taken. Of its four letters only the
    // first fits behind the 69 bytes already there.
    LeftButtonDown(560, 90);
    App().m_pEdit->GetText(line, sizeof line);
    EXPECT_EQ(std::string(line), std::string(69, 'x') + "c");
}

// ---- the chat log's add rule ----

struct AddRow {
    const char* name;
    // 0 shows other people's lines as they are, 1 greys them, 2 drops them. Friends, the own name,
    // whispers and status lines are exempt from 1 and 2.
    int filter;
    // Either a real colour or one of the GWaitMode codes, which the add rule turns into a colour
    // before storing it.
    std::uint16_t colour;
    const char* text;
    // The expected return value of AddChatLine. When it is false the last field is not looked at.
    bool added;
    std::uint16_t shown;   // colour stored
};

// The own name gets this colour as well as friends, as the rows for "tester" show.
constexpr std::uint16_t kFriend = MakeColor565(239, 227, 174);
constexpr std::uint16_t kNotify = MakeColor565(198, 239, 115);
constexpr std::uint16_t kWhite = GWaitMode::kWhite;
constexpr std::uint16_t kWhisper = GWaitMode::kWhisperColour;
constexpr std::uint16_t kGrey = GWaitMode::kGreyedColour;
constexpr std::uint16_t kStatus = GWaitMode::kStatusColour;

// Friend "pal", ignored "pest", listed names 5-7 "op5".."op7", own name "tester".
const AddRow kAddRows[] = {
    {"plain", 0, kWhite, "[amy         ] hi", true, kWhite},
    {"friend white", 0, kWhite, "[pal         ] hi", true, kFriend},
    {"own white", 0, kWhite, "[tester      ] hi", true, kFriend},
    {"ignored", 0, kWhite, "[pest        ] hi", false, 0},
    {"ignored whisper", 0, kWhisper, "[pest        ] hi", false, 0},
    {"listed white", 0, kWhite, "[op5         ] hi", false, 0},
    {"listed whisper", 0, kWhisper, "[op6         ] hi", true, kWhisper},
    {"listed and ignored", 0, kWhisper, "[op7         ] hi", true, kWhisper},
    {"notify", 0, kWhite, "[   Notify   ] news", false, 0},
    {"code 5", 0, GWaitMode::kCodeNotify, "notice", true, kNotify},
    {"code 18", 0, GWaitMode::kCodeFriend, "x", true, kFriend},
    {"code 255", 0, GWaitMode::kCodeWhite, "x", true, kWhite},
    {"grey other", 1, kWhite, "[amy         ] hi", true, kGrey},
    {"grey keeps friend", 1, kWhite, "[pal         ] hi", true, kFriend},
    {"grey skips whisper", 1, kWhisper, "[amy         ] hi", true, kWhisper},
    {"grey skips status", 1, kStatus, "status", true, kStatus},
    {"friends only drops other", 2, kWhite, "[amy         ] hi", false, 0},
    {"friends only keeps friend", 2, kWhite, "[pal         ] hi", true, kFriend},
    {"friends only keeps own", 2, kWhite, "[tester      ] hi", true, kFriend},
    {"friends only keeps whisper", 2, kWhisper, "[amy         ] hi", true, kWhisper},
    {"friends only keeps status", 2, kStatus, "status", true, kStatus},
    {"friends only keeps listed", 2, GWaitMode::kGuildColour, "[op6         ] hi", true, GWaitMode::kGuildColour},
    {"short line", 0, kWhite, "[a", true, kWhite},
};

TEST_P(WaitInputTest, AddChatLineRule)
{
    std::vector<std::string> messages;
    // The settings are shared beyond this test, so they are put back at its end.
    const GameSettings saved = CurrentSettings();
    // The position in the list matters: n0 to n4 only fill places 0 to 4, so that the op names
    // land on 5 to 7.
    SetCurrentSettings(
        ParseSettings("listed_names = n0,n1,n2,n3,n4,op5,op6,op7\n", "test", &messages));
    ASSERT_TRUE(messages.empty());
    std::strcpy(App().m_pGameData->m_aOptionText[9], "pal");
    App().m_pGameData->ToggleExcludedId("pest");
    // op7 is both listed and ignored. Its whisper is still expected in the log, so being listed
    // outweighs being ignored there.
    App().m_pGameData->ToggleExcludedId("op7");
    for (const AddRow& row : kAddRows) {
        App().m_pGameData->m_byChatFilter = static_cast<std::uint8_t>(row.filter);
        // A known line goes in first. If the row is dropped, "before" is still the newest line,
        // which shows that nothing was written.
        Wait().AddChatLine("before", kWhite, 6);
        EXPECT_EQ(Wait().AddChatLine(row.text, row.colour, static_cast<int>(std::strlen(row.text))), row.added)
            << row.name;
        if (row.added) {
            EXPECT_EQ(Newest(), row.text) << row.name;
            EXPECT_EQ(NewestColour(), row.shown) << row.name;
        } else {
            EXPECT_EQ(Newest(), "before") << row.name;
        }
    }
    SetCurrentSettings(saved);
}

TEST_P(WaitInputTest, AddChatLineCutsAtTheLengthAndAtACharacter)
{
    // The length given decides, not the terminator: 3 of the 6 letters are kept.
    Wait().AddChatLine("abcdef", kWhite, 3);
    EXPECT_EQ(Newest(), "abc");
    // 125 single bytes and a two-byte character: the character does not fit the 126 bytes a line keeps.
    const std::string text = std::string(125, 'a') + "\xb0\xa1";
    // The text is 127 bytes long. A plain cut at 126 would keep the first half of the last
    // character, so the line has to end one byte earlier, at 125.
    Wait().AddChatLine(text.c_str(), kWhite, static_cast<int>(text.size()));
    EXPECT_EQ(Newest(), std::string(125, 'a'));
}

// Runs each test above once for every profile in kBothProfiles, so an expectation has to hold for
// both or allow for the difference itself.
INSTANTIATE_TEST_SUITE_P(BothPrograms, WaitInputTest, testing::ValuesIn(kBothProfiles));

}  // namespace
