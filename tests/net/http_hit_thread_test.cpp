#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/net/http_hit_thread.h"
#include "platform/tcp_socket.h"

namespace {

using namespace std::chrono_literals;

// A web host on 127.0.0.1 that answers each request with the next status of its list.
class WebHost {
public:
    explicit WebHost(std::vector<int> statuses) : m_statuses(std::move(statuses))
    {
        EXPECT_TRUE(m_listener.Listen(0));
        m_thread = std::thread([this] { Serve(); });
    }
    ~WebHost() { m_thread.join(); }
    int Port() const { return m_listener.Port(); }
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Serve()
    {
        for (const int status : m_statuses) {
            platform::TcpSocket client;
            if (!m_listener.Accept(client, 10000)) return;
            std::string request;
            char c;
            while (request.find("\r\n\r\n") == std::string::npos && client.WaitReadable(5000) && client.Receive(&c, 1) == 1)
                request += c;
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            const std::string answer = "HTTP/1.0 " + std::to_string(status) + " Whatever\r\n\r\nbody";
            client.Send(answer.data(), static_cast<int>(answer.size()));
        }
    }

    std::vector<int> m_statuses;
    platform::TcpListener m_listener;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

TEST(HttpGetTest, SucceedsExactlyOnStatus200)
{
    WebHost host({200, 404});
    const std::string base = "http://127.0.0.1:" + std::to_string(host.Port());
    EXPECT_TRUE(HttpGet(base + "/lobby/"));
    EXPECT_FALSE(HttpGet(base + "/shop/"));
    const auto requests = host.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("GET /lobby/ HTTP/1.0\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("Host: 127.0.0.1\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("User-Agent: Quorvane2\r\n"), std::string::npos);
}

TEST(HttpGetTest, MalformedAddressesFailWithoutAConnection)
{
    for (const char* address : {"", "https://127.0.0.1/", "ftp://host/", "http://", "http://host:99999/",
                                "http://host:/", "http://host/a b", "http://host/\r\nX: y"})
        EXPECT_FALSE(HttpGet(address)) << address;
}

TEST(HttpHitThreadTest, WithoutItsThreadTheQueueKeeps127Addresses)
{
    CHttpHitThread visits;
    for (int i = 0; i < 130; ++i) visits.Enqueue(("http://host/" + std::to_string(i) + "/").c_str());
    EXPECT_EQ(visits.Queued(), 127);
    EXPECT_EQ(visits.Entry(0), "http://host/0/");
    EXPECT_EQ(visits.Entry(126), "http://host/126/");
    EXPECT_EQ(visits.Entry(127), "") << "the 128th was dropped";
}

TEST(HttpHitThreadTest, EmptyTextsAreDroppedAndLongOnesCut)
{
    CHttpHitThread visits;
    visits.Enqueue("");
    visits.Enqueue(nullptr);
    EXPECT_EQ(visits.Queued(), 0);
    visits.Enqueue(std::string(300, 'a').c_str());
    EXPECT_EQ(visits.Entry(0), std::string(127, 'a'));
}

TEST(HttpHitThreadTest, TheRunningThreadRequestsEachAddressAndMovesOnAfterAFailure)
{
    WebHost host({404, 200});
    const std::string base = "http://127.0.0.1:" + std::to_string(host.Port());
    CHttpHitThread visits;
    visits.Enqueue((base + "/login/").c_str());
    visits.Enqueue((base + "/wait/").c_str());
    ASSERT_TRUE(visits.Start());
    for (int i = 0; i < 1000 && visits.Queued() > 0; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(visits.Queued(), 0);
    visits.Stop();
    const auto requests = host.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("GET /login/ ", 0), 0u);
    EXPECT_EQ(requests[1].rfind("GET /wait/ ", 0), 0u);
}

TEST(HttpHitThreadTest, StoppingBreaksOffARequestTheHostDoesNotAnswer)
{
    platform::TcpListener silent;   // accepts (through its backlog) and never answers
    ASSERT_TRUE(silent.Listen(0));
    CHttpHitThread visits;
    visits.Enqueue(("http://127.0.0.1:" + std::to_string(silent.Port()) + "/lobby/").c_str());
    ASSERT_TRUE(visits.Start());
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    visits.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
