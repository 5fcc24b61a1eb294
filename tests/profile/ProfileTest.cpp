// The profile: the starting profile, the load order, and reads of wrong-typed keys.
#include <gtest/gtest.h>

#include "profile/Profile.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

// The fields are statics that outlive a single test, so the starting values have to be set by load
// itself and not be left over from program start.
TEST(Profile, EmptyStoreLoadsTheStartingProfile) {
    Harness h;
    Profile::load(h.prefs());
    EXPECT_EQ(Profile::coin, 0);
    EXPECT_EQ(Profile::diamond, 0);
    EXPECT_EQ(Profile::heart, 5);
    EXPECT_EQ(Profile::energy, 5);
    EXPECT_EQ(Profile::times, 0.0f);
    EXPECT_EQ(Profile::shieldValue, 1);
    EXPECT_EQ(Profile::shieldIvalue[0], 1);
    // Only the first shield element starts at 1; the other nine start at 0.
    for (int k = 1; k < 10; ++k) EXPECT_EQ(Profile::shieldIvalue[k], 0);
    EXPECT_EQ(Profile::magnetIvalue, 1);
    EXPECT_EQ(Profile::gunIvalue, 1);
    EXPECT_EQ(Profile::supportIvalue, 1);
    EXPECT_EQ(Profile::skinProValue[0], 10);
    EXPECT_EQ(Profile::skinProValue[9], 0);
    EXPECT_EQ(Profile::skinValue, 0);
    EXPECT_EQ(Profile::TutorialActive, 0);
    EXPECT_EQ(Profile::ticketSpin, 0);
    EXPECT_EQ(Profile::lucky, 0);
}

TEST(Profile, LoadOverwritesEveryMirroredFieldEvenWithoutAKey) {
    Harness h;
    // Values in memory that no longer match the store must not survive a load.
    Profile::coin = 999;
    // No key is stored for this field, so load must put it back to its default of 0 and not keep
    // the 50.
    Profile::times = 50;
    Profile::questValue[3] = 2;
    Profile::cekQuest[9] = 7;
    Profile::tempHeart = 40;
    Profile::shieldDamage = 1;  // not part of the profile load
    Profile::cekrate = true;
    h.prefs().setInt("Mcoin", 12);
    // Numbered keys count from 1 and the arrays from 0, so cekquest10 belongs to cekQuest[9],
    // whose 7 in memory must become 3.
    h.prefs().setInt("cekquest10", 3);
    h.prefs().setInt("Mcode", 1);
    // The value stored under Mcode comes back as the return value, here 1.
    int code = Profile::load(h.prefs());
    EXPECT_EQ(Profile::coin, 12);
    EXPECT_EQ(Profile::times, 0.0f);
    EXPECT_EQ(Profile::questValue[3], 0);
    EXPECT_EQ(Profile::cekQuest[9], 3);
    EXPECT_EQ(Profile::tempHeart, 0);
    EXPECT_EQ(code, 1);
    // These two lie outside what load mirrors, so the values set before the call must still stand.
    EXPECT_EQ(Profile::shieldDamage, 1);
    EXPECT_TRUE(Profile::cekrate);
}

