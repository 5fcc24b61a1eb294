// DailyRewardsCore: the clock base of the reward components. At start it takes the time from
// the shared world-clock fetch or the device clock, then advances its own copy every frame.
// It also keeps the surviving-object rule and the suffix rule of the saved keys.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/DateTime.h"
#include "timed/Signal.h"
#include "engine/TimeText.h"
#include "timed/WorldClock.h"

namespace puka {

class DailyRewardsCore : public Behaviour {
public:
    static constexpr const char* kWorldClockFormat = "yyyy-MM-dd'T'HH:mmzzz";

    int instanceId = 0;
    bool isSingleton = true;
    std::string worldClockUrl;  // empty: the worldClockUrl setting
    std::string worldClockFMT = kWorldClockFormat;  // informational: answers are read in exactly this pattern
    bool useWorldClockApi = true;  // the useWorldClockApi setting overrides it when present
    const WorldClock* worldClock = nullptr;
    std::string errorMessage;
    bool isErrorConnect = false;
    DateTime now;
    int maxRetries = 3;
    /// Raised once when initialisation ends: (failed, reason).
    Signal<bool, std::string> onInitialize;
    bool isInitialized = false;

    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;

    /// Advances `now` by the frame's real duration (device clock: follows the device clock).
    void TickTime();
    /// A span in seconds as formatCountdown shows it, in `units` (negative spans show as 00:00:00).
    [[nodiscard]] static std::string GetFormattedTime(double seconds, const timetext::CountdownUnits& units = {});
    /// A saved key with the instance suffix: "Key" or "Key_3".
    [[nodiscard]] std::string keyName(const std::string& key) const;

protected:
    /// The component's steps after a successful initialisation.
    virtual void onInitialized() = 0;
    /// Going to (true) or returning from (false) the background, after `now` was refreshed.
    virtual void onBackground(bool paused) = 0;
    /// Applies the surviving-object rule with the type's own slot; false if this copy must go.
    template <class T>
    bool survive(Weak<T>& slot, T* self);
    [[nodiscard]] DateTime deviceNow() const;

private:
    Routine initialise();
    void readSettings();
};

template <class T>
bool DailyRewardsCore::survive(Weak<T>& slot, T* self) {
    if (!isSingleton) {
        if (!slot.get()) slot = self;
        return true;
    }
    return self->surviveAsSingle(slot);
}

}  // namespace puka
