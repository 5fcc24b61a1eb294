// The lucky box: the draw against the thresholds, each prize bundle, the reset and refusals.
#include <array>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "menu/MenuScene.h"

namespace puka::test {
namespace {

// Checks the lucky box from the bare draw up to the buttons of the panel. A draw is compared with
// ten thresholds in order, and the first one below it picks the prize. Opening a box spends it,
// advances the counter of quest 4 and credits the prize at once, while the pictures appear a
// second later and the panel resets three seconds after that. The tests steer the draw by
// overwriting the thresholds after the scene has loaded, since loading gives the controller the
// scene's own values. The last test keeps those values.
const std::array<float, 10> kFalling = {90, 80, 70, 60, 50, 40, 30, 20, 10, 0};

TEST(LuckyDraw, TheFirstThresholdBelowTheDrawPicksThePrize) {
    // The comparison is strict: 90 is not above the first threshold, so it falls through to 80 and
    // gives prize 2. A draw of 0 beats none of them, not even the last threshold of 0, and returns
    // 0, which means no prize.
    const std::pair<float, int> cases[] = {{95, 1}, {90, 2}, {89.9f, 2}, {55, 5}, {5, 10}, {0.01f, 10}, {100.1f, 1}, {0, 0}};
    for (auto [r, prize] : cases) {
        SCOPED_TRACE(r);
        EXPECT_EQ(MenuLucky::luckyPrizeFor(r, kFalling), prize);
    }
    // A threshold above the one before it makes its prize impossible.
    std::array<float, 10> raised = kFalling;
    // A draw above 85 has already beaten 80 and taken prize 1 or 2, so prize 3 can never be
    // reached. A draw of 75 fails against 90, 80 and 85 and lands on 60, which is prize 4; with
    // the falling list it would be prize 3.
    raised[2] = 85;
    EXPECT_EQ(MenuLucky::luckyPrizeFor(75, raised), 4);
}

struct PrizeCase {
    int prize;
    // Indexes into BoxItems of the pictures that must be visible; the test requires the rest of
    // the 18 to be hidden.
    std::vector<int> pictures;
    std::vector<std::pair<std::string, int>> stored;  // key, value after the prize (from an empty store)
};

class LuckyPrize : public ::testing::TestWithParam<PrizeCase> {};

TEST_P(LuckyPrize, IsShownCreditedAndResetThreeSecondsLater) {
    const PrizeCase& c = GetParam();
    MenuScene m;
    m.h.prefs().setInt("Mlucky", 1);
    ASSERT_TRUE(m.open());
    // Thresholds that leave only this prize: every earlier one is out of reach, this one always matches.
    float* t[10] = {&m.menu->luckyBox().rewardChance1, &m.menu->luckyBox().rewardChance2, &m.menu->luckyBox().rewardChance3, &m.menu->luckyBox().rewardChance4,
                    &m.menu->luckyBox().rewardChance5, &m.menu->luckyBox().rewardChance6, &m.menu->luckyBox().rewardChance7, &m.menu->luckyBox().rewardChance8,
                    &m.menu->luckyBox().rewardChance9, &m.menu->luckyBox().rewardChance10};
    // For prize 4 the first three thresholds become 200 and the other seven -1. The later ones
    // match as well, but the search stops at the fourth.
    for (int k = 0; k < 10; ++k) *t[k] = k + 1 < c.prize ? 200.0f : -1.0f;
    m.menu->luckyBox().PluckyboxShow();
    m.h.cues();
    // Drops whatever was logged before the opening, so the reward line can be compared as the
    // whole log.
    m.h.log();
    m.menu->luckyBox().gachaLucky();
    EXPECT_EQ(m.pref("Mlucky"), 0);
    EXPECT_EQ(m.pref("cekquest4"), 1);
    EXPECT_TRUE(m.menu->luckyBox().animBox->getBool("gacha"));
    EXPECT_TRUE(m.menu->luckyBox().gachaPLay->interactable) << "usable during the first second";
    // The prize is credited with the spend; only its showing waits for the opening.
    for (auto& [key, value] : c.stored) EXPECT_EQ(m.pref(key), value) << key;
    EXPECT_EQ(m.h.log(), std::vector<std::string>{"reward " + std::to_string(c.prize)});
    // Stops just short of the one second the opening takes; the next step of 0.1 s crosses it, at
    // 1.05 s in total.
    m.h.seconds(0.95);
    for (auto* item : m.menu->luckyBox().BoxItems) EXPECT_FALSE(m.shown(item));
    m.h.seconds(0.1);
    for (int i = 0; i < 18; ++i) {
        bool expected = std::find(c.pictures.begin(), c.pictures.end(), i) != c.pictures.end();
        EXPECT_EQ(m.shown(m.menu->luckyBox().BoxItems[i]), expected) << "picture " << i;
    }
    // Checked a second time because showing the pictures must not credit the prize again.
    for (auto& [key, value] : c.stored) EXPECT_EQ(m.pref(key), value) << key;
    EXPECT_EQ(m.shown(m.menu->luckyBox().effectRewards), c.prize != 1);
    EXPECT_FALSE(m.menu->luckyBox().gachaPLay->interactable);
    EXPECT_FALSE(m.menu->luckyBox().backGacha->interactable);
    // Now 4.05 s after the opening, just past the reset that comes three seconds after the
    // pictures appeared.
    m.h.seconds(3.0);
    for (auto* item : m.menu->luckyBox().BoxItems) EXPECT_FALSE(m.shown(item));
    EXPECT_TRUE(m.menu->luckyBox().gachaPLay->interactable);
    EXPECT_TRUE(m.menu->luckyBox().backGacha->interactable);
    EXPECT_FALSE(m.shown(m.menu->luckyBox().effectRewards));
    EXPECT_FALSE(m.menu->luckyBox().animBox->getBool("gacha"));
}

// Stored values are totals after the prize, not amounts added: Mgun ends at 4 because a new
// profile already owns one gun. Pictures 7 to 16 belong to shields 1 to 10, so prize 6 shows 7, 8,
// 9 and 10 for Vshield1 to Vshield4. The order of the pictures need not match that of the keys, as
// both are checked independently.
INSTANTIATE_TEST_SUITE_P(
    TenPrizes, LuckyPrize,
    ::testing::Values(
        PrizeCase{1, {0, 1, 2, 3}, {{"Mcoin", 50}, {"Mdiamond", 10}, {"Menergy", 10}, {"Mheart", 8}}},
        PrizeCase{2, {0, 4, 2, 3}, {{"Mcoin", 50}, {"Mmagnet", 4}, {"Menergy", 10}, {"Mheart", 8}}},
        PrizeCase{3, {3, 5, 7, 0}, {{"Mheart", 8}, {"Msupport", 4}, {"Vshield1", 4}, {"Mcoin", 50}}},
        PrizeCase{4, {1, 2, 7, 8}, {{"Mdiamond", 10}, {"Menergy", 10}, {"Vshield1", 4}, {"Vshield2", 3}}},
        PrizeCase{5, {1, 3, 9, 2}, {{"Mdiamond", 10}, {"Mheart", 8}, {"Vshield3", 3}, {"Menergy", 10}}},
        PrizeCase{6, {7, 8, 9, 10}, {{"Vshield1", 4}, {"Vshield2", 3}, {"Vshield3", 3}, {"Vshield4", 3}}},
        PrizeCase{7, {1, 11, 12, 13}, {{"Mdiamond", 10}, {"Vshield5", 3}, {"Vshield6", 3}, {"Vshield7", 3}}},
        PrizeCase{8, {14, 15, 16, 17}, {{"Vshield8", 3}, {"Vshield9", 3}, {"Vshield10", 3}, {"Mticket", 3}}},
        PrizeCase{9, {4, 5, 6, 17}, {{"Mticket", 3}, {"Mmagnet", 4}, {"Mgun", 4}, {"Msupport", 4}}},
        PrizeCase{10, {1, 5, 16, 6}, {{"Mdiamond", 10}, {"Vshield10", 3}, {"Mgun", 4}, {"Msupport", 4}}}));

TEST(LuckyBox, NoBoxShowsWhereBoxesComeFromUntilClosedOrFollowedToTheShop) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    m.menu->luckyBox().gachaLucky();
    EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "errorPopAudio"}));
    EXPECT_TRUE(m.shown(m.menu->luckyBox().PnotLuckybox));
    // A refused opening writes neither the box count nor the quest counter, so both keys are still
    // absent from the store.
    EXPECT_FALSE(m.h.prefs().hasKey("Mlucky"));
    EXPECT_FALSE(m.h.prefs().hasKey("cekquest4"));
    m.h.seconds(1.05);
    EXPECT_TRUE(m.shown(m.menu->luckyBox().PnotLuckybox)) << "it waits to be read";
    ASSERT_TRUE(m.h.press("PnotLuckyHide"));
    EXPECT_FALSE(m.shown(m.menu->luckyBox().PnotLuckybox));
    // Refused once more to bring the notice back, this time to leave it through the shop button,
    // which closes both lucky box panels.
    m.menu->luckyBox().gachaLucky();
    ASSERT_TRUE(m.h.press("luckyBoxToShop"));
    EXPECT_FALSE(m.shown(m.menu->luckyBox().PnotLuckybox));
    EXPECT_FALSE(m.shown(m.menu->luckyBox().PluckyBox));
    EXPECT_TRUE(m.shown(m.menu->shop().Pshop));
}

