// The profile's key table: the names each row stands for and what it lets in.
#include <gtest/gtest.h>

#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "engine/TypeRegistry.h"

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

// A field is its row: scripts reach it under its name with its size, the printed profile holds
// it exactly when it is saved, and the reset puts back its initial value.
TEST(ProfileKeys, EachFieldRowIsAScriptStaticPrintedWhenSaved) {
    const TypeInfo* menu = TypeRegistry::instance().find("MenuController");
    ASSERT_NE(menu, nullptr);
    Profile::resetToInitial();
    std::string printed = Profile::savedText();
    int fields = 0;
    for (const ProfileKey& row : profileKeys()) {
        if (!row.name) continue;
        SCOPED_TRACE(row.name);
        ++fields;
        const StaticInfo* s = menu->staticField(row.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->count, row.member.count);
        FieldValue first = s->read(0);
        if (row.member.ints) {
            EXPECT_EQ(std::get<int>(first), row.initial);
        } else if (row.member.flags) {
            EXPECT_EQ(std::get<bool>(first), row.initial != 0);
        }
        std::string line = std::string(row.name) + (row.member.count > 1 ? "[0]=" : "=");
        bool listed = printed.rfind(line, 0) == 0 || printed.find("\n" + line) != std::string::npos;
        EXPECT_EQ(listed, row.key != nullptr);
    }
    EXPECT_EQ(fields, static_cast<int>(menu->statics.size())) << "every script static of the profile has its row";
}

}  // namespace
}  // namespace puka
