// Verification workers: threads that claim queued runs from the store, play each in a
// sandboxed child and write the verdict. Any number of them, in any number of processes,
// may share one store; the store's claim gives each run to one of them at a time.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/BoardStore.h"
#include "server/Verifier.h"

namespace puka::server {

class Workers {
public:
    /// `leaseSeconds`: longer than the longest run may take to verify.
    Workers(BoardStore& store, const Verifier& verifier, int count, std::string name, double leaseSeconds);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    /// A run was queued: a waiting worker looks at once instead of at its next poll.
    void wake();
    /// Lets the runs being verified finish, then joins the threads.
    void stop();

private:
    void work(const std::string& id);

    BoardStore& store_;
    const Verifier& verifier_;
    double lease_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable cv_;
    int wakes_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace puka::server
