// DailyRewards: the daily calendar. The next day's reward opens 24 hours after the last
// claim, the streak restarts at day 1 once 48 hours have passed, and it wraps after the last
// day. One object survives scene loads; the panel of the current scene shows it.
#pragma once
#include <optional>
#include <vector>

#include "timed/DailyRewardsCore.h"
#include "timed/Reward.h"

namespace puka {

class DailyRewards;

/// What the calendar hands itself to: the panel of the scene most recently loaded, shown or not
/// (DailyRewardsInterface). The calendar knows the panel by this face alone, never by its class.
class DailyRewardsPanel : public Behaviour {
public:
    /// The surviving component's clock is ready; `mayOpen`: the panel may open on its own.
    virtual void onComponentReady(DailyRewards& component, bool mayOpen) = 0;
    [[nodiscard]] static DailyRewardsPanel* latest() { return latest_.get(); }
    /// Set when a panel is attached to a scene; cleared when an engine boots.
    static Weak<DailyRewardsPanel> latest_;
};

class DailyRewards final : public DailyRewardsCore {
public:
    static constexpr const char* LAST_REWARD_TIME = "LastRewardTime";
    static constexpr const char* LAST_REWARD = "LastReward";
    static constexpr const char* DEBUG_TIME = "DebugTime";
    static constexpr const char* FMT = "O";
    static constexpr double kDaySeconds = 24 * 3600.0;

    static Weak<DailyRewards> _instance;

    std::vector<Reward> rewards;
    std::optional<DateTime> lastRewardTime;
    int availableReward = 0;
    int lastReward = 0;
    bool keepOpen = true;
    Signal<int> onClaimPrize;
    int debugTime = 0;  // whole hours added to `now` (debug controls)

    void awake() override;
    void update() override;

    void CheckRewards();
    void ClaimPrize();
    /// The entry of a day (1-based), or null outside the list.
    [[nodiscard]] const Reward* GetReward(int day) const;
    /// Seconds until the next daily reward (negative once it is due).
    [[nodiscard]] double GetTimeDifference() const;
    void Reset();
    void LoadDebugTime();
    [[nodiscard]] static DailyRewards* GetInstance() { return _instance.get(); }

protected:
    void onInitialized() override;
    void onBackground(bool paused) override;

private:
    [[nodiscard]] DateTime shiftedNow() const { return now.addSeconds(debugTime * 3600.0); }
    void offerToPanel();
    Weak<DailyRewardsPanel> servedPanel_;
    bool panelOpenedOnce_ = false;
};

}  // namespace puka
