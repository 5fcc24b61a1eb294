// TimedRewardsInterface: the timed gift's panel in a scene: the countdown or "CLAIM", the
// claim button, the list to pick a gift from and the reward popup. It serves the surviving
// TimedRewards, which hands itself over once its clock is ready.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"
#include "timed/TimedRewardUI.h"
#include "timed/TimedRewards.h"

namespace puka {

class TimedRewardsInterface final : public TimedRewardsPanel {
public:
    GameObject* canvas = nullptr;
    bool isDebug = false;
    TemplateRef debugPanelPrefab;  // the debug controls, created only in debug builds of the scene
    GameObject* panelDebug = nullptr;
    Button* buttonReset = nullptr;
    Button* buttonReloadScene = nullptr;
    Button* buttonClaim = nullptr;
    Text* textInfo = nullptr;
    GameObject* panelReward = nullptr;
    Text* textReward = nullptr;
    Button* buttonCloseReward = nullptr;
    Image* imageRewardMessage = nullptr;
    GameObject* panelAvailableRewards = nullptr;
    TemplateRef rewardPrefab;
    Button* buttonCloseAvailable = nullptr;
    GameObject* rewardsGroup = nullptr;
    ScrollRect* scrollRect = nullptr;
    float rowHeight = 76;  // px per gift in the list
    TimedRewards* timedRewards = nullptr;
    std::vector<TimedRewardUI*> rewardsUI;

    void onAttach() override;
    void onDetach() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    void PCanvaShow();
    void onComponentReady(TimedRewards& component, bool mayOpen) override;

private:
    void ensureBuilt();
    void buildList();
    void buildDebugControls();
    void wireButtons();
    void onClaimClicked();
    void claimGift(int index);
    void creditGift(int index);
    void listen();
    void refreshInfo();
    [[nodiscard]] bool ready() const;

    bool built_ = false;
    int language_ = -1;  // the phrase book's revision the texts were written in
    bool claimShown_ = false;  // the claim state has been put on screen
    Signal<int>::Token claimToken_ = 0;
    Weak<TimedRewards> subscribedTo_;
};

}  // namespace puka
