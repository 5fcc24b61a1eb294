// The desktop services as boot wires them: registered with the engine, due notifications
// shown from inside the frame loop in any scene, and the texts the script hooks print.
#include <gtest/gtest.h>

#include "platform/DesktopServices.h"
#include "platform/DesktopToast.h"
#include "platform/PlatformTestUtil.h"
#include "services/AdsSettings.h"
#include "services/notifController.h"
#include "services/playGamesController.h"
#include "support/Harness.h"

namespace puka {
namespace {

// These objects stand behind the _instance pointers and static calls used below, so the scene is
// loaded before any of them.
constexpr const char* kScene = R"({"objects": [
    {"template": "NotifController"}, {"template": "PlayGames"}, {"template": "Ads"}]})";

// Data and cache both go under the temporary folder, so two harnesses given the same dir share
// their files. The members are filled by position.
DesktopServicesConfig configIn(const test::TempDir& dir) { return {dir.path(), dir.file("cache"), false, false}; }

// Compares addresses: the engine has to hand back the very members of services, not copies, so
// services must live as long as they are in use.
TEST(DesktopServices, RegistersEveryPort) {
    test::TempDir dir;
    test::Harness h;
    DesktopServices services(h.engine(), configIn(dir));
    services.registerWith(h.engine().services());
    EXPECT_EQ(h.engine().services().find<GamesService>(), &services.games);
    EXPECT_EQ(h.engine().services().find<RewardedVideo>(), &services.video);
    EXPECT_EQ(h.engine().services().find<LocalNotifications>(), &services.notifications);
    EXPECT_EQ(h.engine().services().find<ShareSheet>(), &services.share);
    EXPECT_EQ(h.engine().services().find<StorePurchase>(), &services.store);
}

// The reminders are due after 30 and 60 minutes. Moving the clock by exactly 30 makes the first
// one due and leaves the second half an hour to go, so one is delivered and one is pending.
TEST(DesktopServices, DueRemindersShowInAnySceneAndTheRestStayPending) {
    test::TempDir dir;
    {
        test::Harness h;
        DesktopServices services(h.engine(), configIn(dir));
        services.registerWith(h.engine().services());
        ASSERT_TRUE(h.loadJson(kScene, "Intro"));
        h.step();
        notifController::_instance->PukaNotifHeart();      // 30 minutes
        notifController::_instance->PukaNotifEveryDay();   // 1 hour
        // A new scene between scheduling and delivery shows that reminders belong to the service,
        // not to the scene that set them.
        ASSERT_TRUE(h.loadJson(kScene, "Menu"));
        h.clock.advance(30 * 60);  // the device clock moves on while the game runs
        // Due reminders are looked for inside the frame loop, so moving the clock delivers nothing
        // until a step runs.
        h.step();
        ASSERT_EQ(services.notifications.delivered(), std::vector<std::string>{"Heart Full"});
        EXPECT_NE(h.find<DesktopToast>(), nullptr);
        EXPECT_NE(services.notificationsText().find("Puka-Tiwo~"), std::string::npos);
    }
    test::Harness restarted;  // pending ones survive the restart
    DesktopServices again(restarted.engine(), configIn(dir));
    auto pending = again.notifications.pending();
    // The delivered heart reminder is not back in the list, so delivery removed it from the stored
    // ones as well.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].request.title, "Puka-Tiwo~");
}

// A notifier given in the configuration (the browser's) shows due reminders; when it refuses
// (the player did not allow notifications) the in-game banner shows them instead.
TEST(DesktopServices, AConfiguredNotifierShowsDueRemindersElseTheBannerDoes) {
    struct Case {
        bool allowed;
        bool banner;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.allowed ? "allowed" : "refused");
        test::TempDir dir;
        test::Harness h;
        std::vector<std::string> shown;
        DesktopServicesConfig config = configIn(dir);
        // Captures shown and c by reference; both are declared before services and so outlive it.
        // The return value decides what follows: true means the reminder was shown, false hands it
        // on to the banner.
        config.notifier = [&shown, &c](const std::string& title, const std::string& message) {
            shown.push_back(title + ": " + message);
            return c.allowed;
        };
        DesktopServices services(h.engine(), config);
        services.registerWith(h.engine().services());
        ASSERT_TRUE(h.loadJson(kScene, "Menu"));
        h.step();
        notifController::_instance->PukaNotifHeart();  // 30 minutes
        // 29 minutes and then one more make exactly the 30 of the heart reminder. The first step
        // shows that nothing comes early, the second that it is due on the minute itself.
        h.clock.advance(29 * 60);
        h.step();
        EXPECT_TRUE(shown.empty()) << "not due yet";
        h.clock.advance(60);
        h.step();
        // One call in both rounds: a refusal goes straight to the banner and is not tried again in
        // that step.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind("Heart Full: ", 0), 0u) << shown[0];
        EXPECT_EQ(h.find<DesktopToast>() != nullptr, c.banner);
    }
}

TEST(DesktopServices, ScriptHooksPrintScoresAchievementsAndSteerVideos) {
    test::TempDir dir;
    test::Harness h;
    DesktopServices services(h.engine(), configIn(dir));
    services.registerWith(h.engine().services());
    ASSERT_TRUE(h.loadJson(kScene));
    h.step();
    EXPECT_EQ(services.leaderboardText(), "<none>");
    EXPECT_EQ(services.achievementsText(), "<none>");
    playGamesController::_instance->AddScoreToLeaderboard(59.9f);
    playGamesController::_instance->UnlockAchieveSpin();
    playGamesController::_instance->UnlockAchieveCoins();
    EXPECT_EQ(services.leaderboardText(), playGamesController::_instance->leaderboardID + "=59");
    // Spin was unlocked first but coins is printed first, as on the achievements screen, so the
    // text does not follow the order of unlocking.
    EXPECT_EQ(services.achievementsText(), "achievement_use_coins achievement_play_lucky_spin");

    // An unknown word is refused with false. The skip is tested before the earned video because
    // nothing clears REWAREDS in between, and a flag raised earlier would make the skip look
    // rewarded.
    EXPECT_FALSE(services.setAdsOutcome("maybe"));
    ASSERT_TRUE(services.setAdsOutcome("skip"));
    AdsSettings::dataReward = AdsSettings::kPurposeDoubleReward;
    AdsSettings::showRewardedVideoCombination();
    EXPECT_FALSE(AdsSettings::REWAREDS);
    ASSERT_TRUE(services.setAdsOutcome("earn"));
    // The purpose is not set again: a skipped video leaves the code as it was, so this one still
    // counts for the doubled reward.
    AdsSettings::showRewardedVideoCombination();
    EXPECT_TRUE(AdsSettings::REWAREDS);
}

}  // namespace
}  // namespace puka
