// Remapping: the next key or button that goes down is handed over instead of acting.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace puka {

class KeyCapture {
public:
    using Take = std::function<void(const std::string& key)>;
    /// The next key or button that goes down is handed to `take` (null: none is waited for);
    /// Escape hands over an empty name (cancelled).
    void captureNext(Take take) { take_ = std::move(take); }
    [[nodiscard]] bool capturing() const { return static_cast<bool>(take_); }
    /// Hands the first of a frame's `keys` over when one is waited for, and then no key of
    /// that frame acts; false when nothing was waiting or no key went down.
    bool offer(std::vector<std::string>& keys) {
        if (!take_ || keys.empty()) return false;
        auto take = std::exchange(take_, nullptr);
        take(keys.front() == "Escape" ? std::string() : keys.front());
        keys.clear();
        return true;
    }

private:
    Take take_;
};

}  // namespace puka
