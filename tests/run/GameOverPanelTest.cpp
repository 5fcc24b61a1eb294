// What the game-over panel tells the player: a new best time is celebrated (and only a new
// best), and after a claim the amounts beside the pictures are what was actually credited.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "platform/RecordingRewardedVideo.h"
#include "services/AdsSettings.h"

namespace puka::test {
namespace {

class GameOverPanel : public RunTest {
protected:
    RecordingRewardedVideo video;

    void SetUp() override {
        RunTest::SetUp();
        h.engine().services().provide<RewardedVideo>(&video);
    }
    /// The run scene with a celebration badge and an amount text on each reward picture.
    void endRun(float bestBefore) {
        json scene = runScene({{{"name", "Ads"}, {"components", {{{"type", "AdsSettings"}}}}}});
        for (auto& o : scene["objects"]) {
            if (o["name"] == "GameManager") o["components"][0]["newBest"] = "NewBest";
            if (o["name"] != "HUD") continue;
            for (auto& panel : o["children"]) {
                if (panel["name"] != "PanelOver") continue;
                for (auto& item : panel["children"])
                    if (item["name"].get<std::string>().starts_with("RewardItem"))
                        item["children"] = json::array({uiText("Amount", 0, 0)});
                panel["children"].push_back(uiImage("NewBest", 500, 500, false));
            }
        }
        ASSERT_TRUE(h.loadJson(scene.dump(), "Gameplay"));
        Profile::times = bestBefore;
        Profile::heart = 5;
        h.seconds(2.1);
        ASSERT_TRUE(h.press("startGame"));
        h.seconds(1.0);
        Profile::heart = 0;
        h.seconds(0.6);  // the game over, then its reward on the panel
        ASSERT_TRUE(h.active("GameManager.panelOver"));
    }
    std::string amount(int element) {
        return h.object("RewardItem" + std::to_string(element))->find("Amount")->getComponent<Text>()->text;
    }
};

TEST_F(GameOverPanel, OnlyANewBestTimeIsCelebrated) {
    struct Case {
        float bestBefore;
        bool celebrated;
    };
    for (Case c : {Case{0.5f, true}, Case{1.0e6f, false}}) {
        SCOPED_TRACE(c.bestBefore);
        endRun(c.bestBefore);
        EXPECT_EQ(h.active("GameManager.newBest"), c.celebrated);
    }
}

TEST_F(GameOverPanel, AmountsShowWhatTheClaimCredited) {
    struct Case {
        const char* what;
        const char* op;
        AdFill fill;
        const char* heartsShown;  // every basic reward holds hearts: +2 plain, +4 doubled
        int heartsAfter;
    };
    const Case cases[] = {
        {"plain claim", "claimReward", AdFill::Earn, "+2", 2},
        {"doubled claim, video watched", "claimRewardX2", AdFill::Earn, "+4", 4},
        {"doubled claim, video skipped", "claimRewardX2", AdFill::Skip, "+2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        endRun(1.0e6f);
        ASSERT_GE(GameManager::getRewards, 7);
        EXPECT_EQ(amount(3), "+2") << "before the claim: the plain gain";
        video.fill = c.fill;
        ASSERT_TRUE(h.press(c.op));
        h.seconds(1.1);
        EXPECT_EQ(Profile::heart, c.heartsAfter);
        EXPECT_EQ(amount(3), c.heartsShown);
    }
}

}  // namespace
}  // namespace puka::test
