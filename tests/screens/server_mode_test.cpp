// The server selection screen in a headless application: the broker's list, the probe pass on the
// virtual clock, what a row shows, hover and click rules, the later visit's login in both orders and
// its refusals, and the broker channel whose own hand-over stops it.
#include <chrono>
#include <cstring>
#include <thread>

#include "client/net/recv_thread.h"
#include "client/screens/login_reply.h"
#include "client/screens/server_list.h"
#include "client/screens/server_mode.h"
#include "client/screens/server_name.h"
#include "client/app/startup.h"
#include "platform/tcp_socket.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/fake_broker.h"
#include "tests/screens/login_frames.h"
#include "tools/testpeer/lib/front_door_bodies.h"

namespace {

using namespace std::chrono_literals;
using namespace server_list;

// Filled in field order, so a test writes just the leading values it needs: {"b600", 4000} is a
// row that answers after 4000 ms, with load 10, open, port 0 and one port.
struct ListRow {
    std::string name;
    int delay = 10;
    int load = 10;
    int open = 1;
    int port = 0;
    int ports = 1;
};

// Builds the list body as the broker sends it; the record takes its values in another order than
// ListRow. `announced` is handed on untouched, so a test can claim 200 rows while two records
// follow.
std::vector<std::uint8_t> ListBody(const std::vector<ListRow>& rows, int announced = -1)
{
    std::vector<ServerListEntry> entries;
    for (const ListRow& r : rows)
        entries.push_back({r.name, {127, 0, 0, 1}, static_cast<std::uint16_t>(r.port), static_cast<std::uint8_t>(r.ports),
                           static_cast<std::uint16_t>(r.load), static_cast<std::uint16_t>(r.delay),
                           static_cast<std::uint8_t>(r.open)});
    return BuildServerList(entries, announced);
}

// An accepted login reply of the program's full size for `id`.
std::vector<std::uint8_t> AcceptedReply(const char* id, std::array<std::uint8_t, 4> items = {1, 2, 3, 4})
{
    return BuildAcceptedLogin(id, FullLoginReplySize(), {127, 0, 0, 1}, items);
}

// Two peers stand beside the one ScreenTest brings: m_broker answers the list request of a later
// visit, and m_game is the server a clicked row leads to. Deliver hands a frame to the application
// directly, while a frame written to the broker's connection arrives through a receive thread and
// needs PumpUntil.
class ServerModeTest : public ScreenTest {
protected:
    // These are globals, not members of the application, so a value left by one test would still
    // stand when the next test of the same process starts.
    void TearDown() override
    {
        g_bClassicFiles = 0;
        g_bClassicServer = false;
        g_iPrevServerIndex = -1;
        ScreenTest::TearDown();
    }

    GServerMode& Server() { return Screen<GServerMode>(kModeServer); }
    CServerData& Data() { return *App().m_pServerData; }
    const CServerRow& Row(int i) { return Data().m_aServerRows[0][i]; }

    // One step of the application 50 ms later.
    void Step(int n = 1)
    {
        // The steps move the virtual clock, so a time turns into a number of steps: 4000 ms is 80
        // of them, without real waiting.
        for (int i = 0; i < n; ++i) TickAfter(CGameApp::kStepMs);
    }

    // Steps until the probe pass has ended (at most its 160 ticks and a few).
    void FinishProbes()
    {
        // m_iProbeState is 0 when a list has just come and equals the row count when its pass has
        // ended. The bound of 200 keeps a pass that never ends from hanging the test.
        for (int i = 0; i < 200 && Server().m_iProbeState != Data().m_aiServerCount[0]; ++i) Step();
        // A failed ASSERT leaves this helper but not the test that called it, which runs on with
        // the failure recorded. The same goes for EnterLaterVisit and JoinAnotherServer.
        ASSERT_EQ(Server().m_iProbeState, Data().m_aiServerCount[0]);
    }

