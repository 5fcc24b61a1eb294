// The command line of puka-server.
#pragma once
#include <string>

#include "engine/Result.h"
#include "server/BoardApi.h"

namespace puka::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;            // 0: any free port (printed)
    std::string db = "puka-board.sqlite";
    std::string postgres;       // a libpq connection URI; empty: SQLite
    int workers = 1;            // verification threads, one child process each at a time
    int httpThreads = 16;
    double leaseSeconds = 45 * 60;  // a claimed run goes back to the queue when its worker is gone this long
    bool verifyOnly = false;    // no HTTP: only verify what other servers queued
    std::string assets;         // the game's assets, for the replays
    std::string workDir;        // where verification folders go
    ApiLimits limits;
    std::string verifyChild;    // internal: be a verification child for this file
    bool sandboxCheck = false;  // put up a child's walls here and report what they stop
    bool help = false;
};

Result<ServerOptions> parseServerOptions(int argc, char** argv);
[[nodiscard]] const char* serverUsage();

}  // namespace puka::server
