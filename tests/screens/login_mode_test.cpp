// The login screen in a headless application: the approval table of both programs, this screen's table
// of login reply codes, the nickname answers, the panels and what they send, the log's bound, the keys,
// the sign-up link and the way back to a broker.
#include <cstring>

#include "client/net/recv_thread.h"
#include "client/screens/login_mode.h"
#include "client/screens/login_reply.h"
#include "client/screens/login_texts.h"
#include "client/data/word_filter.h"
#include "platform/abuse/dictionary_format.h"
#include "platform/key_table.h"
#include "platform/process.h"
#include "platform/window.h"
#include "tests/screens/fake_broker.h"
#include "tests/screens/login_frames.h"
#include "tests/screens/screen_fixture.h"
#include "tools/testpeer/lib/front_door_bodies.h"

namespace {

// Every test starts on the login screen, not yet approved, with the check request already taken
// off the connection. The helpers then play both sides: events and ticks for the player, Deliver
// for the server, NextSent for what the client sent. Sent frames are read in order, so a test has
// to take each one before it expects the next.
class LoginModeTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The language is set before the screen is entered, because entering already writes log
        // lines.
        App().m_pGameData->m_iLanguage = 3;
        Enter(kModeLogin);
        // This request is read here, or it would be the first frame that a later ExpectLogin gets.
        const auto check = NextSent();
        ASSERT_TRUE(check);
        EXPECT_EQ(check->id, C_LGIN_CHECK);
    }

    GLoginMode& Login() { return Screen<GLoginMode>(kModeLogin); }
    CServerData& Data() { return *App().m_pServerData; }
    bool Enabled(int button) { return App().m_pButtons->IsEnabled(button) != 0; }
    bool Exists(int button) { return App().m_pButtons->FindButton(button) != nullptr; }
    // 0 stands for no open dialog, which lets the tables below use 0 for a code that shows none.
    int DialogPicture() { return App().m_pDialogs->IsOpen() ? App().m_pDialogs->Top()->m_nPicture : 0; }
    int DialogSeconds() { return App().m_pDialogs->IsOpen() ? App().m_pDialogs->Top()->m_nCountdown : 0; }

    // The body is a zero status and the login code in two bytes, high byte first: Approve(2)
    // delivers 0, 0, 2. ApprovalTable sends a body of the same form as S_LGIN_APPROVE.
    void Approve(std::uint16_t loginCode = 0)
    {
        Deliver(S_LGIN_CHECK, {0, static_cast<std::uint8_t>(loginCode >> 8), static_cast<std::uint8_t>(loginCode)});
    }

    // Text typed into a field as the player types it: the field takes the focus and the edit line's text.
    void Fill(int field, const char* text)
    {
        App().m_pTextFields->Focus(field);
        App().m_pEdit->SetText(text);
        App().m_pTextFields->OnChar();
    }

    // The click goes straight into the event queue, so no cursor position is needed; the tick
    // after it is what hands it to the screen.
    void Click(int button)
    {
        App().m_pEvents->Post(kUiEventClick, button, 0);
        Updates(1);
    }

    // The login panel filled in and sent with Enter past its last field.
    void LogInWith(const char* id, const char* password)
    {
        Click(GLoginMode::kLoginButton);
        Fill(0, id);
        Fill(1, password);
        App().m_pEvents->Post(kUiEventFieldsDone, 0, 0);
        Updates(1);
    }

    // The next frame is a login body of `id` with these fields; `rest` are the bytes after it.
    void ExpectLogin(std::uint16_t id, const char* loginId, const char* password, const char* newName = nullptr,
                     std::vector<std::uint8_t> rest = {})
    {
        // The login is deciphered and its fields compared, then the bytes left over. An empty
        // `rest` therefore also means that nothing may follow the login.
        EXPECT_EQ(CheckLoginFrame(m_peer, NextSent(), id, loginId, password, newName), rest);
    }

    // Logged in on the panel as alice: the login request has gone out.
    void LoggedInPanel()
    {
        // The joined row is the server the reply names: no relogin, the lobby after one tick.
        Data().m_aServerRows[0][0].abyAddress[0] = 127;
        Data().m_aServerRows[0][0].abyAddress[3] = 1;
        Data().m_iServerIndex = 0;
        // The approval has to come before the panel is used. Reading the request at the end leaves
        // the connection empty, so the next frame a test sees is the client's reaction to what
        // that test delivers.
        Approve();
        LogInWith("alice", "secret");
        ExpectLogin(C_LGIN_LOGIN2, "alice", "secret", nullptr, {0});
    }

    std::vector<std::uint8_t> Accepted(const char* id = "alice")
    {
        return BuildAcceptedLogin(id, FullLoginReplySize());
    }
};

