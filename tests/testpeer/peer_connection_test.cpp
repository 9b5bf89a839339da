// The test peer's reading of one client frame against its deadlines: the frame's length must start
// within the wait, and once the length has come, the body has a deadline of its own. A client's
// keep-alive whose length comes just before the wait runs out is read whole, and a silent connection
// only times out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/net/message_ids.h"
#include "client/variant/build_profile.h"
#include "platform/tcp_socket.h"
#include "tests/testpeer/fake_client.h"
#include "tools/testpeer/lib/peer_connection.h"

namespace {

constexpr int kAcceptMs = 10000;

// The client's keep-alive as the first program frames it: length 4 (id and check), the id, the check.
std::vector<std::uint8_t> KeepAliveFrame()
{
    FakeClient client("x", 0);
    platform::TcpListener listener;
    if (!listener.Listen(0) || !client.Connect(listener.Port())) return {};
    PeerConnection peer(true);
    if (!listener.Accept(peer.Socket(), kAcceptMs)) return {};
    client.Send(C_LGIN_ALIVE);
    std::vector<std::uint8_t> bytes(6);
    std::size_t got = 0;
    while (got < bytes.size() && peer.Socket().WaitReadable(kAcceptMs)) {
        const int r = peer.Socket().Receive(bytes.data() + got, static_cast<int>(bytes.size() - got));
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    if (got != bytes.size()) return {};
    return bytes;
}

struct DeadlineCase {
    const char* name;
    std::size_t bytesSent;      // of the keep-alive frame, sent before the read begins
    std::int64_t clockStep;     // milliseconds the clock moves at each reading; 0: the steady clock
    int timeoutMs;
    PeerConnection::Read read;
    const char* error;          // the error the read reports ("" none)
};

void PrintTo(const DeadlineCase& c, std::ostream* os) { *os << c.name; }

class PeerConnectionDeadlineTest : public testing::TestWithParam<DeadlineCase> {
protected:
    void SetUp() override { SelectProfile(kQuorvane2Profile); }
};

TEST_P(PeerConnectionDeadlineTest, ReadsAFrameAgainstItsDeadlines)
{
    const DeadlineCase& c = GetParam();
    const std::vector<std::uint8_t> frame = KeepAliveFrame();
    ASSERT_EQ(frame.size(), 6u);
    ASSERT_EQ(frame[0] << 8 | frame[1], 4) << "the keep-alive is a frame of 4 bytes";

    platform::TcpListener listener;
    ASSERT_TRUE(listener.Listen(0));
    platform::TcpSocket client;
    ASSERT_TRUE(client.Connect(platform::ParseDottedAddress("127.0.0.1"), listener.Port(), kAcceptMs));
    PeerConnection peer(true);
    ASSERT_TRUE(listener.Accept(peer.Socket(), kAcceptMs));
    std::int64_t now = 0;
    if (c.clockStep > 0) peer.SetClock([&] { return now += c.clockStep; });
    if (c.bytesSent > 0) {
        ASSERT_EQ(client.Send(frame.data(), static_cast<int>(c.bytesSent)), static_cast<int>(c.bytesSent));
    }

    PeerFrame read;
    std::string error;
    EXPECT_EQ(peer.ReadFrame(c.timeoutMs, read, error), c.read) << error;
    EXPECT_EQ(error, c.error);
    if (c.read == PeerConnection::Read::Frame) {
        EXPECT_EQ(read.id, C_LGIN_ALIVE);
        EXPECT_TRUE(read.body.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeerConnectionDeadlineTest,
    testing::Values(
        // Each look at the clock finds 40 s gone: the length comes 40 s into a wait of 60 s, and the body
        // is looked for 80 s in, past the wait's deadline but within its own.
        DeadlineCase{"BodyReadAfterTheLengthsDeadline", 6, 40000, 60000, PeerConnection::Read::Frame, ""},
        DeadlineCase{"SilenceOnlyTimesOut", 0, 0, 50, PeerConnection::Read::TimedOut, ""},
        DeadlineCase{"ALengthWhoseBodyNeverComes", 2, 0, 100, PeerConnection::Read::Broken,
                     "the connection ended inside a frame of 4 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
