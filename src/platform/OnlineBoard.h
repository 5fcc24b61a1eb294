// The game's online board (desktop): new best runs queued as files in DATA/board-queue and sent
// from a thread of its own, retried while the board cannot be reached; the board's top and the
// player's rank fetched for the leaderboard screen; and the #1's run downloaded to race as the
// ghost. Every call from the frame only hands work over or picks a finished answer up.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/Result.h"
#include "platform/BoardClient.h"

namespace puka {

class OnlineBoard final : public OnlineBoardService {
public:
    static constexpr int kQueueMax = 5;            // runs kept while offline; the oldest goes first
    static constexpr double kRetrySeconds = 60;    // between two tries of what is queued
    static constexpr int kTopRows = 10;

    explicit OnlineBoard(std::string dataDir);
    ~OnlineBoard() override;
    OnlineBoard(const OnlineBoard&) = delete;
    OnlineBoard& operator=(const OnlineBoard&) = delete;

    /// The board's address (empty: none), whether best runs are shared, and the player's name.
    void configure(const std::string& url, bool share, const std::string& name) override;
    [[nodiscard]] bool boardSet() const override;
    [[nodiscard]] bool sharing() const;

    /// A new best run: queued and sent soon when sharing (else nothing).
    void queueRun(const std::string& recording) override;
    /// Runs waiting in the queue.
    [[nodiscard]] int queued() const;

    /// Fetches the top and the player's rank; takeBoard() has it once it came (or failed).
    void requestBoard() override;
    std::optional<Result<BoardView>> takeBoard() override;
    /// Downloads a verified run into DATA/replays/download.pukareplay; takeRace() has its path.
    void requestRace(std::int64_t run) override;
    std::optional<Result<std::string>> takeRace() override;
    [[nodiscard]] bool idle() const override;

private:
    void work();
    void sendQueued(const std::string& url, const std::string& name);
    [[nodiscard]] std::optional<BoardIdentity> identity(bool make);

    std::string dataDir_, queueDir_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::string url_, name_;
    bool share_ = false, wantBoard_ = false, wake_ = false, busy_ = false;
    std::atomic<bool> stopping_{false};
    std::optional<std::int64_t> wantRace_;
    std::optional<Result<BoardView>> board_;
    std::optional<Result<std::string>> race_;
    std::optional<BoardIdentity> identity_;
    std::thread thread_;
};

}  // namespace puka
