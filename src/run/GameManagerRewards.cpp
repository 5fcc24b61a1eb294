// GameManager, end-of-run rewards: the draw at the game over, the reward display and the plain
// or video-doubled claim. One claim per game over: a reward is granted at most once per scene.
#include <array>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "run/GameManager.h"
#include "run/GameManagerTables.h"
#include "run/RunServices.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr float kRevealSeconds = 0.5f;      // s from the draw to the reward on the panel
constexpr float kVideoCheckSeconds = 1.0f;  // s from the doubled claim to its one check
constexpr float kBetterDrawTop = 100.1f;    // upper bound of the better-reward draw
constexpr int kBasicDrawBound = 4;          // 0..3: codes 7, 7, 8, 9
constexpr int kCodes = 9;
constexpr float kRewardSlotSpacing = 150.0f;  // px between the four shown reward pictures

enum class Gain { Coins, Diamonds, Energy, Hearts, Magnet, Gun, Support, Lucky, Ticket, Skin };

struct Grant {
    Gain gain;
    int plain;
    int doubled;
    int skin = 0;  // skin number 2..10 for Gain::Skin
};

struct RewardRow {
    std::array<int, 4> display;  // rewardItems elements shown
    std::vector<Grant> grants;   // in the order their keys are stored
};

const std::array<RewardRow, kCodes>& rewardTable() {
    using G = Gain;
    static const std::array<RewardRow, kCodes> rows{{
        {{0, 1, 2, 3}, {{G::Coins, 10, 20}, {G::Diamonds, 5, 10}, {G::Energy, 2, 4}, {G::Hearts, 2, 4}}},
        {{0, 4, 7, 10}, {{G::Coins, 10, 20}, {G::Magnet, 2, 4}, {G::Lucky, 2, 4}, {G::Skin, 1, 2, 3}}},
        {{5, 8, 9, 11}, {{G::Gun, 2, 4}, {G::Ticket, 2, 4}, {G::Skin, 1, 2, 2}, {G::Skin, 1, 2, 4}}},
        {{6, 12, 13, 14}, {{G::Support, 2, 4}, {G::Skin, 1, 2, 5}, {G::Skin, 1, 2, 6}, {G::Skin, 1, 2, 7}}},
        {{1, 15, 16, 17}, {{G::Diamonds, 5, 5}, {G::Skin, 1, 2, 8}, {G::Skin, 1, 2, 9}, {G::Skin, 1, 2, 10}}},
        {{1, 7, 8, 17}, {{G::Diamonds, 5, 10}, {G::Lucky, 2, 4}, {G::Ticket, 2, 4}, {G::Skin, 1, 2, 10}}},
        {{0, 1, 2, 3}, {{G::Coins, 10, 20}, {G::Diamonds, 5, 10}, {G::Energy, 2, 4}, {G::Hearts, 2, 4}}},
        {{0, 1, 4, 3}, {{G::Coins, 10, 20}, {G::Diamonds, 5, 10}, {G::Magnet, 2, 4}, {G::Hearts, 2, 4}}},
        {{0, 5, 2, 3}, {{G::Coins, 10, 20}, {G::Gun, 5, 10}, {G::Energy, 2, 4}, {G::Hearts, 2, 4}}},
    }};
    return rows;
}

/// Adds a gain to its profile field and writes the field's new value under its key.
void apply(PrefStore& prefs, const Grant& g, bool doubled) {
    int amount = doubled ? g.doubled : g.plain;
    auto add = [&](int& field) { gain(prefs, field, amount); };
    switch (g.gain) {
        case Gain::Coins: add(Profile::coin); break;
        case Gain::Diamonds: add(Profile::diamond); break;
        case Gain::Energy: add(Profile::energy); break;
        case Gain::Hearts: add(Profile::heart); break;
        case Gain::Magnet: add(Profile::magnetIvalue); break;
        case Gain::Gun: add(Profile::gunIvalue); break;
        case Gain::Support: add(Profile::supportIvalue); break;
        case Gain::Lucky: add(Profile::lucky); break;
        case Gain::Ticket: add(Profile::ticketSpin); break;
        case Gain::Skin: add(Profile::skinProValue[g.skin - 1]); break;
    }
}

/// Display element a grant stands for, so its amount can be written beside the picture.
int displayOf(const Grant& g) {
    switch (g.gain) {
        case Gain::Coins: return 0;
        case Gain::Diamonds: return 1;
        case Gain::Energy: return 2;
        case Gain::Hearts: return 3;
        case Gain::Magnet: return 4;
        case Gain::Gun: return 5;
        case Gain::Support: return 6;
        case Gain::Lucky: return 7;
        case Gain::Ticket: return 8;
        case Gain::Skin: return 7 + g.skin;
    }
    return -1;
}
}  // namespace

