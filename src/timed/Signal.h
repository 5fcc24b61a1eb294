// A small event: listeners subscribe with a token and leave with it, so a behaviour can
// listen only while it is enabled and never be called after it is gone.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace puka {

template <class... Args>
class Signal {
public:
    using Token = int;
    Token subscribe(std::function<void(Args...)> fn) {
        listeners_.push_back({++last_, std::move(fn)});
        return last_;
    }
    void unsubscribe(Token t) {
        std::erase_if(listeners_, [t](const auto& l) { return l.first == t; });
    }
    /// Calls every listener in subscription order; a listener may unsubscribe while called.
    void raise(Args... args) {
        auto copy = listeners_;
        for (auto& [token, fn] : copy)
            if (isSubscribed(token)) fn(args...);
    }
    [[nodiscard]] std::size_t size() const { return listeners_.size(); }

private:
    [[nodiscard]] bool isSubscribed(Token t) const {
        for (auto& l : listeners_)
            if (l.first == t) return true;
        return false;
    }
    std::vector<std::pair<Token, std::function<void(Args...)>>> listeners_;
    Token last_ = 0;
};

}  // namespace puka
