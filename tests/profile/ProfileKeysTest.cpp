// The profile's key table: the names each row stands for and what it lets in.
#include <gtest/gtest.h>

#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace puka {
namespace {

TEST(ProfileKeys, EachValueIsTakenOrRefusedByItsRow) {
    struct Case {
        const char* key;
        PrefValue value;
        bool taken;
    };
    const Case cases[] = {
        {"Mcoin", std::int32_t{2147483647}, true},
        {"Mcoin", std::string("5"), false},              // the type of the row
        {"Menergy", std::int32_t{2147483647}, false},    // the range of the row
        {"Mtimes", 42.5f, true},
        {"skinpv10", std::int32_t{10}, true},            // slots 1..10
        {"skinpv11", std::int32_t{10}, false},
        {"skinpv01", std::int32_t{10}, false},
        {"quest3", std::int32_t{3}, false},              // 0..2
        {"LastRewardTime_2", std::string("2026-03-01T09:00:03.0000060+00:00"), true},  // an instance
        {"LastRewardTime_x", std::string("2026-03-01T09:00:03.0000060+00:00"), false},
        {"LastRewardTime", std::string("2026-03-01T09:00:03"), false},                  // not its form
        {"nextEnergyTime", std::string("2026-03-01T09:00:03"), true},
        {"nextEnergyTime", std::string(""), true},       // empty means now
        {"nextEnergyTime", std::string("9999-12-31T23:59:60"), false},
        {"language", std::string("id"), true},
        {"language", std::string("../en"), false},
        {"PlayerName", std::string("Puka fan"), true},
        {"PlayerName", std::string("a\nb"), false},
        {"zzUnknown", std::int32_t{1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Status s = checkProfileValue(c.key, c.value);
        EXPECT_EQ(s.ok(), c.taken) << (s.ok() ? "" : s.error());
        if (!s.ok()) {
            EXPECT_EQ(s.error().rfind(std::string(c.key) + ": ", 0), 0u) << "the message names the key";
        }
    }
}

TEST(ProfileKeys, TheLoaderReadsTheStartingProfileFromTheTable) {
    PrefStore empty;
    Profile::resetToInitial();
    EXPECT_EQ(Profile::load(empty), 0);
    EXPECT_EQ(Profile::heart, defaults::kHeart);
    EXPECT_EQ(Profile::shieldIvalue[0], defaults::kFirstShieldCount);
    EXPECT_EQ(Profile::skinProValue[0], defaults::kFirstSkinProgress);
    EXPECT_EQ(Profile::skinProValue[1], 0);
    EXPECT_TRUE(Profile::loaded);
    Profile::resetToInitial();
    EXPECT_FALSE(Profile::loaded);
}

}  // namespace
}  // namespace puka
