// A first start speaks the player's language: the system's preferred language where the game
// has it (else English) until one is picked in the settings, and a countdown's days with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

// The daily calendar claimed, then the clock set back: the next reward is more than a day away.
const std::string kDailyCountdown = R"(load Menu
seconds 5
tap DailyRewardsInterface.buttonClaim
frames 2
tap DailyRewardsInterface.buttonCloseReward
clock -5h
press show
frames 2
print text DailyRewardsInterface.textTimeDue
)";

struct LanguageCase {
    const char* name;
    const char* systemLocales;  // SDL_PREFERRED_LOCALES, as the desktop states them
    const char* picked;         // the language chosen in the settings, or null
    const char* shows;
};

const LanguageCase kCases[] = {
    {"IndonesianSystem", "id_ID", nullptr, "Kembali lagi dalam 1 hari 04:59:59 untuk hadiah berikutnya"},
    {"EnglishSystem", "en_GB", nullptr, "Come back in 1 day 04:59:59 for your next reward"},
    {"UnofferedSystemLanguage", "fr_FR,de", nullptr, "Come back in 1 day 04:59:59 for your next reward"},
    {"FirstOfferedOfSeveral", "fr_FR,id_ID,en_US", nullptr, "Kembali lagi dalam 1 hari"},
    {"PickedEnglishOverAnIndonesianSystem", "id_ID", "en", "Come back in 1 day 04:59:59"},
    {"PickedIndonesianOverAnEnglishSystem", "en_US", "id", "Kembali lagi dalam 1 hari 04:59:59"},
};

class SystemLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(SystemLanguage, TheFirstStartFollowsTheSystemUntilTheSettingsSay) {
    const LanguageCase& c = GetParam();
    TempDir dir;
    ScriptRun how;
    how.env = {std::string("SDL_PREFERRED_LOCALES=") + c.systemLocales};
    std::string script = c.picked ? std::string("prefs-set language text ") + c.picked + "\n" : std::string();
    auto r = runScript(dir.path(), script + kDailyCountdown, how);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string shown = r.values()["text DailyRewardsInterface.textTimeDue"];
    EXPECT_EQ(shown.rfind(c.shows, 0), 0u) << shown;
}

INSTANTIATE_TEST_SUITE_P(Locales, SystemLanguage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemLanguageChoice, FollowingTheSystemStoresNoChoice) {
    TempDir dir;
    ScriptRun how;
    how.env = {"SDL_PREFERRED_LOCALES=id_ID"};
    auto r = runScript(dir.path(), std::string(kOpenMenu) + "print pref language\n", how);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.values()["pref language"], "<absent>") << "a later change of the system's language is followed too";
}

}  // namespace
}  // namespace puka::test
