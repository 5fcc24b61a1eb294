// AdsSettings and the rewarded-video services: the purpose codes of the reward hook, and the
// one delayed check a caller makes after asking for a video (as the run's rewardWait does)
// with earned, skipped and unfilled videos, on the recording double and the desktop overlay.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "platform/DesktopRewardedVideo.h"
#include "platform/DesktopVideoOverlay.h"
#include "platform/RecordingRewardedVideo.h"
#include "profile/Profile.h"
#include "services/AdsSettings.h"
#include "support/Harness.h"

namespace puka {

/// Asks for a doubled-reward video and checks REWAREDS once, one game second later.
class AdsRewardProbe final : public Behaviour {
public:
    // The purpose is set before the video is asked for, because an outcome can arrive inside the
    // call itself. The check is then booked whether or not a video was shown.
    void ask() {
        AdsSettings::dataReward = AdsSettings::kPurposeDoubleReward;
        AdsSettings::showRewardedVideoCombination();
        invoke("rewardWait", 1.0f);
    }
    void rewardWait() {
        ++checks;
        sawReward = AdsSettings::REWAREDS;
        // Game time, which stands still while the clock is held, so a test can tell the delay from
        // the time spent on a video.
        checkedAt = engine().time().time;
    }
    int checks = 0;
    bool sawReward = false;
    double checkedAt = 0;
};

// The names given here are what the scene's component type, invoke("rewardWait") and a button's
// onClick "ask" refer to.
PUKA_REGISTER(AdsRewardProbe) { t.method("ask", &AdsRewardProbe::ask).method("rewardWait", &AdsRewardProbe::rewardWait); }

namespace {

constexpr const char* kScene = R"({"objects": [
    {"template": "Ads"},
    {"name": "Probe", "components": [{"type": "AdsRewardProbe"}]}]})";

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.engine().services().provide<RewardedVideo>(&video);
        ASSERT_TRUE(h.loadJson(kScene));
        h.step();
        probe = h.find<AdsRewardProbe>();
        ASSERT_NE(probe, nullptr);
    }
    test::Harness h;
    RecordingRewardedVideo video;
    AdsRewardProbe* probe = nullptr;
};

// Calls the service directly, without the probe, so each row sees only what the hook itself did.
// In the first row ticketSpin goes from 3 to 4, the stored Mticket follows to 4, and dataReward
// drops from 1 to 0.
TEST_F(AdsTest, RewardHookAppliesThePurposeCode) {
    struct Case {
        AdFill fill;
        int purpose;
        int ticketGain;
        int purposeAfter;
        bool rewarded;
        int shown;
    } cases[] = {
        {AdFill::Earn, 1, 1, 0, false, 1},  // one spin ticket, code back to 0
        {AdFill::Earn, 2, 0, 2, true, 1},   // REWAREDS raised, code left as it was
        {AdFill::Earn, 0, 0, 0, false, 1},  // no purpose: nothing to apply
        {AdFill::Skip, 1, 0, 1, false, 1},
        {AdFill::Skip, 2, 0, 2, false, 1},
        {AdFill::None, 1, 0, 1, false, 0},  // no fill: no video, nothing reported
        {AdFill::None, 2, 0, 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << static_cast<int>(c.fill) << " purpose " << c.purpose);
        video.fill = c.fill;
        // The purpose, the flag and the tickets are static and would carry over from the row
        // before, so every value checked below is set again here.
        video.shown = 0;
        AdsSettings::REWAREDS = false;
        AdsSettings::dataReward = c.purpose;
        Profile::ticketSpin = 3;
        h.prefs().setInt("Mticket", 3);
        AdsSettings::showRewardedVideoCombination();
        EXPECT_EQ(video.shown, c.shown);
        EXPECT_EQ(Profile::ticketSpin, 3 + c.ticketGain);
        EXPECT_EQ(AdsSettings::dataReward, c.purposeAfter);
        EXPECT_EQ(AdsSettings::REWAREDS, c.rewarded);
        // An earned ticket is stored at once, not only with the next spin or purchase.
        EXPECT_EQ(h.prefs().getInt("Mticket"), 3 + c.ticketGain);
    }
}

