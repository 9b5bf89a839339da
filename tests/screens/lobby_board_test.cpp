// The lobby's message board: pages, search, the post view and its buttons, the editor's keys, the
// new-post send wait and the board's answers.
#include <cstring>

#include "client/data/word_filter.h"
#include "platform/abuse/dictionary_format.h"
#include "platform/clock.h"
#include "client/base/game_settings.h"
#include "tests/screens/lobby_fixture.h"

namespace lobbytest {
namespace {

// Drives the lobby's message board in a headless client: clicks, keys and ticks go in, and the
// checks read the frames sent, the lobby's fields and the button states. The board tests start
// from fifteen fixed posts and, where a post is needed, open the one in row 0; later requests are
// computed from those numbers. The test plays the server too, so after a request it delivers the
// answer itself. Post lines and text fields share one edit object, so typed text goes wherever the
// editing is at that moment. The test parameter picks one of the two program profiles.
class BoardTest : public LobbyTest {
protected:
    void TearDown() override
    {
        // The settings are not held by the fixture, so they outlive a test. Without this reset a
        // listed name set in one test would carry its rights into the next.
        SetCurrentSettings(DefaultSettings());
        LobbyTest::TearDown();
    }

    // The board open with one page of posts 120 down to 106 (row 0 written by `firstWriter`).
    void OpenBoard(const std::string& firstWriter = "someone")
    {
        EnterLobby();
        Click(GLobbyMode::kButtonBoard);
        const PeerFrame list = Expect(C_LOBY_BOARDLIST);
        // Number -1 with an empty name asks for the newest page without a filter. The comparison
        // stops at 4 + 12 = 16 bytes because an enciphered body comes back padded.
        EXPECT_EQ(Head(list.body, 16), Body().I32(-1).Text("", 12).bytes());
        Body page;
        page.U8(15);
        // Numbers fall by one per row, so row 14 holds 120 - 14 = 106. The paging, hot-key and
        // delete tests rely on these end values.
        for (int i = 0; i < 15; ++i) BoardEntry(page, 120 - i, i == 0 ? firstWriter : "writer", "title");
        Deliver(S_LOBY_BOARDLIST, page);
    }

    // The post of row 0 opened and answered with `content`.
    void OpenPost(const std::string& writer, const std::string& content)
    {
        App().m_pCursor->SetPos(100, 135);
        // The hovered row is worked out during an update, so a tick has to pass between moving the
        // pointer and pressing the button.
        Updates(1);
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // an open post.
        ASSERT_EQ(Lobby().m_iHoverRow, 0);
        MouseDown(100, 135);
        const PeerFrame read = Expect(C_LOBY_BOARDREAD);
        EXPECT_EQ(Head(read.body, 4), Body().I32(120).bytes());
        Deliver(S_LOBY_BOARDREAD, PostBody(120, writer, "a title", content));
    }

    std::vector<int> EnabledPostButtons()
    {
        // The ids are walked upwards, both ends included, so the result is sorted and can be
        // compared with an expected list as a whole. This relies on the post buttons having
        // consecutive ids.
        std::vector<int> on;
        for (int id = GLobbyMode::kButtonPostPrev; id <= GLobbyMode::kButtonPostScrollDown; ++id)
            if (App().m_pButtons->IsEnabled(id)) on.push_back(id);
        return on;
    }

    // The edit line's text and caret.
    std::string EditText() { return App().m_pEdit->RawText(); }
    int Caret() { return App().m_pEdit->GetCaret(); }
};

TEST_P(BoardTest, PagesAreRequestedAndAnEmptyAnswerKeepsTheRows)
{
    OpenBoard();
    const CBoardPage& page = App().m_pServerData->m_aBoard;
    EXPECT_EQ(page.m_aiNumber[0], 120);
    EXPECT_EQ(page.m_aiNumber[14], 106);
    EXPECT_EQ(Lobby().m_bIdle, 1);

    Click(GLobbyMode::kButtonOlderPage);
    // The older page is asked for with the number of the last row, the newer one below with that
    // of row 0 and a message id of its own.
    EXPECT_EQ(Head(Expect(C_LOBY_BOARDLIST).body, 4), Body().I32(106).bytes());
    Deliver(S_LOBY_BOARDLIST, {0});
    EXPECT_EQ(page.m_aiNumber[0], 120) << "n = 0 keeps the rows";
    Click(GLobbyMode::kButtonNewerPage);
    EXPECT_EQ(Head(Expect(C_LOBY_BOARDNEXT).body, 4), Body().I32(120).bytes());
    // This answer lacks even the count byte and must leave the rows alone just as a count of zero
    // does.
    Deliver(S_LOBY_BOARDLIST, {});
    EXPECT_EQ(page.m_aiNumber[14], 106);

    Click(GLobbyMode::kButtonBoardClose);
    EXPECT_EQ(Lobby().m_bBoardOpen, 0);
    EXPECT_NE(App().m_pButtons->FindButton(GLobbyMode::kButtonNoticeUp), nullptr);
    EXPECT_EQ(App().m_pButtons->FindButton(GLobbyMode::kButtonBoardClose), nullptr);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonRanking), 1);
}

