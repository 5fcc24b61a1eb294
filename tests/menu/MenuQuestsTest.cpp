// Quests: completion in the frame after a counter reaches its target, quest 6 from held
// hearts, one claim per quest with its achievement, and the one-time claim-all bonus.
#include "menu/MenuScene.h"
#include "services/GPGSIds.h"

namespace puka::test {
namespace {

// The shipped settings name no identifiers: the ones issued for the product are reported.
const char* const* const kAchievementIds = GPGSIds::achievements;

// Follows quests from their counters to the claimed reward. A counter stored under cekquest plus
// the number is compared with its target each frame; on reaching it, the quest value goes from 0
// to 1 and its button unlocks. Claiming pays the reward, moves the value to 2 and reports an
// achievement to the recording games service. Claim 11 is a separate bonus that needs the ten
// quests claimed first. Calls number quests from 1, while the arrays start at 0. Prefs are set
// before the scene opens, because the profile is read from them on loading.
TEST(Quests, ACounterReachingItsTargetCompletesTheQuestInTheNextFrame) {
    MenuScene m;
    m.h.prefs().setInt("cekquest1", 9900);
    m.h.prefs().setInt("Mcoin", 100);
    ASSERT_TRUE(m.open());
    EXPECT_FALSE(m.menu->quests().questButton[0]->interactable);
    // Buying energy spends the 100 coins and adds them to the counter of quest 1, taking it from
    // 9900 to exactly 10000.
    m.menu->shop().buyEnergy(1);
    EXPECT_EQ(m.pref("cekquest1"), 10000);
    // The purchase moves just the counter; completion is noticed by the next frame, which is why a
    // step follows.
    EXPECT_EQ(Profile::questValue[0], 0);
    m.h.step();
    EXPECT_EQ(Profile::questValue[0], 1);
    EXPECT_EQ(m.pref("cekquestdone1"), 1);
    EXPECT_EQ(m.pref("quest1"), 1);
    EXPECT_TRUE(m.menu->quests().questButton[0]->interactable);
    EXPECT_EQ(m.menu->quests().TquestProgress[0]->text, "10000 / 10000");
}

TEST(Quests, TargetsOfEachQuest) {
    const int targets[10] = {10000, 10000, 10, 10, 50, 30, 1, 1, 1, 1};
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        // Each quest is tried one short of its target and then right on it: quest 3 stays open at
        // 9 and completes at 10.
        for (int below : {1, 0}) {
            // A new scene for each run keeps the progress of one quest from leaking into the next.
            MenuScene m;
            m.h.prefs().setInt("cekquest" + std::to_string(n), targets[n - 1] - below);
            ASSERT_TRUE(m.open());
            EXPECT_EQ(Profile::questValue[n - 1], below ? 0 : 1);
            EXPECT_EQ(m.menu->quests().questButton[n - 1]->interactable, below == 0);
        }
    }
}

TEST(Quests, ThirtyHeartsCompleteQuestSixInTheSameFrame) {
    MenuScene m;
    m.h.prefs().setInt("Mheart", 30);
    // Loaded directly because open() runs for 2.1 s, which would hide what happens in the very
    // first frame.
    ASSERT_TRUE(m.h.loadJson(menuSceneJson(), "Menu"));
    m.h.step();
    EXPECT_EQ(Profile::tempHeart, 30);
    EXPECT_EQ(m.pref("temphearts"), 30);
    EXPECT_EQ(Profile::cekQuest[5], 30);
    EXPECT_EQ(Profile::questValue[5], 1);
    // One more frame saves the counter and the completion. It also shows that the 30 hearts still
    // held are not added a second time.
    m.h.step();
    EXPECT_EQ(m.pref("cekquest6"), 30) << "the counter stops at its target while the hearts are held";
    EXPECT_EQ(m.pref("cekquestdone6"), 1);
}

TEST(Quests, AClaimPaysOnceAndStaysClaimedAcrossMenuVisits) {
    MenuScene m;
    m.h.prefs().setInt("cekquest9", 1);
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("PquestShow"));
    ASSERT_TRUE(m.h.press("questClaim", 9));
    EXPECT_EQ(m.pref("Mdiamond"), 100);
    EXPECT_EQ(m.pref("quest9"), 2);
    EXPECT_EQ(Profile::questValue[8], 2);
    ASSERT_EQ(m.games.progress.size(), 1u);
    EXPECT_EQ(m.games.progress[0].first, kAchievementIds[8]);
    EXPECT_TRUE(m.h.engine().log().contains("Quest 2"));
    // The button follows the quest value on the next frame, not during the claim itself.
    m.h.step();
    EXPECT_FALSE(m.menu->quests().questButton[8]->interactable);
    m.menu->quests().questClaim(9);  // even without the button's guard
    EXPECT_EQ(m.pref("Mdiamond"), 100);
    // Back from a run: the menu loads again and the quest is still claimed. Its achievement is
    // reported again, so a claim stopped before its report still gets it; it pays nothing more.
    ASSERT_TRUE(m.open());
    EXPECT_EQ(Profile::questValue[8], 2);
    EXPECT_FALSE(m.menu->quests().questButton[8]->interactable);
    EXPECT_EQ(m.pref("Mdiamond"), 100);
    ASSERT_EQ(m.games.progress.size(), 2u);
    EXPECT_EQ(m.games.progress[1].first, kAchievementIds[8]);
}

