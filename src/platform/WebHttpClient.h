// HTTP GET in the browser: the page's fetch, bounded like the desktop client (the whole
// transfer within the timeout, the body within the size limit, http and https only), answered
// on a later frame.
#pragma once
#include <map>

#include "engine/Http.h"

namespace puka {

class WebHttpClient final : public HttpClient {
public:
    ~WebHttpClient() override;
    int get(const std::string& url, double timeoutSeconds, std::size_t maxBytes) override;
    std::optional<HttpResponse> poll(int id) override;

private:
    int lastId_ = 0;
    std::map<int, HttpResponse> refused_;  // answered before reaching the page
};

}  // namespace puka