TEST(BoardSearchNumber, TypedNumberAsksFromTheNextPost)
{
    struct Row {
        const char* typed;
        std::int32_t asked;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 7x" is 7 and asks from 8. Text without a number counts as 0, and 0 asks from -1, the newest
    // page. Values are held within 32 bits before one is added: the largest stays as it is, since
    // 2147483647 + 1 would overflow, and the far negative one stops at -2147483648 and becomes
    // -2147483647.
    const Row rows[] = {
        {"0", -1}, {"", -1}, {"abc", -1}, {"120", 121}, {" 7x", 8}, {"-5", -4},
        {"2147483646", 2147483647}, {"2147483647", 2147483647}, {"999999999999", 2147483647},
        {"-99999999999", -2147483647},
    };
    for (const Row& row : rows) EXPECT_EQ(GLobbyMode::SearchStartNumber(row.typed), row.asked) << row.typed;
}

TEST_P(BoardTest, SearchSendsTheTypedNumberAndWriter)
{
    OpenBoard();
    Click(GLobbyMode::kButtonBoardSearch);
    ASSERT_NE(App().m_pTextFields->m_pFocus, nullptr);
    EXPECT_EQ(App().m_pTextFields->m_pFocus->m_nSub, GLobbyMode::kFieldPostNumber);
    Type("120");
    Key("Tab");
    Type("bob");
    Key("Enter");
    // Enter is acted on in the next update, which sends the request and removes the fields.
    Updates(1);
    const PeerFrame list = Expect(C_LOBY_BOARDLIST);
    EXPECT_EQ(Head(list.body, 16), Body().I32(121).Text("bob", 12).bytes());
    EXPECT_EQ(App().m_pTextFields->FindField(GLobbyMode::kFieldPostNumber), nullptr);
    // The name stays as the filter while the answer is pending; the empty answer below clears it.
    EXPECT_STREQ(Lobby().m_szSearchName, "bob");
    Deliver(S_LOBY_BOARDLIST, {0});
    EXPECT_STREQ(Lobby().m_szSearchName, "") << "nothing found: the filter is dropped";
}

TEST_P(BoardTest, PostContentIsSplitIntoBoundedLines)
{
    OpenBoard();
    OpenPost("someone", "a\r\nb");
    const CPostEditor& post = Lobby().m_Post;
    EXPECT_EQ(Lobby().m_iPostNumber, 120);
    EXPECT_STREQ(Lobby().m_szPostTitle, "a title");
    EXPECT_STREQ(Lobby().m_szPostDate, "2024/03/07 12:30");
    // CR and LF each end a line, so the pair leaves an empty line between "a" and "b".
    ASSERT_EQ(post.m_iLineCount, 3);
    EXPECT_STREQ(post.Line(0), "a");
    EXPECT_STREQ(post.Line(1), "");
    EXPECT_STREQ(post.Line(2), "b");

    // 8200 bytes of content are kept as 8099; 101 lines of 90 bytes give 100 lines of 80.
    std::string big;
    // A line is 89 letters and a CR, so 101 of them make 9090 bytes, of which 8099 are kept. The
    // first 89 lines take 89 * 90 = 8010 bytes, and the remaining 89 bytes are the letters of the
    // 90th line without its CR.
    for (int i = 0; i < 101; ++i) big += std::string(89, 'a' + i % 26) + "\r";
    Click(GLobbyMode::kButtonPostNext);
    Deliver(S_LOBY_BOARDREAD, PostBody(119, "someone", std::string(60, 't'), big));
    EXPECT_EQ(std::strlen(Lobby().m_szContent), GLobbyMode::kContentSize - 1);
    EXPECT_EQ(post.m_iLineCount, 90) << "8099 bytes hold 90 lines (the last one cut)";
    // The nine letters past the 80th are dropped, not moved to a line of their own; wrapping them
    // would nearly double the line count.
    EXPECT_EQ(post.LineLength(0), 80);
    EXPECT_EQ(std::strlen(Lobby().m_szPostTitle), 50u);

    // A post that does not exist.
    Click(GLobbyMode::kButtonPostNext);
    // The body ends right after the negative number, so the number has to be judged before the
    // other fields are looked for.
    Deliver(S_LOBY_BOARDREAD, Body().I32(-100));
    EXPECT_EQ(Lobby().m_iPostNumber, -1);
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 346);
    EXPECT_EQ(Lobby().m_bIdle, 1);

    // A short answer is dropped, and the panel is not left waiting.
    Click(GLobbyMode::kButtonPostNext);
    // The title length claims 40 bytes but only five follow, so taking the title at its word would
    // read past the end of the body.
    Deliver(S_LOBY_BOARDREAD, Body().I32(5).Text("x", 12).U8(40).Bytes("short"));
    EXPECT_EQ(Lobby().m_iPostNumber, -1);
    EXPECT_EQ(Lobby().m_bIdle, 1);
}

