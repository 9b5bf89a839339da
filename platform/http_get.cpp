#include "platform/http_get.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform {
namespace {

constexpr int kWaitSliceMs = 1000;   // a wait that nothing wakes is looked at again after this long

void InitialiseCurl()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// A part of the address, escapes decoded; empty when the address has none.
std::string Part(CURLU* url, CURLUPart part, unsigned flags)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return {};
    const CurlText owned(text);
    return owned.get();
}

// The status line "HTTP/x.y NNN reason": the first header the transfer hands over. Taking it ends the
// transfer: nothing after it is read.
struct StatusLine {
    int status = 0;
    bool seen = false;
};

std::size_t TakeStatusLine(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* line = static_cast<StatusLine*>(user);
    const std::string_view text(data, size * count);
    line->seen = true;
    if (text.starts_with("HTTP/")) {
        const std::size_t blank = text.find(' ');
        if (blank != std::string_view::npos && blank + 4 <= text.size()) {
            const std::string_view code = text.substr(blank + 1, 3);
            if (code.find_first_not_of("0123456789") == std::string_view::npos) line->status = std::atoi(std::string(code).c_str());
        }
    }
    return 0;
}

// Any body that comes with the status line's packet is dropped unread.
std::size_t DropBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

}  // namespace

// Registers a running request with its cancel object, so that Cancel can wake the request's wait.
class HttpRequestScope {
public:
    HttpRequestScope(HttpCancel* cancel, CURLM* multi) : m_cancel(cancel)
    {
        if (!m_cancel) return;
        std::lock_guard lock(m_cancel->m_mutex);
        m_cancel->m_multi = multi;
    }
    ~HttpRequestScope()
    {
        if (!m_cancel) return;
        std::lock_guard lock(m_cancel->m_mutex);
        m_cancel->m_multi = nullptr;
    }
    HttpRequestScope(const HttpRequestScope&) = delete;
    HttpRequestScope& operator=(const HttpRequestScope&) = delete;

private:
    HttpCancel* m_cancel;
};

void HttpCancel::Cancel()
{
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void HttpCancel::Reset()
{
    std::lock_guard lock(m_mutex);
    m_cancelled = false;
}

bool HttpCancel::Cancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

int HttpGetStatus(const std::string& address, const HttpGetOptions& options)
{
    InitialiseCurl();
    const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return 0;
    if (Part(url.get(), CURLUPART_SCHEME, 0) != "http") return 0;
    // The address's user and password are sent as the request's credentials, not as part of the URL.
    const std::string user = Part(url.get(), CURLUPART_USER, CURLU_URLDECODE);
    const std::string password = Part(url.get(), CURLUPART_PASSWORD, CURLU_URLDECODE);
    curl_url_set(url.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);

    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) return 0;
    StatusLine line;
    CURL* const e = easy.get();
    curl_easy_setopt(e, CURLOPT_CURLU, url.get());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    if (!options.agent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, options.agent.c_str());
    if (!user.empty() || !password.empty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, password.c_str());
    }
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutMs));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &TakeStatusLine);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &line);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &DropBody);
    if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) return 0;

    {
        const HttpRequestScope scope(options.cancel, multi.get());
        int running = 1;
        while (running && !line.seen && !(options.cancel && options.cancel->Cancelled())) {
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
            if (running && !line.seen) curl_multi_poll(multi.get(), nullptr, 0, kWaitSliceMs, nullptr);
        }
    }
    curl_multi_remove_handle(multi.get(), e);
    return line.status;
}

}  // namespace platform
