// The board's HTTP API, version 1 (JSON):
//   POST /v1/runs                 a recording, the player's id (an Ed25519 public key), name and
//                                 signature -> {"id", "status": "queued"}
//   GET  /v1/runs/ID              {"status": "queued" | "verified" | "rejected", "reason", "time",
//                                 and "recording" (base64) once verified}
//   GET  /v1/leaderboard?limit=N&around=PLAYER   the top N, and the player's rank with the rows about it
//   GET  /v1/health
// A submission comes either as the file itself (Content-Type application/octet-stream) with the
// headers Puka-Player, Puka-Name (percent-encoded UTF-8) and Puka-Signature, or as a JSON object
// {"player", "name", "signature", "recording": base64}.
#pragma once
#include <functional>
#include <string>

#include "server/BoardStore.h"
#include "server/RateLimiter.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace puka::server {

struct ApiLimits {
    double submitsPerMinutePerAddress = 30, submitBurstPerAddress = 10;
    double submitsPerMinutePerPlayer = 10, submitBurstPerPlayer = 5;
    double readsPerMinutePerAddress = 600, readBurstPerAddress = 120;
    int clientTimeoutSeconds = 10;  // a client that sends or reads nothing for this long is dropped
    bool forwardedFor = false;      // behind a proxy: the client is the last address in X-Forwarded-For
};

class BoardApi {
public:
    /// `queued` is called after each new run is queued (wakes the workers).
    BoardApi(BoardStore& store, ApiLimits limits, std::function<void()> queued);
    /// Routes, limits and timeouts on `server`.
    void mount(httplib::Server& server);

private:
    /// False (answered 429) when this address has read too much.
    bool readAllowed(const httplib::Request& req, httplib::Response& res);
    void postRun(const httplib::Request& req, httplib::Response& res);
    void getRun(const httplib::Request& req, httplib::Response& res);
    void getBoard(const httplib::Request& req, httplib::Response& res);
    void health(httplib::Response& res);

    BoardStore& store_;
    ApiLimits limits_;
    std::function<void()> queued_;
    RateLimiter submitsByAddress_, submitsByPlayer_, readsByAddress_;
};

}  // namespace puka::server
