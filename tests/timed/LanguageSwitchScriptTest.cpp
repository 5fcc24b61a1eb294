// End to end through the game binary: the reward panels write their texts from phrases once, so a
// language chosen in the settings must write them again, not leave the calendar and the gift in
// the language the menu opened in.
#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"

namespace puka {
namespace {

// Opens the calendar and then the gift, printing what each wrote, and closes them again.
constexpr const char* kShowRewardPanels = R"(press show
frames 2
print text DailyRewardUI.textReward
print text DailyRewardsInterface.textTimeDue
tap DailyRewardsInterface.buttonCloseWindow
frames 20
press show 1
frames 2
print text TimedRewardUI.textUnit
key escape
frames 20
)";

TEST(LanguageSwitch, TheRewardPanelsSpeakTheLanguageChosenInTheSettings) {
    test::TempDir dir("puka-language");
    auto choose = [](const char* language) {
        return std::string("press PsettingShow\nframes 20\npress PLanguageShow\nframes 20\npress ") + language +
               "\nframes 2\nkey escape\nframes 20\nkey escape\nframes 20\n";
    };
    std::string script = std::string(test::kOpenMenu) + kShowRewardPanels + choose("languageIndonesian") +
                         kShowRewardPanels + choose("languageEnglish") + kShowRewardPanels;
    test::RunResult r = test::runScript(dir.file("data"), script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string english = "text DailyRewardUI.textReward = 100 coins\n"
                                "text DailyRewardsInterface.textTimeDue = You can claim your reward!\n"
                                "text TimedRewardUI.textUnit = coins\n";
    const std::string indonesian = "text DailyRewardUI.textReward = 100 koin\n"
                                   "text DailyRewardsInterface.textTimeDue = Kamu bisa mengambil hadiahmu!\n"
                                   "text TimedRewardUI.textUnit = koin\n";
    EXPECT_EQ(r.out, english + indonesian + english);
}

}  // namespace
}  // namespace puka
