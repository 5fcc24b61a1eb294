// The calendar says what each prize is, in the player's language: day 7's skin pieces name the
// skin they belong to, and every amount has its unit's own word ("5 diamonds", "1 magnet").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/Profile.h"
#include "support/Harness.h"
#include "timed/DailyRewardUI.h"
#include "timed/Reward.h"

namespace puka::test {
namespace {

TEST(DailyRewardNames, EveryDayNamesItsPrizeInTheLanguage) {
    struct Case {
        const char* language;
        std::vector<std::string> shown;  // days 1 to 7
    };
    const Case cases[] = {
        {"en", {"100 coins", "2 energy", "5 diamonds", "1 magnet", "1 ticket", "1 box", "10 Olive skin pieces"}},
        {"id", {"100 koin", "2 energi", "5 berlian", "1 magnet", "1 tiket", "1 kotak", "10 keping skin Olive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Harness h;
        ASSERT_TRUE(h.engine().localization().setLanguage(c.language).ok());
        Profile::load(h.prefs());
        ASSERT_TRUE(h.load("Menu"));
        h.seconds(3);
        std::vector<std::string> shown(7);
        for (auto* row : h.engine().findObjectsOfType<DailyRewardUI>())
            if (row->day >= 1 && row->day <= 7 && row->textReward) shown[row->day - 1] = row->textReward->text;
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(DailyRewardNames, AnAmountOfOneIsNamedInTheSingularAndAUnitWithoutAPhraseByItsWord) {
    Harness h;
    ASSERT_TRUE(h.engine().localization().setLanguage("en").ok());
    const Localization& loc = h.engine().localization();
    EXPECT_EQ(shownReward(loc, {"diamond", 1, {}}), "1 diamond");
    EXPECT_EQ(shownReward(loc, {"coin", 200, {}}), "200 coins");
    EXPECT_EQ(shownReward(loc, {"stardust", 3, {}}), "3 stardust");
    EXPECT_EQ(shownReward(loc, {"nothing yet", 0, {}}), "nothing yet");
}

}  // namespace
}  // namespace puka::test
