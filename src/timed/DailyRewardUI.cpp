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

namespace {
/// The unit as the player reads it: its phrase where the language has one, so that "olive"
/// says it is a piece of the Olive skin; the bookkeeping name otherwise.
std::string shownUnit(Engine& engine, const std::string& unit) {
    const std::string key = "REWARD UNIT " + unit;
    return engine.localization().has(key) ? engine.localization().get(key) : unit;
}
}  // namespace

void DailyRewardUI::Initialize(int dayNumber, const Reward& entry) {
    day = dayNumber;
    reward = entry;
    if (textDay) textDay->text = "Day " + std::to_string(day);
    if (textReward) {
        if (reward.reward < 1) textReward->text = reward.unit;
        else if (showRewardName) textReward->text = std::to_string(reward.reward) + " " + shownUnit(engine(), reward.unit);
        else textReward->text = std::to_string(reward.reward);
    }
    if (imageReward) imageReward->sprite = reward.sprite;
    Refresh();
}

void DailyRewardUI::Refresh() {
    if (!imageRewardBackground) return;
    imageRewardBackground->color = state == UNCLAIMED_UNAVAILABLE ? colorUnclaimed : colorClaim;
}

}  // namespace puka
