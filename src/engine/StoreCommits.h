// The store's commits and what the player is told while they fail: progress that cannot be
// saved must not look saved, and a failing disk is not hammered with a write every frame.
#pragma once
#include <string>

#include "engine/Result.h"

namespace puka {

class Banners;
class Localization;
class Log;
class PrefStore;

class StoreCommits {
public:
    StoreCommits(Log& log, Localization& phrases, Banners& banners) : log_(log), phrases_(phrases), banners_(banners) {}
    /// Commits the pending writes of `store` at real time `now` (s). While commits fail, one
    /// without `force` waits for the next try, a second after the last (the changes stay
    /// pending and go to disk once it takes them again).
    Status commit(PrefStore& store, double now, bool force);
    /// True while the last commit failed: the profile on disk is behind the game.
    [[nodiscard]] bool failing() const { return failing_; }

private:
    Log& log_;
    Localization& phrases_;
    Banners& banners_;
    bool failing_ = false;
    double nextTry_ = 0;  // real time of the next try while failing
    std::string lastError_;
};

}  // namespace puka
