// The receive path against the test peer: socket, receive thread, ring, synchronous hand-over to the
// window thread (the test's own thread), frame check.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/net/message_ids.h"
#include "client/net/recv_ring.h"
#include "client/net/recv_thread.h"
#include "client/net/socket.h"
#include "platform/message_queue.h"
#include "tests/net/peer_process.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A copy of one handed-over frame, taken inside the window procedure. The body is copied because
// the ring reuses its slots, so by the time a test looks, the slot may hold a later frame.
struct Delivered {
    int slot;
    FrameCheckResult result;
    std::uint16_t id;
    Bytes body;
};

// RecordTrace appends here in the order the hook is called. The vector outlives a single test, so
// a test that compares it must empty it before it sets the hook.
std::vector<std::pair<FrameDirection, std::uint16_t>> g_traced;   // window thread only
void RecordTrace(FrameDirection direction, std::uint16_t id) { g_traced.emplace_back(direction, id); }

// The peer sends, a CRecvThread reads its socket and stores into ring_, and queue_ carries the
// slot number to the procedure set in SetUp, which files the frame in delivered_. The tests then
// compare delivered_ and socketError_ with what the script sent.
class ReceivePathTest : public testing::TestWithParam<const BuildProfile*> {
protected:
    // The profile is chosen before the ring, the peer or a thread exists, so that all of them work
    // under the program the parameter names.
    void SetUp() override
    {
        SelectProfile(*GetParam());
        ring_ = std::make_unique<CRecvRing>();
        // PumpUntil drops the messages that Peek returns, so this procedure runs from inside the
        // queue's own calls, on the test's thread. That is why delivered_ needs no lock.
        queue_.SetProcedure([this](const platform::Message& m) {
            if (m.message == platform::WM_COMSIK) {
                ReceivedFrame frame;
                // The message carries only the number of the slot; the frame itself stays in the
                // ring until it is read here.
                const int slot = static_cast<int>(m.wParam);
                const FrameCheckResult result = ReadRingFrame(*ring_, slot, frame);
                delivered_.push_back({slot, result, frame.id, Bytes(frame.body, frame.body + frame.size)});
            }
            return platform::LRESULT{0};
        });
    }
    // The selected profile is state of the whole process, so it is put back for tests that do not
    // choose one.
    void TearDown() override { SelectProfile(kQuorvane2Profile); }

    // Threads made here share one ring, one queue and one error flag. The ring has to be set
    // before Start, since the thread stores what it reads there.
    std::unique_ptr<CRecvThread> MakeThread(CSocket& socket, int quiet)
    {
        auto thread = std::make_unique<CRecvThread>(queue_, &socket, quiet, &socketError_);
        thread->SetRing(ring_.get());
        return thread;
    }

    // Starts the peer on `script` and a receive thread connected to its listener, reporting errors;
    // null when that fails.
    std::unique_ptr<CRecvThread> StartThread(PeerProcess& peer, const std::string& script, CSocket& socket,
                                             int quiet = 0, const char* listener = "game")
    {
        if (!peer.Start(script, *GetParam())) return nullptr;
        auto thread = MakeThread(socket, quiet);
        // Connecting comes before Start, so the new thread finds an open connection and can read
        // at once.
        if (thread->Connect("127.0.0.1", peer.Port(listener)) != 1) return nullptr;
        // Reporting is switched on before the thread runs, so that a connection which ends on the
        // first read still reaches socketError_.
        thread->SetReport(1);
        if (!thread->Start()) return nullptr;
        thread->SetRunning(1);
        return thread;
    }

