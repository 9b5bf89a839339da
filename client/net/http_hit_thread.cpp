#include "client/net/http_hit_thread.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>


namespace {

constexpr int kDefaultHttpPort = 80;
constexpr int kStatusOk = 200;
constexpr std::size_t kStatusLineLimit = 1024;
constexpr const char* kAgent = "Quorvane2";

struct HttpAddress {
    std::string host;
    int port = kDefaultHttpPort;
    std::string userInfo;   // "user:password" as given, or empty
    std::string path = "/";
};

std::optional<HttpAddress> SplitAddress(const std::string& address)
{
    constexpr std::string_view kScheme = "http://";
    if (address.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
    HttpAddress out;
    std::string rest = address.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) out.path = rest.substr(slash);
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
        out.userInfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
    }
    if (const std::size_t colon = authority.find(':'); colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        out.port = std::stoi(port);
        if (out.port <= 0 || out.port > 0xFFFF) return std::nullopt;
        authority = authority.substr(0, colon);
    }
    if (authority.empty()) return std::nullopt;
    // Nothing that could end the request line or add a header.
    for (const std::string* part : {&authority, &out.path, &out.userInfo})
        for (const char c : *part)
            if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return std::nullopt;
    out.host = authority;
    return out;
}

std::string Base64(const std::string& text)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint8_t>(text[i]) << 16;
        if (i + 1 < text.size()) v |= static_cast<std::uint8_t>(text[i + 1]) << 8;
        if (i + 2 < text.size()) v |= static_cast<std::uint8_t>(text[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < text.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < text.size() ? digits[v & 63] : '=';
    }
    return out;
}

}  // namespace

bool HttpGet(const std::string& address)
{
    CSocket socket;
    socket.SetReceiveTimeout(CHttpHitThread::kAnswerTimeoutMs);
    return HttpGet(address, socket);
}

bool HttpGet(const std::string& address, CSocket& socket)
{
    const std::optional<HttpAddress> parts = SplitAddress(address);
    if (!parts) return false;
    if (!socket.Open(parts->host.c_str(), parts->port)) return false;
    std::string request = "GET " + parts->path + " HTTP/1.0\r\nHost: " + parts->host + "\r\nUser-Agent: " + kAgent + "\r\n";
    if (!parts->userInfo.empty()) request += "Authorization: Basic " + Base64(parts->userInfo) + "\r\n";
    request += "\r\n";
    const bool sent = socket.SendN(request.data(), static_cast<int>(request.size())) == static_cast<int>(request.size());
    // The status line: "HTTP/1.x NNN reason".
    std::string line;
    char c = 0;
    while (sent && line.size() < kStatusLineLimit && socket.ReceiveN(&c, 1) == 1 && c != '\n') line += c;
    socket.Close();
    const std::size_t blank = line.find(' ');
    if (line.compare(0, 5, "HTTP/") != 0 || blank == std::string::npos) return false;
    return std::atoi(line.c_str() + blank + 1) == kStatusOk;
}

CHttpHitThread::CHttpHitThread() { m_socket.SetReceiveTimeout(kAnswerTimeoutMs); }

CHttpHitThread::~CHttpHitThread() { Stop(); }

void CHttpHitThread::Enqueue(const char* text)
{
    if (!text || !text[0]) return;
    std::lock_guard lock(m_mutex);
    if ((m_iWrite + 1) % kEntryCount == m_iRead) return;
    std::strncpy(m_aszRing[m_iWrite], text, kEntrySize - 1);
    m_aszRing[m_iWrite][kEntrySize - 1] = 0;
    m_iWrite = (m_iWrite + 1) % kEntryCount;
}

void CHttpHitThread::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_socket.Close();
    WaitForEnd();
    std::lock_guard lock(m_mutex);
    m_bStop = false;
}

int CHttpHitThread::Queued() const
{
    std::lock_guard lock(m_mutex);
    return (m_iWrite - m_iRead + kEntryCount) % kEntryCount;
}

std::string CHttpHitThread::Entry(int index) const
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= kEntryCount) return {};
    return m_aszRing[index];
}

void CHttpHitThread::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_bStop) {
        if (m_iRead == m_iWrite) {
            m_wake.wait_for(lock, std::chrono::milliseconds(kIdleWaitMs));
            continue;
        }
        const std::string address = m_aszRing[m_iRead];
        lock.unlock();
        HttpGet(address, m_socket);
        lock.lock();
        m_iRead = (m_iRead + 1) % kEntryCount;
    }
}