    void MoveTo(int x, int y) { App().OnWindowMessage(platform::WM_MOUSEMOVE, 0, platform::MakeMouseLParam(x, y)); }

    // The pointer onto list row `row` (unscrolled) and the click that picks it.
    void ClickRow(int row)
    {
        // A column holds twelve rows, as HoverGeometry shows. Row 13 is therefore clicked at x
        // 360, and 13 % 12 = 1 puts it one line height below the first line.
        const int x = row < kRowsPerColumn ? 100 : 360;
        MoveTo(x, kFirstLineY + 5 + (row % kRowsPerColumn) * kLineHeight);
        // This step counts for callers that count ticks: the clock moves 50 ms between the
        // pointer's move and the press.
        Step();
        // The press alone picks the row; no release of the button follows.
        App().OnWindowMessage(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                              platform::MakeMouseLParam(x, kFirstLineY + 5 + (row % kRowsPerColumn) * kLineHeight));
    }

    // A game server the rows can point at; AcceptGame makes it the connection NextSent reads.
    int GamePort()
    {
        // Port 0 asks the system for a free port, and Port() then tells which one it gave. Rows
        // must be built after this call.
        if (!m_game.Listen(0)) ADD_FAILURE() << "no port";
        return m_game.Port();
    }
    // The accepted connection takes the place of the socket inside m_peer, so SentIds and NextSent
    // read the game server's side from here on. A false result after five seconds means the click
    // opened no connection.
    bool AcceptGame() { return m_game.Accept(m_peer.Socket(), 5000); }

    // The first visit: the list request and the notice request go to the broker on channel 0.
    void EnterFirstVisit(const std::vector<ListRow>& rows)
    {
        // Reading the two requests here also takes them off the connection, so a later SentIds
        // sees just what the test itself caused.
        Enter(kModeServer);
        EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_BROKER_TIME, C_BROKER_NOTICE}));
        Deliver(S_BROKER_TIME, ListBody(rows));
        FinishProbes();
    }

    // Hands over frames the receive threads wait with until `done` holds (or a minute has passed).
    template <class Done>
    bool PumpUntil(Done done)
    {
        // Real time, not the virtual clock: the receive threads and their sockets do not wait for
        // the test's ticks.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        platform::Message m;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Looking at the queue is what lets a waiting receive thread hand its frame over on
            // this thread. The message returned in m is not used.
            m_window->Queue().Peek(m, false);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // A later visit (back from the waiting room) with its list from the broker on channel 2.
    void EnterLaterVisit(const std::vector<ListRow>& rows, PeerConnection& broker)
    {
        // The broker has to listen before the screen is entered, because entering already connects
        // to it.
        ASSERT_TRUE(m_broker.Start(m_dir.path()));
        // This flag makes it a later visit: the login then takes place on this screen instead of
        // the login screen.
        App().m_bNeedLogin = 0;
        Enter(kModeServer);
        ASSERT_EQ(App().m_iPendingMode, 0) << "the broker was reached";
        ASSERT_TRUE(m_broker.Accept(broker));
        PeerFrame request;
        std::string error;
        ASSERT_EQ(broker.ReadFrame(5000, request, error), PeerConnection::Read::Frame) << error;
        EXPECT_EQ(request.id, C_BROKER_TIME);
        EXPECT_EQ(request.body, std::vector<std::uint8_t>{3});
        ASSERT_TRUE(broker.WriteFrame(S_BROKER_TIME, ListBody(rows)));
        // The list comes through the broker's receive thread, whose hand-over the handler ends.
        ASSERT_TRUE(PumpUntil([&] { return Server().m_iProbeState == 0; })) << "the list never arrived";
        // The thread object still exists here and has merely stopped; it is leaving the screen
        // that sets the pointer to null.
        EXPECT_FALSE(App().m_pBrokerThread->IsRunning());
        FinishProbes();
    }

    // Reads the later visit's login request from the joined server: no trailing byte on this screen.
    void ExpectLogin(std::uint16_t id)
    {
        // CheckLoginFrame returns its complaints, so an empty result means that the id, the
        // account and the password were as expected. The two texts must match those of
        // StoreAccount.
        EXPECT_TRUE(CheckLoginFrame(m_peer, NextSent(), id, "alice", "secret").empty());
    }

    // A later visit while joined to row 1: row 0 is clicked and its server asked for the login.
    void JoinAnotherServer(PeerConnection& broker)
    {
        StoreAccount();
        const int port = GamePort();
        // Row 1 plays the server joined before this visit. It is the index a refusal has to bring
        // back, while the click below moves to row 0.
        Data().m_iServerIndex = 1;
        Data().m_iJoinedZone = 0;
        // Both rows lead to the same listener, so AcceptGame works whichever of them is clicked.
        EnterLaterVisit({{"Sun600", 10, 10, 1, port}, {"Moon600", 10, 10, 1, port}}, broker);
        ClickRow(0);
        // The connection must be accepted first, since ExpectLogin reads from the socket it puts
        // into m_peer.
        ASSERT_TRUE(AcceptGame());
        ExpectLogin(C_LGIN_LOGIN2);
    }

    void StoreAccount()
    {
        std::strcpy(Data().m_szMyId, "alice");
        std::strcpy(Data().m_szMyPassword, "secret");
    }

    platform::TcpListener m_game;
    // Started by EnterLaterVisit; in a first visit the broker's frames go over the fixture's own
    // connection.
    FakeBroker m_broker;
};

