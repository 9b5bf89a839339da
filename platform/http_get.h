// A plain HTTP request for the page visits, on libcurl: GET with HTTP/1.0 to an "http://" address, with
// the user and password the address carries (escapes decoded) and the proxy the environment names
// (http_proxy, no_proxy, ...). Only the answer's status line is read; the transfer stops there, so the
// body never is. No redirect is followed. Any thread.
#pragma once

#include <mutex>
#include <string>

namespace platform {

// Breaks off a request in progress from another thread (and every later one until Reset).
class HttpCancel {
public:
    void Cancel();
    void Reset();
    bool Cancelled() const;

private:
    friend class HttpRequestScope;
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    void* m_multi = nullptr;   // the running request's transfer set, to wake its wait
};

struct HttpGetOptions {
    std::string agent;        // the User-Agent header
    int timeoutMs = 10000;    // the whole request, connection included
    HttpCancel* cancel = nullptr;
};

// The status code of the answer to a GET of `address`; 0 when the address is malformed or not http,
// when no status line arrived (no connection, time-out, cancelled) or it was not one.
int HttpGetStatus(const std::string& address, const HttpGetOptions& options);

}  // namespace platform
