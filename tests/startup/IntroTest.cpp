// The intro scene as shipped: splash, the one-time consent dialog that blocks everything
// behind it, the exit dialog, the privacy link and the background load of the menu.
#include <gtest/gtest.h>

#include "platform/RecordingNotifications.h"
#include "startup/IntroController.h"
#include "support/Harness.h"

namespace puka {
namespace {

// Bounds the wait for the menu, so that a load that does not finish fails the test instead of
// hanging it.
constexpr long kMaxFrames = 2'000'000;  // the menu is read on a background thread in real time

class IntroTest : public ::testing::Test {
protected:
    // Registers the recorder in the constructor, ahead of any scene load. It uses the harness
    // clock, so `h` must stay declared before `notes`.
    IntroTest() : notes(&h.clock) { h.engine().services().provide<LocalNotifications>(&notes); }
    // Kept apart from the constructor so that a test can store preferences or change settings
    // before the scene reads them.
    void open() {
        ASSERT_TRUE(h.load("Intro"));
        h.step();
    }
    bool privacyShown() { return h.active("IntroController.PanelPrivacy"); }

    test::Harness h;
    RecordingNotifications notes;
};

TEST_F(IntroTest, SplashCoversTheFirstThreeSeconds) {
    // Consent is already stored, so the splash is the only thing that can block the start button.
    h.prefs().setInt("Sprivacy", 1);
    open();
    EXPECT_TRUE(h.active("IntroController.splash"));
    // press() returns false for a button that is covered, which is how these tests check blocking.
    EXPECT_FALSE(h.press("startGame"));
    EXPECT_EQ(h.engine().time().targetFrameRate, 60);
    EXPECT_EQ(h.cues(), std::vector<std::string>{"MusicIntro"});
    // 2.9 seconds is just short of the three-second limit, and the 0.2 that follow go past it, to
    // about 3.1.
    h.seconds(2.9);
    EXPECT_TRUE(h.active("IntroController.splash"));
    h.seconds(0.2);
    EXPECT_FALSE(h.active("IntroController.splash"));
    EXPECT_TRUE(h.press("startGame"));
}

TEST_F(IntroTest, ConsentShowsUntilAcceptedAndBlocksEverythingBehindIt) {
    open();
    // Waits out the splash first, so that the refused presses below are due to the consent dialog
    // alone.
    h.seconds(3.1);
    EXPECT_TRUE(privacyShown());
    EXPECT_FALSE(h.press("startGame"));
    EXPECT_FALSE(h.press("PexitShow"));
    // Reading the cues also clears them. Without this, MusicIntro would still be in the list
    // compared after the press.
    h.cues();
    ASSERT_TRUE(h.press("privacyYes"));
    EXPECT_EQ(h.cues(), std::vector<std::string>{"btnClick"});
    EXPECT_EQ(h.prefs().getInt("Sprivacy", -1), 1);
    // The answer is stored during the press, but the panel is checked one frame later.
    h.step();
    EXPECT_FALSE(privacyShown());
    EXPECT_TRUE(h.press("PexitShow"));
}

TEST_F(IntroTest, AnyNonZeroConsentCountsAsAccepted) {
    h.prefs().setInt("Sprivacy", 2);
    open();
    EXPECT_FALSE(privacyShown());
}

TEST_F(IntroTest, DeclineStoresTheAnswerAndQuits) {
    open();
    h.seconds(3.1);
    h.cues();
    ASSERT_TRUE(h.press("privacyNo"));
    EXPECT_EQ(h.cues(), std::vector<std::string>{"btnClick"});
    // Declining writes a real 0; the default of -1 would show if nothing had been stored.
    EXPECT_EQ(h.prefs().getInt("Sprivacy", -1), 0);
    EXPECT_TRUE(h.shell.quitRequested);
    EXPECT_TRUE(h.engine().quitRequested());
}

TEST_F(IntroTest, ExitDialogOpensAndClosesAndOnlyConfirmQuits) {
    h.prefs().setInt("Sprivacy", 1);
    open();
    h.seconds(3.1);
    // Repeated three times so that a dialog which opens or closes properly only once is caught.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(h.press("PexitShow"));
        EXPECT_TRUE(h.active("IntroController.PanelExit"));
        EXPECT_FALSE(h.press("startGame"));  // the dialog covers the intro
        ASSERT_TRUE(h.press("PexitHide"));
        EXPECT_FALSE(h.active("IntroController.PanelExit"));
    }
    EXPECT_FALSE(h.shell.quitRequested);
    ASSERT_TRUE(h.press("PexitShow"));
    ASSERT_TRUE(h.press("exitGame"));
    EXPECT_TRUE(h.shell.quitRequested);
}

TEST_F(IntroTest, PrivacyLinkOpensTheConfiguredAddressOnly) {
    h.engine().settings().set("privacyPolicyUrl", "https://example.org/privacy");
    open();
    h.seconds(3.1);
    // Consent is not stored in this test, so the link has to work while the consent dialog is
    // still open.
    ASSERT_TRUE(h.press("privacyPolicy"));
    EXPECT_EQ(h.shell.opened, std::vector<std::string>{"https://example.org/privacy"});
    h.engine().settings().set("privacyPolicyUrl", "javascript:alert(1)");
    // Clears earlier lines, so the last line read below must come from the second press.
    h.log();
    ASSERT_TRUE(h.press("privacyPolicy"));
    // Still the one address from before: the second was refused, and the refusal was logged.
    EXPECT_EQ(h.shell.opened.size(), 1u);
    auto log = h.log();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("cannot be opened"), std::string::npos);
}