// Four rows cover the outcomes of a probe: answered, timed out, answered in 0 ms, and not open.
// The steps are counted from the delivery of the list, so an extra Step anywhere shifts the checks
// that follow.
TEST_P(ServerModeTest, ProbeTable)
{
    EnterFirstVisit({});
    EXPECT_EQ(Server().FooterText(), " 0/ 0") << "no rows: the pass ends at once";

    Deliver(S_BROKER_TIME, ListBody({{"a600", 10, 30}, {"b600", 4000}, {"c600", 0, 30}, {"d600", 10, 30, 0}}));
    EXPECT_EQ(ViewRow(Row(0), false, true).status, "Check..");
    EXPECT_EQ(ViewRow(Row(0), false, true).bars, 0) << "checking";
    Step();   // the probes start
    // The row that is not open is probed like the others.
    EXPECT_EQ(Server().ProbesRunning(), 4);
    Step();
    EXPECT_EQ(ViewRow(Row(0), false, true).status, "   10ms");
    EXPECT_EQ(ViewRow(Row(0), false, true).bars, 3) << "load 30 of an answered row";
    EXPECT_EQ(ViewRow(Row(2), false, true).status, "    0ms");
    // The same load of 30 gives three bars on an answered row but two on this one.
    EXPECT_EQ(ViewRow(Row(2), false, true).bars, 2) << "load 30 of a grey row";
    EXPECT_EQ(ViewRow(Row(1), false, true).status, "Check..");
    EXPECT_EQ(ViewRow(Row(3), false, true).status, "F u l l");
    // A row that is not open shows eight bars whatever its load; here the load is 30.
    EXPECT_EQ(ViewRow(Row(3), false, true).bars, 8);
    // Row a alone counts as answered: b is still running, c took 0 ms and d is not open, though
    // its delay is 10 ms too.
    EXPECT_EQ(Server().FooterText(), " 1/ 4");

    // 80 steps more bring b to 81 ticks, or 4050 ms, after its probe started.
    Step(4000 / 50);
    EXPECT_EQ(ViewRow(Row(1), false, true).status, "timeout");
    EXPECT_EQ(ViewRow(Row(1), false, true).bars, 8);
    // The 0 ms row counts neither as answered nor as settled: the pass runs its 160 ticks.
    EXPECT_EQ(Server().m_iProbeState, 1);
    // That is 78 steps. With the starting step, the one after it and the 80 above, 160 steps have
    // now run, so the next one is the 160th tick after the start and ends the pass.
    Step(160 - 1 - 4000 / 50 - 1);
    EXPECT_EQ(Server().m_iProbeState, 1);
    Step();
    EXPECT_EQ(Server().m_iProbeState, 4);
    EXPECT_EQ(Server().ProbesRunning(), 0);
    EXPECT_TRUE(App().m_pButtons->IsEnabled(GServerMode::kRefreshButton));
}