// The three outcomes look alike to the caller: one check comes a second after asking, and only the
// flag tells a reward from a skip or no fill.
TEST_F(AdsTest, DelayedCheckSeesEarnSkipAndNoFill) {
    struct Case {
        AdFill fill;
        bool seen;
    } cases[] = {{AdFill::Earn, true}, {AdFill::Skip, false}, {AdFill::None, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fill));
        video.fill = c.fill;
        AdsSettings::REWAREDS = false;
        probe->checks = 0;
        probe->ask();
        // The 0.1 s beyond the one-second delay lets the check run inside this row, so none is
        // left pending when the next row starts.
        h.seconds(1.1);
        EXPECT_EQ(probe->checks, 1);
        EXPECT_EQ(probe->sawReward, c.seen);
    }
}

// With hold set, the double keeps its outcome until finish(). The check at 1.0 s finds the flag
// down; the notice after 1.1 s raises it, too late for this probe.
TEST_F(AdsTest, LateNoticeMissesTheCheckButStaysRaised) {
    video.hold = true;  // the reward notice arrives after the one check
    probe->ask();
    h.seconds(1.1);
    EXPECT_EQ(probe->checks, 1);
    EXPECT_FALSE(probe->sawReward);
    video.finish();
    EXPECT_TRUE(AdsSettings::REWAREDS);  // never cleared by the ads component
}

// The service is provided, so a count of 0 shows that the request stopped before reaching it for
// want of an Ads object, not for want of a video.
TEST_F(AdsTest, WithoutAnAdsObjectNothingHappens) {
    test::Harness bare;
    RecordingRewardedVideo v;
    bare.engine().services().provide<RewardedVideo>(&v);
    ASSERT_TRUE(bare.loadJson(R"({"objects": []})"));
    AdsSettings::showRewardedVideoCombination();
    EXPECT_EQ(v.shown, 0);
}

// Three copies are made over two scenes and one remains. The name check matters as much as the
// count: a newer copy taking over from AdsA would also leave exactly one.
TEST(AdsSingleObject, FirstCopySurvivesSceneLoads) {
    test::Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"template": "Ads", "name": "AdsA"}, {"template": "Ads", "name": "AdsB"}]})"));
    h.step();
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"template": "Ads", "name": "AdsC"}]})", "Second"));
    h.step();
    EXPECT_EQ(h.engine().findObjectsOfType<AdsSettings>().size(), 1u);
    EXPECT_EQ(AdsSettings::_instance->gameObject().name, "AdsA");
}

// ---- the desktop overlay ----

class DesktopVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.engine().services().provide<RewardedVideo>(&video);
        ASSERT_TRUE(h.loadJson(kScene));
        h.step();
        probe = h.find<AdsRewardProbe>();
    }
    // Order matters: the video service is built from h's engine, so h must be declared first.
    // Members are destroyed in reverse, so the service also goes before the engine.
    test::Harness h;
    DesktopRewardedVideo video{h.engine()};
    AdsRewardProbe* probe = nullptr;
};

// The video must end between the two waits: after 4.5 s the countdown still reads 1, and 0.6 s
// later the overlay is gone. The flag is checked before game time moves on, since the probe looks
// only once.
TEST_F(DesktopVideoTest, WatchedToTheEndEarnsBeforeTheGameResumes) {
    // Taken before asking, so the comparison under the video also covers the first frame: the
    // clock has to be held from the request on, not from the frame after it.
    double before = h.engine().time().time;
    probe->ask();
    h.step();
    ASSERT_NE(video.overlay(), nullptr);
    EXPECT_TRUE(h.engine().gameClockHeld());
    h.seconds(4.5);
    EXPECT_EQ(probe->checks, 0);                           // the game clock stood still under the video
    EXPECT_NEAR(h.engine().time().time, before, 1e-9);
    EXPECT_EQ(video.overlay()->countdown->text, "1");
    h.seconds(0.6);
    EXPECT_EQ(video.overlay(), nullptr);
    EXPECT_FALSE(h.engine().gameClockHeld());
    EXPECT_TRUE(AdsSettings::REWAREDS);
    h.seconds(1.1);
    EXPECT_EQ(probe->checks, 1);
    EXPECT_TRUE(probe->sawReward);
    EXPECT_NEAR(probe->checkedAt - before, 1.0, 0.05);  // one second of game time, video excluded
}