// One answer with its outcome in both programs. The seconds are compared when a dialog is open, so
// rows without one can leave the default.
struct ApprovalCase {
    const char* name;
    std::vector<std::uint8_t> body;
    int firstDialog, secondDialog;       // dialog picture in each program (0 none)
    bool firstReady, secondReady;        // buttons 1 and 2 enabled and the welcome logged
    int seconds = 3;
};

TEST_P(LoginModeTest, ApprovalTable)
{
    const bool second = GetParam() == &kHalcyraProfile;
    // Code 255 is where the programs part: the first shows dialog 321 and stays locked, the second
    // takes it as an approval. An approval also needs the two login code bytes after the status: a
    // lone 0 or 255 enables nothing, though the first program still shows its dialog for 255.
    const ApprovalCase cases[] = {
        {"250", {250}, 333, 333, false, false},
        {"253", {253}, 329, 329, false, false},
        {"254", {254}, 329, 329, false, false, 10},
        {"255", {255, 0, 0}, 321, 0, false, true},
        {"255 without its login code", {255}, 321, 0, false, false},
        {"0", {0, 0, 0}, 0, 0, true, true},
        {"0 without its login code", {0}, 0, 0, false, false},
        {"other refusal", {7}, 0, 0, false, false},
    };
    for (const ApprovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The way through the error screen makes each row a new entry: the buttons are disabled
        // and the log is back at its five lines. What the entry sent is then discarded.
        Enter(kModeError);
        Enter(kModeLogin);
        AllSent();
        Deliver(S_LGIN_APPROVE, c.body);
        EXPECT_EQ(DialogPicture(), second ? c.secondDialog : c.firstDialog);
        if (DialogPicture()) {
            EXPECT_EQ(DialogSeconds(), c.seconds);
        }
        const bool ready = second ? c.secondReady : c.firstReady;
        EXPECT_EQ(Enabled(GLoginMode::kLoginButton), ready);
        EXPECT_EQ(Enabled(GLoginMode::kIdChangeButton), ready);
        EXPECT_EQ(Login().m_iLogCount, ready ? 10 : 5) << "five lines on entering, five of welcome";
    }
}

// Login code 2 puts a notice in front of the login: the login button stays disabled until the
// notice is closed, here by releasing Enter. The panel then opens without input fields, so the
// event that normally sends the login has nothing to send.
TEST_P(LoginModeTest, LoginCodeTwoShowsItsNoticeAndOpensNoFields)
{
    Approve(2);
    EXPECT_TRUE(Exists(GLoginMode::kNoticeOkButton));
    EXPECT_FALSE(Enabled(GLoginMode::kLoginButton));
    App().OnWindowMessage(platform::WM_KEYUP, platform::VK_RETURN, 0);
    EXPECT_FALSE(Exists(GLoginMode::kNoticeOkButton));
    EXPECT_TRUE(Enabled(GLoginMode::kLoginButton));
    Click(GLoginMode::kLoginButton);
    EXPECT_EQ(Login().m_iPanel, GLoginMode::kLoginPanel);
    EXPECT_EQ(App().m_pTextFields->FindField(0), nullptr);
    App().m_pEvents->Post(kUiEventFieldsDone, 0, 0);
    Updates(1);
    EXPECT_TRUE(SentIds().empty()) << "Enter sends nothing with login code 2";
}

