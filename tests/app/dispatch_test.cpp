// Received frames, the keep-alive rule and the listed names.
#include "client/net/frame.h"
#include "client/net/message_ids.h"
#include "client/net/recv_ring.h"
#include "client/net/socket.h"
#include "client/base/game_settings.h"
#include "platform/tcp_socket.h"
#include "tests/app/app_fixture.h"

namespace {

class DispatchTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The receive ring is reached through a global pointer, here to a member of the fixture,
        // so it must be set before the first Deliver and cleared again in TearDown.
        g_pRecvRing = &m_ring;
        Enter(kModeWait);
    }
    void TearDown() override
    {
        g_pRecvRing = nullptr;
        AppTest::TearDown();
    }

    // Hands a frame to the window thread as a receive thread would; `check` as it goes on the wire
    // (when the program uses checks and the id is not exempt).
    void Deliver(std::uint16_t id, std::vector<std::uint8_t> body, int checkDelta = 0)
    {
        // Builds the frame without a length field: two id bytes, high byte first, then the body,
        // then the check if one is used. The body {1, 2, 3} gives 7 bytes with a check and 5
        // without.
        std::vector<std::uint8_t> frame = {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id)};
        frame.insert(frame.end(), body.begin(), body.end());
        if (GetParam()->frameChecks && !IsCheckExemptOnReceipt(id)) {
            // The check covers the id and the body under the current frame mask. A checkDelta of 1
            // always spoils it, since the sum wraps within 16 bits and cannot come back to the
            // right value.
            const std::uint16_t check = static_cast<std::uint16_t>(
                FrameCheck(id, body.data(), body.size(), CurrentSettings().frameMask) + checkDelta);
            frame.push_back(static_cast<std::uint8_t>(check >> 8));
            frame.push_back(static_cast<std::uint8_t>(check));
        }
        // Push gives the slot number that WM_COMSIK carries in wParam, and a negative number when
        // it fails. The ASSERT then leaves only this helper, not the calling test.
        const int slot = m_ring.Push(frame.data(), static_cast<int>(frame.size()));
        ASSERT_GE(slot, 0);
        // The handler is called directly and not through the queue, so the effects of the frame
        // are there when Deliver returns.
        App().OnWindowMessage(platform::WM_COMSIK, static_cast<platform::WPARAM>(slot), 0);
    }

    CRecvRing m_ring;
};

TEST_P(DispatchTest, FrameReachesTheCurrentAndThePendingScreen)
{
    // The request only marks the lobby as pending; the waiting room stays current, and both
    // screens must see the frame.
    App().RequestMode(kModeLobby);
    Deliver(S_WAIT_CHAT, {1, 2, 3});
    ASSERT_EQ(ModeOf(kModeWait).frames.size(), 1u);
    EXPECT_EQ(ModeOf(kModeWait).frames[0].id, S_WAIT_CHAT);
    EXPECT_EQ(ModeOf(kModeWait).frames[0].size, 3) << "the check is not part of the body";
    EXPECT_EQ(ModeOf(kModeLobby).frames.size(), 1u);
}

// A handled frame goes on to the screen's window handler like any message; not while a switch is
// pending, and not after a failed check.
TEST_P(DispatchTest, HandledFrameGoesOnToTheScreensWindowHandler)
{
    Deliver(S_WAIT_CHAT, {1, 2, 3});
    ASSERT_EQ(ModeOf(kModeWait).messages.size(), 1u);
    EXPECT_EQ(ModeOf(kModeWait).messages[0], platform::WM_COMSIK);

    // With checks in use the spoiled frame is dropped and the count stays at 1. The other program
    // ignores the delta, so there the frame arrives as a second message.
    Deliver(S_WAIT_CHAT, {1, 2, 3}, GetParam()->frameChecks ? 1 : 0);
    EXPECT_EQ(ModeOf(kModeWait).messages.size(), GetParam()->frameChecks ? 1u : 2u);

    Enter(kModeLobby);
    App().RequestMode(kModeWait);
    Deliver(S_WAIT_CHAT, {1});
    // The pending switch holds back only the window message; the frame itself still reaches the
    // current screen through ProcessMessage.
    EXPECT_EQ(ModeOf(kModeLobby).frames.size(), 1u);
    EXPECT_TRUE(ModeOf(kModeLobby).messages.empty()) << "a pending switch holds the screen's window messages";
}

