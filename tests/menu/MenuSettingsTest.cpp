// The small panels: redeem code, sound toggle, language, links, rate-me prompt and exit.
#include "menu/MenuScene.h"
#include "services/soundManager.h"

namespace puka::test {
namespace {

// Exercises the menu's side panels on a MenuScene, some through direct controller calls and some
// by pressing scene buttons by operation name, then checks the saved preferences, the visible
// panels, the sound cues and what reached the shell. Each scene has its own preference store,
// while Profile and soundManager::_instance are static and shared. Order therefore matters: saved
// values go into prefs before open() or loadJson(), and live flags such as Profile::cekrate are
// set just before the frame that should react to them.
class RedeemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m.open());
        m.menu->redeem().PredeemShow();
        code = m.h.engine().settings().getString("redeemCode");
        // The tests need a non-empty code: with an empty one, substr(1) would throw and the empty
        // string would count as the exact code.
        ASSERT_FALSE(code.empty());
    }
    // Sets the field and calls the handler directly, so it still works when the input and its
    // button are hidden. The repeated attempts below depend on that.
    void redeem(const std::string& typed) {
        m.menu->redeem().redeemInput->setText(typed);
        m.menu->redeem().reedemNow();
    }
    MenuScene m;
    std::string code;
};

TEST_F(RedeemTest, OnlyTheExactCodeIsAccepted) {
    // Flips the case of every letter. The configured code must contain at least one letter, or
    // this variant would equal the real code.
    std::string otherCase = code, spaced = code + " ";
    for (auto& c : otherCase) {
        // std::islower and std::toupper are undefined for negative values, which a plain char can
        // hold.
        auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
    }
    // Wrong case, a trailing space, nothing typed and a missing first character: together they
    // rule out trimming, case folding and partial matches.
    for (const std::string& wrong : {otherCase, spaced, std::string(""), code.substr(1)}) {
        SCOPED_TRACE(wrong);
        // Drops the cues recorded so far, so the comparison below sees this attempt alone.
        m.h.cues();
        redeem(wrong);
        EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "errorPopAudio"}));
        EXPECT_TRUE(m.shown(m.menu->redeem().PnotValidCode));
        // Checks for the key and not for a zero, so even a harmless-looking write of the balance
        // would fail.
        EXPECT_FALSE(m.h.prefs().hasKey("Mcoin"));
        // Slightly over a second, by which time the notice must have closed itself. The next wrong
        // code then starts with it hidden.
        m.h.seconds(1.05);
        EXPECT_FALSE(m.shown(m.menu->redeem().PnotValidCode));
    }
}

TEST_F(RedeemTest, TheGiftIsGrantedOnceAndTheInputThenHides) {
    redeem(code);
    EXPECT_TRUE(m.shown(m.menu->redeem().PValidCode));
    EXPECT_EQ(m.pref("Mcoin"), 50);
    EXPECT_EQ(m.pref("Mdiamond"), 10);
    // A new player starts with 5 energy and 5 hearts, so 10 and 8 mean a gift of 5 and 3. Coins
    // and diamonds start at 0.
    EXPECT_EQ(m.pref("Menergy"), 10);
    EXPECT_EQ(m.pref("Mheart"), 8);
    // Ten pieces is the full count for a skin, so the gift unlocks the second one outright.
    EXPECT_EQ(m.pref("skinpv2"), 10);
    EXPECT_EQ(m.pref("Mlucky"), 3);
    EXPECT_EQ(m.pref("Mcode"), 1) << "counted with the gift, so quitting now cannot lose the count";
    // A second tap while the notice is up grants nothing.
    redeem(code);
    EXPECT_EQ(m.pref("Mcoin"), 50);
    // Mcode is already 1 here, so this frame shows that the per-frame hiding of the input waits
    // for the notice to end.
    m.h.step();
    EXPECT_TRUE(m.shown(m.menu->redeem().InputCode)) << "the input stays for the notice's second";
    m.h.seconds(1.0);
    EXPECT_FALSE(m.shown(m.menu->redeem().PValidCode));
    EXPECT_FALSE(m.shown(m.menu->redeem().InputCode));
    EXPECT_FALSE(m.shown(m.menu->redeem().BtnCode));
    EXPECT_TRUE(m.shown(m.menu->redeem().PHaveCode));
    // The button is hidden by now, but the handler is called directly, so it has to check the used
    // count itself. A second gift would make the coins 100.
    redeem(code);
    EXPECT_EQ(m.pref("Mcoin"), 50);
    EXPECT_EQ(m.pref("Mcode"), 1);
}