// Who may delete and edit a viewed post: the writer, a listed name (delete only), and in the second
// program anyone.
TEST_P(BoardTest, PostButtonsFollowTheWriterTheListAndTheProgram)
{
    struct Row {
        const char* writer;
        const char* listedNames;   // settings' list; player1 is the own id
        std::vector<int> first, second;
    };
    const std::vector<int> own = {10, 11, 12, 14, 15};
    // The numbers are button ids. A listed name adds 11, the delete button, and the writer has 12,
    // the edit button, as well. In the second program the writer makes no difference, so its
    // column is the same throughout.
    const Row rows[] = {
        {kOwnName, "", own, own},
        {"other", "", {10, 14, 15}, own},
        {"other", "a,b,c,d,e,f,g,player1", {10, 11, 14, 15}, own},
    };
    // Settings stay in force until TearDown, so the row with listed names has to come last. The
    // own id is the eighth name there, which shows that a longer list is searched to its end.
    for (const Row& row : rows) {
        if (*row.listedNames)
            SetCurrentSettings(ParseSettings(std::string("listed_names = ") + row.listedNames, "t", nullptr));
        OpenBoard();
        OpenPost(row.writer, "text");
        const bool second = !GetParam()->enforceChecks;
        EXPECT_EQ(EnabledPostButtons(), second ? row.second : row.first) << row.writer << " " << row.listedNames;
        Click(GLobbyMode::kButtonPostClose);
        // Leaving for another screen lets the next OpenBoard enter the lobby afresh.
        Enter(kModeOption);
    }
}

TEST_P(BoardTest, LongPostScrollsWithItsButtons)
{
    OpenBoard();
    std::string content;
    // The view shows 20 lines, so 25 lines allow a top line of up to 5. The three steps below stay
    // short of that, and the stop at 3 therefore comes from the release and not from the end of
    // the post.
    for (int i = 0; i < 25; ++i) content += "line\r";
    OpenPost(kOwnName, content);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostScrollUp), 0);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostScrollDown), 1);
    // Held down, the button clicks at every tick; the cool-down spaces the clicks.
    CPushButtonList& buttons = *App().m_pButtons;
    // The pressed button is set by hand, so it stays held until the pointer is cleared again.
    // Three cool-downs then scroll three lines.
    buttons.m_pPressed = buttons.FindButton(GLobbyMode::kButtonPostScrollDown);
    buttons.SetState(GLobbyMode::kButtonPostScrollDown, CPushButton::kPressed);
    Updates(GLobbyMode::kClickCooldown * 3);
    EXPECT_EQ(Lobby().m_Post.m_iTopLine, 3);
    buttons.m_pPressed = nullptr;
    Updates(GLobbyMode::kClickCooldown * 3);
    EXPECT_EQ(Lobby().m_Post.m_iTopLine, 3);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostScrollUp), 1);
    Lobby().Draw();
}

