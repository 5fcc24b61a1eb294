/*
 * Fills one calendar cell from a day number and its reward, then colours the background by state.
 * onAttach() has to run before the first Refresh(), because it captures the scene's own colour
 * that Refresh() later puts back.
 */
#include "timed/DailyRewardUI.h"

#include "engine/Engine.h"

namespace puka {

PUKA_REGISTER(DailyRewardUI) {
    t.field("showRewardName", &DailyRewardUI::showRewardName).field("textDay", &DailyRewardUI::textDay)
        .field("textReward", &DailyRewardUI::textReward)
        .field("imageRewardBackground", &DailyRewardUI::imageRewardBackground)
        .field("imageReward", &DailyRewardUI::imageReward).field("colorClaim", &DailyRewardUI::colorClaim)
        .field("day", &DailyRewardUI::day).field("state", &DailyRewardUI::state);
}

void DailyRewardUI::onAttach() {
    if (imageRewardBackground) colorUnclaimed = imageRewardBackground->color;
}

void DailyRewardUI::Initialize(int dayNumber, const Reward& entry) {
    day = dayNumber;
    reward = entry;
    if (textDay) textDay->text = "Day " + std::to_string(day);
    if (textReward) {
        // The bare amount appears only with names turned off and a reward of at least 1;
        // everything else gets the text from shownReward().
        if (reward.reward >= 1 && !showRewardName) textReward->text = std::to_string(reward.reward);
        else textReward->text = shownReward(engine().localization(), reward);
    }
    if (imageReward) imageReward->sprite = reward.sprite;
    Refresh();
}

void DailyRewardUI::Refresh() {
    if (!imageRewardBackground) return;
    // Claimed and claimable days share one colour.
    imageRewardBackground->color = state == UNCLAIMED_UNAVAILABLE ? colorUnclaimed : colorClaim;
}

}  // namespace puka