// Counts of 2 and 5 are included so that a test for exactly 1 in the controller would not be
// enough.
TEST(Redeem, AnyAcceptedCountHidesTheInputFromTheFirstFrame) {
    for (int used : {1, 2, 5}) {
        SCOPED_TRACE(used);
        MenuScene m;
        m.h.prefs().setInt("Mcode", used);
        // Loads the scene without open(), so the step below is the first frame to be judged. That
        // is also why m.menu has to be looked up by hand further down.
        ASSERT_TRUE(m.h.loadJson(menuSceneJson(), "Menu"));
        m.h.step();
        EXPECT_FALSE(m.h.object("InputCode")->activeSelf());
        EXPECT_TRUE(m.h.object("PHaveCode")->activeSelf());
        m.menu = m.h.find<MenuController>();
        m.menu->redeem().redeemInput->setText(m.h.engine().settings().getString("redeemCode"));
        m.menu->redeem().reedemNow();
        EXPECT_FALSE(m.h.prefs().hasKey("Mcoin"));
    }
}

// Follows the player's whole path with real input frames, where the fixture tests set the text
// directly.
TEST(Redeem, TypingTheCodeThroughTheScene) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("PsettingShow"));
    ASSERT_TRUE(m.h.press("PredeemShow"));
    // The tap point comes from the laid-out rectangle, so the test keeps working when the panel is
    // moved.
    auto center = m.menu->redeem().InputCode->getComponent<RectTransform>()->screenRect().center();
    InputFrame in;
    in.taps.push_back(center);
    // The tap gets a frame of its own: it has to focus the field before the next frame delivers
    // characters to it.
    m.h.engine().frame(1.0f / 60, in);
    InputFrame typed;
    typed.typed = m.h.engine().settings().getString("redeemCode");
    m.h.engine().frame(1.0f / 60, typed);
    EXPECT_EQ(m.menu->redeem().redeemInput->text, typed.typed);
    ASSERT_TRUE(m.h.press("reedemNow"));
    EXPECT_EQ(m.pref("Mcode"), 1);
}

// The flag is inverted: 1 means muted and 0 means audible. It also serves as the index into
// audioSwitch, so flag, saved value, volume and icon must change together.
TEST(Sound, TheToggleFlipsTheFlagTheStoreTheVolumeAndTheIcon) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("audioSettings"));
    EXPECT_EQ(soundManager::_instance->dataSound, 1);
    EXPECT_EQ(m.pref("SOUND"), 1);
    EXPECT_FLOAT_EQ(m.h.audio.masterVolume(), 0.0f);
    EXPECT_EQ(m.menu->settings().audioBTN->sprite, m.menu->settings().audioSwitch[1]);
    ASSERT_TRUE(m.h.press("audioSettings"));
    EXPECT_EQ(soundManager::_instance->dataSound, 0);
    EXPECT_EQ(m.pref("SOUND"), 0);
    EXPECT_FLOAT_EQ(m.h.audio.masterVolume(), 1.0f);
    EXPECT_EQ(m.menu->settings().audioBTN->sprite, m.menu->settings().audioSwitch[0]);
}

