/*
 * Keeps a set of threads that claim runs from the store, verify them and write the verdicts back.
 * Threads share no job list: the store hands out the work, including runs queued by other
 * processes. wake() shortens an idle wait, and stop() lets a verification under way finish before
 * joining its thread.
 */
#include "server/Workers.h"

#include <chrono>
#include <iostream>

namespace puka::server {

namespace {
// Runs queued by another process are seen within this time.
constexpr auto kPoll = std::chrono::milliseconds(200);
constexpr auto kFaultPause = std::chrono::seconds(5);  // after the server itself failed to verify
}

Workers::Workers(BoardStore& store, const Verifier& verifier, int count, std::string name, double leaseSeconds)
    : store_(store), verifier_(verifier), lease_(leaseSeconds) {
    // Each thread gets its own id, such as name/0, because finish() and release() match on it.
    for (int i = 0; i < count; ++i) threads_.emplace_back([this, id = name + "/" + std::to_string(i)] { work(id); });
}

Workers::~Workers() { stop(); }

void Workers::wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    cv_.notify_one();
}

void Workers::stop() {
    stopping_ = true;
    cv_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void Workers::work(const std::string& id) {
    while (!stopping_) {
        auto job = store_.claim(id, lease_);
        if (!job) std::cerr << "puka-server: cannot claim a run: " << job.error() << "\n";
        if (job && *job) {
            Verdict v = verifier_.verify((*job)->recording, (*job)->frames);
            if (v.serverFault) {
                // Not the run's fault: it goes back unjudged, and this worker waits before the next.
                std::cerr << "puka-server: cannot verify run " << (*job)->id << ": " << v.reason << "\n";
                if (auto s = store_.release((*job)->id, id); !s) std::cerr << "puka-server: " << s.error() << "\n";
                std::unique_lock lock(mutex_);
                cv_.wait_for(lock, kFaultPause, [this] { return stopping_.load(); });
                continue;
            }
            auto done = store_.finish((*job)->id, id, v);
            if (!done) std::cerr << "puka-server: cannot keep the verdict on run " << (*job)->id << ": " << done.error() << "\n";
            continue;
        }
        // Reached when the queue is empty or the claim failed, so a failing store is retried at
        // the polling pace. A wake() during a verification stays counted and ends the next wait at
        // once.
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, kPoll, [this] { return stopping_ || wakes_ > 0; });
        if (wakes_ > 0) --wakes_;
    }
}

}  // namespace puka::server
