// The menu's frame: start-up, profile load, per-frame refresh, starting a run and the
// reachability of every panel at 1280x720.
#include <algorithm>

#include "menu/MenuScene.h"
#include "services/soundManager.h"

namespace puka::test {
namespace {

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Unlike the tests that call m.open(), this one loads the scene JSON itself, so it can look at the
// very first frame while the loading panel is still up.
TEST(MenuStart, LoadingPanelCoversTheFirstTwoSecondsThenTheProfileShows) {
    MenuScene m;
    ASSERT_TRUE(m.h.loadJson(menuSceneJson(), "Menu"));
    m.h.step();
    auto cues = m.h.cues();
    // Must be an ASSERT: cues[0] and cues[1] are read next, and a shorter list would be indexed
    // past its end.
    ASSERT_GE(cues.size(), 2u);
    EXPECT_EQ(cues[0], "MusicMenu");
    EXPECT_EQ(cues[1], "AudioLoading");
    EXPECT_EQ(m.h.engine().time().targetFrameRate, 60);
    EXPECT_TRUE(m.h.active("MenuController.Ploading"));
    EXPECT_FALSE(m.h.active("MenuController.Ploader"));
    // press() reports false when the button cannot be used, so a covered button shows up here as a
    // failed press and not as a started run.
    EXPECT_FALSE(m.h.press("playEndless")) << "the loading panel must block the menu";
    m.h.seconds(2.0);
    EXPECT_FALSE(m.h.active("MenuController.Ploading"));
    // Only asks whether the button can now be reached. Pressing it would start a run and spend
    // from the profile.
    EXPECT_NE(reachableButton(m.h.engine(), "playEndless", nullptr), nullptr);
}

// Nothing is put into the prefs first, so every value below is the default a new player gets. Only
// the first shield level starts with an item.
TEST(MenuStart, EmptyStoreShowsTheStartingProfile) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    EXPECT_EQ(m.h.text("MenuController.Tcoins"), "0");
    EXPECT_EQ(m.h.text("MenuController.Tdiamonds"), "0");
    EXPECT_EQ(m.h.text("MenuController.Theart"), "5");
    EXPECT_EQ(m.h.text("MenuController.Tenergy"), "5");
    EXPECT_EQ(m.h.text("MenuController.TshieldItems[0]"), "1");
    EXPECT_EQ(m.h.text("MenuController.TshieldItems[1]"), "0");
    EXPECT_EQ(m.h.text("MenuController.TvalueMagnet"), "1");
    EXPECT_EQ(m.h.text("MenuController.TvalueGun"), "1");
    EXPECT_EQ(m.h.text("MenuController.TvalueSupport"), "1");
    // The shop and quest panels carry their own copies of the balances. They must be filled on
    // load like the main counters, even while their panels are closed.
    EXPECT_EQ(m.h.text("MenuController.TshopHeart"), "5");
    EXPECT_EQ(m.h.text("MenuController.TquestEnergy"), "5");
    EXPECT_EQ(Profile::shieldValue, 1);
    EXPECT_EQ(Profile::skinValue, 0);
}

// The clamp applies to the loaded value only: a stored -2 becomes 0 in Profile::heart and on the
// label, while the pref keeps -2 until something really saves hearts.
TEST(MenuStart, NegativeHeartsShowAsZeroWithoutSavingAndBlockPlay) {
    MenuScene m;
    m.h.prefs().setInt("Mheart", -2);
    ASSERT_TRUE(m.open());
    EXPECT_EQ(m.h.text("MenuController.Theart"), "0");
    EXPECT_EQ(Profile::heart, 0);
    EXPECT_EQ(m.pref("Mheart"), -2);
    // Calls the handler directly instead of pressing the button, so the refusal has to come from
    // playEndless() itself. Energy stays at its default of 5 although there is enough of it,
    // because hearts are at 0.
    m.menu->play().playEndless();
    EXPECT_EQ(Profile::energy, 5);
}

// Balances stored before the menu opens. A run needs both, so a zero in either one is enough to
// refuse it.
struct Refusal {
    int energy, heart;
};

class PlayRefusal : public ::testing::TestWithParam<Refusal> {};

// Runs once for each Refusal. The refusal must be complete: click and error sound, log line and
// notice appear, but no balance, quest counter or run counter moves.
TEST_P(PlayRefusal, ShowsTheNoticeForOneSecondAndChangesNothing) {
    MenuScene m;
    m.h.prefs().setInt("Menergy", GetParam().energy);
    m.h.prefs().setInt("Mheart", GetParam().heart);
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("playEndless"));
    auto cues = m.h.cues();
    EXPECT_EQ(cues, (std::vector<std::string>{"btnClick", "errorPopAudio"}));
    EXPECT_TRUE(contains(m.h.log(), "not enough energy"));
    EXPECT_TRUE(m.h.active("MenuController.PnotEnoughEnergy"));
    EXPECT_EQ(Profile::energy, GetParam().energy);
    // The array counts from 0 and the pref keys from 1, so cekQuest[4] is stored as "cekquest5".
    // The hasKey check below is stricter than comparing with 0: a refused press must not even
    // write the key.
    EXPECT_EQ(Profile::cekQuest[4], 0);
    EXPECT_EQ(Profile::clickEndless, 0);
    EXPECT_FALSE(m.h.prefs().hasKey("cekquest5"));
    // The two waits bracket the one-second limit: the notice is still up at 0.95 s and gone at
    // 1.05 s. Changing the notice's duration means changing both.
    m.h.seconds(0.95);
    EXPECT_TRUE(m.h.active("MenuController.PnotEnoughEnergy"));
    m.h.seconds(0.1);
    EXPECT_FALSE(m.h.active("MenuController.PnotEnoughEnergy"));
    EXPECT_FALSE(m.h.active("MenuController.Ploading"));
}