    // Runs the window thread's message loop until `done` holds (or a minute passes).
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            platform::Message m;
            // The wait is kept to 5 ms because some conditions, such as socketError_ or IsRunning,
            // can change without a message that would wake the queue.
            if (!queue_.Peek(m, true)) queue_.WaitForMessage(5ms);
        }
        return true;
    }

    // Scripts ending in expect-close finish only once the client's side is closed, so such tests
    // close the socket before they call this.
    void ExpectPeerFinished(PeerProcess& peer)
    {
        std::string failure;
        EXPECT_TRUE(peer.Finished(failure)) << failure;
    }

    // Members are built in this order and destroyed in reverse, so the shared settings cover the
    // life of the others. The threads hold pointers to queue_, ring_ and socketError_; being
    // locals of the test bodies, they are gone before these members are.
    SharedSettings settings_;
    platform::MessageQueue queue_;
    std::unique_ptr<CRecvRing> ring_;
    // Set by the receive thread and polled by the test, hence atomic. 0 means nothing was
    // reported, 1 that the server closed between frames, 2 that the connection broke.
    std::atomic<int> socketError_{0};
    std::vector<Delivered> delivered_;
};

TEST_P(ReceivePathTest, FramesOfTwoChannelsArriveWholeAndInOrder)
{
    constexpr int kFrames = 12;
    std::string script = "listen game 0\nlisten broker 0\naccept game g\naccept broker b\n";
    // The channels take turns, and the game bodies grow from no zeros for i = 0 to 550 for i = 11,
    // so short and long frames mix in the shared ring.
    for (int i = 0; i < kFrames; ++i) {
        script += "send g S_WAIT_CHAT text:game" + std::to_string(i) + " zeros:" + std::to_string(i * 50) + "\n";
        script += "send b S_BROKER_NOTICE text:broker" + std::to_string(i) + "\n";
    }
    script += "expect-close g\nexpect-close b\n";
    PeerProcess peer;
    ASSERT_TRUE(peer.Start(script, *GetParam()));
    CSocket game, broker;
    auto gameThread = MakeThread(game, 0);
    auto brokerThread = MakeThread(broker, 1);
    ASSERT_EQ(gameThread->Connect("127.0.0.1", peer.Port("game")), 1);
    ASSERT_EQ(brokerThread->Connect("127.0.0.1", peer.Port("broker")), 1);
    gameThread->SetReport(1);
    brokerThread->SetReport(1);
    // This test runs once for each program, so entries from the earlier run are removed before the
    // hook starts adding new ones.
    g_traced.clear();
    SetFrameTraceHook(RecordTrace);
    ASSERT_TRUE(gameThread->Start());
    ASSERT_TRUE(brokerThread->Start());
    gameThread->SetRunning(1);
    brokerThread->SetRunning(1);

    ASSERT_TRUE(PumpUntil([&] { return delivered_.size() == 2 * kFrames; }));
    SetFrameTraceHook(nullptr);
    int nextGame = 0, nextBroker = 0;
    std::set<int> slots;
    for (std::size_t i = 0; i < delivered_.size(); ++i) {
        const Delivered& d = delivered_[i];
        // The two threads may hand their slots over in either order, but each frame has its own.
        EXPECT_TRUE(slots.insert(d.slot).second) << "slot " << d.slot << " handed over twice";
        ASSERT_EQ(d.result, FrameCheckResult::Accepted);
        // Order is promised only within a channel, so each has its own counter of the text
        // expected next.
        if (d.id == S_WAIT_CHAT) {
            const std::string text = "game" + std::to_string(nextGame);
            Bytes expected(text.begin(), text.end());
            // Growing the vector fills it with zero bytes, as the script's zeros field does: frame
            // 3 is "game3" and 150 zeros, 155 bytes in all.
            expected.resize(text.size() + static_cast<std::size_t>(nextGame) * 50);
            EXPECT_EQ(d.body, expected);
            ++nextGame;
        } else {
            ASSERT_EQ(d.id, S_BROKER_NOTICE);
            const std::string text = "broker" + std::to_string(nextBroker++);
            EXPECT_EQ(d.body, Bytes(text.begin(), text.end()));
        }
        // The trace must hold the same frames in the same order as delivered_, so one index serves
        // both.
        EXPECT_EQ(g_traced[i], std::make_pair(FrameDirection::Received, d.id));
    }
    EXPECT_EQ(nextGame, kFrames);
    EXPECT_EQ(nextBroker, kFrames);

    // Only the game thread needs this before the close; the broker thread was made quiet and does
    // not report.
    gameThread->SetReport(0);
    game.Close();
    gameThread->Join();
    broker.Close();
    brokerThread->Join();
    EXPECT_EQ(socketError_, 0);
    ExpectPeerFinished(peer);
}