// Unlike in ProbeTable, no row here takes 0 ms, so the pass ends with the slowest row and well
// before its 160 ticks.
TEST_P(ServerModeTest, PassEndsWhenEveryRowHasSettled)
{
    EnterFirstVisit({{"a600", 10}, {"b600", 60}});
    EXPECT_EQ(Server().m_iProbeState, 2);
    EXPECT_EQ(Server().FooterText(), " 2/ 2");
    // 3999 ms still answers; 4000 ms is a timeout after as long.
    Deliver(S_BROKER_TIME, ListBody({{"a600", 3999}, {"b600", 4000}}));
    // One step starts the probes and 79 more make 3950 ms, just short of both rows. The next step
    // reaches 4000 ms and settles the two in the same tick.
    Step(1 + 3999 / 50);
    EXPECT_EQ(ViewRow(Row(0), false, true).status, "Check..");
    Step();
    EXPECT_EQ(ViewRow(Row(0), false, true).status, " 3999ms");
    EXPECT_EQ(ViewRow(Row(1), false, true).status, "timeout");
    EXPECT_EQ(Server().m_iProbeState, 2);
    // A timed-out row ends its probe but is not counted as answered, hence one of two.
    EXPECT_EQ(Server().FooterText(), " 1/ 2");
}

// The name starts after the first '>' and loses one '*' at its end. "a>b>c**" therefore keeps its
// second '>' and one of its stars.
TEST(ServerListViewTest, ShownNames)
{
    EXPECT_EQ(ShownServerName("x>Sun*"), "Sun");
    EXPECT_EQ(ShownServerName("Sun"), "Sun");
    EXPECT_EQ(ShownServerName("a>b>c**"), "b>c*");
    EXPECT_EQ(ShownServerName(""), "");
}

