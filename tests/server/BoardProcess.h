// A real puka-server on a loopback port for the tests, and a player that signs and sends runs
// to it the way the game does.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/BoardCrypto.h"
#include "support/GameProcess.h"

namespace puka::test {

/// puka-server started with `args` (plus --listen 127.0.0.1:0), stopped with SIGTERM when it goes.
class BoardProcess {
public:
    explicit BoardProcess(std::vector<std::string> args);
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    [[nodiscard]] bool up() const { return port_ > 0; }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] int pid() const { return pid_; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] httplib::Client client() const;
    /// SIGTERM, then the exit code (128 + signal when it had to be killed).
    int stop();
    /// What it printed on standard error so far.
    [[nodiscard]] std::string errors() const;

private:
    int pid_ = -1, port_ = 0, exit_ = -1;
    TempDir dir_{"puka-board-proc"};
};

struct Player {
    crypto::KeyPair key = crypto::makeKeyPair();
    std::string name = "Tester";
};

struct Answer {
    int status = 0;  // HTTP status, 0 when there was no answer
    nlohmann::json body;
};

/// POSTs a run as the game does (the file as the body, signed by `signer`, sent as `as`).
Answer submit(const BoardProcess& b, const std::string& recording, const Player& as, const Player* signer = nullptr);
Answer getJson(const BoardProcess& b, const std::string& path);
/// Polls GET /v1/runs/ID until it is no longer queued (or `seconds` pass).
nlohmann::json waitForVerdict(const BoardProcess& b, std::int64_t id, double seconds = 60);

/// Real recorded runs that end in a game over, from autoplay sessions of the real game.
std::vector<std::string> recordedRuns(int sessions);

}  // namespace puka::test