TEST_P(DispatchTest, BadCheckGivesCodeSevenAndReachesNoScreen)
{
    Deliver(S_WAIT_CHAT, {1, 2, 3}, 1);
    // Deliver adds no check for this program, so the delta has no effect and the frame arrives
    // like any other.
    if (!GetParam()->frameChecks) {
        // The second program carries no checks: the two bytes are body.
        EXPECT_EQ(ModeOf(kModeWait).frames.size(), 1u);
        return;
    }
    EXPECT_TRUE(ModeOf(kModeWait).frames.empty());
    // The error screen is pending by now, and pending screens do get frames, so an empty list
    // shows that the bad frame was dropped and not passed along.
    EXPECT_TRUE(ModeOf(kModeError).frames.empty());
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorConnectionLost);
}

TEST_P(DispatchTest, BrokerRepliesSkipTheCheck)
{
    // Deliver leaves the check off for exempt ids. The size of 2 seen below shows that the
    // receiver does not cut two bytes off such a frame, and no error becomes pending.
    for (const std::uint16_t id : {S_BROKER_TIME, S_BROKER_NOTICE}) Deliver(id, {9, 9});
    ASSERT_EQ(ModeOf(kModeWait).frames.size(), 2u);
    EXPECT_EQ(ModeOf(kModeWait).frames[0].size, 2);
    EXPECT_EQ(App().m_iPendingMode, 0);
}

TEST_P(DispatchTest, KillMessageArmsOrStopsTheRelogin)
{
    Deliver(S_LGIN_KILL, {1});
    // State 0 with phase 1 is the armed relogin, the same pair that CheckServerChanged sets; state
    // -1 means that none is under way.
    EXPECT_EQ(App().m_iReloginState, 0);
    EXPECT_EQ(App().m_iReloginPhase, 1);
    Deliver(S_LGIN_KILL, {0});
    EXPECT_EQ(App().m_iReloginState, -1);
}

TEST_P(DispatchTest, HitResetClearsTheTable)
{
    App().m_pGameData->AddHitCount(kModeWait, 3);
    // The count is read back instead of being taken as 3, because entering the screen has already
    // added a visit. Only a body of 0 clears the table; a body of 1 leaves it alone.
    const int counted = App().m_pGameData->HitCount(kModeWait);
    Deliver(S_LGIN_HITRESET, {1});
    EXPECT_EQ(App().m_pGameData->HitCount(kModeWait), counted);
    Deliver(S_LGIN_HITRESET, {0});
    EXPECT_EQ(App().m_pGameData->HitCount(kModeWait), 0);
}

