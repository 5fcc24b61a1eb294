// The prize table: which unit word credits which profile value, in each feature's spelling.
#include <gtest/gtest.h>

#include "profile/Profile.h"
#include "timed/Reward.h"

namespace puka {
namespace {

// One unit word tried in one column. The same word may credit a value in one column and nothing in
// the other.
struct Prize {
    const char* unit;
    PrizeColumn column;
    const char* key;  // null: credits nothing
};

TEST(PrizeTable, CreditsTheNamedValueAndStoresIt) {
    // The columns spell coins differently: "coins" works only as Daily and "coin" only as Timed.
    // Words must match exactly, so "Coins" and "gun" credit nothing, and "molly" is refused as
    // Timed.
    const Prize cases[] = {
        {"coins", PrizeColumn::Daily, "Mcoin"},     {"coin", PrizeColumn::Timed, "Mcoin"},
        {"coin", PrizeColumn::Daily, nullptr},      {"coins", PrizeColumn::Timed, nullptr},
        {"diamond", PrizeColumn::Timed, "Mdiamond"}, {"heart", PrizeColumn::Daily, "Mheart"},
        {"energy", PrizeColumn::Timed, "Menergy"},  {"shield", PrizeColumn::Daily, "Vshield1"},
        {"box", PrizeColumn::Timed, "Mlucky"},      {"magnet", PrizeColumn::Daily, "Mmagnet"},
        {"support", PrizeColumn::Timed, "Msupport"}, {"gunner", PrizeColumn::Daily, "Mgun"},
        {"ticket", PrizeColumn::Timed, "Mticket"},  {"olive", PrizeColumn::Daily, "skinpv4"},
        {"roxy", PrizeColumn::Daily, "skinpv5"},    {"charlie", PrizeColumn::Daily, "skinpv6"},
        {"gracie", PrizeColumn::Daily, "skinpv7"},  {"frankie", PrizeColumn::Daily, "skinpv8"},
        {"molly", PrizeColumn::Daily, "skinpv9"},   {"molly", PrizeColumn::Timed, nullptr},
        {"Coins", PrizeColumn::Daily, nullptr},     {"gun", PrizeColumn::Daily, nullptr},
    };
    for (const Prize& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + (c.column == PrizeColumn::Daily ? " daily" : " timed"));
        // A new store for each case keeps pendingChanges() to this credit alone. The profile
        // values are static, so they are reset first, or the previous case's prize would still be
        // in them.
        PrefStore store;
        Profile::resetToInitial();
        Profile::load(store);
        bool credited = creditPrize(store, c.column, {c.unit, 3, {}});
        EXPECT_EQ(credited, c.key != nullptr);
        if (c.key) {
            // The value a new profile starts with: 5 hearts or energy, 1 of each item named here,
            // 0 of the rest. Energy therefore ends at 5 + 3 = 8, as a prize isn't capped at the
            // full count.
            int before = std::string(c.key) == "Mheart" || std::string(c.key) == "Menergy" ? 5
                       : std::string(c.key) == "Vshield1" || std::string(c.key) == "Mmagnet" ||
                                 std::string(c.key) == "Mgun" || std::string(c.key) == "Msupport"
                           ? 1
                           : 0;
            EXPECT_EQ(store.getInt(c.key, -1), before + 3);
        } else {
            // A refused unit must not queue any write, not even of an unchanged value.
            EXPECT_EQ(store.pendingChanges(), 0u);
        }
    }
}

TEST(PrizeTable, AmountsBelowOneCreditNothing) {
    PrefStore store;
    Profile::resetToInitial();
    EXPECT_FALSE(creditPrize(store, PrizeColumn::Daily, {"coins", 0, {}}));
    // A negative amount is refused like 0, so a prize can't take coins away. Both calls share one
    // store, which must end with nothing pending.
    EXPECT_FALSE(creditPrize(store, PrizeColumn::Daily, {"coins", -5, {}}));
    EXPECT_EQ(Profile::coin, 0);
    EXPECT_EQ(store.pendingChanges(), 0u);
}

}  // namespace
}  // namespace puka
