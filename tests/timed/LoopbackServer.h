// A tiny HTTP server on 127.0.0.1 (port chosen by the system) that answers like a world-clock
// service, or misbehaves on purpose: error statuses, bodies over the limit, dropped or hanging
// connections. It counts the requests it receives.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace puka::test {

struct Reply {
    enum class Kind { Answer, Close, Hang, Huge };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;

    static Reply answer(std::string body, int status = 200) { return {Kind::Answer, status, std::move(body)}; }
    static Reply close() { return {Kind::Close, 0, {}}; }
    static Reply hang() { return {Kind::Hang, 0, {}}; }
    static Reply huge() { return {Kind::Huge, 200, {}}; }
};

/// A body shaped like a real world-clock answer.
std::string worldClockBody(const std::string& currentDateTime);

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Replies in order of the requests; the last one repeats.
    void script(std::vector<Reply> replies);
    [[nodiscard]] std::string url() const;
    [[nodiscard]] int requests() const { return requests_.load(); }

private:
    void run();
    void serve(int fd);
    Reply next();

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::vector<Reply> replies_;
    std::vector<int> hanging_;
    std::thread thread_;
};

}  // namespace puka::test
