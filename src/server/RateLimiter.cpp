/*
 * Refills each key's bucket lazily from the time since its last use, so no timer is needed. Above
 * a size threshold, take first drops buckets that would be full by now, since a fresh one behaves
 * the same.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace puka::server {

namespace {
constexpr std::size_t kSweepAbove = 10000;  // keys kept before the full buckets are dropped
}

bool RateLimiter::take(const std::string& key, double& retryAfter, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (buckets_.size() > kSweepAbove) forgetFull(now);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        double dt = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + std::max(0.0, dt) * perSecond_);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        retryAfter = 0;
        return true;
    }
    // At 30 a minute perSecond_ is 0.5, so a bucket holding 0.25 gives (1 - 0.25) / 0.5 = 1.5 s.
    retryAfter = perSecond_ > 0 ? (1 - b.tokens) / perSecond_ : 3600;
    return false;
}

void RateLimiter::forgetFull(Clock::time_point now) {
    if (now - lastSweep_ < std::chrono::seconds(1)) return;
    lastSweep_ = now;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        double dt = std::chrono::duration<double>(now - it->second.at).count();
        if (it->second.tokens + dt * perSecond_ >= burst_) it = buckets_.erase(it);
        else ++it;
    }
}

}  // namespace puka::server
