/*
 * Converts between calendar fields and a single count of 100-ns ticks, and does arithmetic on that
 * count. fromCivil and civil go through a day number in which 0001-01-01 is day 0. fromCivil
 * checks nothing itself, so fields from outside have to pass isValidCivil first.
 */
#include "engine/DateTime.h"

#include <cmath>

namespace puka {

// Days from 0001-01-01 (proleptic Gregorian), after H. Hinnant's civil-from-days algorithms.
static std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end: January 1970 belongs to
    // year 1969.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0, and (153 * month + 2) / 5 gives the days before it: 31 for April, 61 for
    // May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;  // 719162 = days 0001-01-01..1970-01-01
}

static void civilFromDays(std::int64_t days, int& y, int& m, int& d) {
    // Undoes the shift in daysFromCivil, returning to a count from 1 March of year 0.
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

static bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool isValidCivil(const CivilTime& c) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12) return false;
    // February has 29 days in 2024 and 2000, but 28 in 1900.
    int dim = kDays[c.month - 1] + (c.month == 2 && leap(c.year) ? 1 : 0);
    return c.day >= 1 && c.day <= dim && c.hour >= 0 && c.hour < 24 && c.minute >= 0 && c.minute < 60 &&
           c.second >= 0 && c.second < 60 && c.fraction >= 0 && c.fraction < kTicksPerSecond;
}

DateTime DateTime::fromCivil(const CivilTime& c, int offsetMinutes) {
    std::int64_t days = daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
    std::int64_t secs = days * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
    return {secs * kTicksPerSecond + c.fraction, offsetMinutes};
}

CivilTime DateTime::civil() const {
    std::int64_t secs = ticks / kTicksPerSecond;
    CivilTime c;
    c.fraction = static_cast<int>(ticks % kTicksPerSecond);
    std::int64_t days = secs / 86400;
    std::int64_t rem = secs % 86400;
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(rem / 3600);
    c.minute = static_cast<int>(rem / 60 % 60);
    c.second = static_cast<int>(rem % 60);
    return c;
}

DateTime DateTime::addSeconds(double s) const {
    // Saturates instead of overflowing: a shift of millions of years is still just "far away".
    constexpr double kLimit = 9.0e18;
    double sum = static_cast<double>(ticks) + std::round(s * kTicksPerSecond);
    // Written as a negation so that NaN also lands here and is never cast to an integer.
    if (!(sum < kLimit)) return {static_cast<std::int64_t>(kLimit), offsetMinutes};
    if (!(sum > -kLimit)) return {static_cast<std::int64_t>(-kLimit), offsetMinutes};
    // The sum is redone in integers, because a double near today's tick count can only step by 128
    // ticks.
    return {ticks + static_cast<std::int64_t>(std::llround(s * kTicksPerSecond)), offsetMinutes};
}

double DateTime::secondsSince(const DateTime& other) const {
    // Subtracting before the conversion keeps small differences exact.
    return static_cast<double>(ticks - other.ticks) / kTicksPerSecond;
}

}  // namespace puka
