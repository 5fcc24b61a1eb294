/*
 * Runs HTTP GETs side by side on one curl multi handle, driven by the caller's polling and not by
 * a thread of its own. get() sets up an easy handle and files its Transfer under a new id; poll()
 * pumps the running transfers, and finish() turns a completed one into an HttpResponse in done_,
 * where it waits until its own id is polled. A request that could not start goes straight to
 * done_, so the caller learns of it through the same poll().
 */
#include "platform/CurlHttpClient.h"

#include <curl/curl.h>

namespace puka {

namespace {
constexpr long kConnectTimeoutMs = 5000;  // within the request's own timeout
constexpr long kMaxRedirects = 3;

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
}  // namespace

// Lives behind a unique_ptr because curl holds raw pointers to it and to its error buffer, so its
// address must not change while the map does.
struct CurlHttpClient::Transfer {
    int id = 0;
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBytes = 0;
    bool overLimit = false;
    char error[CURL_ERROR_SIZE] = {};
};

namespace {
// curl calls this for each piece of the body. Taking fewer bytes than offered makes curl end the
// transfer with a write error, so overLimit keeps the real cause for finish(). With maxBytes 1000
// and 900 stored, a piece of 100 fits and one of 101 aborts.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlHttpClient::Transfer*>(user);
    std::size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->overLimit = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}
}  // namespace

CurlHttpClient::CurlHttpClient() {
    // The function-local static runs curl's global setup once, before the first multi handle,
    // however many clients are made.
    static GlobalInit init;
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Each easy handle must leave the multi handle before either of them is cleaned up.
    for (auto& [id, t] : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

int CurlHttpClient::get(const std::string& url, double timeoutSeconds, std::size_t maxBytes) {
    int id = ++lastId_;
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->maxBytes = maxBytes;
    t->easy = curl_easy_init();
    if (!t->easy || !multi_) {
        done_[id] = {false, 0, {}, "the HTTP client could not start a request"};
        if (t->easy) curl_easy_cleanup(t->easy);
        return id;
    }
    // curl reads a timeout of 0 as no limit, so a tiny value is raised to 1 ms: 0.0004 s truncates
    // to 0 and becomes 1.
    long timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0));
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, kConnectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same schemes, or a web address could lead on to file: or another
    // protocol curl knows.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    // Stops early when the server announces too large a size; a body sent without a length is
    // caught by onBody().
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "puka");
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        done_[id] = {false, 0, {}, "the HTTP client could not start a request"};
        return id;
    }
    transfers_[id] = std::move(t);
    return id;
}

void CurlHttpClient::pump() {
    if (transfers_.empty()) return;
    int still = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &still);  // never waits
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(static_cast<CURLM*>(multi_), &left))
        if (m->msg == CURLMSG_DONE) finish(m->easy_handle, m->data.result);
}

void CurlHttpClient::finish(void* easyHandle, int code) {
    CURL* easy = static_cast<CURL*>(easyHandle);
    Transfer* t = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    if (!t) return;
    HttpResponse r;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    auto result = static_cast<CURLcode>(code);
    // Tested before the general error, because the abort in onBody() arrives here as a mere write
    // error.
    if (t->overLimit || result == CURLE_FILESIZE_EXCEEDED) {
        r.error = "answer is larger than " + std::to_string(t->maxBytes) + " bytes";
    } else if (result != CURLE_OK) {
        r.error = t->error[0] ? std::string(t->error) : std::string(curl_easy_strerror(result));
    } else if (r.status < 200 || r.status > 299) {
        r.error = "HTTP status " + std::to_string(r.status);
    } else {
        r.ok = true;
        r.body = std::move(t->body);
    }
    // Copied out first, since the erase below frees t. It comes last because the easy handle
    // points into t until its cleanup.
    int id = t->id;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    curl_easy_cleanup(easy);
    done_[id] = std::move(r);
    transfers_.erase(id);
}

std::optional<HttpResponse> CurlHttpClient::poll(int id) {
    pump();
    auto it = done_.find(id);
    // Also the result for an id that was never issued or whose answer was already collected.
    if (it == done_.end()) return std::nullopt;
    HttpResponse r = std::move(it->second);
    done_.erase(it);
    return r;
}

}  // namespace puka
