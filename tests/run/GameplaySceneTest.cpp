// The real "Gameplay" scene: it loads, teaches the tutorial course, and a run without jumps ends by
// obstacles within a minute without the cat ever leaving the world.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "RunFixture.h"
#include "run/PlayerControl.h"

namespace puka::test {
namespace {

class GameplayScene : public ::testing::Test {
protected:
    Harness h;
    void SetUp() override { Profile::load(h.prefs()); }
};

TEST_F(GameplayScene, NormalRunWithoutJumpsEndsByObstaclesWithinAMinute) {
    Profile::TutorialActive = 1;
    ASSERT_TRUE(h.load("Gameplay"));
    h.seconds(2.1);
    ASSERT_TRUE(h.press("startGame"));
    float lowest = 0;
    for (int i = 0; i < 60 * 60 && !h.active("GameManager.panelOver"); ++i) {
        h.step(1);
        lowest = std::min(lowest, h.object("Player")->position().y);
    }
    EXPECT_TRUE(h.active("GameManager.panelOver"));
    EXPECT_LE(Profile::heart, 0);
    EXPECT_GT(lowest, -8.0f);  // pits have floors
}

TEST_F(GameplayScene, TutorialCourseTeachesEachControlAndCompletesOnTheWayHome) {
    ASSERT_TRUE(h.load("Gameplay"));
    h.seconds(2.1);
    EXPECT_TRUE(h.active("GameManager.TutorialAct"));
    EXPECT_FALSE(h.active("GameManager.OriginalEnvi"));
    EXPECT_FALSE(h.active("GameManager.pauseBtnTutor"));
    ASSERT_TRUE(h.press("startGame"));
    const char* controls[] = {"Jump", "btnShield", "btnGuns", "btnSupport", "btnMagnet"};
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        for (int i = 0; i < 20 * 60 && GameManager::tutorialStep != step; ++i) h.step(1);
        ASSERT_EQ(GameManager::tutorialStep, step);
        h.seconds(0.5);
        EXPECT_TRUE(h.object("Step" + std::to_string(step))->activeInHierarchy());
        ASSERT_TRUE(h.press(controls[step - 1]));
    }
    for (int i = 0; i < 20 * 60 && GameManager::tutorialStep != 6; ++i) h.step(1);
    ASSERT_EQ(GameManager::tutorialStep, 6);
    EXPECT_GT(Profile::heart, 0);  // the lessons carry the cat safely through the course
    h.seconds(2.1);
    EXPECT_TRUE(h.active("GameManager.PtutorReward"));
    int coins = Profile::coin;
    ASSERT_TRUE(h.press("HomeOver"));
    EXPECT_EQ(Profile::coin, coins + 10);
    EXPECT_EQ(h.prefs().getInt("Mtutorial", 0), 1);
}

TEST_F(GameplayScene, HudTextsAreReadable) {
    ASSERT_TRUE(h.load("Gameplay"));
    for (auto* t : h.engine().findObjectsOfType<Text>()) {
        SCOPED_TRACE(t->gameObject().name);
        EXPECT_GE(t->fontSize, 24);
        EXPECT_LE(t->fontSize, 40);
    }
}

// A skill's "ACTIVE" label is read at a glance while the skill runs: it is not part of its button
// (a cooling button fades with everything on it) and it stays clear of the button's count pill.
TEST_F(GameplayScene, ActiveLabelsStandClearOfTheirSkillButtons) {
    ASSERT_TRUE(h.load("Gameplay"));
    const std::pair<const char*, const char*> skills[] = {
        {"IndiShield", "BtnShield"}, {"IndiGun", "BtnGun"}, {"IndiMagnet", "BtnMagnet"}, {"IndiSupport", "BtnSupport"}};
    for (auto [label, button] : skills) {
        SCOPED_TRACE(label);
        GameObject* l = h.object(label);
        GameObject* b = h.object(button);
        ASSERT_TRUE(l && b);
        for (const GameObject* q = l->parent(); q; q = q->parent()) EXPECT_FALSE(q->getComponent<Button>()) << q->name;
        Rect a = l->getComponent<RectTransform>()->screenRect();
        Rect pill = b->find("Count")->getComponent<RectTransform>()->screenRect();
        float w = std::min(a.x + a.w, pill.x + pill.w) - std::max(a.x, pill.x);
        float ht = std::min(a.y + a.h, pill.y + pill.h) - std::max(a.y, pill.y);
        EXPECT_FALSE(w > 1 && ht > 1) << "the label covers the count pill";
    }
}

// A lesson's hand points at its skill's button without hiding the name under it, all the way
// through its bob.
TEST_F(GameplayScene, TutorialHandsLeaveTheirButtonsNameInSight) {
    ASSERT_TRUE(h.load("Gameplay"));
    const std::pair<const char*, const char*> lessons[] = {
        {"Hand2", "BtnShield"}, {"Hand3", "BtnGun"}, {"Hand4", "BtnSupport"}, {"Hand5", "BtnMagnet"}};
    auto overlaps = [](const Rect& a, const Rect& b) {
        float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
        float ht = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
        return w > 1 && ht > 1;
    };
    for (auto [hand, button] : lessons) {
        SCOPED_TRACE(hand);
        GameObject* hd = h.object(hand);
        GameObject* b = h.object(button);
        ASSERT_TRUE(hd && b);
        Rect r = hd->getComponent<RectTransform>()->screenRect();
        EXPECT_TRUE(overlaps(r, b->getComponent<RectTransform>()->screenRect())) << "the hand is at its button";
        Rect name = b->find("Name")->getComponent<RectTransform>()->screenRect();
        // It bobs up from its place.
        for (float bob : {0.f, 18.f}) EXPECT_FALSE(overlaps({r.x, r.y - bob, r.w, r.h}, name)) << "bobbed " << bob;
    }
}

TEST_F(GameplayScene, EveryPromptHasAnEnglishAndAnIndonesianPhrase) {
    ASSERT_TRUE(h.load("Gameplay"));
    for (const char* lang : {"en", "id"}) {
        std::ifstream in(std::string(PUKA_TEST_ASSETS) + "/lang/" + lang + ".json");
        auto phrases = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(phrases.is_object()) << lang;
        for (auto* t : h.engine().findObjectsOfType<Text>())
            if (!t->phrase.empty()) {
                EXPECT_TRUE(phrases.contains(t->phrase)) << lang << ": " << t->phrase;
            }
    }
}

}  // namespace
}  // namespace puka::test