// The cases sit on the edges: x 53 and 292 belong to the left column, 310 and 549 to the right
// one, while 52, 300 and 550 miss. With scroll 3, the second line on the right is row 12 + 1 + 3 =
// 16.
TEST(ServerListViewTest, HoverGeometry)
{
    struct Case {
        int x, y, scroll, row;
    } const cases[] = {
        {53, 198, 0, 0},      {292, 198 + 19 * 11, 0, 11}, {310, 198, 0, 12}, {549, 217, 3, 16},
        {300, 200, 0, -1},    {52, 200, 0, -1},            {550, 200, 0, -1}, {100, 190, 0, -1},
        {100, 191, 0, 0},     {100, 430, 0, -1},           {100, 429, 0, -1}, {45, 200, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(RowAtPoint(c.x, c.y, c.scroll), c.row) << c.x << "," << c.y;
}

// The refused rows are clicked before the one that joins, so that index -1 and no join in progress
// can be checked after them.
TEST_P(ServerModeTest, ClickRules)
{
    const int port = GamePort();
    g_bClassicFiles = 0;
    EnterFirstVisit({{"Sun600", 10, 10, 1, port},
                     {"Moon", 10, 10, 1, port},
                     {"\xc5\xac\xb7\xa1\xbd\xc4\xbc\xad\xb9\xf6 600", 10, 10, 1, port},
                     {"Full600", 10, 100, 1, port},
                     {"Busy600", 10, 95, 1, port}});
    ClickRow(1);   // another version
    ClickRow(2);   // a classic server without the classic files
    // Both clicks are ignored without a word: no dialog, and no server chosen.
    EXPECT_FALSE(App().m_pDialogs->IsOpen());
    EXPECT_EQ(Data().m_iServerIndex, -1);

    // Load 100 is refused with picture 322, although the row is open and has answered its probe.
    ClickRow(3);
    ASSERT_TRUE(App().m_pDialogs->IsOpen());
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 322);
    // Without this the dialog of row 3 would still be open and satisfy the check for row 4, whose
    // load of 95 is refused as well.
    App().m_pDialogs->ClearItems();
    ClickRow(4);
    ASSERT_TRUE(App().m_pDialogs->IsOpen());
    EXPECT_EQ(Server().m_bJoining, 0);
    EXPECT_EQ(Data().m_iServerIndex, -1);

    // The dialog of row 4 has not been cleared; the click gets through all the same.
    ClickRow(0);
    ASSERT_TRUE(AcceptGame());
    EXPECT_EQ(Server().m_bJoining, 1);
    EXPECT_EQ(Data().m_iServerIndex, 0);
    EXPECT_EQ(Data().m_iJoinedZone, 0);
    // 13 is the count for a server that is not classic; the next test expects 17.
    EXPECT_EQ(App().m_pGameData->m_iMapCount, 13);
    EXPECT_EQ(App().m_iPendingMode, kModeLogin) << "the first visit's login is the login screen's";
}

TEST_P(ServerModeTest, ClassicServerWithItsFilesSetsTheClassicMapCount)
{
    const int port = GamePort();
    // The flag has to be set before the click, which is refused without it, as row 2 of ClickRules
    // shows.
    g_bClassicFiles = 1;
    EnterFirstVisit({{"\xc5\xac\xb7\xa1\xbd\xc4\xbc\xad\xb9\xf6 600", 10, 10, 1, port, 0}});
    ClickRow(0);   // a row without ports joins its base port
    ASSERT_TRUE(AcceptGame());
    EXPECT_TRUE(g_bClassicServer);
    EXPECT_EQ(App().m_pGameData->m_iMapCount, 17);
}

// The announced number is not believed beyond the records the body holds: 200 announced with two
// present gives two rows.
TEST_P(ServerModeTest, BrokerCountsAgainstTheRecordsPresent)
{
    EnterFirstVisit({});
    Deliver(S_BROKER_TIME, ListBody({{"a600"}, {"b600"}}, 200));
    EXPECT_EQ(Data().m_aiServerCount[0], 2);
    Deliver(S_BROKER_TIME, {});
    EXPECT_EQ(Data().m_aiServerCount[0], 2) << "an empty body changes nothing";
}

// Going to the error screen and back makes a new entry each time. The notice is asked for again
// until one has come, whereas the list is asked for on all three entries.
TEST_P(ServerModeTest, NoticeIsRequestedUntilOneArrives)
{
    Enter(kModeServer);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_BROKER_TIME, C_BROKER_NOTICE}));
    Enter(kModeError);
    Enter(kModeServer);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_BROKER_TIME, C_BROKER_NOTICE}));
    const std::string text = "a\r\nb";
    Deliver(S_BROKER_NOTICE, std::vector<std::uint8_t>(text.begin(), text.end()));
    // The line feed becomes eight blanks and the carriage return nothing, which makes ten
    // characters. At 6 pixels each they give the limit below: 127 - 60 = 67.
    EXPECT_STREQ(Server().m_szNotice, "a        b");
    EXPECT_EQ(Server().m_iNoticeMinX, 127 - 6 * 10);
    Enter(kModeError);
    Enter(kModeServer);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_BROKER_TIME}));
}