TEST_F(IntroTest, StartLoadsTheMenuBehindTheProgressBar) {
    h.prefs().setInt("Sprivacy", 1);
    open();
    h.seconds(3.1);
    h.cues();
    ASSERT_TRUE(h.press("startGame"));
    // The reminder is sent during the press itself, before any of the menu has loaded. The same
    // count at the end shows that the load did not send another.
    ASSERT_EQ(notes.scheduled.size(), 1u);
    EXPECT_EQ(notes.scheduled[0].title, "Puka-Tiwo~");
    EXPECT_DOUBLE_EQ(notes.scheduled[0].delaySeconds, 3600.0);
    EXPECT_EQ(h.cues().front(), "btnClick");
    EXPECT_TRUE(h.active("IntroController.loadingPanel"));
    EXPECT_FALSE(h.active("IntroController.allButtons"));
    EXPECT_FALSE(h.active("IntroController.ButtonStart"));
    // The number of frames needed depends on how fast the background thread reads, so the loop
    // waits for the scene name to change instead of stepping a fixed count.
    for (long i = 0; i < kMaxFrames && h.engine().sceneName() == "Intro"; ++i) h.step();
    EXPECT_EQ(h.engine().sceneName(), "Menu");
    EXPECT_EQ(notes.scheduled.size(), 1u);
}

// A reported 0.9 counts as complete, so values are divided by 0.9 and limited to 0 to 1. 0.45 /
// 0.9 gives 50%, 0.6 / 0.9 = 0.667 is rounded to 67%, 1.0 would give 1.11 and is held at 100%, and
// -0.2 is held at 0%.
TEST(IntroProgress, ShownAsWholePercentOfNinetyPercent) {
    struct Case { float reported; const char* text; float fill; } cases[] = {
        {0.0f, "0%", 0.0f}, {0.45f, "50%", 0.5f}, {0.6f, "67%", 0.6667f}, {0.9f, "100%", 1.0f}, {1.0f, "100%", 1.0f},
        {-0.2f, "0%", 0.0f}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.reported);
        EXPECT_EQ(IntroController::progressText(c.reported), c.text);
        // The tolerance covers the table's 0.6667, which is itself a rounded two thirds.
        EXPECT_NEAR(IntroController::shownProgress(c.reported), c.fill, 1e-3);
    }
}

}  // namespace
}  // namespace puka