// Closed at 2 s, well before the end. The check was held back with the game clock, so it still
// comes once, a second of game time after the video closes, and finds no reward.
TEST_F(DesktopVideoTest, ClosingEarlyEarnsNothing) {
    probe->ask();
    h.seconds(2.0);
    ASSERT_TRUE(h.press("closeVideo"));
    h.step();
    EXPECT_EQ(video.overlay(), nullptr);
    EXPECT_FALSE(h.engine().gameClockHeld());
    h.seconds(1.1);
    EXPECT_EQ(probe->checks, 1);
    EXPECT_FALSE(probe->sawReward);
    EXPECT_FALSE(AdsSettings::REWAREDS);
}

TEST(DesktopVideoModal, NothingBehindTheVideoCanBePressed) {
    test::Harness h;
    DesktopRewardedVideo video{h.engine()};
    h.engine().services().provide<RewardedVideo>(&video);
    // The button stretches over its whole canvas, so a point such as (100, 100) would hit it if
    // nothing lay above.
    ASSERT_TRUE(h.loadJson(R"({"objects": [
        {"template": "Ads"},
        {"name": "Probe", "components": [{"type": "AdsRewardProbe"}]},
        {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
            {"name": "Behind", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "Probe", "method": "ask"}]}]}]}]})"));
    h.step();
    // This first press succeeds, which proves the button works; the same press failing below is
    // therefore due to the video.
    ASSERT_TRUE(h.press("ask"));
    h.step();
    ASSERT_NE(video.overlay(), nullptr);
    EXPECT_EQ(h.engine().buttonAt({100, 100}), nullptr);  // the shade takes the click
    EXPECT_FALSE(h.press("ask"));
    EXPECT_FALSE(video.isReady());  // one video at a time
}

TEST_F(DesktopVideoTest, AdsOffMeansNoFill) {
    // Switched off after the scene and the service were set up, so the setting has to be read when
    // a video is asked for.
    h.engine().settings().set("adsEnabled", false);
    probe->ask();
    h.step();
    EXPECT_EQ(video.overlay(), nullptr);
    EXPECT_FALSE(h.engine().gameClockHeld());
    h.seconds(1.1);
    EXPECT_EQ(probe->checks, 1);
    EXPECT_FALSE(probe->sawReward);
}

// With an outcome scripted, the video is over when ask() returns: no frame is stepped before the
// overlay and the clock are checked.
TEST_F(DesktopVideoTest, ScriptedOutcomesEndAtOnce) {
    struct Case {
        AdFill fill;
        bool rewarded;
    } cases[] = {{AdFill::Earn, true}, {AdFill::Skip, false}, {AdFill::None, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fill));
        AdsSettings::REWAREDS = false;
        probe->checks = 0;
        // Has to come before ask(), which uses up the outcome within the call.
        video.setScriptedOutcome(c.fill);
        probe->ask();
        EXPECT_EQ(video.overlay(), nullptr);
        EXPECT_FALSE(h.engine().gameClockHeld());
        h.seconds(1.1);
        EXPECT_EQ(probe->sawReward, c.rewarded);
    }
}

// The overlay holds the game clock, so if it vanished without letting go the game would stand
// still for good. Its removal must free the clock, pay no reward and let another video be shown.
TEST_F(DesktopVideoTest, OverlayDestroyedByOthersResumesTheGame) {
    probe->ask();
    h.step();
    ASSERT_NE(video.overlay(), nullptr);
    h.engine().destroy(&video.overlay()->gameObject());
    h.step();
    EXPECT_FALSE(h.engine().gameClockHeld());
    EXPECT_FALSE(AdsSettings::REWAREDS);
    EXPECT_TRUE(video.isReady());
}

}  // namespace
}  // namespace puka
