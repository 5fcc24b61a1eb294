/*
 * Fills one row of the gift list with a gift's amount, unit and picture, and keeps its own copy of
 * the gift so the panel can fill the row again in another language.
 */
#include "timed/TimedRewardUI.h"

#include "engine/Engine.h"

namespace puka {

PUKA_REGISTER(TimedRewardUI) {
    t.field("textReward", &TimedRewardUI::textReward).field("textUnit", &TimedRewardUI::textUnit)
        .field("imageReward", &TimedRewardUI::imageReward).field("button", &TimedRewardUI::button)
        .field("index", &TimedRewardUI::index);
}

void TimedRewardUI::Initialize(int giftIndex, const Reward& entry) {
    index = giftIndex;
    reward = entry;
    if (textReward) textReward->text = std::to_string(reward.reward);
    if (textUnit) textUnit->text = shownUnit(engine().localization(), reward);
    if (imageReward) imageReward->sprite = reward.sprite;
}

}  // namespace puka
