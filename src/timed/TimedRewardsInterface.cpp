/*
 * Draws the timed gift's state and turns clicks into claims. The gift arrives through
 * onComponentReady, or is looked up when start builds the panel first; the controls are wired
 * once, and update then redraws the countdown or the claim prompt. A click runs through
 * onClaimClicked to claimGift, where the gift's claim signal calls back into creditGift, so the
 * panel must be subscribed before it claims. The flag claimShown_ is shared by the drawing and
 * claiming code and decides whether the prompt is written again.
 */
#include "timed/TimedRewardsInterface.h"

#include <utility>

#include "engine/Engine.h"
#include "services/notifController.h"
#include "services/soundManager.h"

namespace puka {


PUKA_REGISTER(TimedRewardsInterface) {
    t.field("canvas", &TimedRewardsInterface::canvas).field("isDebug", &TimedRewardsInterface::isDebug)
        .field("debugPanelPrefab", &TimedRewardsInterface::debugPanelPrefab)
        .field("panelDebug", &TimedRewardsInterface::panelDebug).field("buttonReset", &TimedRewardsInterface::buttonReset)
        .field("buttonReloadScene", &TimedRewardsInterface::buttonReloadScene)
        .field("buttonClaim", &TimedRewardsInterface::buttonClaim).field("textInfo", &TimedRewardsInterface::textInfo)
        .field("panelReward", &TimedRewardsInterface::panelReward).field("textReward", &TimedRewardsInterface::textReward)
        .field("buttonCloseReward", &TimedRewardsInterface::buttonCloseReward)
        .field("imageRewardMessage", &TimedRewardsInterface::imageRewardMessage)
        .field("panelAvailableRewards", &TimedRewardsInterface::panelAvailableRewards)
        .field("rewardPrefab", &TimedRewardsInterface::rewardPrefab)
        .field("buttonCloseAvailable", &TimedRewardsInterface::buttonCloseAvailable)
        .field("rewardsGroup", &TimedRewardsInterface::rewardsGroup)
        .field("scrollRect", &TimedRewardsInterface::scrollRect).field("rowHeight", &TimedRewardsInterface::rowHeight)
        .field("rewardsUI", &TimedRewardsInterface::rewardsUI);
    t.method("PCanvaShow", &TimedRewardsInterface::PCanvaShow);
    t.onReset([] { TimedRewardsPanel::latest_ = nullptr; });
}

void TimedRewardsInterface::onAttach() { latest_ = this; }

void TimedRewardsInterface::onDetach() {
    // The component outlives every panel: never leave a listener behind.
    if (TimedRewards* c = subscribedTo_.get()) c->onClaimPrize.unsubscribe(claimToken_);
    subscribedTo_ = nullptr;
}

void TimedRewardsInterface::onEnable() { listen(); }

// A disabled panel gives up its subscription, so it credits nothing; onEnable or the next update
// takes it up again.
void TimedRewardsInterface::onDisable() { onDetach(); }

// Cheap to repeat, so update, onEnable, onComponentReady and claimGift all call it. The check
// against subscribedTo_ keeps one subscription per panel; a second one would credit each gift
// twice.
void TimedRewardsInterface::listen() {
    // The prize is credited inside the claim, before the claim's commit: one action, one commit.
    if (!ready() || !isActiveAndEnabled() || subscribedTo_.get() == timedRewards) return;
    // Only one token is kept, so the old subscription must go before claimToken_ is overwritten.
    onDetach();
    claimToken_ = timedRewards->onClaimPrize.subscribe([this](int index) { creditGift(index); });
    subscribedTo_ = timedRewards;
}

// timedRewards is a plain pointer and may outlast its object. It is compared with the living
// instance first, and isInitialized is read only once they match, so the order of the tests
// matters.
bool TimedRewardsInterface::ready() const {
    return timedRewards && TimedRewards::GetInstance() == timedRewards && timedRewards->isInitialized;
}

void TimedRewardsInterface::start() { ensureBuilt(); }

void TimedRewardsInterface::update() {
    if (!ready()) return;
    listen();
    // The texts are written from phrases once: a language chosen since writes them again.
    if (int now = engine().localization().revision(); built_ && std::exchange(language_, now) != now) {
        for (TimedRewardUI* ui : rewardsUI) ui->Initialize(ui->index, ui->reward);
        // While a gift waits, refreshInfo returns early once the prompt is shown; clearing the
        // flag makes it write the prompt in the new language.
        claimShown_ = false;
    }
    refreshInfo();
}

void TimedRewardsInterface::PCanvaShow() {
    if (canvas) canvas->setActive(true);
}

void TimedRewardsInterface::onComponentReady(TimedRewards& component, bool mayOpen) {
    // Set before ensureBuilt, which builds the list from this pointer and looks up the instance
    // only when it is null.
    timedRewards = &component;
    ensureBuilt();
    listen();
    // Here the gift lives in a menu panel rather than an always-shown widget: it opens on
    // its own only when a gift is waiting.
    if (mayOpen && component.canClaim) PCanvaShow();
    refreshInfo();
}

// Runs from start or onComponentReady, whichever comes first. The built_ guard keeps a second call
// from adding the rows and the button listeners again.
void TimedRewardsInterface::ensureBuilt() {
    if (built_) return;
    built_ = true;
    // Remembered here so that the first update does not take the current language for a change and
    // rewrite fresh texts.
    language_ = engine().localization().revision();
    if (!timedRewards) timedRewards = TimedRewards::GetInstance();
    buildList();
    if (buttonClaim) buttonClaim->interactable = false;
    if (panelAvailableRewards) panelAvailableRewards->setActive(false);
    buildDebugControls();
    wireButtons();
}

void TimedRewardsInterface::buildList() {
    if (!timedRewards || !rewardsGroup || rewardPrefab.empty()) return;
    int index = 0;
    for (const Reward& r : timedRewards->rewards) {
        auto item = engine().instantiate(rewardPrefab, {}, 0, rewardsGroup);
        // A row that cannot be created ends the list; the rows made before it stay usable.
        if (!item) break;
        // Rows are spaced by index: with a rowHeight of 76 the third gift, index 2, sits at y 152.
        if (auto* rt = (*item)->getComponent<RectTransform>()) rt->pos.y = static_cast<float>(index) * rowHeight;
        if (auto* ui = (*item)->getComponent<TimedRewardUI>()) {
            ui->Initialize(index, r);
            rewardsUI.push_back(ui);
            // The index is captured by value, so each row claims its own gift after the loop has
            // moved on.
            if (ui->button) ui->button->addListener([this, index] {
                if (panelAvailableRewards) panelAvailableRewards->setActive(false);
                claimGift(index);
            });
        }
        ++index;
    }
    // Counts the rows that carry a TimedRewardUI: five of them at 76 px give a height of 380.
    if (scrollRect) scrollRect->contentHeight = static_cast<float>(rewardsUI.size()) * rowHeight;
}

void TimedRewardsInterface::buildDebugControls() {
    // Shipped scenes carry no debug controls; a debug build turns them on by setting.
    bool debug = isDebug || engine().settings().getBool("rewardsDebugControls", false);
    if (!debug || debugPanelPrefab.empty() || !canvas) return;
    auto made = engine().instantiate(debugPanelPrefab, {}, 0, canvas);
    if (!made) return;
    panelDebug = *made;
    GameObject* reset = panelDebug->find("Reset");
    GameObject* reload = panelDebug->find("Reload");
    buttonReset = reset ? reset->getComponent<Button>() : nullptr;
    buttonReloadScene = reload ? reload->getComponent<Button>() : nullptr;
    if (buttonReset) buttonReset->addListener([this] {
        if (!ready()) return;
        timedRewards->Reset();
        if (buttonClaim) buttonClaim->interactable = true;
    });
    if (buttonReloadScene) buttonReloadScene->addListener([this] { engine().loadScene(engine().sceneName()); });
}

void TimedRewardsInterface::wireButtons() {
    if (buttonCloseAvailable) buttonCloseAvailable->addListener([this] {
        soundManager::cue(&soundManager::btnClick);
        if (panelAvailableRewards) panelAvailableRewards->setActive(false);
        // onClaimClicked switched the button off and claimShown_ is still set, so refreshInfo
        // would not switch it on again. Closing the list without a choice has to do it here.
        if (buttonClaim) buttonClaim->interactable = true;
    });
    if (buttonClaim) buttonClaim->addListener([this] { onClaimClicked(); });
    if (buttonCloseReward) buttonCloseReward->addListener([this] {
        if (panelAvailableRewards) panelAvailableRewards->setActive(false);
        if (panelReward) panelReward->setActive(false);
        soundManager::cue(&soundManager::btnClick);
    });
}

void TimedRewardsInterface::onClaimClicked() {
    // Off before anything else, so a second click cannot start another claim while the list is
    // open.
    if (buttonClaim) buttonClaim->interactable = false;
    if (!ready()) return;
    int count = static_cast<int>(timedRewards->rewards.size());
    if (count == 1) {
        claimGift(0);
    } else if (count == 0) {
        engine().log().error("the timed gift has no gifts to give");
    } else if (timedRewards->isRewardRandom) {
        soundManager::cue(&soundManager::btnClick);
        if (notifController* n = notifController::_instance.get()) n->PukaNotifTimedClaim();
        claimGift(engine().random().range(0, count));
    } else if (panelAvailableRewards) {
        panelAvailableRewards->setActive(true);
    }
}

void TimedRewardsInterface::claimGift(int index) {
    if (!ready()) return;
    // The subscription must exist before ClaimReward raises its signal, or the gift would be used
    // up without being credited.
    listen();
    if (!timedRewards->ClaimReward(index)) return;
    claimShown_ = false;
    if (panelReward) panelReward->setActive(true);
    // The claim succeeded, so the index is inside the list and the result needs no null check.
    const Reward* reward = timedRewards->GetReward(index);
    std::string got = engine().localization().get("YOU GOT REWARD");
    if (imageRewardMessage) imageRewardMessage->sprite = reward->sprite;
    if (reward->reward >= 1) soundManager::cue(&soundManager::rewardPopAudio);
    if (textReward) textReward->text = got + " " + shownReward(engine().localization(), *reward);
}

// Called through the claim signal, inside ClaimReward. An amount below 1 credits nothing, though
// claimGift still shows the popup, without the reward sound.
void TimedRewardsInterface::creditGift(int index) {
    const Reward* reward = timedRewards ? timedRewards->GetReward(index) : nullptr;
    if (reward && reward->reward >= 1) creditPrize(engine().prefs(), PrizeColumn::Timed, *reward);
}

// The countdown is rewritten on every call, the claim prompt only once per wait. Writing the
// prompt each frame would also re-enable the button that onClaimClicked has just switched off.
// Callers make sure timedRewards is set.
void TimedRewardsInterface::refreshInfo() {
    if (!timedRewards->canClaim) {
        claimShown_ = false;
        if (buttonClaim) buttonClaim->interactable = false;
        if (textInfo) textInfo->text = timedRewards->GetFormattedTime();
        return;
    }
    if (claimShown_) return;
    claimShown_ = true;
    if (buttonClaim) {
        buttonClaim->interactable = true;
        if (!buttonClaim->gameObject().activeSelf()) buttonClaim->gameObject().setActive(true);
    }
    if (textInfo) textInfo->text = engine().localization().get("CLAIM");
}

}  // namespace puka
