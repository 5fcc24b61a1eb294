// The lucky spin: step timing, final angles, the prize per angle, the one-wheel rule and the
// video offer for a ticket.
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "menu/MenuScene.h"
#include "services/AdsSettings.h"

namespace puka::test {
namespace {

TEST(SpinRules, HalvesRoundToTheEvenNeighbour) {
    const std::pair<float, int> cases[] = {{10.5f, 10}, {11.5f, 12}, {12.5f, 12}, {13.5f, 14}, {17.85f, 18},
                                           {24.65f, 25}, {0.4f, 0}, {359.5f, 360}, {112.5f, 112}};
    for (auto [v, r] : cases) EXPECT_EQ(MenuSpin::roundHalfEven(v), r) << v;
}

TEST(SpinRules, StepTimingFollowsTheTable) {
    struct Row {
        int steps, lastFast, lastSlow;  // waits of 0.1 s up to lastFast, 0.2 s up to lastSlow, then 0.4 s
        float total;
    };
    const Row rows[] = {{20, 10, 17, 3.3f}, {21, 10, 18, 3.5f}, {22, 11, 19, 3.6f}, {23, 12, 20, 3.7f},
                        {24, 12, 20, 4.1f}, {25, 12, 21, 4.3f}, {26, 13, 22, 4.4f}, {27, 14, 23, 4.5f},
                        {28, 14, 24, 4.7f}, {29, 14, 25, 4.9f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.steps);
        float total = 0;
        for (int i = 0; i < r.steps; ++i) {
            float expected = i <= r.lastFast ? 0.1f : i <= r.lastSlow ? 0.2f : 0.4f;
            EXPECT_FLOAT_EQ(MenuSpin::spinStepWait(r.steps, i), expected) << "step " << i;
            total += MenuSpin::spinStepWait(r.steps, i);
        }
        EXPECT_NEAR(total, r.total, 1e-4);
    }
}

TEST(SpinRules, FinalAngles) {
    EXPECT_EQ(MenuSpin::spinFinalAngle(0, 20), 90);
    EXPECT_EQ(MenuSpin::spinFinalAngle(0, 21), 135);
    // From a resting sector the wheel moves 45 x ceil(k / 2) degrees.
    for (int k = 20; k < 30; ++k) EXPECT_EQ(MenuSpin::spinFinalAngle(45, k), (45 + 45 * ((k + 1) / 2)) % 360) << k;
    // A reading that rounds up to 360 is the sector at 0.
    EXPECT_EQ(MenuSpin::spinFinalAngle(359.6f - 22.5f * 16, 16), 0);
}

// The wheel's artwork: the sector painted at 45k degrees clockwise from the top comes under the
// pointer after the wheel turned 45k degrees, so it must show the prize of final angle 45k.
TEST(SpinWheelArt, PaintedPrizesMatchTheAngleTable) {
    std::ifstream in(std::string(PUKA_TEST_ASSETS) + "/sprites/wheel.svg");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string svg = ss.str();
    ASSERT_EQ(svg.find("<text"), std::string::npos);
    const std::map<std::string, std::string> kindOfFill = {
        {"#f4b400", "coin"}, {"#4cc9f0", "diamond"}, {"#ffe14d", "energy"}, {"#ef476f", "heart"}};
    std::map<int, std::pair<std::string, int>> painted;  // angle -> kind, icons
    std::regex icon(R"re(rotate\((\d+)\) translate\([^)]*\) scale\([^)]*\)"><[a-z]+ [^>]*fill="(#[0-9a-f]+)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), icon); it != std::sregex_iterator(); ++it) {
        auto& slot = painted[std::stoi((*it)[1])];
        auto kind = kindOfFill.find((*it)[2]);
        ASSERT_NE(kind, kindOfFill.end()) << (*it)[2];
        EXPECT_TRUE(slot.first.empty() || slot.first == kind->second);
        slot.first = kind->second;
        ++slot.second;
    }
    // The bigger prize of a kind shows more icons: 50/100 coins, 10/20 diamonds, 3/2 energy, 2/1 hearts.
    const std::map<int, std::pair<std::string, int>> expected = {
        {0, {"coin", 1}},   {45, {"diamond", 1}},  {90, {"energy", 3}},  {135, {"heart", 2}},
        {180, {"coin", 2}}, {225, {"diamond", 2}}, {270, {"energy", 2}}, {315, {"heart", 1}}};
    EXPECT_EQ(painted, expected);
}

class SpinTest : public ::testing::Test {
protected:
    void SetUp() override {
        m.h.prefs().setInt("Mticket", 1);
        ASSERT_TRUE(m.open());
        m.menu->spin().PluckyspinShow();
        m.h.cues();
    }
    /// Frames until the spin is over (its reward shown, coroutineAllowed true again), at most `limit`.
    int framesToStop(int limit = 600) {
        for (int f = 1; f <= limit; ++f) {
            m.h.step();
            if (m.menu->spin().coroutineAllowed) return f;
        }
        return -1;
    }
    MenuScene m;
};

TEST_F(SpinTest, ATicketTurnsTheWheelAndCreditsTheSectorItStopsOn) {
    float start = m.menu->spin().rouletteSpin->transform.localRotation;
    m.menu->spin().startSpin();
    EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "spinAudio"}));
    EXPECT_EQ(m.pref("Mticket"), 0);
    EXPECT_EQ(m.pref("cekquest3"), 1);
    EXPECT_FALSE(m.menu->spin().backSpin->interactable);
    int steps = m.menu->spin().randomValue;
    ASSERT_GE(steps, 20);
    ASSERT_LT(steps, 30);
    float total = 0;
    for (int i = 0; i < steps; ++i) total += MenuSpin::spinStepWait(steps, i);
    // The draw and its prize are settled at the press, so a game closed mid-spin keeps both.
    EXPECT_EQ(m.menu->spin().finalAngle, MenuSpin::spinFinalAngle(start, steps));
    EXPECT_EQ(m.menu->spin().finalAngle % 45, 0);
    struct Prize {
        const char* key;
        int value;
        const char* text;
    };
    const Prize prizes[8] = {{"Mcoin", 50, "+50"},    {"Mdiamond", 10, "+10"}, {"Menergy", 8, "+3"}, {"Mheart", 7, "+2"},
                             {"Mcoin", 100, "+100"},  {"Mdiamond", 20, "+20"}, {"Menergy", 7, "+2"}, {"Mheart", 6, "+1"}};
    const Prize& p = prizes[m.menu->spin().finalAngle / 45];
    EXPECT_EQ(m.pref(p.key), p.value);
    EXPECT_TRUE(m.h.engine().log().contains("no " + std::to_string(m.menu->spin().finalAngle / 45 + 1)));
    // The wheel then shows the draw: it comes to rest on that sector, and the reward panel
    // opens a second later, when the back button is freed.
    int stop = static_cast<int>(std::lround(total * 60));
    m.h.step(stop);
    EXPECT_EQ(MenuSpin::roundHalfEven(m.menu->spin().rouletteSpin->transform.localRotation) % 360, m.menu->spin().finalAngle);
    EXPECT_FALSE(m.menu->spin().backSpin->interactable) << "locked until the reward panel opens";
    m.h.seconds(0.95);
    EXPECT_FALSE(m.shown(m.menu->spin().PrewardSpin));
    EXPECT_FALSE(m.menu->spin().coroutineAllowed) << "the spin lasts until its reward is shown";
    m.h.seconds(0.1);
    EXPECT_TRUE(m.shown(m.menu->spin().PrewardSpin));
    EXPECT_EQ(m.menu->spin().TrewardSpin->text, p.text);
    EXPECT_TRUE(m.menu->spin().backSpin->interactable);
    EXPECT_TRUE(m.menu->spin().coroutineAllowed);
}

