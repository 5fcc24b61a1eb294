// The stored and exchanged time texts: exact forms in, exact forms out, anything else missing.
#include <gtest/gtest.h>

#include "engine/TimeText.h"

namespace puka {
namespace {

using namespace timetext;

// Checks the text forms of a moment in both directions: tests build a DateTime from civil fields,
// format it, parse the text back and compare, then feed near-miss texts that must yield no value.
// The fraction counts seven-digit units, so 10'000'000 would be a whole second, and the offset is
// in minutes. Parsers of zoned texts also take the reader's own offset and return the moment on
// that local clock.
DateTime at(int y, int mo, int d, int h, int mi, int s, int fraction = 0, int offset = 0) {
    return DateTime::fromCivil({y, mo, d, h, mi, s, fraction}, offset);
}

// The fraction is one unit short of the next second, so this also shows that formatting cuts the
// fraction off: rounding would store 07:05:05.
TEST(TimeText, LocalStampKeepsWholeSecondsAndReadsBackExactly) {
    DateTime t = at(2026, 3, 9, 7, 5, 4, 9'999'999);
    EXPECT_EQ(formatLocalStamp(t), "2026-03-09T07:05:04");
    auto back = parseLocalStamp(formatLocalStamp(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, at(2026, 3, 9, 7, 5, 4));
}

TEST(TimeText, UnreadableTextsAreMissing) {
    // Near misses, such as a day February lacks, a trailing blank, or a signed year that a lenient
    // number reader would accept as 26.
    const char* local[] = {"", "2026-03-09 07:05:04", "2026-03-09T07:05", "2026-03-09T07:05:04Z", "2026-02-30T07:05:04",
                           "2026-13-01T00:00:00", "2026-03-09T24:00:00", "3/9/2026 7:05:04 AM", "2026-03-09T07:05:04 ",
                           "+026-03-09T07:05:04"};
    for (const char* text : local) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseLocalStamp(text));
    }
    // The fraction must have exactly seven digits, so six and eight both fail, and the offset
    // needs its colon and a plausible size.
    const char* roundTrip[] = {"2026-03-09T07:05:04", "2026-03-09T07:05:04.000000+07:00", "2026-03-09T07:05:04.0000000",
                               "2026-03-09T07:05:04.0000000+0700", "2026-03-09T07:05:04.0000000+15:00",
                               "2026-03-09T07:05:04.00000000+07:00"};
    for (const char* text : roundTrip) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseRoundTrip(text, 0));
    }
}

TEST(TimeText, OnlyTheYears1970To9999AreStoredOrRead) {
    EXPECT_FALSE(parseLocalStamp("1969-12-31T23:59:59"));
    EXPECT_TRUE(parseLocalStamp("1970-01-01T00:00:00"));
    EXPECT_TRUE(parseLocalStamp("9999-12-31T23:59:59"));
    // Well formed apart from the year, so only the range check can refuse it.
    EXPECT_FALSE(parseRoundTrip("0001-01-01T00:00:00.0000000+00:00", 0));
    EXPECT_FALSE(parseRoundTrip("1969-07-20T20:17:00.0000000Z", 0));
    struct Case {
        const char* name;
        DateTime t;
        bool storable;
    };
    DateTime now = at(2026, 3, 9, 7, 5, 4);
    // The INT_MAX shift spans about 245,000 years and must land outside the range, not wrap around
    // into it. The last case keeps the ticks of now, so its offset alone makes it unstorable.
    const Case cases[] = {
        {"now", now, true},
        {"a debug shift of INT_MAX hours", now.addSeconds(2147483647.0 * 3600), false},
        {"the same shift backwards", now.addSeconds(-2147483648.0 * 3600), false},
        {"the last second of 9999", at(9999, 12, 31, 23, 59, 59), true},
        {"before 1970", at(1969, 12, 31, 23, 59, 59), false},
        {"a huge offset", DateTime{now.ticks, 100000}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isStorable(c.t), c.storable);
        // What may be stored reads back as the same moment; the rest is never written.
        if (c.storable) {
            EXPECT_EQ(parseRoundTrip(formatRoundTrip(c.t), c.t.offsetMinutes), c.t);
        }
    }
}

TEST(TimeText, RoundTripHasSevenFractionDigitsAndTheOffset) {
    DateTime t = at(2026, 1, 2, 3, 4, 5, 1'234'567, 7 * 60);
    EXPECT_EQ(formatRoundTrip(t), "2026-01-02T03:04:05.1234567+07:00");
    // The minus sign covers hours and minutes together: -330 minutes is written as -05:30.
    EXPECT_EQ(formatRoundTrip(at(2026, 1, 2, 3, 4, 5, 0, -(5 * 60 + 30))), "2026-01-02T03:04:05.0000000-05:30");
    auto same = parseRoundTrip(formatRoundTrip(t), 7 * 60);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->ticks, t.ticks);
}

TEST(TimeText, RoundTripTextFromAnotherZoneIsTheSameMoment) {
    // Written at +07:00, read on a device at +01:00: six hours earlier on the local clock.
    auto t = parseRoundTrip("2026-01-02T12:00:00.0000000+07:00", 60);
    ASSERT_TRUE(t);
    // 12:00 at +07:00 is 05:00 UTC, which is 06:00 at +01:00. The expected value has offset 0, so
    // equality compares the local clock reading and the offset needs its own check below.
    EXPECT_EQ(*t, at(2026, 1, 2, 6, 0, 0));
    EXPECT_EQ(t->offsetMinutes, 60);
    auto utc = parseRoundTrip("2026-01-02T12:00:00.0000000Z", 0);
    ASSERT_TRUE(utc);
    EXPECT_EQ(*utc, at(2026, 1, 2, 12, 0, 0));
}

TEST(TimeText, WorldClockPatternIsMinutesWithOffset) {
    auto t = parseWorldClock("2026-05-17T08:41+07:00", 7 * 60);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, at(2026, 5, 17, 8, 41, 0));
    // Unlike the round-trip form, this one refuses Z as an offset, and seconds may not be present
    // at all.
    const char* bad[] = {"2026-05-17T08:41:00+07:00", "2026-05-17T08:41", "2026-05-17T08:41Z", "2026-05-17 08:41+07:00",
                         "2026-05-17T08:61+07:00", "17/05/2026 08:41", ""};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseWorldClock(text, 0));
    }
}

// Single-digit months, days and hours are padded to two places.
TEST(TimeText, LogStampForm) { EXPECT_EQ(formatLogStamp(at(2026, 5, 7, 8, 9, 37)), "2026/05/07 08:09:37"); }

}  // namespace
}  // namespace puka
