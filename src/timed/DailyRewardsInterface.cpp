/*
 * Runs the daily calendar's panel: it builds a row for each reward, marks the day that can be
 * claimed, counts down to the next one and credits a claimed prize. Setup starts from start() or
 * from onComponentReady, and both go through ensureBuilt, which acts once. UpdateUI derives row
 * states and button visibility from the DailyRewards component, while perFrameCheck keeps the
 * countdown line current until readyToClaim is set. A claim click goes to the component, and the
 * component's onClaimPrize signal leads to the handler that credits the prize and fills the popup.
 */
#include "timed/DailyRewardsInterface.h"

#include <utility>

#include "engine/Engine.h"
#include "services/notifController.h"
#include "services/soundManager.h"
#include "timed/DailyRewards.h"

namespace puka {


PUKA_REGISTER(DailyRewardsInterface) {
    t.field("canvas", &DailyRewardsInterface::canvas).field("dailyRewardPrefab", &DailyRewardsInterface::dailyRewardPrefab)
        .field("isDebug", &DailyRewardsInterface::isDebug).field("debugPanelPrefab", &DailyRewardsInterface::debugPanelPrefab)
        .field("panelDebug", &DailyRewardsInterface::panelDebug)
        .field("buttonAdvanceDay", &DailyRewardsInterface::buttonAdvanceDay)
        .field("buttonAdvanceHour", &DailyRewardsInterface::buttonAdvanceHour)
        .field("buttonReset", &DailyRewardsInterface::buttonReset)
        .field("buttonReloadScene", &DailyRewardsInterface::buttonReloadScene)
        .field("panelReward", &DailyRewardsInterface::panelReward).field("textReward", &DailyRewardsInterface::textReward)
        .field("buttonCloseReward", &DailyRewardsInterface::buttonCloseReward)
        .field("imageReward", &DailyRewardsInterface::imageReward).field("buttonClaim", &DailyRewardsInterface::buttonClaim)
        .field("buttonClose", &DailyRewardsInterface::buttonClose)
        .field("buttonCloseWindow", &DailyRewardsInterface::buttonCloseWindow)
        .field("textTimeDue", &DailyRewardsInterface::textTimeDue)
        .field("dailyRewardsGroup", &DailyRewardsInterface::dailyRewardsGroup)
        .field("scrollRect", &DailyRewardsInterface::scrollRect).field("rowHeight", &DailyRewardsInterface::rowHeight)
        .field("readyToClaim", &DailyRewardsInterface::readyToClaim)
        .field("dailyRewardsUI", &DailyRewardsInterface::dailyRewardsUI);
    t.method("PCanvaShow", &DailyRewardsInterface::PCanvaShow);
    t.onReset([] { DailyRewardsPanel::latest_ = nullptr; });
}

void DailyRewardsInterface::onAttach() { latest_ = this; }

void DailyRewardsInterface::onDetach() {
    // The component outlives every panel: never leave a listener behind.
    if (DailyRewards* c = subscribedTo_.get()) c->onClaimPrize.unsubscribe(claimToken_);
    subscribedTo_ = nullptr;
}

// The pointer is compared with the current instance before it is dereferenced, so a component that
// has been replaced is never read. Callers treat false as "not yet" and try again later.
bool DailyRewardsInterface::ready() const {
    return dailyRewards && DailyRewards::GetInstance() == dailyRewards && dailyRewards->isInitialized;
}

void DailyRewardsInterface::start() {
    ensureBuilt();
    UpdateUI();
}

void DailyRewardsInterface::onEnable() { listen(); }

void DailyRewardsInterface::onDisable() { onDetach(); }

// Called from both onEnable and onComponentReady, since either may come first. The subscribedTo_
// test makes repeated calls harmless: a second subscription would run onClaimPrize twice and
// credit the prize twice.
void DailyRewardsInterface::listen() {
    if (!ready() || !isActiveAndEnabled() || subscribedTo_.get() == dailyRewards) return;
    onDetach();
    claimToken_ = dailyRewards->onClaimPrize.subscribe([this](int day) { onClaimPrize(day); });
    subscribedTo_ = dailyRewards;
}

void DailyRewardsInterface::update() {
    if (!ready()) return;
    // The texts are written from phrases once: a language chosen since writes them again.
    if (int now = engine().localization().revision(); built_ && std::exchange(language_, now) != now) {
        // Initialize writes the row's texts again from the day and reward it already holds, so the
        // rows are not created anew; UpdateUI then sets their states.
        for (DailyRewardUI* ui : dailyRewardsUI) ui->Initialize(ui->day, ui->reward);
        UpdateUI();
    }
    perFrameCheck();
}

void DailyRewardsInterface::PCanvaShow() {
    if (canvas) canvas->setActive(true);
}

// The canvas is shown before listen() because listen() refuses while this behaviour is inactive.
// If it stays hidden, onEnable subscribes later.
void DailyRewardsInterface::onComponentReady(DailyRewards& component, bool mayOpen) {
    dailyRewards = &component;
    ensureBuilt();
    readyToClaim = component.availableReward > 0;
    UpdateUI();
    if (mayOpen && (readyToClaim || component.keepOpen)) PCanvaShow();
    listen();
    perFrameCheck();
}

void DailyRewardsInterface::ensureBuilt() {
    if (built_) return;
    // Set before the work, so the rows, debug controls and button listeners are created at most
    // once, however many callers arrive.
    built_ = true;
    language_ = engine().localization().revision();
    if (!dailyRewards) dailyRewards = DailyRewards::GetInstance();
    if (dailyRewards && dailyRewardsGroup && !dailyRewardPrefab.empty()) {
        int day = 1;
        for (const Reward& r : dailyRewards->rewards) {
            auto item = engine().instantiate(dailyRewardPrefab, {}, 0, dailyRewardsGroup);
            if (!item) break;
            auto* ui = (*item)->getComponent<DailyRewardUI>();
            // Days count from 1 and rows from 0: with a rowHeight of 76, day 1 sits at 0 and day 3
            // at 152.
            if (auto* rt = (*item)->getComponent<RectTransform>()) rt->pos.y = static_cast<float>(day - 1) * rowHeight;
            if (ui) {
                ui->Initialize(day, r);
                dailyRewardsUI.push_back(ui);
            }
            ++day;
        }
        // Only rows that have a DailyRewardUI count towards the height: seven of them at 76 give
        // 532.
        if (scrollRect) scrollRect->contentHeight = static_cast<float>(dailyRewardsUI.size()) * rowHeight;
    }
    buildDebugControls();
    if (buttonClose) buttonClose->gameObject().setActive(false);
    wireButtons();
}

void DailyRewardsInterface::buildDebugControls() {
    // Shipped scenes carry no debug controls; a debug build turns them on by setting.
    bool debug = isDebug || engine().settings().getBool("rewardsDebugControls", false);
    if (!debug || debugPanelPrefab.empty() || !canvas) return;
    auto made = engine().instantiate(debugPanelPrefab, {}, 0, canvas);
    if (!made) return;
    panelDebug = *made;
    auto button = [&](const char* name) {
        GameObject* o = panelDebug->find(name);
        return o ? o->getComponent<Button>() : nullptr;
    };
    buttonAdvanceDay = button("AdvanceDay");
    buttonAdvanceHour = button("AdvanceHour");
    buttonReset = button("Reset");
    buttonReloadScene = button("Reload");
    // Moves the component's debugTime by whole hours, then lets UpdateUI check the rewards again.
    // The lambda is copied into both listeners, so it may outlive this method.
    auto shift = [this](int hours) {
        if (!ready()) return;
        dailyRewards->debugTime += hours;
        UpdateUI();
    };
    if (buttonAdvanceDay) buttonAdvanceDay->addListener([shift] { shift(24); });
    if (buttonAdvanceHour) buttonAdvanceHour->addListener([shift] { shift(1); });
    if (buttonReset) buttonReset->addListener([this] {
        if (!ready()) return;
        dailyRewards->Reset();
        UpdateUI();
    });
    if (buttonReloadScene) buttonReloadScene->addListener([this] { engine().loadScene(engine().sceneName()); });
}

void DailyRewardsInterface::wireButtons() {
    if (buttonClaim) buttonClaim->addListener([this] { onClaimClicked(); });
    if (buttonCloseReward) buttonCloseReward->addListener([this] {
        if (panelReward) panelReward->setActive(false);
        // Dismissing the popup also hides the whole panel unless the component asks to be kept
        // open.
        if (canvas) canvas->setActive(dailyRewards && dailyRewards->keepOpen);
        soundManager::cue(&soundManager::btnClick);
    });
    auto close = [this] {
        soundManager::cue(&soundManager::btnClick);
        if (canvas) canvas->setActive(false);
    };
    if (buttonClose) buttonClose->addListener(close);
    if (buttonCloseWindow) buttonCloseWindow->addListener(close);
}

// The popup is not opened here; it belongs to the onClaimPrize handler. UpdateUI runs last so that
// the rows reflect the state after the claim.
void DailyRewardsInterface::onClaimClicked() {
    soundManager::cue(&soundManager::btnClick);
    if (!ready()) return;
    if (notifController* n = notifController::_instance.get()) n->PukaNotifDailyClaim();
    dailyRewards->ClaimPrize();
    readyToClaim = false;
    UpdateUI();
}

void DailyRewardsInterface::UpdateUI() {
    if (!ready()) {
        if (buttonClaim) buttonClaim->gameObject().setActive(false);
        return;
    }
    // Runs before the loop because the loop compares each row with availableReward and lastReward.
    dailyRewards->CheckRewards();
    bool claimable = false;
    int claimDay = 0;
    for (DailyRewardUI* ui : dailyRewardsUI) {
        // With lastReward 2 and availableReward 3, days 1 and 2 become CLAIMED, day 3 available
        // and day 4 onwards unavailable. An availableReward of 0 matches no row, as days start at
        // 1.
        if (ui->day == dailyRewards->availableReward) {
            ui->state = DailyRewardUI::UNCLAIMED_AVAILABLE;
            claimable = true;
            claimDay = ui->day;
        } else {
            ui->state = ui->day <= dailyRewards->lastReward ? DailyRewardUI::CLAIMED : DailyRewardUI::UNCLAIMED_UNAVAILABLE;
        }
        ui->Refresh();
    }
    // The claim and close buttons exclude each other: while a day is claimable, buttonClose is
    // hidden. buttonCloseWindow is not touched here.
    if (buttonClaim) buttonClaim->gameObject().setActive(claimable);
    if (buttonClose) buttonClose->gameObject().setActive(!claimable);
    if (claimable) {
        scrollTo(claimDay);
        if (textTimeDue) textTimeDue->text = engine().localization().get("YOU CAN CLAIM YOUR REWARD");
    }
    readyToClaim = claimable;
}

// Callers must have set dailyRewards, as it is used without a null test. Once readyToClaim is true
// the countdown text is left alone.
void DailyRewardsInterface::perFrameCheck() {
    if (readyToClaim) return;
    double span = dailyRewards->GetTimeDifference();
    if (span <= 0) {
        // UpdateUI has the last word: it sets readyToClaim back to false if no row matches the
        // available day, and the check then runs again next frame.
        readyToClaim = true;
        UpdateUI();
        return;
    }
    auto& loc = engine().localization();
    if (textTimeDue)
        textTimeDue->text = loc.get("COME BACK IN") + " " + DailyRewardsCore::GetFormattedTime(span, timetext::countdownUnits(loc)) + " " +
                            loc.get("FOR YOUR NEXT REWARD");
}

void DailyRewardsInterface::scrollTo(int day) {
    if (!scrollRect) return;
    // scrollBy is relative, so the current offset is undone first and the second call counts from
    // the top. Day 4 at 76 per row asks for 228.
    scrollRect->scrollBy(-scrollRect->scrollY);
    scrollRect->scrollBy(static_cast<float>(day - 1) * rowHeight);
}

// Credits the prize as well as showing it, so it must run once per claim. A day without a reward
// entry shows only the general phrase, and an amount below 1 is shown but neither credited nor
// given the pop sound.
void DailyRewardsInterface::onClaimPrize(int day) {
    if (panelReward) panelReward->setActive(true);
    const Reward* reward = dailyRewards ? dailyRewards->GetReward(day) : nullptr;
    std::string got = engine().localization().get("YOU GOT REWARD");
    if (!reward) {
        if (textReward) textReward->text = got;
        return;
    }
    if (imageReward) imageReward->sprite = reward->sprite;
    if (reward->reward >= 1) {
        soundManager::cue(&soundManager::rewardPopAudio);
        creditPrize(engine().prefs(), PrizeColumn::Daily, *reward);
    }
    if (textReward) textReward->text = got + " " + shownReward(engine().localization(), *reward);
}

}  // namespace puka