TEST(Language, TheChoiceSwitchesTheTextsAndIsRememberedAcrossLaunches) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("PsettingShow"));
    ASSERT_TRUE(m.h.press("PLanguageShow"));
    // Opening the two panels made sounds of its own; they are dropped so that only the language
    // button's click is compared.
    m.h.cues();
    ASSERT_TRUE(m.h.press("languageIndonesian"));
    EXPECT_EQ(m.h.cues(), std::vector<std::string>{"btnClick"});
    EXPECT_EQ(m.h.engine().localization().language(), "id");
    EXPECT_EQ(m.h.prefs().getString(MenuSettings::kLanguageKey), "id");
    auto* play = m.h.object("BtnPlayLabel")->getComponent<Text>();
    EXPECT_EQ(formatValue(m.h.engine(), play), "MAIN");
    // Item names are filled in by code when an item is checked, so this covers a second route
    // besides the labels placed in the scene.
    m.menu->inventory().checkItems(11);
    EXPECT_EQ(m.h.text("MenuController.nameItems"), "Kotak Untung");

    // A new launch with the same store starts in Indonesian.
    HarnessOptions next;
    // The second launch gets a fresh store holding just the language key, so the language can only
    // come from there.
    next.prefs = std::make_unique<PrefStore>();
    next.prefs->setString(MenuSettings::kLanguageKey, "id");
    MenuScene again(std::move(next));
    ASSERT_TRUE(again.open());
    EXPECT_EQ(again.h.engine().localization().language(), "id");
    ASSERT_TRUE(again.h.press("PsettingShow"));
    ASSERT_TRUE(again.h.press("PLanguageShow"));
    ASSERT_TRUE(again.h.press("languageEnglish"));
    EXPECT_EQ(again.h.engine().localization().language(), "en");
    EXPECT_EQ(again.h.prefs().getString(MenuSettings::kLanguageKey), "en");
}

TEST(Language, EveryMenuPhraseExistsInBothLanguages) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    for (const char* lang : {"en", "id"}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(m.h.engine().localization().setLanguage(lang).ok());
        // Covers the phrases attached to Text components in the scene; texts without a phrase are
        // skipped.
        for (auto* t : m.h.engine().findObjectsOfType<Text>())
            if (!t->phrase.empty()) {
                EXPECT_TRUE(m.h.engine().localization().has(t->phrase)) << t->phrase;
            }
        // These keys are put together from the item number, 1 to 15, so the scan of the scene's
        // texts cannot be relied on to find them.
        for (int n = 1; n <= 15; ++n) {
            EXPECT_TRUE(m.h.engine().localization().has("TITLE ITEM " + std::to_string(n)));
            EXPECT_TRUE(m.h.engine().localization().has("DESC ITEM " + std::to_string(n)));
        }
        for (const char* k : {"ITEM HAS BEEN USED", "ITEM HAS BEEN SOLD", "NOT ENOUGH ITEMS"})
            EXPECT_TRUE(m.h.engine().localization().has(k)) << k;
    }
}

TEST(Links, AddressesComeFromTheSettingsAndOnlyWebAddressesOpen) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    // Must be a reference: the set() below has to change the engine's own settings, not a copy.
    auto& s = m.h.engine().settings();
    m.menu->settings().LrateMe();
    m.menu->settings().LmoreGames();
    m.menu->settings().IGDorv();
    m.menu->settings().IGBrenn();
    m.menu->settings().LprivacyPolicy();
    // The whole list is compared, so each call must open exactly one link, in the order of the
    // calls above.
    EXPECT_EQ(m.h.shell.opened, (std::vector<std::string>{s.getString("storeUrl"), s.getString("developerPageUrl"),
                                                          s.getString("creditUrl1"), s.getString("creditUrl2"),
                                                          s.getString("privacyPolicyUrl")}));
    // Changed after the scene was opened, so the handler must read the setting at the press. A
    // file address must open nothing and leave an error naming the setting and its value.
    s.set("storeUrl", "file:///etc/passwd");
    m.h.shell.opened.clear();
    m.menu->settings().LrateMe();
    EXPECT_TRUE(m.h.shell.opened.empty());
    EXPECT_TRUE(m.h.engine().log().contains("error: link not opened: storeUrl = \"file:///etc/passwd\""));
}