// A post being read scrolls with the editor's movement keys; they move only the view and its buttons.
TEST_P(BoardTest, ReadPostScrollsWithTheMovementKeys)
{
    OpenBoard();
    std::string content;
    for (int i = 0; i < 40; ++i) content += "line " + std::to_string(i) + "\r";
    OpenPost("someone", content);
    ASSERT_EQ(Lobby().m_Post.m_iLineCount, 40);
    ASSERT_EQ(Lobby().m_bEditing, 0);
    struct Step {
        const char* key;
        bool ctrl;
        int top;
    };
    // The steps build on each other. With 40 lines and 20 in view the top line runs from 0 to 20
    // and is held at both ends, so a second PageDown stays at 20. Home and End without Ctrl leave
    // the view where it is.
    const Step steps[] = {{"Down", false, 1},     {"Down", false, 2},      {"Up", false, 1},       {"Up", false, 0},
                          {"Up", false, 0},       {"PageDown", false, 20}, {"PageDown", false, 20}, {"Down", false, 20},
                          {"PageUp", false, 0},   {"End", false, 0},       {"End", true, 20},       {"Home", false, 20},
                          {"Home", true, 0},      {"PageDown", false, 20}, {"PageUp", false, 0}};
    for (const Step& step : steps) {
        Key(step.key, step.ctrl);
        const std::string what = std::string(step.ctrl ? "Ctrl+" : "") + step.key;
        EXPECT_EQ(Lobby().m_Post.m_iTopLine, step.top) << what;
        EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostScrollUp), step.top > 0 ? 1 : 0) << what;
        EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostScrollDown), step.top < 20 ? 1 : 0) << what;
        EXPECT_EQ(Lobby().m_bEditing, 0) << what;
    }
    EXPECT_TRUE(SentIds(50).empty()) << "scrolling asks the server for nothing";
}

TEST_P(BoardTest, EditorSplitsAndJoinsLinesWithItsKeys)
{
    OpenBoard();
    OpenPost(kOwnName, "hello world\rsecond");
    Click(GLobbyMode::kButtonPostEdit);
    ASSERT_EQ(Lobby().m_bEditing, 1);
    EXPECT_EQ(EditText(), "hello world");

    // Enter splits at the caret.
    App().m_pEdit->SetCaret(5);
    // The caret stands between "hello" and " world", so the blank goes to the new line.
    Key("Enter");
    const CPostEditor& post = Lobby().m_Post;
    ASSERT_EQ(post.m_iLineCount, 3);
    EXPECT_STREQ(post.Line(0), "hello");
    EXPECT_STREQ(post.Line(1), " world");
    EXPECT_EQ(post.m_iCurLine, 1);
    EXPECT_EQ(Caret(), 0);

    // Left at column 0 goes to the end of the line above, and the edit line does not move it again.
    Key("Left");
    EXPECT_EQ(post.m_iCurLine, 0);
    EXPECT_EQ(EditText(), "hello");
    // A caret of 4 would mean that the edit line had handled the same key press once more.
    EXPECT_EQ(Caret(), 5);
    Key("Right");
    EXPECT_EQ(post.m_iCurLine, 1);
    EXPECT_EQ(Caret(), 0);

    // Backspace at column 0 joins with a blank between, keeping the blank.
    Key("Backspace");
    ASSERT_EQ(post.m_iLineCount, 2);
    // The result is "hello", one added blank and " world", hence two blanks. The caret lands
    // behind the added one, at 5 + 1 = 6, which is why the "x" typed next falls between them.
    EXPECT_STREQ(post.Line(0), "hello  world");
    EXPECT_EQ(EditText(), "hello  world");
    EXPECT_EQ(Caret(), 6);

    // Typing goes into the line.
    Type("x");
    EXPECT_STREQ(post.Line(0), "hello x world");

    // Delete at the end joins the next line.
    App().m_pEdit->SetCaret(static_cast<int>(EditText().size()));
    Key("Delete");
    ASSERT_EQ(post.m_iLineCount, 1);
    EXPECT_STREQ(post.Line(0), "hello x world second");

    // Ctrl+Y on the only line keeps one, empty line.
    Key("Y", true);
    // Were the last line removed, the "z" typed below would have no line to go into.
    EXPECT_EQ(post.m_iLineCount, 1);
    EXPECT_STREQ(post.Line(0), "");
    EXPECT_EQ(EditText(), "");
    Type("z");
    EXPECT_STREQ(post.Line(0), "z");
}

