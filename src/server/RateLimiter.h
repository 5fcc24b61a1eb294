// A token bucket per key (an address, a player): `perMinute` requests a minute on average, up
// to `burst` at once. Keys idle long enough to have filled their bucket are forgotten, so a
// flood of new keys cannot grow it without bound.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace puka::server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60), burst_(burst) {}

    /// Takes one token for `key`; when none is left, false and the seconds until one is.
    bool take(const std::string& key, double& retryAfter, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    void forgetFull(Clock::time_point now);

    double perSecond_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace puka::server