// The lobby needs two things after an accepted login, the countdown run out and the notice
// received. Here the countdown ends first and the notice opens the lobby; the next test has them
// the other way round.
TEST_P(LoginModeTest, LoginPanelSendsTheFortyTwoByteRequestAndTheReplyLeadsToTheLobby)
{
    LoggedInPanel();
    // The id and password are kept in the server data because the game login, the kill and the
    // nickname request are built from them after the panel is gone.
    EXPECT_STREQ(Data().m_szMyId, "alice");
    EXPECT_STREQ(Data().m_szMyPassword, "secret");
    EXPECT_EQ(App().m_pTextFields->FindField(1), nullptr);
    EXPECT_EQ(App().m_pEdit->RawText(), "") << "nothing typed is left in the edit line";

    Deliver(S_LGIN_NOTICE, {'t', 'o', 'o', ' ', 'e', 'a', 'r', 'l', 'y', '!', '!'});
    EXPECT_EQ(Login().m_bNoticeReceived, 0) << "a notice before the accepted login is ignored";

    Deliver(S_LGIN_LOGIN2, Accepted());
    // The game login goes out on the accepted reply itself, without waiting for a tick or for the
    // notice.
    ExpectLogin(C_WAIT_LOGIN, "alice", "secret");
    EXPECT_EQ(Login().m_bLoggedIn, 1);
    EXPECT_EQ(Login().m_iLobbyCountdown, 1);
    Updates(1);
    EXPECT_EQ(App().m_iPendingMode, 0) << "the lobby waits for the notice";
    Deliver(S_WAIT_LOGIN, {0});
    EXPECT_EQ(App().m_bGameLoginOk, 1);
    Deliver(S_LGIN_NOTICE, std::vector<std::uint8_t>(20, 'n'));
    EXPECT_EQ(App().m_iPendingMode, kModeLobby);
    EXPECT_EQ(App().m_bNeedLogin, 0);
}

// With the notice already here, the lobby opens on the tick that ends the countdown, not on the
// arrival of the notice.
TEST_P(LoginModeTest, NoticeBeforeTheCountdownEndsWaitsForIt)
{
    LoggedInPanel();
    Deliver(S_LGIN_LOGIN2, Accepted());
    Deliver(S_LGIN_NOTICE, std::vector<std::uint8_t>(20, 'n'));
    EXPECT_EQ(App().m_iPendingMode, 0);
    Updates(1);
    EXPECT_EQ(App().m_iPendingMode, kModeLobby);
}

TEST_P(LoginModeTest, LoginReplyCodeTable)
{
    struct Case {
        std::uint8_t code;
        int dialog;
    } const cases[] = {{3, 310}, {4, 331}, {236, 3000}, {234, 3001}, {233, 3002}, {232, 3003}, {231, 3004}, {156, 322}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        App().m_pDialogs->ClearItems();
        // The button is disabled again before each code, so finding it enabled afterwards shows
        // that this reply did it.
        App().m_pButtons->Enable(GLoginMode::kLoginButton, 0);
        Deliver(S_LGIN_LOGIN2, {c.code});
        EXPECT_EQ(DialogPicture(), c.dialog);
        EXPECT_TRUE(Enabled(GLoginMode::kLoginButton)) << "every dialog re-enables the buttons";
    }
    // After the last code the retry countdown stands at 100. Ninety-nine ticks are not enough to
    // bring the buttons up; the hundredth makes both.
    EXPECT_EQ(Login().m_iRetryCountdown, 100);
    Updates(99);
    EXPECT_FALSE(Exists(GLoginMode::kRetryButton));
    Updates(1);
    EXPECT_TRUE(Exists(GLoginMode::kRetryButton));
    EXPECT_TRUE(Exists(GLoginMode::kCancelRetryButton));
}