INSTANTIATE_TEST_SUITE_P(NoEnergyOrNoHeart, PlayRefusal, ::testing::Values(Refusal{0, 5}, Refusal{3, 0}, Refusal{0, 0}));

// Starts with exactly one energy and one heart, the smallest balances that allow a run, so this is
// the edge just above the PlayRefusal cases.
TEST(MenuPlay, StartsARunAndSavesTheCostAtOnce) {
    MenuScene m;
    m.h.prefs().setInt("Menergy", 1);
    m.h.prefs().setInt("Mheart", 1);
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("playEndless"));
    EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "AudioLoading"}));
    // The prefs are read before any further frame runs, so the cost has to be saved inside the
    // press itself. The label is different: it follows on the next refresh, hence the step()
    // before it is checked.
    EXPECT_EQ(m.pref("Menergy"), 0);
    EXPECT_EQ(m.pref("cekquest5"), 1);
    EXPECT_EQ(m.pref("clickend"), 1);
    EXPECT_TRUE(m.h.active("MenuController.Ploading"));
    m.h.step();
    EXPECT_EQ(m.h.text("MenuController.Tenergy"), "0");
    // A second call before the scene changes must not charge the same run twice.
    m.menu->play().playEndless();
    EXPECT_EQ(m.pref("Menergy"), 0);
    // Times add up from the press: about 1.9 s here with the loader still hidden, 2.05 s with it
    // showing, 4.85 s still in the menu and 5.05 s after the scene load was asked for.
    m.h.seconds(1.9);
    EXPECT_FALSE(m.h.active("MenuController.Ploader"));
    m.h.seconds(0.15);
    EXPECT_TRUE(m.h.active("MenuController.Ploader"));
    m.h.seconds(2.8);
    EXPECT_EQ(m.h.engine().sceneName(), "Menu");
    m.h.seconds(0.2);
    // The run scene is loaded by name at 5 s (it replaces the menu once its file exists).
    auto log = m.h.engine().log().lines();
    // Accepts either outcome of the load: the scene has changed, or a log line mentions Gameplay.
    // The test therefore checks that the load was attempted, not that the run scene works.
    bool tried = m.h.engine().sceneName() == "Gameplay" ||
                 std::any_of(log.begin(), log.end(), [](auto& l) { return l.find("Gameplay") != std::string::npos; });
    EXPECT_TRUE(tried);
}

TEST(MenuPlay, SecondModeOnlySaysComingSoon) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("playPuzzle"));
    EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "notifPopAudio"}));
    EXPECT_TRUE(m.h.active("MenuController.PComingSoon"));
    ASSERT_TRUE(m.h.press("PcomingsoonHide"));
    EXPECT_FALSE(m.h.active("MenuController.PComingSoon"));
    EXPECT_EQ(Profile::energy, 5);
}

// A stored SOUND of 1 means muted, and audioSwitch[1] is the muted icon.
TEST(MenuRefresh, MutedSoundShowsTheMutedIconEveryFrame) {
    MenuScene m;
    m.h.prefs().setInt("SOUND", 1);
    ASSERT_TRUE(m.open());
    auto* icon = m.menu->settings().audioBTN;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sprite, m.menu->settings().audioSwitch[1]);
    // Puts the wrong sprite in by hand. One step must restore it, which proves the icon is set
    // again by the refresh and not just once when the menu opens.
    icon->sprite = m.menu->settings().audioSwitch[0];
    m.h.step();
    EXPECT_EQ(icon->sprite, m.menu->settings().audioSwitch[1]);
}

