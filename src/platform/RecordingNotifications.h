// Local-notification double: keeps the requests it is handed, with due times from the clock
// it is given, so tests can read what the game scheduled.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "services/LocalNotifications.h"

namespace puka {

class RecordingNotifications final : public LocalNotifications {
public:
    explicit RecordingNotifications(const DeviceClock* clock = nullptr) : clock_(clock) {}

    std::vector<NotificationRequest> scheduled;  // every request, in order, cancelled ones too
    int cancelAllCalls = 0;

    void schedule(const NotificationRequest& request) override {
        scheduled.push_back(request);
        DateTime due = clock_ ? clock_->now().addSeconds(request.delaySeconds) : DateTime{};
        pending_.push_back({request, dueTimeText(due)});
        dueTicks_.push_back(due.ticks);
    }
    void cancelAll() override {
        ++cancelAllCalls;
        pending_.clear();
        dueTicks_.clear();
    }
    void cancelTag(const std::string& tag) override {
        for (std::size_t i = pending_.size(); i-- > 0;)
            if (pending_[i].request.tag == tag) {
                pending_.erase(pending_.begin() + static_cast<long>(i));
                dueTicks_.erase(dueTicks_.begin() + static_cast<long>(i));
            }
    }
    [[nodiscard]] std::vector<PendingNotification> pending() const override {
        std::vector<std::size_t> order(pending_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return dueTicks_[a] < dueTicks_[b]; });
        std::vector<PendingNotification> out;
        for (auto i : order) out.push_back(pending_[i]);
        return out;
    }
    /// Script form: one description per pending request, "; "-separated, or "<none>".
    [[nodiscard]] std::string pendingText() const {
        std::string out;
        for (const auto& p : pending()) out += (out.empty() ? "" : "; ") + describePending(p);
        return out.empty() ? "<none>" : out;
    }

private:
    const DeviceClock* clock_;
    std::vector<PendingNotification> pending_;
    std::vector<std::int64_t> dueTicks_;
};

}  // namespace puka