TEST(Quests, TheMenuReportsTheAchievementsOfQuestsAlreadyClaimedWhenItLoads) {
    // A game stopped between a claim's save and its report left quest 3 claimed, unreported.
    MenuScene m;
    // One quest in each state: claimed, completed and untouched. Of the three, quest 3 alone may
    // be reported.
    m.h.prefs().setInt("quest3", 2);
    m.h.prefs().setInt("quest5", 1);  // completed, not yet claimed: nothing to report
    m.h.prefs().setInt("quest7", 0);
    ASSERT_TRUE(m.open());
    ASSERT_EQ(m.games.progress.size(), 1u);
    EXPECT_EQ(m.games.progress[0].first, kAchievementIds[2]);
    EXPECT_DOUBLE_EQ(m.games.progress[0].second, 100.0);
    EXPECT_FALSE(m.h.prefs().hasKey("Mcoin")) << "reporting again pays nothing";
}

TEST(Quests, EachClaimGrantsItsRewardAndAchievement) {
    struct Reward {
        const char* key;
        int value;
    };
    const Reward rewards[10] = {{"Mcoin", 200},   {"skinpv2", 5}, {"Mcoin", 300},    {"Mcoin", 300},    {"skinpv4", 9},
                                {"skinpv3", 5},   {"Mcoin", 100}, {"Mcoin", 100},    {"Mdiamond", 100}, {"Mdiamond", 100}};
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        MenuScene m;
        // Stores the quests as already completed, so the claim can be tested without driving the
        // counters to their targets.
        m.h.prefs().setInt("quest" + std::to_string(n), 1);
        m.h.prefs().setInt("cekquestdone" + std::to_string(n), 1);
        ASSERT_TRUE(m.open());
        m.menu->quests().questClaim(n);
        EXPECT_EQ(m.pref(rewards[n - 1].key), rewards[n - 1].value);
        ASSERT_EQ(m.games.progress.size(), 1u);
        EXPECT_EQ(m.games.progress[0].first, kAchievementIds[n - 1]);
        EXPECT_EQ(m.h.engine().log().contains("Quest 1"), n == 1);
    }
}

TEST(Quests, TheBonusComesOnceAllTenAreClaimedAndIsGrantedOnce) {
    MenuScene m;
    for (int n = 1; n <= 10; ++n) {
        m.h.prefs().setInt("quest" + std::to_string(n), 1);
        m.h.prefs().setInt("cekquestdone" + std::to_string(n), 1);
    }
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("PquestShow"));
    for (int n = 1; n <= 9; ++n) ASSERT_TRUE(m.h.press("questClaim", n)) << n;
    m.h.step();
    // The bonus button has index 10 and claim number 11. With quest 10 still unclaimed it stays
    // locked, and calling the claim directly writes nothing either.
    EXPECT_FALSE(m.menu->quests().questButton[10]->interactable);
    m.menu->quests().questClaim(11);
    EXPECT_FALSE(m.h.prefs().hasKey("questbonus"));
    ASSERT_TRUE(m.h.press("questClaim", 10));
    m.h.step();
    EXPECT_TRUE(m.menu->quests().questButton[10]->interactable);
    // The ten claims have already paid 1000 coins and 200 diamonds, so the bonus is measured from
    // the balance held now.
    int coins = Profile::coin, diamonds = Profile::diamond;
    ASSERT_TRUE(m.h.press("questClaim", 11));
    EXPECT_EQ(m.pref("Mcoin"), coins + 1000);
    EXPECT_EQ(m.pref("Mdiamond"), diamonds + 1000);
    EXPECT_EQ(m.pref("Menergy"), 15);
    EXPECT_EQ(m.pref("Mheart"), 15);
    EXPECT_EQ(m.pref("Vshield1"), 6);
    EXPECT_EQ(m.pref("skinpv10"), 10);
    EXPECT_EQ(m.pref("questbonus"), 1);
    EXPECT_TRUE(m.h.engine().log().contains("claim all"));
    EXPECT_EQ(m.games.progress.size(), 10u) << "the bonus unlocks no achievement";
    m.h.step();
    EXPECT_FALSE(m.menu->quests().questButton[10]->interactable);
    // Called directly to bypass the locked button: the stored questbonus flag must stop a second
    // payment on its own.
    m.menu->quests().questClaim(11);
    EXPECT_EQ(m.pref("Mcoin"), coins + 1000);
    // Reloading the menu shows that the flag survives in the store and keeps the bonus locked.
    ASSERT_TRUE(m.open());
    EXPECT_FALSE(m.menu->quests().questButton[10]->interactable);
}

TEST(Quests, ArgumentsOutsideTheQuestsDoNothing) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    // A snapshot of the whole store catches a write to any key, not just the quest ones.
    auto before = m.h.prefs().all();
    // 11 is missing from the list because it is the bonus claim; 12 is the first number past the
    // valid range.
    for (int bad : {0, 12, -1}) m.menu->quests().questClaim(bad);
    EXPECT_TRUE(m.h.cues().empty());
    EXPECT_EQ(m.h.prefs().all(), before);
}

}  // namespace
}  // namespace puka::test