TEST_P(BoardTest, BackspaceJoinThatWouldReachEightyDoesNothing)
{
    OpenBoard();
    // The join adds a blank, so 40 + 40 would need 81 bytes and is refused, while 40 + 39 gives
    // exactly the 80 a line can hold.
    OpenPost(kOwnName, std::string(40, 'a') + "\r" + std::string(40, 'b') + "\r" + std::string(39, 'c'));
    Click(GLobbyMode::kButtonPostEdit);
    Key("Down");
    ASSERT_EQ(Lobby().m_Post.m_iCurLine, 1);
    App().m_pEdit->SetCaret(0);
    Key("Backspace");
    EXPECT_EQ(Lobby().m_Post.m_iLineCount, 3) << "40 + 40 bytes: no join";
    EXPECT_EQ(EditText(), std::string(40, 'b')) << "and the edit line kept its text";
    Key("Down");
    App().m_pEdit->SetCaret(0);
    Key("Backspace");
    EXPECT_EQ(Lobby().m_Post.m_iLineCount, 2) << "40 + 39 bytes join";
    EXPECT_EQ(Lobby().m_Post.LineLength(1), 80);
}

TEST_P(BoardTest, ClickInAnEmptyPostEditsItsFirstLine)
{
    OpenBoard();
    OpenPost(kOwnName, "");
    // Empty content yields no line at all, so a line index derived from the count would be -1. By
    // the time of the click below the post must have one line to edit.
    EXPECT_EQ(Lobby().m_Post.m_iLineCount, 0);
    Click(GLobbyMode::kButtonPostEdit);
    MouseDown(100, 300);
    EXPECT_EQ(Lobby().m_Post.m_iCurLine, 0) << "never line -1";
    EXPECT_EQ(Lobby().m_Post.m_iLineCount, 1);
    Type("hi");
    EXPECT_STREQ(Lobby().m_Post.Line(0), "hi");
}

TEST_P(BoardTest, FullPostScrolledToTheEndDrawsItsLastLine)
{
    OpenBoard();
    std::string content;
    // The CR at the very end opens no further line, so this makes 100 lines and not 101.
    for (int i = 0; i < 100; ++i) content += "x\r";
    OpenPost(kOwnName, content);
    Click(GLobbyMode::kButtonPostEdit);
    Key("End", true);
    EXPECT_EQ(Lobby().m_Post.m_iCurLine, 99);
    EXPECT_EQ(Lobby().m_Post.m_iTopLine, 80);
    Key("Enter");
    EXPECT_EQ(Lobby().m_Post.m_iLineCount, 100) << "no line past the hundredth";
    Lobby().Draw();
}

// A new post: title and content without terminators; an edited one: both lengths count them.
TEST_P(BoardTest, WrittenPostsCarryTheirLengths)
{
    OpenBoard();
    Click(GLobbyMode::kButtonWrite);
    ASSERT_EQ(Lobby().m_bWriteMode, 1);
    Type("Hi");
    Key("Enter");
    // Enter in the title field hands the keys over to the content at the next update.
    Updates(1);
    ASSERT_EQ(Lobby().m_bEditing, 1);
    Type("one");
    Key("Enter");
    Type("two");
    // The listed-name shortcut is not taken: the send button waits for the time.
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostSend), 0);
    // These two lines stand in for the send wait, which has a test of its own.
    Lobby().m_iSendCountdown = -1;
    App().m_pButtons->Enable(GLobbyMode::kButtonPostSend, 1);
    Click(GLobbyMode::kButtonPostSend);
    const PeerFrame written = Expect(C_LOBY_BOARDWRITE);
    // A new post is sent under number -1. The lines are joined by a CR with none after the last,
    // so the content length is 3 + 1 + 3 = 7.
    const Body newPost = Body().I32(-1).U8(2).Bytes("Hi").U16(7).Bytes("one\rtwo");
    EXPECT_EQ(Head(written.body, newPost.bytes().size()), newPost.bytes());
    EXPECT_EQ(Lobby().m_bPostOpen, 0);
    EXPECT_EQ(Lobby().m_bIdle, 0);

    Deliver(S_LOBY_BOARDWRITE, {0});
    EXPECT_EQ(Head(Expect(C_LOBY_BOARDLIST).body, 16), Body().I32(-1).Text("", 12).bytes()) << "the newest page, no filter";
    // An empty list keeps the old rows, so row 0 is still post 120 and can be opened next.
    Deliver(S_LOBY_BOARDLIST, {0});

    OpenPost(kOwnName, "text");
    Click(GLobbyMode::kButtonPostEdit);
    Type("!");
    Click(GLobbyMode::kButtonPostSend);
    const PeerFrame edited = Expect(C_LOBY_BOARDWRITE);
    // Giving the length to std::string copies the terminating zero as well: 7 + 1 = 8 bytes of
    // title and 5 + 1 = 6 of content.
    const Body editedPost = Body().I32(120).U8(8).Bytes(std::string("a title", 8)).U16(6).Bytes(std::string("!text", 6));
    EXPECT_EQ(Head(edited.body, editedPost.bytes().size()), editedPost.bytes());
    EXPECT_EQ(Lobby().m_bPostOpen, 1) << "an edited post stays open";
    // Each refusal code has its own dialog picture, and the newer dialog lies on top of the
    // earlier one.
    Deliver(S_LOBY_BOARDWRITE, {255});
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 344);
    Deliver(S_LOBY_BOARDWRITE, {3});
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 347);
}

