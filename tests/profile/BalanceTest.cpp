// Changes of profile fields: each is saved under its own field's key (the table's, found from the
// field itself), and a gain stops at the top of that field's range.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "profile/Balance.h"
#include "profile/Profile.h"

namespace puka {
namespace {

TEST(Balance, EachChangeIsSavedUnderItsOwnFieldsKeyAlone) {
    struct Case {
        const char* what;
        std::function<void(PrefStore&)> change;
        const char* key;
        PrefValue stored;
    };
    // Array slots count from 0 and the keys from 1, so shieldIvalue[2] goes with Vshield3 and
    // cekQuest[9] with cekquest10.
    const Case cases[] = {
        {"coins gained", [](PrefStore& s) { gain(s, Profile::coin, 7); }, "Mcoin", std::int32_t{7}},
        {"a level-3 shield spent", [](PrefStore& s) { spend(s, Profile::shieldIvalue[2], 1); }, "Vshield3", std::int32_t{-1}},
        {"the last quest counted", [](PrefStore& s) { gain(s, Profile::cekQuest[9], 2); }, "cekquest10", std::int32_t{2}},
        {"the first quest counted", [](PrefStore& s) { gain(s, Profile::cekQuest[0], 1); }, "cekquest1", std::int32_t{1}},
        {"a quest done", [](PrefStore& s) { put(s, Profile::cekDoneQuest[0], 1); }, "cekquestdone1", std::int32_t{1}},
        {"skin 10 progress", [](PrefStore& s) { gain(s, Profile::skinProValue[9], 5); }, "skinpv10", std::int32_t{5}},
        {"a skin chosen", [](PrefStore& s) { put(s, Profile::skinValue, 4); }, "skins", std::int32_t{4}},
        {"a best time", [](PrefStore& s) { put(s, Profile::times, 12.5f); }, "Mtimes", 12.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What is stored is the field's new total, not the amount, so the expected numbers hold
        // only from the initial values: 0 + 7 coins give 7, and 0 - 1 shields give -1.
        Profile::resetToInitial();
        PrefStore store;
        c.change(store);
        // Stops here on an empty store, because the checks below dereference begin().
        ASSERT_EQ(store.all().size(), 1u) << "one key written";
        EXPECT_EQ(store.all().begin()->first, c.key);
        EXPECT_EQ(store.all().begin()->second, c.stored);
    }
    // The fields are static and outlive this test, so later tests in the same process would see
    // the last case's value.
    Profile::resetToInitial();
}

TEST(Balance, AGainStopsAtTheTopOfItsFieldsRange) {
    struct Case {
        const char* what;
        // Points at the profile's own field, since its range is found from the field passed in and
        // a copy would have none.
        int* field;
        int before, amount;
        int after;
        bool fits;
    };
    // Landing exactly on the top still fits: 999995 + 5 hearts is 1000000. A count already above,
    // 2000000, is not pulled down.
    const Case cases[] = {
        {"coins to the 32-bit limit", &Profile::coin, INT_MAX - 1, 5, INT_MAX, false},
        {"coins that fit", &Profile::coin, INT_MAX - 5, 5, INT_MAX, true},
        {"hearts to the top of their range", &Profile::heart, 999999, 5, 1000000, false},
        {"hearts that fit", &Profile::heart, 999995, 5, 1000000, true},
        {"hearts already above it keep their count", &Profile::heart, 2000000, 1, 2000000, false},
        {"shields of level 10", &Profile::shieldIvalue[9], 999999, 3, 1000000, false},
        {"a quest counter has the 32-bit limit", &Profile::cekQuest[0], 999999, 3, 1000002, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefStore store;
        *c.field = c.before;
        // Must be asked before the gain changes the field: INT_MAX - 5 has room for 5, but INT_MAX
        // afterwards has not.
        EXPECT_EQ(fitsWhole(*c.field, c.amount), c.fits);
        gain(store, *c.field, c.amount);
        EXPECT_EQ(*c.field, c.after);
    }
    Profile::resetToInitial();
}

}  // namespace
}  // namespace puka