TEST_P(ServerModeTest, NoticeExpansionStopsAtTheBuffer)
{
    Enter(kModeServer);
    std::vector<std::uint8_t> text(1000, '\n');
    text.insert(text.begin(), {'x', 0xB0, 0xA1});
    Deliver(S_BROKER_NOTICE, text);
    const std::size_t length = std::strlen(Server().m_szNotice);
    EXPECT_LE(length, GServerMode::kNoticeSize - 1u);
    // Three bytes of text come first, then as many whole groups of eight blanks as fit before the
    // closing zero. Up to seven bytes may stay unused, as a group is not cut.
    EXPECT_EQ(length, 3u + (GServerMode::kNoticeSize - 1u - 3u) / 8 * 8);
    // A two-byte character at the very end of the room is never split.
    std::vector<std::uint8_t> wide(5000, 0xB0);
    Deliver(S_BROKER_NOTICE, wide);
    EXPECT_EQ(std::strlen(Server().m_szNotice) % 2, 0u);
}

// The lead byte is dropped together with the zero, so the length is 1 and the 'b' behind them is
// not reached.
TEST(NoticeFormatTest, AZeroAfterALeadByteEndsTheText)
{
    const std::uint8_t body[] = {'a', 0xB0, 0x00, 'b'};
    char notice[16];
    EXPECT_EQ(server_list::FormatNotice(body, sizeof body, notice, sizeof notice), 1u);
    EXPECT_STREQ(notice, "a");
}

// The lobby request needs both replies, the login's and the game login's, and must go out once
// whichever comes first.
TEST_P(ServerModeTest, LaterVisitLogsInWithEitherReplyOrderAndOneLobbyRequest)
{
    for (const bool loginFirst : {true, false}) {
        SCOPED_TRACE(loginFirst ? "login reply first" : "game login reply first");
        PeerConnection broker(GetParam()->frameChecks);
        StoreAccount();
        // With no joined server the click has to log in; a click on the joined row would go
        // straight back to the waiting room.
        Data().m_iServerIndex = -1;
        // The listener stays open over both rounds, so the second one reuses its port instead of
        // listening again.
        const int port = loginFirst ? GamePort() : m_game.Port();
        EnterLaterVisit({{"Sun600", 10, 10, 1, port}}, broker);
        // The list request went over the broker's own connection, which leaves the notice request
        // alone on this one.
        EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_BROKER_NOTICE}) << "no notice has come yet";
        ClickRow(0);
        ASSERT_TRUE(AcceptGame());
        ExpectLogin(C_LGIN_LOGIN2);
        if (loginFirst) {
            Deliver(S_LGIN_LOGIN2, AcceptedReply("alice", {5, 99, 0, 36}));
            ExpectLogin(C_WAIT_LOGIN);
            EXPECT_EQ(Data().m_aiItemSlot[1], 0) << "item ids above 36 are no item";
            Deliver(S_WAIT_LOGIN, {0});
        } else {
            Deliver(S_WAIT_LOGIN, {0});
            Deliver(S_LGIN_LOGIN2, AcceptedReply("alice"));
            // The game login is still sent, although its reply was delivered before.
            ExpectLogin(C_WAIT_LOGIN);
        }
        EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_LOBY_WAIT});
        Deliver(S_WAIT_LOGIN, {0});
        EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{}) << "exactly one lobby request";
        EXPECT_EQ(App().m_bGameLoginOk, 1);
        Deliver(S_LOBY_WAIT, {0});
        EXPECT_EQ(App().m_iPendingMode, kModeWait);
        Enter(kModeError);
        // EnterLaterVisit asserts that no mode is pending, so the waiting room asked for in this
        // round must not be left over.
        App().m_iPendingMode = 0;
    }
}