// This test never approves the screen, so an untouched login button is a disabled one. A click on
// the first of the new buttons sends nothing to the server.
TEST_P(LoginModeTest, CodeTwoThirtyFiveMakesButtonsAndNoDialog)
{
    Deliver(S_LGIN_LOGIN2, {235});
    EXPECT_EQ(DialogPicture(), 0);
    EXPECT_TRUE(Exists(GLoginMode::kCodeButtonA));
    EXPECT_TRUE(Exists(GLoginMode::kCodeButtonB));
    EXPECT_FALSE(Enabled(GLoginMode::kLoginButton)) << "buttons 1 and 2 untouched";
    Click(GLoginMode::kCodeButtonA);
    EXPECT_TRUE(SentIds().empty());
}

// The busy replies are counted. Each shows dialog 323, but the first two leave the player on the
// login screen and the third ends in the error screen. Clearing the dialogs makes each round look
// at a new one.
TEST_P(LoginModeTest, ThirdBusyReplyFailsTheLogin)
{
    for (int i = 1; i <= 3; ++i) {
        App().m_pDialogs->ClearItems();
        Deliver(S_LGIN_LOGIN2, {255});
        EXPECT_EQ(DialogPicture(), 323);
        EXPECT_EQ(App().m_iPendingMode, i < 3 ? 0 : kModeError);
    }
    EXPECT_EQ(App().m_iErrorCode, kErrorLoginFailed);
}

// Both follow-up requests go out without further typing, from the id and password kept at the
// login. For code 2 the id itself is offered as the nickname, so "alice" appears twice in that
// request.
TEST_P(LoginModeTest, AccountInUseKillsItWithThePanelsIdAndCodeTwoRegistersTheNickname)
{
    LoggedInPanel();
    Deliver(S_LGIN_LOGIN2, {1});
    EXPECT_EQ(DialogPicture(), 324);
    ExpectLogin(C_LGIN_KILL, "alice", "secret");
    Deliver(S_LGIN_LOGIN2, {2});
    ExpectLogin(C_LGIN_NICKNAME, "alice", "secret", "alice");
}

// An accepted reply that names another account is not ours: it is ignored and the screen waits on.
TEST_P(LoginModeTest, ForeignEchoIsIgnoredAndShortAcceptedReplyDropped)
{
    LoggedInPanel();
    // The state of the button is noted before the two bad replies, so the check compares with what
    // it was and does not assume a value.
    const bool loginEnabled = Enabled(GLoginMode::kLoginButton);
    std::vector<std::uint8_t> shortReply = Accepted();
    // One byte less than the full size is enough for the whole reply to be dropped; no part of it
    // logs the player in.
    shortReply.pop_back();
    Deliver(S_LGIN_LOGIN2, shortReply);
    EXPECT_EQ(Login().m_bLoggedIn, 0);
    EXPECT_EQ(DialogPicture(), 0);
    Deliver(S_LGIN_LOGIN2, Accepted("mallory"));
    EXPECT_EQ(Login().m_bLoggedIn, 0);
    EXPECT_EQ(DialogPicture(), 0) << "no refusal";
    EXPECT_EQ(Enabled(GLoginMode::kLoginButton), loginEnabled) << "the buttons as they were";
    EXPECT_STRNE(Data().m_szMyName, "mallory") << "nothing of it kept";
    EXPECT_TRUE(SentIds().empty()) << "no game login for another account";
    // The own reply still comes through.
    Deliver(S_LGIN_LOGIN2, Accepted());
    ExpectLogin(C_WAIT_LOGIN, "alice", "secret");
    EXPECT_EQ(Login().m_bLoggedIn, 1);
}

TEST_P(LoginModeTest, NicknameAnswers)
{
    // No panel is used here, so the login code and the account are put in by hand; the login that
    // follows code 0 is built from them.
    Data().m_wLoginCode = 0;
    std::strcpy(Data().m_szMyId, "alice");
    std::strcpy(Data().m_szMyPassword, "secret");
    for (const auto& [code, dialog] : std::vector<std::pair<std::uint8_t, int>>{{253, 328}, {254, 323}, {255, 327}, {156, 320}}) {
        App().m_pDialogs->ClearItems();
        Deliver(S_LGIN_NICKNAME, {code});
        EXPECT_EQ(DialogPicture(), dialog);
    }
    // A registered nickname leads straight to a new login with the kept account. The refusals
    // above open a dialog each.
    Deliver(S_LGIN_NICKNAME, {0});
    ExpectLogin(C_LGIN_LOGIN2, "alice", "secret", nullptr, {0});
}

