// CurlHttpClient: HTTP GET on the curl multi interface. Each poll advances every transfer
// without waiting, so the frame loop never blocks on the network; the timeout and the body
// limit of each request bound what a slow or hostile server can do.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/Http.h"

namespace puka {

class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    int get(const std::string& url, double timeoutSeconds, std::size_t maxBytes) override;
    std::optional<HttpResponse> poll(int id) override;
    /// Transfers still running.
    [[nodiscard]] std::size_t running() const { return transfers_.size(); }

    /// One running request (public only so curl's C callbacks can name it).
    struct Transfer;

private:
    void pump();
    void finish(void* easy, int code);

    void* multi_ = nullptr;
    int lastId_ = 0;
    std::map<int, std::unique_ptr<Transfer>> transfers_;
    std::map<int, HttpResponse> done_;
};

}  // namespace puka