// After reply 156 the client still counts as joined to row 1. Compare reply 3 in the next test,
// after which row 1 needs a new login.
TEST_P(ServerModeTest, RefusalRestoresThePreviousRowAndSwallowsTheNextClick)
{
    PeerConnection broker(GetParam()->frameChecks);
    JoinAnotherServer(broker);
    Deliver(S_LGIN_LOGIN2, {156});
    EXPECT_EQ(Data().m_iServerIndex, 1);
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 322);
    EXPECT_EQ(Server().m_bJoining, 0);
    ClickRow(0);
    EXPECT_EQ(Server().m_bJoining, 0) << "swallowed";
    // No connection within 200 ms shows that the swallowed click did not even try to reach the
    // server.
    EXPECT_FALSE(m_game.Accept(m_peer.Socket(), 200));
    // The restored row is the joined server: back to its waiting room without a login.
    ClickRow(1);
    EXPECT_EQ(App().m_iPendingMode, kModeWait);
}

TEST_P(ServerModeTest, AfterRefusalThreeTheRestoredRowJoinsAgainOnTheSecondClick)
{
    PeerConnection broker(GetParam()->frameChecks);
    JoinAnotherServer(broker);
    Deliver(S_LGIN_LOGIN2, {3});
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 310);
    EXPECT_EQ(Data().m_iServerIndex, 1);
    ClickRow(1);   // swallowed
    // The restored index alone would lead back to the waiting room; nothing pending shows that
    // this click was used up.
    EXPECT_EQ(App().m_iPendingMode, 0);
    ClickRow(1);
    ASSERT_TRUE(AcceptGame()) << "joined again instead of going back";
    ExpectLogin(C_LGIN_LOGIN2);
    EXPECT_EQ(App().m_iPendingMode, 0);
    EXPECT_EQ(Data().m_iServerIndex, 1);
}

// The reply accepts the login but names another account than the one stored, so it is treated as a
// refusal that also demands a new join.
TEST_P(ServerModeTest, ForeignEchoIsRefusedBeforeTheGameLogin)
{
    PeerConnection broker(GetParam()->frameChecks);
    JoinAnotherServer(broker);
    Deliver(S_LGIN_LOGIN2, AcceptedReply("mallory"));
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{}) << "no game login for another account";
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 331);
    EXPECT_EQ(Server().m_bJoining, 0);
    EXPECT_EQ(Server().m_bRetryJoin, 1);
}

TEST_P(ServerModeTest, AccountInUseKillsItAndLogsInAgainASecondLater)
{
    PeerConnection broker(GetParam()->frameChecks);
    JoinAnotherServer(broker);
    Deliver(S_LGIN_LOGIN2, {1});
    ExpectLogin(C_LGIN_KILL);
    // 19 steps are 950 ms, one tick short of the second; the step after them brings the new login.
    Step(19);
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{});
    Step();
    ExpectLogin(C_LGIN_LOGIN2);
}

TEST_P(ServerModeTest, RefusedGameLoginEntersTheErrorScreen)
{
    Enter(kModeServer);
    App().m_iPendingMode = kModeError;
    App().m_iErrorCode = kErrorConnectionLost;
    Deliver(S_WAIT_LOGIN, {1});
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    // The second program enters the error screen directly, so its code replaces a pending one.
    EXPECT_EQ(App().m_iErrorCode, GetParam()->directErrorEntry ? kErrorLoginRefused : kErrorConnectionLost);
}

TEST_P(ServerModeTest, ExitEndsTheFirstVisitAndLeadsBackFromALaterOne)
{
    EnterFirstVisit({});
    // A posted click waits in the event list until the next tick takes it. The way back from a
    // later visit is checked at the end of RefreshAsksTheBrokerAgainOnce.
    App().m_pEvents->Post(kUiEventClick, GServerMode::kExitButton, 0);
    Step();
    EXPECT_EQ(App().m_bClosing, 1);
}