TEST_P(DispatchTest, InputReachesTheScreenOnlyWithoutFade)
{
    App().OnWindowMessage(platform::WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(ModeOf(kModeWait).messages.size(), 1u);
    // The pending switch starts a fade, and from then on the key is held back, so the count stays
    // at 1.
    App().RequestMode(kModeLobby);
    App().OnWindowMessage(platform::WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(ModeOf(kModeWait).messages.size(), 1u);
}

TEST_P(DispatchTest, DeactivationIsNotPassedOn)
{
    // A wParam of 0 tells the application that it has lost the foreground.
    App().OnWindowMessage(platform::WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(App().m_bActive, 0);
    EXPECT_TRUE(ModeOf(kModeWait).messages.empty());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DispatchTest, testing::ValuesIn(kBothProfiles));

TEST(KeepAliveTest, Table)
{
    struct Row {
        int mode;
        bool needLogin;
        bool listed;
        bool shopFromRoom;
        bool sent;
    };
    // The login flag outweighs the rest: in the first row even a listed name sends nothing. The
    // shop flag matters only in the shop, as the last row shows, where it is set in the battle and
    // the message is still sent.
    const Row rows[] = {
        {kModeLobby, true, true, false, false},    // before the first login: never
        {kModeLobby, false, false, false, true},
        {kModeWait, false, false, false, false},   // waiting room and room: listed names only
        {kModeWait, false, true, false, true},
        {kModeRoom, false, false, false, false},
        {kModeRoom, false, true, false, true},
        {kModeShop, false, false, false, true},
        {kModeShop, false, true, true, false},     // not from a shop entered from the room
        {kModePlay, false, false, true, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(KeepAliveDue(r.mode, r.needLogin, r.listed, r.shopFromRoom), r.sent)
            << "screen " << r.mode << " login " << r.needLogin << " listed " << r.listed << " shop " << r.shopFromRoom;
}

TEST(ListedNameTest, UnusedEntriesNeverMatch)
{
    // The settings are shared by the whole process, so they are saved here and put back at the
    // end. EXPECT checks do not leave the test, so the restoring line is reached even after a
    // failure.
    const GameSettings saved = CurrentSettings();
    std::vector<std::string> messages;
    SetCurrentSettings(ParseSettings("listed_names = alpha,beta\n", "test", &messages));
    // The result is 0 on a match, as with strcmp, so it must not be read as a boolean. The second
    // argument picks the one entry to compare with: "alpha" matches entry 0 but not entry 1.
    EXPECT_EQ(IsListedName("alpha", 0), 0);
    EXPECT_NE(IsListedName("alpha", 1), 0);
    EXPECT_EQ(IsListedName("beta", 1), 0);
    EXPECT_NE(IsListedName("", 2), 0) << "an empty entry stands for nobody";
    EXPECT_NE(IsListedName("alpha", 12), 0);
    // The field form accepts a name padded with spaces at the end.
    EXPECT_EQ(IsListedNameField("alpha       ", 0), 0);
    EXPECT_TRUE(IsOwnNameListed("beta"));
    EXPECT_FALSE(IsOwnNameListed(""));
    SetCurrentSettings(saved);
    EXPECT_FALSE(IsOwnNameListed(""));
}

}  // namespace

namespace {

using KeepAliveWiringTest = AppTest;

// The minute timer sends the keep-alive, unciphered, on the game connection.
TEST_P(KeepAliveWiringTest, MinuteTimerSendsTheKeepAlive)
{
    // Port 0 lets the system choose a free port, which the client then asks the listener for, so
    // tests running side by side do not collide.
    platform::TcpListener listener;
    ASSERT_TRUE(listener.Listen(0));
    ASSERT_EQ(App().m_pSocketGame->Open("127.0.0.1", listener.Port()), 1);
    platform::TcpSocket server;
    ASSERT_TRUE(listener.Accept(server, 5000));
    // Without a time limit a missing keep-alive would hang the test; with it, Receive returns and
    // the ASSERT in the loop fails.
    server.SetReceiveTimeout(5000);

    Enter(kModeLobby);
    m_window->Queue().Dispatch({platform::WM_TIMER, kTimerMinute, 0, 0});   // still logging in: nothing
    App().m_bNeedLogin = 0;
    m_window->Queue().Dispatch({platform::WM_TIMER, kTimerMinute, 0, 0});

    std::uint8_t frame[6] = {};
    int got = 0;
    // TCP may deliver the frame in pieces, so bytes are gathered until the length and the id, four
    // bytes in all, are there. The buffer has room for two more, the check.
    while (got < 4) {
        const int n = server.Receive(frame + got, static_cast<int>(sizeof frame) - got);
        ASSERT_GT(n, 0);
        got += n;
    }
    EXPECT_EQ(frame[2] << 8 | frame[3], C_LGIN_ALIVE);
    // The length does not count its own two bytes: 2 for the id, plus 2 for the check where the
    // program uses one.
    const int length = frame[0] << 8 | frame[1];
    EXPECT_EQ(length, GetParam()->frameChecks ? 4 : 2) << "an empty body";
    App().m_pSocketGame->Close();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, KeepAliveWiringTest, testing::ValuesIn(kBothProfiles));

}  // namespace
