// TimedRewards: the timed gift. A gift can be claimed once every `maxTime` seconds; the
// start of the current wait is kept in the store. One object survives scene loads; the
// panel of the current scene shows it.
#pragma once
#include <optional>
#include <vector>

#include "timed/DailyRewardsCore.h"
#include "timed/Reward.h"

namespace puka {

class TimedRewards;

/// What the gift hands itself to: the panel of the scene most recently loaded, shown or not
/// (TimedRewardsInterface). The gift knows the panel by this face alone, never by its class.
class TimedRewardsPanel : public Behaviour {
public:
    /// The surviving component's clock is ready; `mayOpen`: the panel may open on its own.
    virtual void onComponentReady(TimedRewards& component, bool mayOpen) = 0;
    [[nodiscard]] static TimedRewardsPanel* latest() { return latest_.get(); }
    /// Set when a panel is attached to a scene; cleared when an engine boots.
    static Weak<TimedRewardsPanel> latest_;
};

class TimedRewards final : public DailyRewardsCore {
public:
    static constexpr const char* TIMED_REWARDS_TIME = "TimedRewardsTime";
    static constexpr const char* FMT = "O";
    static constexpr float kDefaultMaxTime = 3600.0f;  // s between two gifts

    static Weak<TimedRewards> _instance;

    std::optional<DateTime> lastRewardTime;
    double timer = 0;  // s left until the gift can be claimed
    float maxTime = kDefaultMaxTime;
    bool isRewardRandom = false;
    std::vector<Reward> rewards;
    Signal<> onCanClaim;
    Signal<int> onClaimPrize;
    bool canClaim = false;

    void awake() override;
    void update() override;

    void LoadTimerData();
    void CheckCanClaim();
    /// Claims gift `index`; false (and nothing changes) when no gift is claimable or the
    /// index is outside the list.
    bool ClaimReward(int index);
    [[nodiscard]] const Reward* GetReward(int index) const;
    /// "HH:MM:SS" under a day, "N days HH:MM:SS" from a day on.
    [[nodiscard]] std::string GetFormattedTime() const;
    void Reset();
    [[nodiscard]] static TimedRewards* GetInstance() { return _instance.get(); }

protected:
    void onInitialized() override;
    void onBackground(bool paused) override;

private:
    void storeWaitStart();
    void keepWaitStartBehindNow();
    void offerToPanel();
    DateTime waitStart_;
    std::string storedText_;
    std::optional<DateTime> formattedStart_;  // the start formattedText_ was made from
    std::string formattedText_;
    Weak<Behaviour> servedPanel_;
    bool panelOfferedOnce_ = false;
};

}  // namespace puka