TEST_P(ServerModeTest, RefreshAsksTheBrokerAgainOnce)
{
    PeerConnection broker(GetParam()->frameChecks);
    EnterLaterVisit({{"Sun600"}}, broker);
    ASSERT_TRUE(App().m_pButtons->IsEnabled(GServerMode::kRefreshButton));
    App().m_pEvents->Post(kUiEventClick, GServerMode::kRefreshButton, 0);
    Step();
    // The first list ended its receive thread, so a refresh connects to the broker anew and needs
    // a second accept.
    PeerConnection again(GetParam()->frameChecks);
    ASSERT_TRUE(m_broker.Accept(again));
    PeerFrame request;
    std::string error;
    ASSERT_EQ(again.ReadFrame(5000, request, error), PeerConnection::Read::Frame) << error;
    EXPECT_EQ(request.id, C_BROKER_TIME);
    // The button is used up and the old rows are gone as soon as the request is out, before an
    // answer has come.
    EXPECT_EQ(Data().m_aiRefreshEnabled[0], 0);
    EXPECT_EQ(Data().m_aiServerCount[0], 0);
    ASSERT_TRUE(again.WriteFrame(S_BROKER_TIME, ListBody({{"a600"}, {"b600"}})));
    ASSERT_TRUE(PumpUntil([&] { return Server().m_iProbeState == 0; }));
    FinishProbes();
    EXPECT_FALSE(App().m_pButtons->IsEnabled(GServerMode::kRefreshButton)) << "once per zone and visit";
    // Back: the waiting room of the server already joined, the zone the screen was entered with.
    App().m_pEvents->Post(kUiEventClick, GServerMode::kExitButton, 0);
    Step();
    EXPECT_EQ(App().m_iPendingMode, kModeWait);
}

TEST_P(ServerModeTest, KeysAndWheelScroll)
{
    // Two columns of twelve show 24 rows, so 30 rows can scroll by at most 6.
    std::vector<ListRow> rows(30, ListRow{"s600"});
    EnterFirstVisit(rows);
    ASSERT_TRUE(App().m_pButtons->IsEnabled(GServerMode::kScrollDownButton));
    App().OnWindowMessage(platform::WM_KEYDOWN, platform::VK_DOWN, 0);
    App().OnWindowMessage(platform::WM_MOUSEWHEEL, platform::MakeWheelWParam(-120, 0), 0);
    Step();
    EXPECT_EQ(Server().m_iScrollRow, 2);
    App().OnWindowMessage(platform::WM_MOUSEWHEEL, platform::MakeWheelWParam(120, 0), 0);
    Step();
    EXPECT_EQ(Server().m_iScrollRow, 1);
    // Ten clicks taken in one tick would lead from row 1 to 11; the end of the list holds them at
    // 6.
    for (int i = 0; i < 10; ++i) App().m_pEvents->Post(kUiEventClick, GServerMode::kScrollDownButton, 0);
    Step();
    EXPECT_EQ(Server().m_iScrollRow, 6) << "the last page";
    EXPECT_FALSE(App().m_pButtons->IsEnabled(GServerMode::kScrollDownButton));
    // A held scroll button repeats every tick.
    App().m_pButtons->SetState(GServerMode::kScrollUpButton, CPushButton::kPressed);
    Step(3);
    EXPECT_EQ(Server().m_iScrollRow, 3);
}

TEST_P(ServerModeTest, LeavingStopsProbesAndTheBrokerThread)
{
    PeerConnection broker(GetParam()->frameChecks);
    EnterLaterVisit({{"a600"}}, broker);
    // Probes of 3000 ms are still running after one step, so that leaving has something to stop.
    Deliver(S_BROKER_TIME, ListBody({{"a600", 3000}, {"b600", 3000}}));
    Step();
    EXPECT_EQ(Server().ProbesRunning(), 2);
    Enter(kModeError);
    EXPECT_EQ(Server().ProbesRunning(), 0);
    EXPECT_EQ(App().m_pBrokerThread, nullptr);
}

// ServerListViewTest and NoticeFormatTest are not part of this: they call plain functions without
// an application and run once.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ServerModeTest, testing::ValuesIn(kBothProfiles),
                         [](const auto& info) { return std::string(info.param->programName); });

}  // namespace
