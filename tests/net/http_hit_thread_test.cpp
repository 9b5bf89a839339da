#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/net/http_hit_thread.h"
#include "platform/tcp_socket.h"

namespace {

using namespace std::chrono_literals;

// The environment names no proxy for the local hosts of these tests (one the machine sets would
// otherwise be asked).
class LocalWeb : public testing::Environment {
public:
    void SetUp() override
    {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
        setenv("no_proxy", "127.0.0.1", 1);
    }
};
const auto* const g_localWeb = testing::AddGlobalTestEnvironment(new LocalWeb);

// Sets an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A web host on 127.0.0.1 that answers each request with the next status of its list. With `hold`, it
// sends only the status line and headers and then waits (up to five seconds) for the client to close
// the connection, recording whether it did.
class WebHost {
public:
    explicit WebHost(std::vector<int> statuses, bool hold = false) : m_statuses(std::move(statuses)), m_hold(hold)
    {
        EXPECT_TRUE(m_listener.Listen(0));
        m_thread = std::thread([this] { Serve(); });
    }
    ~WebHost() { Join(); }
    void Join()
    {
        if (m_thread.joinable()) m_thread.join();
    }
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
            if (m_hold) {
                const std::string head = "HTTP/1.0 " + std::to_string(status) + " Whatever\r\nContent-Length: 100000\r\n\r\n";
                client.Send(head.data(), static_cast<int>(head.size()));
                const bool closed = client.WaitReadable(5000) && client.Receive(&c, 1) == 0;
                std::lock_guard lock(m_mutex);
                m_closedEarly = closed;
                continue;
            }
            const std::string answer = "HTTP/1.0 " + std::to_string(status) + " Whatever\r\n\r\nbody";
            client.Send(answer.data(), static_cast<int>(answer.size()));
        }
    }

public:
    bool ClosedEarly()
    {
        std::lock_guard lock(m_mutex);
        return m_closedEarly;
    }

private:
    std::vector<int> m_statuses;
    bool m_hold = false;
    bool m_closedEarly = false;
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
    EXPECT_NE(requests[0].find("Host: 127.0.0.1:" + std::to_string(host.Port()) + "\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("User-Agent: Quorvane2\r\n"), std::string::npos);
    EXPECT_EQ(requests[0].find("Authorization"), std::string::npos);
}

// A server or proxy that asks for credentials has no dialog to ask the player here: the visit fails.
TEST(HttpGetTest, CredentialRequestsFail)
{
    WebHost host({401, 407, 201});
    const std::string base = "http://127.0.0.1:" + std::to_string(host.Port());
    for (const char* path : {"/a/", "/b/", "/c/"}) EXPECT_FALSE(HttpGet(base + path)) << path;
}

// The user and password of the address, escapes decoded, are the request's credentials.
TEST(HttpGetTest, UserAndPasswordComeFromTheAddress)
{
    WebHost host({200});
    EXPECT_TRUE(HttpGet("http://us%40er:p%3Aw%20d@127.0.0.1:" + std::to_string(host.Port()) + "/x/"));
    const auto requests = host.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // "us@er:p:w d" in base64.
    EXPECT_NE(requests[0].find("Authorization: Basic dXNAZXI6cDp3IGQ=\r\n"), std::string::npos) << requests[0];
    EXPECT_EQ(requests[0].rfind("GET /x/ HTTP/1.0\r\n", 0), 0u) << requests[0];
}

// The transfer ends with the status line: the body is never read, and the connection is let go at once.
TEST(HttpGetTest, OnlyTheStatusLineIsRead)
{
    WebHost host({200}, true);
    EXPECT_TRUE(HttpGet("http://127.0.0.1:" + std::to_string(host.Port()) + "/lobby/"));
    host.Join();
    EXPECT_TRUE(host.ClosedEarly()) << "the client waited for the body";
}

// The environment's proxy settings are the system's: the request goes to the proxy, which is asked
// for the whole address.
TEST(HttpGetTest, TheEnvironmentsProxyIsUsed)
{
    WebHost proxy({200});
    const ScopedEnv proxyVar("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str());
    const ScopedEnv noProxy("no_proxy", "");
    EXPECT_TRUE(HttpGet("http://visits.invalid/wait/"));
    const auto requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET http://visits.invalid/wait/ HTTP/1.0\r\n", 0), 0u) << requests[0];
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
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (visits.Queued() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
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
