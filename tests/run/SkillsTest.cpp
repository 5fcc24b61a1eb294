// Skills: item use and keys, cooldowns with their fills, active phases, gun cadence, air support.
#include <gtest/gtest.h>

#include "RunFixture.h"

namespace puka::test {
namespace {

// Adds two lookups to the run fixture. The tests press buttons by name, advance frames or seconds,
// then compare the Profile statics, the saved prefs and the scene.
class SkillsTest : public RunTest {
protected:
    // Looks only at root objects and needs the exact name, so an object nested under another is
    // not counted.
    int count(const std::string& name) {
        int n = 0;
        for (auto* o : h.engine().roots()) n += o->name == name;
        return n;
    }
    // Takes the GameManager field name, such as "shieldBtn", not the name given to press,
    // "btnShield".
    bool interactable(const std::string& button) { return h.interactable("GameManager." + button); }
};

TEST_F(SkillsTest, ShieldUsesAnItemOfTheEquippedLevelAndShowsItsPicture) {
    // Level 3 uses slot 2 of shieldIvalue and turns on ShieldClone2, both counted from zero, while
    // the pref key keeps the level itself: Vshield3.
    Profile::shieldValue = 3;
    Profile::shieldIvalue[2] = 2;
    startRun();
    ASSERT_TRUE(h.press("btnShield"));
    EXPECT_EQ(Profile::shieldIvalue[2], 1);
    EXPECT_EQ(h.prefs().getInt("Vshield3", -1), 1);
    EXPECT_FALSE(h.prefs().hasKey("Vshield1"));
    EXPECT_EQ(h.prefs().getInt("cekquest7", -1), 1);
    EXPECT_EQ(Profile::shieldDamage, 1);
    EXPECT_EQ(gm().maxShield, 50.0f);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(h.object("ShieldClone" + std::to_string(i))->activeSelf(), i == 2) << i;
    EXPECT_EQ(h.cues(), std::vector<std::string>{"btnSkill"});
    // The label is read after a frame has passed, whereas the item count and the prefs must
    // already be right when the press returns.
    h.step(1);
    EXPECT_EQ(h.text("GameManager.valueSkillS"), "1");
}

TEST_F(SkillsTest, EachSkillWritesItsCountThenItsQuestCounterInItsOrder) {
    struct Case {
        const char* op;
        std::vector<std::string> keys;
    };
    // The keys are compared in order, and the magnet is the odd one out: its quest counter is
    // written before its item count.
    const Case cases[] = {{"btnShield", {"Vshield1", "cekquest7"}},
                          {"btnGuns", {"Mgun", "cekquest9"}},
                          {"btnMagnet", {"cekquest8", "Mmagnet"}},
                          {"btnSupport", {"Msupport", "cekquest10"}}};
    startRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // The ASSERT leaves only the lambda when it fails, so the key comparison still runs for
        // that skill.
        EXPECT_EQ(keysWrittenBy([&] { ASSERT_TRUE(h.press(c.op)); }), c.keys);
    }
}

TEST_F(SkillsTest, ShieldRefusesWithoutItemsOrWithALevelOutOfRange) {
    struct Case {
        int level, items;
    };
    // The first case has a valid level and no items. The other two sit one step outside levels 1
    // to 10 with five items in slot 0, so only the level can cause the refusal.
    for (Case c : {Case{1, 0}, Case{0, 5}, Case{11, 5}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " items " << c.items);
        Profile::shieldValue = c.level;
        Profile::shieldIvalue[0] = c.items;
        startRun();
        ASSERT_TRUE(h.press("btnShield"));
        EXPECT_EQ(h.log(), std::vector<std::string>{"not enough shield"});
        EXPECT_TRUE(h.cues().empty());
        EXPECT_FALSE(gm().shieldCool);
        EXPECT_EQ(Profile::shieldDamage, 0);
        h.step(1);
        // Slot 0 still holds five items in these cases, so a label reading "0" shows that it was
        // not taken from that slot.
        if (c.level != 1) {
            EXPECT_EQ(h.text("GameManager.valueSkillS"), "0");
        }
    }
}

TEST_F(SkillsTest, ActivePhaseLastsTenSecondsThenTheShieldStopsAbsorbing) {
    startRun();
    ASSERT_TRUE(h.press("btnShield"));
    h.seconds(5.0);
    EXPECT_TRUE(h.active("GameManager.indiS"));
    EXPECT_NEAR(h.fill("GameManager.IshieldCD"), 0.5f, 0.02f);
    EXPECT_EQ(Profile::shieldDamage, 1);
    // Brings the total to 10.1 s, just past the end of the phase. The indicator's fill then
    // returns to 1 instead of staying at zero.
    h.seconds(5.1);
    EXPECT_EQ(Profile::shieldDamage, 0);
    EXPECT_FALSE(h.active("GameManager.indiS"));
    EXPECT_EQ(h.fill("GameManager.IshieldCD"), 1.0f);
    EXPECT_FALSE(h.object("ShieldClone0")->activeSelf());
}

TEST_F(SkillsTest, FirstShieldCooldownOfASceneRunsFromThirtySecondsLaterOnesFromTheLevel) {
    Profile::shieldValue = 1;
    // Two items, because the button is pressed again after the first cooldown.
    Profile::shieldIvalue[0] = 2;
    startRun();
    ASSERT_TRUE(h.press("btnShield"));
    h.step(1);
    EXPECT_NEAR(h.fill("GameManager.shieldCD"), 0.5f, 0.01f);  // 30 s of a 60 s cooldown
    EXPECT_FALSE(interactable("shieldBtn"));
    h.seconds(29.9);
    EXPECT_FALSE(interactable("shieldBtn"));
    h.seconds(0.2);
    EXPECT_TRUE(interactable("shieldBtn"));
    EXPECT_EQ(h.fill("GameManager.shieldCD"), 0.0f);
    ASSERT_TRUE(h.press("btnShield"));
    // The two waits bracket the full 60 s: still cooling at 59.8 s, ready by 60.1 s.
    h.seconds(59.8);
    EXPECT_FALSE(interactable("shieldBtn"));
    h.seconds(0.3);
    EXPECT_TRUE(interactable("shieldBtn"));
}

// The fill is the time left over the level's own 15 s, capped at 1. After 14.9 s, 15.1 s of the
// first 30 s remain, so it is still full; after 22.4 s, 7.6 s remain, giving about 0.51.
TEST_F(SkillsTest, LevelTenFirstCooldownFillStaysFullForFifteenSeconds) {
    Profile::shieldValue = 10;
    Profile::shieldIvalue[9] = 1;
    startRun();
    ASSERT_TRUE(h.press("btnShield"));
    h.seconds(14.9);
    EXPECT_EQ(h.fill("GameManager.shieldCD"), 1.0f);
    h.seconds(7.5);
    EXPECT_NEAR(h.fill("GameManager.shieldCD"), 0.5f, 0.01f);
}

TEST_F(SkillsTest, GunFiresEverySeventhFrameForTenSeconds) {
    startRun();
    ASSERT_TRUE(h.press("btnGuns"));
    EXPECT_EQ(Profile::gunIvalue, 0);
    EXPECT_EQ(h.prefs().getInt("Mgun", -1), 0);
    EXPECT_EQ(h.prefs().getInt("cekquest9", -1), 1);
    // Reading the cues also empties them. This drops what the press itself played, and each read
    // in the loop then holds a single frame's cues.
    h.cues();
    std::vector<int> shotFrames;
    for (int f = 1; f <= 30; ++f) {
        h.step(1);
        for (auto& c : h.cues())
            if (c == "shootAudio") shotFrames.push_back(f);
    }
    EXPECT_EQ(shotFrames, (std::vector<int>{7, 14, 21, 28}));
    EXPECT_TRUE(h.active("GameManager.effectShoot"));
    EXPECT_GE(count("GunMissile"), 1);
    EXPECT_LE(count("GunMissile"), 5);  // each lives 0.5 s
    h.seconds(10.0);
    EXPECT_FALSE(h.active("GameManager.effectShoot"));
    EXPECT_FALSE(h.active("GameManager.indiG"));
    // Outlasts the 0.5 s life of the last missile fired before the phase ended.
    h.seconds(0.6);
    EXPECT_EQ(count("GunMissile"), 0);
}

TEST_F(SkillsTest, EmptySkillsIgnoreThePressSilently) {
    Profile::gunIvalue = 0;
    Profile::magnetIvalue = 0;
    Profile::supportIvalue = 0;
    startRun();
    for (const char* op : {"btnGuns", "btnMagnet", "btnSupport"}) {
        SCOPED_TRACE(op);
        // The press itself succeeds, and the refusal shows only in what stays unchanged. Unlike
        // the shield, these three skills log nothing.
        ASSERT_TRUE(h.press(op));
        EXPECT_TRUE(h.cues().empty());
        EXPECT_TRUE(h.log().empty());
    }
    EXPECT_FALSE(gm().gunsCool || gm().magnetCool || gm().supportCool || GameManager::startMagnet);
}

TEST_F(SkillsTest, MagnetActsForTenSecondsAndCounts) {
    startRun();
    ASSERT_TRUE(h.press("btnMagnet"));
    EXPECT_TRUE(GameManager::startMagnet);
    EXPECT_EQ(h.prefs().getInt("Mmagnet", -1), 0);
    EXPECT_EQ(h.prefs().getInt("cekquest8", -1), 1);
    h.seconds(9.9);
    EXPECT_TRUE(h.active("GameManager.effectMagnet"));
    h.seconds(0.2);
    EXPECT_FALSE(GameManager::startMagnet);
    EXPECT_FALSE(h.active("GameManager.indiM"));
}

// Fired upwards from above the ground here, so they meet no ground and live out their time.
TEST_F(SkillsTest, AirSupportLaunchesSixMissilesThatLiveTwoSeconds) {
    startRun();
    ASSERT_TRUE(h.press("btnSupport"));
    EXPECT_EQ(h.prefs().getInt("Msupport", -1), 0);
    EXPECT_EQ(h.prefs().getInt("cekquest10", -1), 1);
    EXPECT_EQ(count("SupportMissile"), 6);
    h.seconds(1.9);
    EXPECT_EQ(count("SupportMissile"), 6);
    h.seconds(0.2);
    EXPECT_EQ(count("SupportMissile"), 0);
    // The missiles are gone by now, but the button is still cooling down.
    EXPECT_FALSE(interactable("supportBtn"));
}

TEST_F(SkillsTest, SkillsKeepActingAfterTheGameOver) {
    startRun();
    ASSERT_TRUE(h.press("btnMagnet"));
    // Running out of hearts ends the run at once, well inside the magnet's ten seconds, so the
    // magnet should still be on five seconds later.
    Profile::heart = 0;
    h.seconds(5.0);
    EXPECT_TRUE(h.active("GameManager.panelOver"));
    EXPECT_TRUE(GameManager::startMagnet);
    EXPECT_LT(gm().timeMagnet, 26.0f);
}

TEST_F(SkillsTest, ANewSceneStartsWithoutAShieldOrMagnetLeftFromTheLastRun) {
    startRun();
    ASSERT_TRUE(h.press("btnShield"));
    ASSERT_TRUE(h.press("btnMagnet"));
    // Loads a new scene while both skills are still active. Their flags are statics that outlive a
    // scene, so they must be cleared when the new one starts.
    load({triggerAt("Rock", "Obs", -2.0f)});
    h.step(1);
    EXPECT_EQ(Profile::shieldDamage, 0);
    EXPECT_FALSE(GameManager::startMagnet);
    EXPECT_FALSE(h.active("GameManager.effectMagnet"));
    h.seconds(2.1);
    ASSERT_TRUE(h.press("startGame"));
    // Set just before the cat meets the rock: the hit takes 3 hearts to 2, while a leftover shield
    // would leave 3.
    Profile::heart = 3;
    h.seconds(1.0);
    EXPECT_EQ(Profile::heart, 2);  // the old shield does not protect the new run
}

TEST_F(SkillsTest, ASkillButtonWithoutItemsLooksEmptyButStaysUsable) {
    struct Case {
        int guns;
        bool empty;
    };
    startRun();
    Button* gun = h.object("BtnGuns")->getComponent<Button>();
    // Goes from empty to stocked and back, so the tint must change both ways, and a negative count
    // must look empty too.
    for (Case c : {Case{0, true}, Case{2, false}, Case{0, true}, Case{-1, true}}) {
        SCOPED_TRACE(c.guns);
        Profile::gunIvalue = c.guns;
        // The tint follows the item count only once a frame has run.
        h.step();
        Color tint = h.object("BtnGuns")->getComponent<Image>()->color;
        EXPECT_EQ(tint.r < 255, c.empty) << "greyed exactly while empty";
        EXPECT_TRUE(gun->interactable) << "a lesson's press must still reach it";
    }
}

}  // namespace
}  // namespace puka::test
