// HTTP GET without blocking the frame: start a request, then poll it once per frame.
#pragma once
#include <optional>
#include <string>

namespace puka {

struct HttpResponse {
    bool ok = false;     // transport succeeded and status is 2xx
    long status = 0;
    std::string body;
    std::string error;   // human-readable reason when !ok
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    /// Starts a GET; returns a request id. `timeoutSeconds` and `maxBytes` bound the whole transfer.
    virtual int get(const std::string& url, double timeoutSeconds, std::size_t maxBytes) = 0;
    /// The answer once finished (then forgotten), or nullopt while still running.
    virtual std::optional<HttpResponse> poll(int id) = 0;
};

}  // namespace puka