// A click on the title field while a line is edited: the title typed next stays out of the line.
TEST_P(BoardTest, ClickOnTheTitleEndsTheLineEditing)
{
    OpenBoard();
    Click(GLobbyMode::kButtonWrite);
    Key("Enter");
    Updates(1);
    Type("body");
    ASSERT_EQ(Lobby().m_bEditing, 1);
    App().m_pTextFields->Focus(GLobbyMode::kFieldTitle);   // as the field list does for a click on it
    // The focus has already moved when the lobby sees the press. If it went on editing the line,
    // the title typed into the shared edit object would be copied over "body".
    MouseDown(120, 108);
    Type("Title");
    EXPECT_EQ(Lobby().m_bEditing, 0);
    EXPECT_STREQ(Lobby().m_Post.Line(0), "body");
    char title[64] = {};
    App().m_pTextFields->GetText(GLobbyMode::kFieldTitle, title, sizeof title);
    EXPECT_STREQ(title, "Title");
}

TEST_P(BoardTest, EmptyTitleOrContentIsNotSent)
{
    OpenBoard();
    Click(GLobbyMode::kButtonWrite);
    Lobby().m_iSendCountdown = -1;
    App().m_pButtons->Enable(GLobbyMode::kButtonPostSend, 1);
    // Title and content are both empty here, and the title is complained about first. Once it is
    // filled in, the same click reports the content.
    Click(GLobbyMode::kButtonPostSend);
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 340);
    App().m_pTextFields->SetText(GLobbyMode::kFieldTitle, "title");
    Click(GLobbyMode::kButtonPostSend);
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 343);
    for (const std::uint16_t id : SentIds()) EXPECT_NE(id, C_LOBY_BOARDWRITE);
}

// The send button of a new post: no sooner than 600 ticks and 30 seconds; a pause of more than 5
// seconds starts the wait over; the clock is monotonic.
TEST_P(BoardTest, SendWaitsSixHundredTicksAndThirtySeconds)
{
    OpenBoard();
    Click(GLobbyMode::kButtonWrite);
    // Clock and tick count advance together, so a test can reach one limit before the other by its
    // choice of milliseconds.
    const auto ticks = [this](int n, std::uint32_t ms) {
        for (int i = 0; i < n; ++i) {
            platform::AdvanceVirtualClock(ms);
            Updates(1);
        }
    };
    // 599 ticks of 50 ms are 29950 ms. The 600th makes exactly 30000, which is still too early,
    // and the 601st passes it.
    ticks(599, 50);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostSend), 0);
    ticks(1, 50);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostSend), 0) << "30 seconds, not more";
    ticks(1, 50);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostSend), 1);

    Click(GLobbyMode::kButtonPostClose);
    Click(GLobbyMode::kButtonWrite);
    // Fifteen seconds are already waited when the pause comes. Without a restart the button would
    // be on long before the 600 ticks that follow it are over; with one, they make exactly 30
    // seconds again.
    ticks(300, 50);
    ticks(1, 6000);   // the client stood still for six seconds
    ticks(600, 50);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostSend), 0) << "the wait started over at the pause";
    ticks(1, 50);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostSend), 1);
}