TEST(Profile, EveryKeyLandsInItsOwnField) {
    struct Case {
        const char* key;
        int* field;
    };
    // Pairs each key with the address of the field it must fill. Numbered keys sit one above their
    // index: skinpv4 fills skinProValue[3] and Vshield10 fills shieldIvalue[9].
    const Case cases[] = {
        {"Mcoin", &Profile::coin}, {"Mdiamond", &Profile::diamond}, {"Mheart", &Profile::heart},
        {"Menergy", &Profile::energy}, {"shield", &Profile::shieldValue}, {"skins", &Profile::skinValue},
        {"Mticket", &Profile::ticketSpin}, {"Mlucky", &Profile::lucky}, {"Mmagnet", &Profile::magnetIvalue},
        {"Mgun", &Profile::gunIvalue}, {"Msupport", &Profile::supportIvalue}, {"skinpv4", &Profile::skinProValue[3]},
        {"Vshield10", &Profile::shieldIvalue[9]}, {"quest2", &Profile::questValue[1]}, {"cekquest5", &Profile::cekQuest[4]},
        {"cekquestdone7", &Profile::cekDoneQuest[6]}, {"temphearts", &Profile::tempHeart}, {"ratemenow", &Profile::dataRate},
        {"clickend", &Profile::clickEndless}, {"Mtutorial", &Profile::TutorialActive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A new harness for each case keeps the key of the case before out of the store.
        Harness h;
        // 77 is none of the starting values checked in the first test (0, 1, 5 and 10), so a field
        // that merely took such a default cannot pass.
        h.prefs().setInt(c.key, 77);
        Profile::load(h.prefs());
        EXPECT_EQ(*c.field, 77);
    }
}

TEST(Profile, WrongTypedKeyReadsAsItsDefault) {
    Harness h;
    // Each key holds a type its field does not read. Nothing is converted: the int 30 does not
    // become 30.0f and the float 2.0f does not become 2, so the fields get their defaults 5, 0 and
    // 1.
    h.prefs().setString("Mheart", "lots");
    h.prefs().setInt("Mtimes", 30);  // stored as an int: not a float
    h.prefs().setFloat("Vshield1", 2.0f);
    Profile::load(h.prefs());
    EXPECT_EQ(Profile::heart, 5);
    EXPECT_EQ(Profile::times, 0.0f);
    EXPECT_EQ(Profile::shieldIvalue[0], 1);
}

TEST(Profile, StaticsAreReachableByScriptsAsMenuControllerFields) {
    Harness h;
    // Scripts name the fields under MenuController and pass values as text, which is parsed to the
    // field's type. The index in brackets counts from 0, unlike the numbers in the store's keys.
    ASSERT_TRUE(setStatic("MenuController.coin", "42").ok());
    ASSERT_TRUE(setStatic("MenuController.shieldIvalue[2]", "3").ok());
    EXPECT_EQ(Profile::coin, 42);
    EXPECT_EQ(Profile::shieldIvalue[2], 3);
    EXPECT_EQ(std::get<int>(h.staticField("MenuController.shieldIvalue[2]")), 3);
    // Text that is no number is refused through the returned status.
    EXPECT_FALSE(setStatic("MenuController.coin", "lots").ok());
}

TEST(Profile, ComfortFieldsStartAtTheirDefaultsAndSurviveAStoreRoundTrip) {
    Harness h;
    Profile::load(h.prefs());
    EXPECT_EQ(Profile::reducedMotion, 0);
    EXPECT_EQ(Profile::frameSaver, 0);
    EXPECT_EQ(Profile::volMusic, 100);
    EXPECT_EQ(Profile::volAmbience, 100);
    EXPECT_EQ(Profile::volEffects, 100);

    Profile::reducedMotion = 1;
    Profile::frameSaver = 1;
    // Zero differs from the default of 100, so this also shows that a stored 0 is not taken for a
    // missing key.
    Profile::volMusic = 0;
    Profile::volAmbience = 35;
    Profile::volEffects = 70;
    Profile::storeComfort(h.prefs());
    // Without this the fields would still hold the values set above, and the checks would pass
    // even if load read nothing.
    Profile::resetToInitial();
    Profile::load(h.prefs());
    EXPECT_EQ(Profile::reducedMotion, 1);
    EXPECT_EQ(Profile::frameSaver, 1);
    EXPECT_EQ(Profile::volMusic, 0);
    EXPECT_EQ(Profile::volAmbience, 35);
    EXPECT_EQ(Profile::volEffects, 70);
    // Reads the key directly; the fallback of -1 would show that it was never written.
    EXPECT_EQ(h.prefs().getInt("VolAmbience", -1), 35);
}

TEST(Profile, ComfortValuesOutOfRangeAreBroughtIntoRange) {
    struct Case {
        const char* key;
        int stored;
        int* field;
        int expected;
    };
    // Volumes are clamped to 0 to 100, so 250 gives 100 and -4 gives 0. The two switches become 1
    // for a nonzero value: -1 gives 1, where a clamp to 0 to 1 would give 0.
    const Case cases[] = {
        {"VolMusic", 250, &Profile::volMusic, 100},      {"VolAmbience", -4, &Profile::volAmbience, 0},
        {"VolEffects", 100, &Profile::volEffects, 100},  {"ReducedMotion", 7, &Profile::reducedMotion, 1},
        {"FrameSaver", -1, &Profile::frameSaver, 1},     {"FrameSaver", 0, &Profile::frameSaver, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Harness h;
        h.prefs().setInt(c.key, c.stored);
        Profile::load(h.prefs());
        EXPECT_EQ(*c.field, c.expected);
    }
}

}  // namespace
}  // namespace puka::test