// Sends one frame more than a ring of 50 slots holds: frame 50 goes to 50 % 50 = 0, the slot of
// the first frame, and must still arrive with its own body.
TEST_P(ReceivePathTest, TheFiftyFirstFrameUsesSlotZero)
{
    std::string script = "listen game 0\naccept game g\n";
    for (int i = 0; i < 51; ++i) script += "send g S_WAIT_ROOMCOUNT u16:" + std::to_string(i) + "\n";
    script += "expect-close g\n";
    PeerProcess peer;
    CSocket socket;
    auto thread = StartThread(peer, script, socket);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(PumpUntil([&] { return delivered_.size() == 51; }));
    for (int i = 0; i < 51; ++i) {
        EXPECT_EQ(delivered_[static_cast<std::size_t>(i)].slot, i % CRecvRing::kSlotCount);
        // A u16 travels with its high byte first, so the number 50 arrives as 0, 50.
        EXPECT_EQ(delivered_[static_cast<std::size_t>(i)].body, (Bytes{0, static_cast<std::uint8_t>(i)}));
    }
    socket.Close();
    thread->Join();
    ExpectPeerFinished(peer);
}

// The hand-over is synchronous, so the frame is already in delivered_ when the thread goes on to
// read the close and sets the flag.
TEST_P(ReceivePathTest, AServerCloseRaisesFlagOne)
{
    PeerProcess peer;
    CSocket socket;
    auto thread = StartThread(peer, "listen game 0\naccept game g\nsend g S_LOBY_WAIT u8:0\nclose g\n", socket);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(PumpUntil([&] { return socketError_ != 0; }));
    EXPECT_EQ(socketError_, 1);
    ASSERT_EQ(delivered_.size(), 1u) << "the frame before the close still arrives";
    EXPECT_EQ(delivered_[0].body, Bytes{0});
    thread->Join();
    ExpectPeerFinished(peer);
}

