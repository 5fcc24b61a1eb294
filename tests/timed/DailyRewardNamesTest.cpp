// The calendar says what each prize is: day 7's skin pieces name the skin they belong to, in
// each language.
#include <gtest/gtest.h>

#include "profile/Profile.h"
#include "support/Harness.h"
#include "timed/DailyRewardUI.h"

namespace puka::test {
namespace {

TEST(DailyRewardNames, TheSkinPiecesOfDaySevenNameTheirSkin) {
    struct Case {
        const char* language;
        const char* shown;
    };
    for (Case c : {Case{"en", "10 Olive skin pieces"}, Case{"id", "10 keping skin Olive"}}) {
        SCOPED_TRACE(c.language);
        Harness h;
        ASSERT_TRUE(h.engine().localization().setLanguage(c.language).ok());
        Profile::load(h.prefs());
        ASSERT_TRUE(h.load("Menu"));
        h.seconds(3);
        const DailyRewardUI* seventh = nullptr;
        for (auto* row : h.engine().findObjectsOfType<DailyRewardUI>())
            if (row->day == 7) seventh = row;
        ASSERT_NE(seventh, nullptr);
        ASSERT_NE(seventh->textReward, nullptr);
        EXPECT_EQ(seventh->textReward->text, c.shown);
    }
}

}  // namespace
}  // namespace puka::test
