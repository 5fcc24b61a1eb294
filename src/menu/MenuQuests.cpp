// Quests: ten counters with targets, completed by the per-frame refresh and claimed once each
// for a reward and an achievement; once all ten are claimed, a one-time bonus.
#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "menu/MenuQuests.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "services/playGamesController.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr int kQuestCount = 10;
constexpr int kClaimAll = 11;        // questClaim argument of the bonus
constexpr int kHeartQuestLevel = 30; // hearts held for quest 6
constexpr int kHeartQuestStep = 30;  // quest-6 counter step per frame at that level
constexpr int kClaimable = 1, kClaimed = 2;  // quest states; 0 is in progress
constexpr Color kClaimedTint{140, 170, 200, 255};  // a claimed quest's badge: cool and settled

struct Quest {
    int target;
    int* reward;  // profile value the claim raises
    int amount;
    void (playGamesController::*achievement)();
};

const Quest& quest(int n) {
    static const Quest table[kQuestCount] = {
        {10000, &Profile::coin, 200, &playGamesController::UnlockAchieveCoins},
        {10000, &Profile::skinProValue[1], 5, &playGamesController::UnlockAchieveDiamond},
        {10, &Profile::coin, 300, &playGamesController::UnlockAchieveSpin},
        {10, &Profile::coin, 300, &playGamesController::UnlockAchieveBox},
        {50, &Profile::skinProValue[3], 9, &playGamesController::UnlockAchieveEnergy},
        {30, &Profile::skinProValue[2], 5, &playGamesController::UnlockAchieveHeart},
        {1, &Profile::coin, 100, &playGamesController::UnlockAchieveShield},
        {1, &Profile::coin, 100, &playGamesController::UnlockAchieveMagnet},
        {1, &Profile::diamond, 100, &playGamesController::UnlockAchieveGunner},
        {1, &Profile::diamond, 100, &playGamesController::UnlockAchieveSupport},
    };
    return table[n - 1];
}

// The claim-all bonus.
constexpr int kBonusCoins = 1000, kBonusDiamonds = 1000, kBonusEnergy = 10, kBonusHearts = 10;
constexpr int kBonusSkin10 = 10, kBonusShield1 = 5;

// Claimable is not enough: a single quest still at 0 or 1 keeps the bonus shut.
bool allClaimed() {
    return std::all_of(std::begin(Profile::questValue), std::end(Profile::questValue),
                       [](int v) { return v == kClaimed; });
}
}  // namespace

void MenuQuests::describe(MenuTable<MenuQuests>& t) {
    using M = MenuQuests;
    t.field("Pquest", &M::Pquest).field("questButton", &M::questButton).field("TquestProgress", &M::TquestProgress)
        .field("questBar", &M::questBar).field("questLabels", &M::questLabels).field("questClaimed", &M::questClaimed);
    panelOps(t, "PquestShow", "PquestHide", &M::Pquest);
    t.method("questClaim", &M::questClaim);
}

void MenuQuests::refresh() {
    auto& prefs = engine().prefs();
    if (Profile::heart > Profile::tempHeart) {
        put(prefs, Profile::tempHeart, Profile::heart);
    }
    // The counter stops at its target, so the store is written once, not every frame.
    if (int target = quest(6).target; Profile::tempHeart >= kHeartQuestLevel && Profile::cekQuest[5] < target) {
        put(prefs, Profile::cekQuest[5], std::min(addSaturating(Profile::cekQuest[5], kHeartQuestStep), target));
    }
    for (int n = 1; n <= kQuestCount; ++n) {
        if (Profile::cekQuest[n - 1] < quest(n).target || Profile::cekDoneQuest[n - 1] != 0) continue;
        put(prefs, Profile::cekDoneQuest[n - 1], 1);
        put(prefs, Profile::questValue[n - 1], kClaimable);
    }
    for (int n = 1; n <= kQuestCount; ++n) {
        if (n - 1 < static_cast<int>(questButton.size()) && questButton[n - 1]) {
            questButton[n - 1]->interactable = Profile::questValue[n - 1] == kClaimable;
            refreshQuestLooks(n);
        }
        int target = quest(n).target;
        if (n - 1 < static_cast<int>(TquestProgress.size()) && TquestProgress[n - 1])
            TquestProgress[n - 1]->text = std::to_string(std::min(Profile::cekQuest[n - 1], target)) + " / " + std::to_string(target);
        if (n - 1 < static_cast<int>(questBar.size()) && questBar[n - 1])
            questBar[n - 1]->fillAmount = static_cast<float>(Profile::cekQuest[n - 1]) / static_cast<float>(target);
    }
    if (kQuestCount < static_cast<int>(questButton.size()) && questButton[kQuestCount])
        questButton[kQuestCount]->interactable = allClaimed() && prefs.getInt(kQuestBonusKey, 0) == 0;
}

void MenuQuests::refreshQuestLooks(int n) {
    // A claimed quest reads as done, not as one still to finish: its button turns into a badge
    // (drawn at full colour, taking no touch) in a settled colour, with the word.
    Button* b = questButton[n - 1];
    bool claimed = Profile::questValue[n - 1] == kClaimed;
    b->enabled = !claimed;
    if (auto* image = b->gameObject().getComponent<Image>()) image->color = claimed ? kClaimedTint : Color{255, 255, 255, 255};
    if (n - 1 < static_cast<int>(questLabels.size())) setPhrase(questLabels[n - 1], claimed ? "MENU CLAIMED" : "MENU CLAIM");
}

void MenuQuests::reportClaimedQuests() {
    // The claim and its achievement are kept in two stores with no commit in common: a report
    // that never landed (a refused write the game was stopped before retrying, a service that
    // missed it) would leave the quest claimed and the achievement locked for good. Reporting
    // every claimed quest's achievement again at each load mends that; a repeat changes nothing.
    playGamesController* games = playGamesController::_instance.get();
    if (!games) return;
    for (int n = 1; n <= kQuestCount; ++n)
        if (Profile::questValue[n - 1] == kClaimed) (games->*quest(n).achievement)();
}

void MenuQuests::questClaim(int dataQuest) {
    auto& prefs = engine().prefs();
    if (dataQuest >= 1 && dataQuest <= kQuestCount) {
        // A quest pays out once: only a completed, unclaimed quest can be claimed.
        if (Profile::questValue[dataQuest - 1] != kClaimable) return;
        soundManager::cue(&soundManager::btnClick);
        const Quest& q = quest(dataQuest);
        gain(prefs, *q.reward, q.amount);
        put(prefs, Profile::questValue[dataQuest - 1], kClaimed);
        questClaimed += 1;
        if (playGamesController* games = playGamesController::_instance.get()) (games->*q.achievement)();
        engine().log().info(dataQuest == 1 ? "Quest 1" : "Quest 2");
        return;
    }
    if (dataQuest != kClaimAll) return;
    if (!allClaimed() || prefs.getInt(kQuestBonusKey, 0) != 0) return;
    soundManager::cue(&soundManager::btnClick);
    gain(prefs, Profile::coin, kBonusCoins);
    gain(prefs, Profile::diamond, kBonusDiamonds);
    gain(prefs, Profile::energy, kBonusEnergy);
    gain(prefs, Profile::heart, kBonusHearts);
    gain(prefs, Profile::shieldIvalue[0], kBonusShield1);
    gain(prefs, Profile::skinProValue[9], kBonusSkin10);
    prefs.setInt(kQuestBonusKey, 1);
    questClaimed = 0;
    engine().log().info("claim all");
}

}  // namespace puka
