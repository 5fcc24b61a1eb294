// Skins: the progress display per progress value, the selected-skin display and choosing.
#include "menu/MenuCatIdle.h"
#include "menu/MenuScene.h"

namespace puka::test {
namespace {

// Sets saved or live skin progress, lets the menu refresh, and compares the locked and unlocked
// controls, the bar, the text and the chosen-skin marker. Preference keys count skins from 1 while
// arrays and the saved choice count from 0, so skinpv4 belongs to index 3. Progress reaches the
// display from prefs at opening and from Profile::skinProValue afterwards.
struct ProgressCase {
    int progress;
    bool unlocked;
    float fill;
    const char* text;  // shown while locked
};

class SkinProgressDisplay : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(SkinProgressDisplay, FollowsTheStoredProgress) {
    const ProgressCase& c = GetParam();
    MenuScene m;
    m.h.prefs().setInt("skinpv4", c.progress);
    ASSERT_TRUE(m.open());
    m.h.engine().callMethod(*m.menu, "PskinShow", 0);
    EXPECT_EQ(m.shown(m.menu->skins().SkinProgress[3]), !c.unlocked);
    EXPECT_EQ(m.shown(m.menu->skins().BtnSkin[3]), c.unlocked);
    // The fill is progress divided by 10 without clamping, so 12 gives 1.2 and -1 gives -0.1.
    EXPECT_FLOAT_EQ(m.menu->skins().skinBar[3]->fillAmount, c.fill);
    // The row's text is compared only for a locked skin, whose progress group is visible.
    if (!c.unlocked) {
        EXPECT_EQ(m.menu->skins().Tskin[3]->text, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, SkinProgressDisplay,
                         ::testing::Values(ProgressCase{0, false, 0.0f, "0 / 10"}, ProgressCase{7, false, 0.7f, "7 / 10"},
                                           ProgressCase{9, false, 0.9f, "9 / 10"}, ProgressCase{10, true, 1.0f, ""},
                                           ProgressCase{12, true, 1.2f, ""}, ProgressCase{-1, false, -0.1f, "-1 / 10"}));

TEST(Skins, NewPlayerWearsTheFirstSkin) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    m.h.engine().callMethod(*m.menu, "PskinShow", 0);
    EXPECT_TRUE(m.shown(m.menu->skins().BtnSkin[0]));
    EXPECT_TRUE(m.shown(m.menu->skins().skinSelected[0]));
    for (int i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.menu->skins().Tskin[i]->text, "0 / 10");
        EXPECT_FALSE(m.shown(m.menu->skins().BtnSkin[i]));
        EXPECT_FALSE(m.shown(m.menu->skins().skinSelected[i]));
    }
    // The menu's cat idles in the chosen skin's own frames.
    EXPECT_EQ(MenuCatIdle::familyOf(m.menu->skins().charInMenu->sprite.name), MenuCatIdle::familyOf(m.menu->skins().charSkinMenu[0].name));
}

TEST(Skins, AProgressPieceUnlocksInTheNextFrame) {
    MenuScene m;
    m.h.prefs().setInt("skinpv4", 9);
    ASSERT_TRUE(m.open());
    m.h.engine().callMethod(*m.menu, "PskinShow", 0);
    // Changes the live value from 9 to 10 with the panel already open, so the unlock must come
    // from the per-frame refresh.
    Profile::skinProValue[3] += 1;
    m.h.step();
    EXPECT_FALSE(m.shown(m.menu->skins().SkinProgress[3]));
    EXPECT_TRUE(m.shown(m.menu->skins().BtnSkin[3]));
}

TEST(Skins, ChoosingASkinSavesItAndMovesTheMarker) {
    MenuScene m;
    // Key 7 is index 6, which must be unlocked before its button can be pressed.
    m.h.prefs().setInt("skinpv7", 10);
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("PskinShow"));
    ASSERT_TRUE(m.h.press("PskinUseChar", 6));
    EXPECT_EQ(m.pref("skins"), 6);
    m.h.step();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Reads each object's own flag, because a locked skin's controls sit under a hidden parent
        // and would not count as shown either way.
        EXPECT_EQ(m.menu->skins().skinSelected[i]->activeSelf(), i == 6);
        EXPECT_EQ(m.menu->skins().btnSelected[i]->activeSelf(), i != 6);
    }
    // Sprite names count from 1, so index 6 wears cat7.
    EXPECT_TRUE(m.menu->skins().charInMenu->sprite.name.starts_with("cat7_idle")) << m.menu->skins().charInMenu->sprite.name;
    // The select control of a locked skin sits inside its hidden control group.
    int locked = 4;
    EXPECT_EQ(reachableButton(m.h.engine(), "PskinUseChar", &locked), nullptr);
}

TEST(Skins, IndexesOutsideTheTenSkinsAreIgnored) {
    MenuScene m;
    // An index beyond the ten skins may already be in the store, and the menu must still open with
    // it.
    m.h.prefs().setInt("skins", 12);
    ASSERT_TRUE(m.open());
    Profile::skinValue = 2;
    m.menu->skins().PskinUseChar(10);
    m.menu->skins().PskinUseChar(-1);
    EXPECT_TRUE(m.h.cues().empty());
    EXPECT_EQ(Profile::skinValue, 2);
    // The live value is 2 and the stored one 12, so a save by either ignored call would show here.
    EXPECT_EQ(m.pref("skins"), 12);
}

}  // namespace
}  // namespace puka::test
