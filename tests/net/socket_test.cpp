/*
 * Checks CSocket over real loopback connections whose other end the test holds itself, so it
 * decides when that end sends, reads or closes. Most tests start from a Pair, which listens, opens
 * the client and accepts it on one thread. They pin down the results callers depend on: a byte
 * count, 0 once the peer has closed, -1 once this side has. The remaining tests cover refused
 * connections, a socket connected to itself, and the resolving of host names.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "client/net/socket.h"
#include "platform/tcp_socket.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;

// A connected pair: the client's CSocket and the accepted end in the test's hand.
struct Pair {
    platform::TcpListener listener;
    platform::TcpSocket server;
    CSocket client;

    Pair()
    {
        // Port 0 lets the system pick a free port, which the client then reads from the listener.
        EXPECT_TRUE(listener.Listen(0));
        // The system completes the connection for a listening socket before Accept is called, so
        // one thread can do both steps in turn.
        EXPECT_EQ(client.Open("127.0.0.1", listener.Port()), 1);
        EXPECT_TRUE(listener.Accept(server, 5000));
    }
    void Send(const std::vector<std::uint8_t>& bytes)
    {
        std::size_t sent = 0;
        // A single Send may take only part of the data, so the rest is offered again until all of
        // it is gone.
        while (sent < bytes.size()) {
            const int r = server.Send(bytes.data() + sent, static_cast<int>(bytes.size() - sent));
            ASSERT_GT(r, 0);
            sent += static_cast<std::size_t>(r);
        }
    }
};

TEST(SocketTest, ReceivingMoreThanAPieceTakesSeveralReceives)
{
    Pair pair;
    std::vector<std::uint8_t> data(6000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31);
    pair.Send(data);
    ASSERT_TRUE(pair.server.IsOpen());
    std::this_thread::sleep_for(50ms);   // all 6000 bytes are waiting
    std::vector<std::uint8_t> got(6000);
    // The third argument allows a single receive, so 4096 of the 6000 waiting bytes are returned.
    EXPECT_EQ(pair.client.ReceiveN(got.data(), 6000, 1), CSocket::kPieceSize) << "one try reads one piece";
    // Without that limit ReceiveN goes on until the count is complete, here the remaining 1904
    // bytes.
    EXPECT_EQ(pair.client.ReceiveN(got.data() + 4096, 6000 - 4096), 6000 - 4096);
    EXPECT_EQ(got, data);
}

TEST(SocketTest, APeerCloseGivesZeroALocalCloseMinusOne)
{
    Pair pair;
    pair.Send({1, 2, 3});
    pair.server.Close();
    std::array<std::uint8_t, 8> buffer{};
    // Eight bytes are asked for and three came: a close in the middle returns what has arrived,
    // and only the next call gives 0.
    EXPECT_EQ(pair.client.ReceiveN(buffer.data(), 8), 3) << "what came before the close";
    EXPECT_EQ(pair.client.ReceiveN(buffer.data(), 8), 0);
    pair.client.Close();
    EXPECT_EQ(pair.client.ReceiveN(buffer.data(), 8), -1);
    EXPECT_EQ(pair.client.SendN(buffer.data(), 8), -1);
    EXPECT_EQ(pair.client.ReceiveN(buffer.data(), 0), -1) << "not open comes first";
    pair.client.Close();   // a closed socket is left alone
}

TEST(SocketTest, ClosingWakesABlockedReceive)
{
    Pair pair;
    // Starts at a value that neither kind of close returns, so the check cannot pass on the
    // initial value.
    std::atomic<int> result{1};
    std::thread reader([&] {
        std::array<std::uint8_t, 4> buffer{};
        result = pair.client.ReceiveN(buffer.data(), 4);
    });
    // Gives the reader time to block in its receive, the state the close has to end.
    std::this_thread::sleep_for(50ms);
    pair.client.Close();
    reader.join();
    EXPECT_EQ(result, -1) << "closed by this client, not by the peer";
}

TEST(SocketTest, OpeningAnOpenSocketClosesItFirst)
{
    Pair pair;
    platform::TcpListener second;
    ASSERT_TRUE(second.Listen(0));
    ASSERT_EQ(pair.client.Open("127.0.0.1", second.Port()), 1);
    EXPECT_EQ(pair.client.Port(), second.Port());
    std::uint8_t byte = 0;
    // A closed connection counts as readable, so this wait ends when the client drops its first
    // connection.
    ASSERT_TRUE(pair.server.WaitReadable(5000));
    EXPECT_EQ(pair.server.Receive(&byte, 1), platform::TcpSocket::kPeerClosed);
}

TEST(SocketTest, SendsEverythingInPieces)
{
    Pair pair;
    std::vector<std::uint8_t> data(10000, 0x5C);
    // Nobody reads yet while this runs, so the 10000 bytes have to fit in the socket buffers.
    EXPECT_EQ(pair.client.SendN(data.data(), static_cast<int>(data.size())), 10000);
    std::vector<std::uint8_t> got(10000);
    std::size_t received = 0;
    while (received < got.size()) {
        ASSERT_TRUE(pair.server.WaitReadable(5000));
        const int r = pair.server.Receive(got.data() + received, static_cast<int>(got.size() - received));
        ASSERT_GT(r, 0);
        received += static_cast<std::size_t>(r);
    }
    EXPECT_EQ(got, data);
    EXPECT_EQ(pair.client.SendN(data.data(), 0), 0);
}

TEST(SocketTest, ConnectingWhereNothingListensFails)
{
    const testsupport::RefusingPorts unused(1);
    const int port = unused.Port();
    ASSERT_GT(port, 0);
    CSocket socket;
    EXPECT_EQ(socket.Open("127.0.0.1", port), 0);
    EXPECT_EQ(socket.IsOpen(), 0);
    EXPECT_NE(socket.LastError(), 0);
    EXPECT_EQ(socket.Open("127.0.0.1", port, 3, CSocket::kInternet), 0) << "stream sockets only";
}

// A socket bound to a local port and connected to that same port reaches itself (TCP simultaneous
// open), as a connect to a free ephemeral port now and then does by chance: it is told apart from a
// real peer, which Connect then refuses.
TEST(SocketTest, AConnectionToItselfIsToldApartFromAPeer)
{
    // Plain system sockets are used because the test must fix the local port before it connects.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The bind above left the port at 0; the one the system chose is read back into address, which
    // then serves as the target of the connect.
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(platform::IsSelfConnected(fd));
    ::close(fd);

    platform::TcpListener listener;
    ASSERT_TRUE(listener.Listen(0));
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    // Only the port changes. The family and the loopback address are still those set above.
    address.sin_port = htons(listener.Port());
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_FALSE(platform::IsSelfConnected(client));
    ::close(client);
}

TEST(SocketTest, ResolvesDottedAddressesAndNames)
{
    // Copies the address as it lies in memory, so the comparison is of network order and does not
    // depend on the machine's byte order.
    const auto bytes = [](std::uint32_t address) {
        std::array<std::uint8_t, 4> b{};
        std::memcpy(b.data(), &address, 4);
        return b;
    };
    EXPECT_EQ(bytes(CSocket::ResolveHost("10.0.0.1")), (std::array<std::uint8_t, 4>{10, 0, 0, 1}));
    EXPECT_EQ(bytes(CSocket::ResolveHost("localhost")), (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(CSocket::ResolveHost(""), platform::kNoAddress);
    EXPECT_EQ(CSocket::ResolveHost(nullptr), platform::kNoAddress);
    EXPECT_EQ(CSocket::ResolveHost("localhost."), platform::kNoAddress) << "a name ending in a dot";
    // Only what follows the last dot decides: digits make it a dotted address, and this one is invalid.
    EXPECT_EQ(CSocket::ResolveHost("abc.5"), platform::kNoAddress);
    // Digits follow the last dot, so this is read as a dotted address, and 300 does not fit in one
    // byte.
    EXPECT_EQ(CSocket::ResolveHost("300.1.1.1"), platform::kNoAddress);
}

}  // namespace
