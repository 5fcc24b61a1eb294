// End to end through the game binary: scripted menu sessions as a new player would play them,
// with the stored keys printed, and screenshots of the panels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"

namespace puka {
namespace {

// Plays whole menu sessions as text scripts run by the game and judges them by exit code, printed
// lines and screenshot sizes. Each test joins its commands into one script and passes it to run(),
// which fixes the seed and places the player's data in the fixture's temporary folder. The exit
// code is asserted first, because the later checks mean little for a script that broke off. Most
// printed lines are looked up without regard to order, and the rate prompt test searches in
// sequence because its lines repeat. Several scripts open the menu more than once to show what
// survives a reload.
constexpr int kTimeoutSeconds = 120;
constexpr std::uintmax_t kMinShotBytes = 20000;  // a finished panel is far from a blank frame

using Session = test::RunResult;

using test::kOpenMenu;

// The test framework builds a new fixture for each test, so each gets its own temporary folder and
// no stored balance or claim carries over from another test.
class MenuScriptTest : public ::testing::Test {
protected:
    // The data name selects a folder inside the temporary one. Runs that must not see each other's
    // stored values need different names.
    Session run(const std::string& script, const std::string& data = "data") {
        test::ScriptRun how;
        how.seed = "3";
        how.mergeErrors = true;
        how.timeoutSeconds = kTimeoutSeconds;
        return test::runScript(dir_.file(data), script, how);
    }
    // The newline is part of the search, so "pref Mcoin = 5" does not match a printed "pref Mcoin
    // = 50". Position is not checked: a line printed anywhere in the session satisfies it.
    static void expectLine(const Session& s, const std::string& line) {
        EXPECT_NE(s.out.find(line + "\n"), std::string::npos) << "missing \"" << line << "\" in:\n" << s.out;
    }
    [[nodiscard]] std::string shot(const std::string& name) const { return dir_.file(name); }
    // Reads the code from the test assets' settings so the script types what they hold. Parsing is
    // told not to throw: a missing or malformed file gives a value that is not an object, and the
    // fallback is returned instead.
    static std::string redeemCode() {
        std::ifstream in(std::string(PUKA_TEST_ASSETS) + "/settings.json");
        std::stringstream ss;
        ss << in.rdbuf();
        auto j = nlohmann::json::parse(ss.str(), nullptr, false);
        return j.is_object() && j.contains("redeemCode") ? j["redeemCode"].get<std::string>() : "pawsparkle";
    }

private:
    test::TempDir dir_{"puka-menu"};
};

TEST_F(MenuScriptTest, BuyingWithExactAndShortBalances) {
    Session s = run("prefs-set Mcoin int 100\n" + std::string(kOpenMenu) + R"(press PshopShow
press buyEnergy 1
print pref Mcoin
print pref Menergy
print pref cekquest1
print text MenuController.TrewardValue
screenshot )" + shot("reward.png") + R"(
press PrewardShopHide
press buyheart 1
print active MenuController.PnotShopCoin
print pref Mheart
press PnotEnoughShopHide 2
screenshot )" + shot("shop.png") + "\n");
    // The session starts with exactly 100 coins. The energy costs all of them, leaving 0 and
    // adding 100 to the first quest's counter, so the heart that follows is refused for lack of
    // coins.
    ASSERT_EQ(s.exitCode, 0) << s.out;
    expectLine(s, "pref Mcoin = 0");
    expectLine(s, "pref Menergy = 6");
    expectLine(s, "pref cekquest1 = 100");
    expectLine(s, "text MenuController.TrewardValue = +1");
    expectLine(s, "active MenuController.PnotShopCoin = true");
    // A refused purchase must not even create the key, which is stricter than finding a zero
    // there.
    expectLine(s, "pref Mheart = <absent>");
    // The size call throws when the file does not exist, so a screenshot that was never written
    // also fails the test.
    for (const char* f : {"reward.png", "shop.png"}) EXPECT_GT(std::filesystem::file_size(shot(f)), kMinShotBytes) << f;
}

TEST_F(MenuScriptTest, BoxAndSpinWithAFixedSeedGiveTheSameSessionEveryTime) {
    std::string script = "prefs-set Mlucky int 1\nprefs-set Mticket int 1\n" + std::string(kOpenMenu) +
                         R"(press PluckyboxShow
press gachaLucky
print pref Mlucky
print pref cekquest4
seconds 1.1
print log
screenshot )" + shot("box.png") + R"(
seconds 3.1
press PluckyboxHide
press PluckyspinShow
press startSpin
print pref Mticket
print pref cekquest3
seconds 6
print text MenuController.finalAngle
print log
print text MenuController.TrewardSpin
print interactable MenuController.backSpin
screenshot )" + shot("spin.png") + "\n";
    // The two runs use separate data folders, so the second starts with its own box and ticket and
    // not with what the first one left.
    Session first = run(script, "first");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    expectLine(first, "pref Mlucky = 0");
    expectLine(first, "pref cekquest4 = 1");
    expectLine(first, "pref Mticket = 0");
    expectLine(first, "pref cekquest3 = 1");
    // Only the start of each logged result is checked, because the test fixes that a result
    // appears and not which one the seed yields.
    EXPECT_NE(first.out.find("reward "), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("no "), std::string::npos) << first.out;
    expectLine(first, "interactable MenuController.backSpin = true");
    Session second = run(script, "second");
    // The entire output is compared, so anything added to the script must print the same text in
    // both runs. Elapsed real time or the data folder's path would break this.
    EXPECT_EQ(first.out, second.out);
    // Both runs write to the same screenshot paths, so the files measured here are the ones left
    // by the second run.
    for (const char* f : {"box.png", "spin.png"}) EXPECT_GT(std::filesystem::file_size(shot(f)), kMinShotBytes) << f;
}

TEST_F(MenuScriptTest, AClaimedQuestStaysClaimedOnTheNextVisit) {
    Session s = run("prefs-set cekquest9 int 1\n" + std::string(kOpenMenu) + R"(press PquestShow
print interactable MenuController.questButton[8]
press questClaim 9
print pref Mdiamond
print pref quest9
screenshot )" + shot("quests.png") + "\n" + kOpenMenu + R"(press PquestShow
print interactable MenuController.questButton[8]
print pref Mdiamond
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    // The script prints this button's state twice, once before the claim and once after the menu
    // is opened again. Finding both true and false therefore means the state changed between the
    // two visits.
    expectLine(s, "interactable MenuController.questButton[8] = true");
    expectLine(s, "pref Mdiamond = 100");
    expectLine(s, "pref quest9 = 2");
    expectLine(s, "interactable MenuController.questButton[8] = false");
    EXPECT_GT(std::filesystem::file_size(shot("quests.png")), kMinShotBytes);
}

TEST_F(MenuScriptTest, RedeemingTwiceGivesTheGiftOnce) {
    Session s = run(std::string(kOpenMenu) + R"(press PsettingShow
press PredeemShow
type MenuController.redeemInput )" + redeemCode() + R"(
press reedemNow
try press reedemNow
print pref Mcoin
print pref Mcode
seconds 1.1
print active MenuController.InputCode
print active MenuController.PHaveCode
screenshot )" + shot("redeem.png") + "\n" + kOpenMenu + R"(print active MenuController.InputCode
print pref Mcoin
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    expectLine(s, "pref Mcoin = 50");
    expectLine(s, "pref Mcode = 1");
    expectLine(s, "active MenuController.InputCode = false");
    expectLine(s, "active MenuController.PHaveCode = true");
    // Two gifts of 50 would make 100. The search covers the whole output, so it rules that balance
    // out both after the second press and after the menu is reopened.
    EXPECT_EQ(s.out.find("pref Mcoin = 100"), std::string::npos) << s.out;
}

TEST_F(MenuScriptTest, TheRatePromptComesWithTheSecondRun) {
    // Coming back from a run is staged by raising cekrate and loading the menu, as the run does.
    // It never opens while the menu is being left (it would vanish with the scene and use up
    // its chance): it comes when the player is back from the second run.
    Session s = run(std::string(kOpenMenu) + R"(press playEndless
seconds 5.5
set static MenuController.cekrate true
)" + kOpenMenu + R"(print pref clickend
print active MenuController.PrateMe
press playEndless
frames 1
print active MenuController.PrateMe
seconds 5.5
print scene
set static MenuController.cekrate true
)" + kOpenMenu + R"(print active MenuController.PrateMe
screenshot )" + shot("rate.png") + R"(
press rateMaybe
set static MenuController.cekrate true
)" + kOpenMenu + R"(print active MenuController.PrateMe
press rateMeNow
print pref ratemenow
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    // The search resumes just past the previous match, so the two equal "false" lines and the two
    // equal "true" lines must each be printed twice. A plain lookup would accept a single print
    // for both. The first return has a run count of 1, which does not open the prompt; the second
    // return opens it, and answering "maybe" lets it open again.
    std::size_t at = 0;
    for (const char* line : {"pref clickend = 1", "active MenuController.PrateMe = false",
                             "active MenuController.PrateMe = false", "scene = Gameplay",
                             "active MenuController.PrateMe = true", "active MenuController.PrateMe = true",
                             "pref ratemenow = 1"}) {
        std::size_t found = s.out.find(std::string(line) + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" (in order) in:\n" << s.out;
        at = found + 1;
    }
    EXPECT_GT(std::filesystem::file_size(shot("rate.png")), kMinShotBytes);
}

TEST_F(MenuScriptTest, EveryPanelHasAFinishedLook) {
    std::string script = "prefs-set Mlucky int 2\nprefs-set skinpv3 int 6\n" + std::string(kOpenMenu);
    // Each pair is the method that opens a panel and the one that closes it. The closing half
    // matters because all panels share one session: a panel left open could cover the next
    // screenshot.
    const char* panels[][2] = {{"PinventoryShow", "PinventoryHide"}, {"PskinShow", "PskinHide"},
                               {"PshopShow", "PshopHide"},           {"PluckyboxShow", "PluckyboxHide"},
                               {"PluckyspinShow", "PluckyspinHide"}, {"PquestShow", "PquestHide"},
                               {"PsettingShow", "PsettingHide"},     {"PexitGameShow", "PexitGameHide"},
                               {"playPuzzle", "PcomingsoonHide"}};
    // The bare menu is captured before the loop opens the first panel over it.
    script += "screenshot " + shot("main.png") + "\n";
    for (auto& p : panels)
        script += std::string("press ") + p[0] + "\nframes 20\nscreenshot " + shot(std::string(p[0]) + ".png") +
                  "\npress " + p[1] + "\n";
    Session s = run(script);
    ASSERT_EQ(s.exitCode, 0) << s.out;
    EXPECT_GT(std::filesystem::file_size(shot("main.png")), kMinShotBytes);
    for (auto& p : panels) EXPECT_GT(std::filesystem::file_size(shot(std::string(p[0]) + ".png")), kMinShotBytes) << p[0];
}

}  // namespace
}  // namespace puka