TEST_P(LoginModeTest, LobbyConfirm)
{
    Deliver(S_LOBY_CONFIRM, {1});
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorConfirmRefused);
    // The refusal left the error screen pending. It is cleared so that the second answer is judged
    // on its own.
    App().m_iPendingMode = 0;
    Deliver(S_LOBY_CONFIRM, {0});
    EXPECT_EQ(App().m_iPendingMode, kModeLobby);
}

// On an incomplete or refused entry the focus goes to the field at fault and nothing is sent. The
// word list has to be loaded for the third nickname below to be refused.
TEST_P(LoginModeTest, PanelsRefuseIncompleteEntries)
{
    const auto dictionary = m_dir / "oxbelyp.dat";
    testsupport::WriteFile(dictionary, abuse::EncodeDictionary({"fuck"}, 0x5D));
    ASSERT_EQ(LoadWordFilter(dictionary.string()), WordFilterLoad::Ready);
    Approve();
    Click(GLoginMode::kLoginButton);
    Fill(0, "alice");
    App().m_pEvents->Post(kUiEventFieldsDone, 0, 0);
    Updates(1);
    EXPECT_EQ(App().m_pTextFields->m_pFocus, App().m_pTextFields->FindField(1)) << "empty password";
    // Escape closes the panel without sending, which leaves the screen free for the other panel.
    App().m_pEvents->Post(kUiEventFieldEscape, 0, 0);
    Updates(1);
    EXPECT_EQ(Login().m_iPanel, GLoginMode::kNoPanel);

    Click(GLoginMode::kIdChangeButton);
    ASSERT_EQ(Login().m_iPanel, GLoginMode::kIdChangePanel);
    Fill(0, "alice");
    Fill(1, "secret");
    // The three names fail for different reasons: three letters are too few, a space is not
    // accepted, and the last one contains the listed word with a digit after it. Fields 0 and 1
    // are filled once and keep their text through the refusals, or the final request would lack
    // them.
    for (const char* refused : {"abc", "ab cd", "fuck1"}) {
        Fill(2, refused);
        App().m_pEvents->Post(kUiEventFieldsDone, 0, 0);
        Updates(1);
        EXPECT_EQ(App().m_pTextFields->m_pFocus, App().m_pTextFields->FindField(2)) << refused;
    }
    // This covers everything tried so far, the login with the empty password as well as the three
    // nicknames.
    EXPECT_TRUE(SentIds().empty());
    Fill(2, "Alicia");
    App().m_pEvents->Post(kUiEventFieldsDone, 0, 0);
    Updates(1);
    ExpectLogin(C_LGIN_NICKNAME, "alice", "secret", "Alicia");
}

TEST_P(LoginModeTest, LogIsBoundedForEveryLanguage)
{
    // A server name of 40 characters makes the lines that mention it long. The screen is entered
    // again for each language, since the lines are written on entering.
    char name[CServerRow::kNameSize];
    std::memset(name, 'S', 40);
    name[40] = 0;
    std::strcpy(Data().m_aServerRows[0][0].szName, name);
    Data().m_iServerIndex = 0;
    for (const int language : {0, 1, 2, 3}) {
        App().m_pGameData->m_iLanguage = language;
        Enter(kModeError);
        Enter(kModeLogin);
        for (int n = 0; n < Login().m_iLogCount; ++n)
            EXPECT_LT(std::strlen(Login().m_aszLog[n]), static_cast<std::size_t>(GLoginMode::kLogWidth));
    }
    // Twenty lines go in and the count stops at kLogLines. The last one added, i = 19, is "odd"
    // and stands in the last row, so it is the older lines that give way.
    for (int i = 0; i < 20; ++i) Login().AddLogLine(i % 2 ? "odd" : "\xb3\xc9\xb9\xa6");
    EXPECT_EQ(Login().m_iLogCount, GLoginMode::kLogLines);
    EXPECT_STREQ(Login().m_aszLog[GLoginMode::kLogLines - 1], "odd");
    // Forty two-byte characters are 80 bytes. The 58 bytes kept are 29 whole characters; one byte
    // more would end the line on half a character.
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "\xb3\xc9";
    Login().AddLogLine(wide.c_str());
    EXPECT_EQ(std::strlen(Login().m_aszLog[GLoginMode::kLogLines - 1]), 58u) << "cut before a split character";
}

