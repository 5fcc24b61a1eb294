// DailyRewardsInterface: the daily calendar's panel in a scene: the list of days, the claim
// button, the countdown line and the reward popup. It serves the surviving DailyRewards,
// which hands itself over once its clock is ready (the panel may be hidden then).
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"
#include "timed/DailyRewardUI.h"
#include "timed/DailyRewards.h"
#include "timed/Signal.h"

namespace puka {

class DailyRewardsInterface final : public DailyRewardsPanel {
public:
    GameObject* canvas = nullptr;
    TemplateRef dailyRewardPrefab;
    bool isDebug = false;
    TemplateRef debugPanelPrefab;  // the debug controls, created only in debug builds of the scene
    GameObject* panelDebug = nullptr;
    Button* buttonAdvanceDay = nullptr;
    Button* buttonAdvanceHour = nullptr;
    Button* buttonReset = nullptr;
    Button* buttonReloadScene = nullptr;
    GameObject* panelReward = nullptr;
    Text* textReward = nullptr;
    Button* buttonCloseReward = nullptr;
    Image* imageReward = nullptr;
    Button* buttonClaim = nullptr;
    Button* buttonClose = nullptr;
    Button* buttonCloseWindow = nullptr;
    Text* textTimeDue = nullptr;
    GameObject* dailyRewardsGroup = nullptr;
    ScrollRect* scrollRect = nullptr;
    float rowHeight = 76;  // px per day in the list
    bool readyToClaim = false;
    std::vector<DailyRewardUI*> dailyRewardsUI;
    DailyRewards* dailyRewards = nullptr;

    void onAttach() override;
    void onDetach() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void PCanvaShow();
    void UpdateUI();
    void onComponentReady(DailyRewards& component, bool mayOpen) override;

private:
    void ensureBuilt();
    void buildDebugControls();
    void wireButtons();
    void onClaimPrize(int day);
    void perFrameCheck();
    void scrollTo(int day);
    void listen();
    void onClaimClicked();
    [[nodiscard]] bool ready() const;

    bool built_ = false;
    int language_ = -1;  // the phrase book's revision the texts were written in
    Signal<int>::Token claimToken_ = 0;
    Weak<DailyRewards> subscribedTo_;
};

}  // namespace puka