// Every panel opens from a button on the screen that leads to it, and closes again.
TEST(MenuScenePanels, EveryPanelIsReachableAndCloses) {
    // The handler that opens a panel, the MenuController field holding that panel, and the handler
    // that closes it.
    struct Route {
        const char* open;
        const char* field;
        const char* close;
    };
    const Route routes[] = {
        {"PinventoryShow", "Pinventory", "PinventoryHide"}, {"PskinShow", "Pskins", "PskinHide"},
        {"PshopShow", "Pshop", "PshopHide"},               {"PluckyboxShow", "PluckyBox", "PluckyboxHide"},
        {"PluckyspinShow", "Pluckyspin", "PluckyspinHide"}, {"PquestShow", "Pquest", "PquestHide"},
        {"PsettingShow", "Psettings", "PsettingHide"},     {"PexitGameShow", "PexitGames", "PexitGameHide"},
    };
    MenuScene m;
    ASSERT_TRUE(m.open());
    for (const Route& r : routes) {
        SCOPED_TRACE(r.open);
        std::string field = std::string("MenuController.") + r.field;
        EXPECT_FALSE(m.h.active(field));
        // Throws away cues left from the previous route's closing press, so the comparison below
        // sees only the click of this opening.
        m.h.cues();
        ASSERT_TRUE(m.h.press(r.open));
        EXPECT_TRUE(m.h.active(field));
        EXPECT_EQ(m.h.cues(), std::vector<std::string>{"btnClick"});
        ASSERT_TRUE(m.h.press(r.close));
        EXPECT_FALSE(m.h.active(field));
    }
    // The small panels behind the settings panel.
    ASSERT_TRUE(m.h.press("PsettingShow"));
    // These buttons sit on the settings panel, so it stays open through the whole loop. Closing it
    // between routes would make the next press fail.
    const Route inner[] = {{"PLanguageShow", "Planguage", "PLanguageHide"},
                           {"PcreditShow", "Pcredits", "PcreditHide"},
                           {"PredeemShow", "Predeems", "PredeemHide"}};
    for (const Route& r : inner) {
        SCOPED_TRACE(r.open);
        ASSERT_TRUE(m.h.press(r.open));
        EXPECT_TRUE(m.h.active(std::string("MenuController.") + r.field));
        ASSERT_TRUE(m.h.press(r.close));
        EXPECT_FALSE(m.h.active(std::string("MenuController.") + r.field));
    }
}

// These two panels are opened by tapping the middle of a named button object, not through press().
// The isReachable check comes first because a tap on a covered point would not reach the intended
// button.
TEST(MenuScenePanels, TimedRewardPanelsOpenFromTheirButtons) {
    MenuScene m;
    ASSERT_TRUE(m.open(/*keepTimed=*/true));
    for (auto [button, panel] : {std::pair{"BtnDaily", "DailyRewardsPanel"}, std::pair{"BtnGift", "TimedRewardsPanel"}}) {
        SCOPED_TRACE(panel);
        GameObject* p = m.h.object(panel);
        ASSERT_NE(p, nullptr);
        p->setActive(false);  // it may have opened by itself with a reward ready
        m.h.step();
        Button* b = m.h.object(button)->getComponent<Button>();
        ASSERT_TRUE(isReachable(m.h.engine(), *b));
        m.h.engine().tap(b->gameObject().getComponent<RectTransform>()->screenRect().center());
        EXPECT_TRUE(m.shown(panel));
        // Closes the panel before the next pass, so the second button is not tested with the first
        // panel still open.
        p->setActive(false);
    }
}

// A snapshot is made with create() and filled with copyState(), which takes the destination first
// and the source second. The same call with its arguments swapped puts the state back.
TEST(MenuSnapshot, TheMenuIsCopiedByItsStateAndPutBackWithEachFeaturesState) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    const TypeInfo& type = m.menu->typeInfo();
    ASSERT_TRUE(type.create && type.copyState) << "a state snapshot could not hold the menu";
    m.menu->inventory().checkItems(11);
    m.menu->spin().finalAngle = 135;
    auto copy = type.create();
    type.copyState(*copy, *m.menu);
    // Overwrites both values after the copy is taken. If the copy shared its feature objects with
    // the live menu, the restore would give 7 and 0 instead of 11 and 135.
    m.menu->inventory().checkItems(7);
    m.menu->spin().finalAngle = 0;
    type.copyState(*m.menu, *copy);
    EXPECT_EQ(m.menu->inventory().IdataItem, 11);
    EXPECT_EQ(m.menu->spin().finalAngle, 135);
    // Put back, the features still reach this menu and each other: using the box opens its panel.
    Profile::lucky = 1;
    // The restored selection, item 11, is the lucky box. Using it needs the inventory to reach the
    // lucky-box feature of this same menu, so a reference left pointing at the copy would leave
    // the wrong panel open here.
    m.menu->inventory().Pinventory->setActive(true);
    m.menu->inventory().usedItems();
    EXPECT_TRUE(m.shown(m.menu->luckyBox().PluckyBox));
    EXPECT_FALSE(m.shown(m.menu->inventory().Pinventory));
}

}  // namespace
}  // namespace puka::test