// The length counts the two bytes of the id and the body, so 2 is the least it can be and 8192 the
// most. In the last two rows the peer does close, but in the middle of a frame, and that counts as
// broken (2), not as a server close (1).
TEST_P(ReceivePathTest, ALengthTheFrameBufferCannotHoldIsABrokenConnection)
{
    struct Row {
        const char* bytes;
        const char* why;
    };
    const Row rows[] = {
        {"u16:9000 zeros:300", "longer than the frame buffer"},
        {"u16:8193", "one byte over"},
        {"u16:1 hex:30", "no room for the id"},
        {"u16:0", "empty"},
        {"u16:10 hex:3001", "the connection ends inside the body"},
        {"hex:00", "the connection ends after the length's first byte"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The fixture lives through all rows, so the flag of the row before would end the pump at
        // once.
        socketError_ = 0;
        PeerProcess peer;
        CSocket socket;
        auto thread = StartThread(peer, std::string("listen game 0\naccept game g\nraw g ") + row.bytes + "\nclose g\n", socket);
        ASSERT_TRUE(thread);
        ASSERT_TRUE(PumpUntil([&] { return socketError_ != 0; }));
        EXPECT_EQ(socketError_, 2);
        EXPECT_TRUE(delivered_.empty());
        // The ring is shared by the rows too, so an index still at 0 shows that none of them has
        // stored a frame so far.
        EXPECT_EQ(ring_->WriteIndex(), 0) << "nothing was stored";
        socket.Close();
        thread->Join();
        ExpectPeerFinished(peer);
    }
}

TEST_P(ReceivePathTest, ALocalCloseIsNotReported)
{
    PeerProcess peer;
    CSocket socket;
    auto thread = StartThread(peer, "listen game 0\naccept game g\nsend g S_LOBY_WAIT u8:0\nexpect-close g\n", socket);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(PumpUntil([&] { return delivered_.size() == 1; }));
    // The thread now waits in its read; the owner clears the report flag before closing.
    thread->SetReport(0);
    socket.Close();
    thread->Join();
    EXPECT_EQ(socketError_, 0);
    EXPECT_FALSE(thread->IsRunning());
    ExpectPeerFinished(peer);
}

TEST_P(ReceivePathTest, ALocalCloseIsNeverTakenForAServerClose)
{
    PeerProcess peer;
    CSocket socket;
    auto thread = StartThread(peer, "listen game 0\naccept game g\nexpect-close g\n", socket);
    ASSERT_TRUE(thread);
    // Waits until the peer holds the connection, so the close below ends one that both sides have.
    ASSERT_TRUE(peer.WaitForLine("accept g"));
    socket.Close();   // report flag left set
    // The thread ends by itself after the failed read; Join is called only afterwards, so it
    // cannot be what stopped the thread.
    ASSERT_TRUE(PumpUntil([&] { return !thread->IsRunning(); }));
    EXPECT_EQ(socketError_, 2);
    EXPECT_EQ(thread->State(), CRecvThread::kStopped);
    thread->Join();
    ExpectPeerFinished(peer);
}

// The receive thread is blocked in its hand-over until the window thread handles it, while the
// window thread is about to wait in Join. Unless Join withdrew the message, each would wait for
// the other.
TEST_P(ReceivePathTest, JoiningCancelsAHandOverTheWindowThreadWillNotHandle)
{
    PeerProcess peer;
    CSocket socket;
    auto thread = StartThread(peer, "listen game 0\naccept game g\nsend g S_LOBY_WAIT u8:7\nexpect-close g\n", socket);
    ASSERT_TRUE(thread);
    // Sleeps instead of using PumpUntil, because pumping would handle the very message that has to
    // stay pending.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (queue_.SentCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(queue_.SentCount(), 1u);
    // The window thread does not pump: it ends the thread instead.
    socket.Close();
    thread->Join();
    platform::Message m;
    // Peek would run a hand-over still waiting in the queue, so an empty delivered_ after it
    // proves that the message was withdrawn.
    EXPECT_FALSE(queue_.Peek(m, true));
    EXPECT_TRUE(delivered_.empty()) << "a withdrawn hand-over is never handled";
    ExpectPeerFinished(peer);
}

TEST_P(ReceivePathTest, AQuietThreadWaitsForItsNextConnection)
{
    PeerProcess peer;
    CSocket socket;
    auto thread = StartThread(peer,
                              "listen first 0\nlisten second 0\n"
                              "accept first a\nsend a S_BROKER_TIME u8:0\nclose a\n"
                              "accept second b\nsend b S_BROKER_TIME u8:1\nexpect-close b\n",
                              socket, 1, "first");
    ASSERT_TRUE(thread);
    // Both conditions are needed: the frame arrives before the close is read, and only after the
    // close does the thread return to kCreated, where it can be given a new connection.
    ASSERT_TRUE(PumpUntil([&] { return delivered_.size() == 1 && thread->State() == CRecvThread::kCreated; }));
    EXPECT_EQ(socketError_, 0) << "quiet threads never report";
    EXPECT_TRUE(thread->IsRunning());
    ASSERT_EQ(thread->Reconnect("127.0.0.1", peer.Port("second")), 1);
    ASSERT_TRUE(PumpUntil([&] { return delivered_.size() == 2; }));
    EXPECT_EQ(delivered_[1].body, Bytes{1});
    // The report flag is still set here, yet socketError_ must stay 0, because being quiet
    // overrules it.
    socket.Close();
    thread->Join();
    EXPECT_EQ(socketError_, 0);
    ExpectPeerFinished(peer);
}

TEST_P(ReceivePathTest, ConnectingElsewhereWhileReadingMovesTheThreadToTheNewConnection)
{
    // As when the server selection screen joins a game server on the broker's channel.
    PeerProcess peer;
    CSocket socket;
    auto thread = StartThread(peer,
                              "listen broker 0\nlisten server 0\n"
                              "accept broker a\nsend a S_BROKER_TIME u8:0\n"
                              "accept server b\nsend b S_LGIN_CHECK u8:1\nexpect-close a\nexpect-close b\n",
                              socket, 0, "broker");
    ASSERT_TRUE(thread);
    ASSERT_TRUE(PumpUntil([&] { return delivered_.size() == 1; }));
    // Connect is called on the window thread while the receive thread is reading the old
    // connection. This thread is not quiet and reports errors, so mistaking the closing of the old
    // connection for a failure would show in socketError_.
    ASSERT_EQ(thread->Connect("127.0.0.1", peer.Port("server")), 1);
    ASSERT_TRUE(PumpUntil([&] { return delivered_.size() == 2; }));
    EXPECT_EQ(delivered_[1].id, S_LGIN_CHECK);
    EXPECT_EQ(socketError_, 0) << "closing the old connection is not a failure of the new one";
    EXPECT_EQ(thread->State(), CRecvThread::kConnected);
    thread->SetReport(0);
    socket.Close();
    thread->Join();
    ExpectPeerFinished(peer);
}

TEST_P(ReceivePathTest, AFailedConnectEndsAWaitingThread)
{
    const testsupport::RefusingPorts unused(1);   // nothing listens there
    const int port = unused.Port();
    ASSERT_GT(port, 0);
    CSocket socket;
    auto thread = MakeThread(socket, 1);
    // Started without a connection, so the thread has nothing to read and waits for Connect.
    ASSERT_TRUE(thread->Start());
    EXPECT_EQ(thread->Connect("127.0.0.1", port), 0);
    EXPECT_EQ(thread->State(), CRecvThread::kStopped);
    // The failed Connect has to wake the waiting thread and let it end; otherwise the Join below
    // would not return.
    ASSERT_TRUE(PumpUntil([&] { return !thread->IsRunning(); }));
    thread->Join();
}

// The program name becomes part of the test name, so it may hold only letters, digits and
// underscores and must differ between the profiles.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ReceivePathTest, testing::Values(&kQuorvane2Profile, &kHalcyraProfile),
                         [](const testing::TestParamInfo<const BuildProfile*>& info) {
                             return std::string(info.param->programName);
                         });

TEST(RecvRingTest, RefusesLengthsASlotCannotHold)
{
    auto ring = std::make_unique<CRecvRing>();
    // One byte longer than a slot takes, so the oversized length below still describes memory that
    // exists.
    std::vector<std::uint8_t> frame(kMessageBufferSize + 1, 0x11);
    EXPECT_EQ(ring->Push(frame.data(), 1), -1);
    EXPECT_EQ(ring->Push(frame.data(), static_cast<int>(kMessageBufferSize) + 1), -1);
    // The result is the slot used. It is 0 because the two refused frames took none.
    EXPECT_EQ(ring->Push(frame.data(), static_cast<int>(kMessageBufferSize)), 0);
    // The stored length is two less than what was pushed, the size of the id in front of the body.
    EXPECT_EQ(ring->Length(0), static_cast<int>(kMessageBufferSize) - 2);
    ReceivedFrame out;
    // Slots run from 0 to kSlotCount - 1, so this and the next call try the first number past each
    // end.
    EXPECT_EQ(ReadRingFrame(*ring, CRecvRing::kSlotCount, out), FrameCheckResult::Malformed);
    EXPECT_EQ(ReadRingFrame(*ring, -1, out), FrameCheckResult::Malformed);
}

}  // namespace