void gamemanager::describeRewards(TypeBuilder<GameManager>& t) {
    t.field("rewardItems", &GameManager::rewardItems).field("rewardChance1", &GameManager::rewardChance1)
        .field("rewardChance2", &GameManager::rewardChance2).field("rewardChance3", &GameManager::rewardChance3)
        .field("rewardChance4", &GameManager::rewardChance4).field("rewardChance5", &GameManager::rewardChance5)
        .field("rewardChance6", &GameManager::rewardChance6).field("btnClaimed", &GameManager::btnClaimed)
        .field("btnHome", &GameManager::btnHome).field("newBest", &GameManager::newBest);
    t.method("rewardEnd", &GameManager::rewardEnd).method("ranBasic", &GameManager::ranBasic)
        .method("gachaReward1", &GameManager::gachaReward1).method("gachaReward2", &GameManager::gachaReward2)
        .method("gachaReward3", &GameManager::gachaReward3).method("gachaReward4", &GameManager::gachaReward4)
        .method("gachaReward5", &GameManager::gachaReward5).method("gachaReward6", &GameManager::gachaReward6)
        .method("rewardBasic1", &GameManager::rewardBasic1).method("rewardBasic2", &GameManager::rewardBasic2)
        .method("rewardBasic3", &GameManager::rewardBasic3).method("claimReward", &GameManager::claimReward)
        .method("claimRewardX2", &GameManager::claimRewardX2).method("rewardWait", &GameManager::rewardWait);
}

// ---- draws ----

void GameManager::rewardEnd() {
    float r = engine().random().range(0.0f, kBetterDrawTop);
    const float thresholds[] = {rewardChance1, rewardChance2, rewardChance3,
                                rewardChance4, rewardChance5, rewardChance6};
    for (int n = 0; n < 6; ++n) {
        if (r > thresholds[n]) {
            soundManager::cue(&soundManager::rewardPopAudio);
            invoke("gachaReward" + std::to_string(n + 1), kRevealSeconds);
            return;
        }
    }
    // A best run that misses every threshold still earns a reward of its own; otherwise the
    // panel would stay empty and a claim would pay out whatever an earlier run had drawn.
    ranBasic();
}

void GameManager::ranBasic() {
    int r = engine().random().range(0, kBasicDrawBound);
    const char* name = r <= 1 ? "rewardBasic1" : r == 2 ? "rewardBasic2" : "rewardBasic3";
    soundManager::cue(&soundManager::rewardPopAudio);
    invoke(name, kRevealSeconds);
}

void GameManager::gachaReward1() { showReward(1); }
void GameManager::gachaReward2() { showReward(2); }
void GameManager::gachaReward3() { showReward(3); }
void GameManager::gachaReward4() { showReward(4); }
void GameManager::gachaReward5() { showReward(5); }
void GameManager::gachaReward6() { showReward(6); }
void GameManager::rewardBasic1() { showReward(7); }
void GameManager::rewardBasic2() { showReward(8); }
void GameManager::rewardBasic3() { showReward(9); }

void GameManager::showReward(int code) {
    const RewardRow& row = rewardTable()[code - 1];
    for (int slot = 0; slot < static_cast<int>(row.display.size()); ++slot) {
        int element = row.display[slot];
        if (element >= static_cast<int>(rewardItems.size()) || !rewardItems[element]) continue;
        GameObject* item = rewardItems[element];
        item->setActive(true);
        // The same picture sits in different places for different rewards: line up the four.
        if (auto* rect = item->getComponent<RectTransform>())
            rect->pos.x = (static_cast<float>(slot) - 1.5f) * kRewardSlotSpacing;
    }
    showAmounts(code, false);
    getRewards = code;
    rewardShown_ = true;
}

void GameManager::showAmounts(int code, bool doubled) {
    // An optional "Amount" text beside each picture: the plain gain while the reward waits for
    // its claim, then what was actually credited (twice as much after a doubled claim).
    const RewardRow& row = rewardTable()[code - 1];
    for (int element : row.display) {
        if (element >= static_cast<int>(rewardItems.size()) || !rewardItems[element]) continue;
        if (GameObject* amount = rewardItems[element]->find("Amount"))
            if (auto* text = amount->getComponent<Text>())
                for (const Grant& g : row.grants)
                    if (displayOf(g) == element) text->text = "+" + std::to_string(doubled ? g.doubled : g.plain);
    }
}

// ---- claims ----

void GameManager::grantReward(int code, bool doubled) {
    for (const Grant& g : rewardTable()[code - 1].grants) apply(engine().prefs(), g, doubled);
    showAmounts(code, doubled);
    rewardGranted_ = true;
    if (btnClaimed) btnClaimed->setActive(false);
    if (btnHome) btnHome->setActive(true);
}

void GameManager::claimReward() {
    soundManager::cue(&soundManager::btnClick);
    // Only the reward drawn and shown for this game over can be claimed, and only once.
    if (!rewardShown_ || rewardGranted_) return;
    if (getRewards < 1 || getRewards > kCodes) return;
    grantReward(getRewards, false);
}

void GameManager::claimRewardX2() {
    soundManager::cue(&soundManager::btnClick);
    if (!rewardShown_ || rewardGranted_) return;
    // A reward notice left over from an earlier video must not pay for this claim.
    run::clearDoubleRewardEarned();
    run::requestDoubleRewardVideo();
    invoke("rewardWait", kVideoCheckSeconds);
}

void GameManager::rewardWait() {
    if (!run::doubleRewardEarned()) return;
    if (!rewardGranted_ && getRewards >= 1 && getRewards <= kCodes) {
        grantReward(getRewards, true);
        engine().prefs().markDurable();  // the doubled claim lands frames after its press
    }
    run::clearDoubleRewardEarned();
}

}  // namespace puka