TEST(LuckyBox, ASecondOpeningWithinTheFirstSecondCreditsBothPrizes) {
    MenuScene m;
    m.h.prefs().setInt("Mlucky", 2);
    ASSERT_TRUE(m.open());
    m.menu->luckyBox().rewardChance1 = -1;  // always prize 1: 50 coins
    m.menu->luckyBox().gachaLucky();
    m.h.seconds(0.5);
    m.menu->luckyBox().gachaLucky();
    m.h.engine().callMethod(*m.menu, "PluckyboxHide", 0);  // closing the panel does not cancel the prizes
    // At 1.6 s in total both openings are past their first second, the later one having started at
    // 0.5 s. Two prizes of 50 coins make 100.
    m.h.seconds(1.1);
    EXPECT_EQ(m.pref("Mcoin"), 100);
    EXPECT_EQ(m.pref("Mlucky"), 0);
    EXPECT_EQ(m.pref("cekquest4"), 2);
}

TEST(LuckyBox, ABlankDrawReturnsThePanelToIdle) {
    MenuScene m;
    m.h.prefs().setInt("Mlucky", 1);
    ASSERT_TRUE(m.open());
    m.menu->luckyBox().rewardChance10 = 500;  // no draw exceeds it: no prize
    m.menu->luckyBox().rewardChance1 = m.menu->luckyBox().rewardChance2 = m.menu->luckyBox().rewardChance3 = m.menu->luckyBox().rewardChance4 =
        m.menu->luckyBox().rewardChance5 = m.menu->luckyBox().rewardChance6 = m.menu->luckyBox().rewardChance7 = m.menu->luckyBox().rewardChance8 =
            m.menu->luckyBox().rewardChance9 = 500;
    m.menu->luckyBox().gachaLucky();
    m.h.seconds(1.1);
    // The box is spent even though the draw won nothing, and no coins are written.
    EXPECT_EQ(m.pref("Mlucky"), 0);
    EXPECT_FALSE(m.h.prefs().hasKey("Mcoin"));
    EXPECT_FALSE(m.menu->luckyBox().animBox->getBool("gacha"));
}