TEST_P(BoardTest, ListedNameSendsAtOnce)
{
    // The list is matched against the player's id, "player1", and not the nickname "Nick" that
    // posts carry as their writer.
    SetCurrentSettings(ParseSettings("listed_names = player1", "t", nullptr));
    OpenBoard();
    Click(GLobbyMode::kButtonWrite);
    Updates(1);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonPostSend), 1);
}

TEST_P(BoardTest, DeleteAsksForTheNewestPageAgain)
{
    OpenBoard(kOwnName);
    OpenPost(kOwnName, "text");
    Click(GLobbyMode::kButtonPostDelete);
    EXPECT_EQ(Head(Expect(C_LOBY_BOARDDELETE).body, 4), Body().I32(120).bytes());
    // The post closes as soon as the request is sent, before the server has answered.
    EXPECT_EQ(Lobby().m_bPostOpen, 0);
    EXPECT_EQ(App().m_pButtons->FindButton(GLobbyMode::kButtonPostDelete), nullptr);
    Deliver(S_LOBY_BOARDDELETE, {0});
    EXPECT_EQ(Head(Expect(C_LOBY_BOARDLIST).body, 4), Body().I32(121).bytes()) << "row 0's number + 1";
    // The kept rows let the same post be opened again for the refused delete below.
    Deliver(S_LOBY_BOARDLIST, {0});
    OpenPost(kOwnName, "text");
    Click(GLobbyMode::kButtonPostDelete);
    Deliver(S_LOBY_BOARDDELETE, {1});
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 345);
    EXPECT_EQ(Lobby().m_bIdle, 1);
}

TEST_P(BoardTest, HotKeysOfTheBoardAndThePost)
{
    OpenBoard();
    // Hot keys wait for the same cool-down as clicks, so it has to run out before each key, and
    // the update after the key acts on it.
    Updates(GLobbyMode::kClickCooldown);
    Key("PageDown");
    Updates(1);
    EXPECT_EQ(Head(Expect(C_LOBY_BOARDLIST).body, 4), Body().I32(106).bytes());
    Deliver(S_LOBY_BOARDLIST, {0});
    Updates(GLobbyMode::kClickCooldown);
    Key("W", true);
    Updates(1);
    EXPECT_EQ(Lobby().m_bWriteMode, 1);
    Updates(GLobbyMode::kClickCooldown);
    Key("Escape");
    Updates(1);
    EXPECT_EQ(Lobby().m_bPostOpen, 0) << "Esc closes the post";
    Updates(GLobbyMode::kClickCooldown);
    Key("Escape");
    Updates(1);
    EXPECT_EQ(Lobby().m_bBoardOpen, 0) << "then the board";
}

TEST_P(BoardTest, RefusedTitleAndLinesAreMasked)
{
    // The filter has to be loaded before the post arrives, since the checks read the texts as
    // stored from the answer.
    testsupport::WriteFile(m_dir / "oxbelyp.dat", abuse::EncodeDictionary({"badword"}, 0x5D));
    ASSERT_EQ(LoadWordFilter((m_dir / "oxbelyp.dat").string()), WordFilterLoad::Ready);
    OpenBoard();
    // The post is opened by hand because OpenPost answers with a fixed title.
    App().m_pCursor->SetPos(100, 135);
    Updates(1);
    MouseDown(100, 135);
    Deliver(S_LOBY_BOARDREAD, PostBody(120, "someone", "a badword", "fine\rsay badword"));
    // One refused word masks the whole text, a question mark per byte: 9 for "a badword" and 11
    // for "say badword". Lines are judged one by one, so "fine" stays readable.
    EXPECT_STREQ(Lobby().m_szPostTitle, "?????????");
    EXPECT_STREQ(Lobby().m_Post.Line(0), "fine");
    EXPECT_STREQ(Lobby().m_Post.Line(1), "???????????");
}

// Runs the parameterized tests once per profile; the plain search-number test runs once.
INSTANTIATE_TEST_SUITE_P(BothPrograms, BoardTest, testing::ValuesIn(kBothProfiles));

}  // namespace
}  // namespace lobbytest