TEST_P(LoginModeTest, CtrlKeysClickTheirButtonsWhenEnabled)
{
    // Ctrl is pressed once and stays held for both tries, and the screen acts on the release of L.
    // The same key does nothing before the approval and opens the panel after it.
    m_window->KeyEvent(*platform::FindKeyByName("Ctrl"), true, false, platform::KeyText::ControlOnly);
    App().OnWindowMessage(platform::WM_KEYUP, 'L', 0);
    Updates(1);
    EXPECT_EQ(Login().m_iPanel, GLoginMode::kNoPanel) << "button 2 is disabled before the approval";
    Approve();
    App().OnWindowMessage(platform::WM_KEYUP, 'L', 0);
    Updates(1);
    EXPECT_EQ(Login().m_iPanel, GLoginMode::kLoginPanel);
}

TEST_P(LoginModeTest, SignupOpensTheSettingsAddressOnlyInTheFirstProgram)
{
    // With link opening off, a click is recorded and no browser starts. The record is emptied
    // first, so the one entry found belongs to this click.
    platform::EnableLinkOpening(false);
    platform::ClearRequestedLinks();
    Click(GLoginMode::kSignupButton);
    const auto links = platform::RequestedLinks();
    ASSERT_EQ(links.size(), 1u);
    // Both programs record a request; the profile decides whether it carries the address from the
    // settings.
    EXPECT_EQ(links[0], GetParam()->signupAddress ? CurrentSettings().signupUrl : std::string());
    EXPECT_EQ(GetParam() == &kQuorvane2Profile, GetParam()->signupAddress);
}

// Before the login, Exit tries to go back to a broker. None is listening here, so the player ends
// on the error screen.
TEST_P(LoginModeTest, ExitWithoutABrokerIsErrorOne)
{
    Click(GLoginMode::kExitButton);
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorNoBroker);
}

TEST_P(LoginModeTest, ExitGoesBackToABrokerOnAFreshConnection)
{
    FakeBroker broker;
    // The broker has to listen before the click, because the click itself makes the connection
    // that is accepted afterwards.
    ASSERT_TRUE(broker.Start(m_dir.path()));
    Data().m_iServerIndex = 4;
    Click(GLoginMode::kExitButton);
    PeerConnection connection(GetParam()->frameChecks);
    ASSERT_TRUE(broker.Accept(connection));
    EXPECT_EQ(App().m_iPendingMode, kModeServer);
    // The chosen server is forgotten on the way back, and the receive thread is running again for
    // the new connection.
    EXPECT_EQ(Data().m_iServerIndex, -1);
    EXPECT_TRUE(App().m_pRecvThread->IsRunning());
}

TEST_P(LoginModeTest, ExitAfterTheLoginCloses)
{
    // A cleared m_bNeedLogin is the state an accepted login leaves on the way to the lobby. Exit
    // then closes the program and looks for no broker.
    App().m_bNeedLogin = 0;
    Click(GLoginMode::kExitButton);
    EXPECT_EQ(App().m_bClosing, 1);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LoginModeTest, testing::ValuesIn(kBothProfiles),
                         [](const auto& info) { return std::string(info.param->programName); });

}  // namespace