TEST(Exit, TheConfirmationQuitsTheGame) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("PexitGameShow"));
    // Cancels once first, to show that neither opening nor closing the confirmation quits.
    ASSERT_TRUE(m.h.press("PexitGameHide"));
    EXPECT_FALSE(m.h.shell.quitRequested);
    ASSERT_TRUE(m.h.press("PexitGameShow"));
    ASSERT_TRUE(m.h.press("exitGame"));
    EXPECT_TRUE(m.h.shell.quitRequested);
}

TEST(GamesScreens, TheMenuButtonsOpenTheServiceScreens) {
    MenuScene m;
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("showLeaderboard"));
    ASSERT_TRUE(m.h.press("showAchievement"));
    EXPECT_EQ(m.games.leaderboardShown, 1);
    EXPECT_EQ(m.games.achievementsShown, 1);
}

// The prompt opens at run counts 2, 5, 8 ... while a run has just returned, until the player rates.
TEST(RateMe, OpensAtTheQualifyingCountsOnly) {
    // Of these ten counts only 2, 5 and 8 qualify: 5 % 3 is 2, while 4 % 3 is 1. Each count gets a
    // fresh scene.
    for (int count = 0; count <= 9; ++count) {
        SCOPED_TRACE(count);
        MenuScene m;
        m.h.prefs().setInt("clickend", count);
        ASSERT_TRUE(m.h.loadJson(menuSceneJson(), "Menu"));
        Profile::cekrate = true;  // back from a run
        m.h.step();
        bool qualifies = count % 3 == 2;
        EXPECT_EQ(m.h.object("PrateMe")->activeSelf(), qualifies);
        // Opening the prompt uses up the flag. At other counts it stays set.
        EXPECT_EQ(Profile::cekrate, !qualifies);
    }
}

TEST(RateMe, LaterAsksAgainAndRatingNeverAsksAgain) {
    MenuScene m;
    m.h.prefs().setInt("clickend", 2);
    Profile::cekrate = true;
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("rateMaybe"));
    EXPECT_EQ(m.pref("ratemenow"), 0);
    EXPECT_FALSE(m.shown(m.menu->rateMe().PrateMe));
    // The run count is still 2, so setting the flag again is enough to bring the prompt back after
    // "later".
    Profile::cekrate = true;  // the next return from a run
    m.h.step();
    EXPECT_TRUE(m.shown(m.menu->rateMe().PrateMe));
    ASSERT_TRUE(m.h.press("rateMeNow"));
    EXPECT_EQ(m.pref("ratemenow"), 1);
    EXPECT_EQ(m.h.shell.opened.back(), m.h.engine().settings().getString("storeUrl"));
    Profile::cekrate = true;
    // Forces the panel open, so the next frame has to hide it again. The flag stays true because a
    // rated game no longer uses it up.
    m.menu->rateMe().PrateMeShow();
    m.h.step();
    EXPECT_FALSE(m.shown(m.menu->rateMe().PrateMe)) << "hidden in every frame once rated";
    EXPECT_TRUE(Profile::cekrate);
}

TEST(RateMe, WaitsWhileTheMenuIsLeftAndOpensOnTheReturnFromTheFifthRun) {
    MenuScene m;
    // 4 % 3 is 1, so the first frames must not prompt. Starting the endless run brings the count
    // to 5, which qualifies.
    m.h.prefs().setInt("clickend", 4);
    ASSERT_TRUE(m.open());
    Profile::cekrate = true;
    m.h.step();
    EXPECT_FALSE(m.shown(m.menu->rateMe().PrateMe));
    ASSERT_TRUE(m.h.press("playEndless"));
    m.h.step(10);
    EXPECT_FALSE(m.shown(m.menu->rateMe().PrateMe)) << "it would vanish with the scene change";
    EXPECT_TRUE(Profile::cekrate) << "its chance is kept";
    // Opening the menu again stands for the return from the run. Profile::cekrate is static, so it
    // survives the reload.
    ASSERT_TRUE(m.open());
    m.h.step();
    EXPECT_TRUE(m.shown(m.menu->rateMe().PrateMe));
    EXPECT_NE(reachableButton(m.h.engine(), "rateMaybe", nullptr), nullptr) << "the prompt sits above the menu";
}

}  // namespace
}  // namespace puka::test