TEST_F(SpinTest, PressingSpinWhileTheWheelTurnsSpendsNothing) {
    Profile::ticketSpin = 2;
    m.menu->spin().startSpin();
    m.h.seconds(0.5);
    m.menu->spin().startSpin();
    EXPECT_EQ(Profile::ticketSpin, 1);
    EXPECT_EQ(m.pref("Mticket"), 1);
    EXPECT_EQ(m.pref("cekquest3"), 1);
    ASSERT_GT(framesToStop(), 0);
    EXPECT_EQ(Profile::ticketSpin, 1);
}

TEST_F(SpinTest, NoTicketOpensTheNotice) {
    Profile::ticketSpin = 0;
    m.menu->spin().startSpin();
    EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "btnClick", "errorPopAudio"}));
    EXPECT_TRUE(m.shown(m.menu->spin().PnotEnoughSpin));
    EXPECT_TRUE(m.h.engine().log().contains("not enough ticket"));
    EXPECT_EQ(m.pref("Mticket"), 1);
    EXPECT_FALSE(m.h.prefs().hasKey("cekquest3"));
    m.h.seconds(2);
    EXPECT_TRUE(m.shown(m.menu->spin().PnotEnoughSpin)) << "stays until closed";
}

TEST_F(SpinTest, AWatchedVideoEarnsATicketThatIsStoredAtOnce) {
    Profile::ticketSpin = 0;
    m.menu->spin().PadsShow();
    EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "notifPopAudio"}));
    m.menu->spin().watchAdsSpin();
    EXPECT_EQ(Profile::ticketSpin, 1);
    EXPECT_EQ(AdsSettings::dataReward, 0);
    EXPECT_EQ(m.pref("Mticket"), 1);
    EXPECT_TRUE(m.shown(m.menu->spin().PwatchAdsSpin));
    m.video.fill = AdFill::Skip;
    m.menu->spin().watchAdsSpin();
    EXPECT_EQ(Profile::ticketSpin, 1);
}

TEST_F(SpinTest, AWheelLeftBetweenSectorsGrantsNothingButUnlocksTheBackButton) {
    m.menu->spin().rouletteSpin->transform.localRotation = 10;  // off the 22.5-degree grid
    m.menu->spin().startSpin();
    ASSERT_GT(framesToStop(), 0);
    EXPECT_NE(m.menu->spin().finalAngle % 45, 0);
    EXPECT_TRUE(m.menu->spin().backSpin->interactable);
    EXPECT_FALSE(m.h.prefs().hasKey("Mcoin"));
}

TEST(SpinScene, TheSpinButtonsAreReachable) {
    MenuScene m;
    m.h.prefs().setInt("Mticket", 1);
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("PluckyspinShow"));
    EXPECT_EQ(m.h.text("MenuController.Tticket"), "1");
    ASSERT_TRUE(m.h.press("startSpin"));
    EXPECT_FALSE(m.h.press("PluckyspinHide")) << "back is locked while the wheel turns";
    m.h.seconds(6.0);
    ASSERT_TRUE(m.h.press("PrewardSpinHide"));
    ASSERT_TRUE(m.h.press("startSpin"));
    ASSERT_TRUE(m.h.press("PnotTicketHide"));
    ASSERT_TRUE(m.h.press("PadsShow"));
    ASSERT_TRUE(m.h.press("watchAdsSpin"));
    ASSERT_TRUE(m.h.press("PadsHide"));
    ASSERT_TRUE(m.h.press("PluckyspinHide"));
}

}  // namespace
}  // namespace puka::test