/// The ten thresholds the menu scene gives its controller, read from the file itself.
std::vector<float> sceneThresholds() {
    std::ifstream in(std::string(PUKA_TEST_ASSETS) + "/scenes/Menu.json");
    // Parsing without exceptions gives a discarded value on bad input. The walk then finds
    // nothing, and the size check in the test reports it.
    auto scene = nlohmann::json::parse(in, nullptr, false);
    std::vector<float> found;
    // A std::function held by name lets the lambda call itself; it captures by reference, so it
    // must not outlive this function.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        // A missing threshold is recorded as -1, so a controller always adds ten entries and a gap
        // shows up as a wrong value instead of shifting the later ones.
        if (j.is_object() && j.value("type", "") == "MenuController")
            for (int k = 1; k <= 10; ++k) found.push_back(j.value("rewardChance" + std::to_string(k), -1.0f));
        if (j.is_structured())
            for (const auto& c : j) walk(c);
    };
    walk(scene);
    return found;
}

TEST(LuckyBox, OpensFromThePanelButtonWithTheSceneThresholds) {
    MenuScene m;
    m.h.prefs().setInt("Mlucky", 1);
    ASSERT_TRUE(m.open());
    // The draw is made against the scene's thresholds, not the class's own (which differ).
    std::vector<float> scene = sceneThresholds();
    ASSERT_EQ(scene.size(), 10u) << "the menu scene gives its controller ten thresholds";
    const float held[10] = {m.menu->luckyBox().rewardChance1, m.menu->luckyBox().rewardChance2, m.menu->luckyBox().rewardChance3, m.menu->luckyBox().rewardChance4,
                            m.menu->luckyBox().rewardChance5, m.menu->luckyBox().rewardChance6, m.menu->luckyBox().rewardChance7, m.menu->luckyBox().rewardChance8,
                            m.menu->luckyBox().rewardChance9, m.menu->luckyBox().rewardChance10};
    const std::array<float, 10> defaults = {90, 80, 70, 60, 50, 40, 30, 20, 10, 0};
    EXPECT_NE(std::vector<float>(defaults.begin(), defaults.end()), scene) << "the scene must differ to show anything";
    for (int k = 0; k < 10; ++k) EXPECT_EQ(held[k], scene[k]) << "rewardChance" << k + 1;
    ASSERT_TRUE(m.h.press("PluckyboxShow"));
    ASSERT_TRUE(m.h.press("gachaLucky"));
    m.h.seconds(1.05);
    auto log = m.h.log();
    // The draw is left to chance here, so the checks cover what the ten prizes have in common: one
    // reward line in the log and four pictures.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("reward ", 0), 0u);
    int shown = 0;
    for (auto* item : m.menu->luckyBox().BoxItems) shown += m.shown(item);
    EXPECT_EQ(shown, 4);
    EXPECT_FALSE(m.h.press("PluckyboxHide")) << "the back button is locked while the prize shows";
}

}  // namespace
}  // namespace puka::test
