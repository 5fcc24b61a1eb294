/*
 * Turns DateTime values into fixed-form texts and reads such texts back, and words countdowns for
 * display. A parser walks its text from left to right with a Reader, checks the fields with
 * storableCivil, and only then builds a DateTime. Texts that carry their own UTC offset are built
 * at that offset first and then moved to the caller's with atOffset. A failed step ends the parse
 * with nullopt, so no half-read moment reaches a caller. Nothing is kept between calls.
 */
#include "engine/TimeText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace puka::timetext {

namespace {

constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int kMaxOffsetMinutes = 14 * 60;  // the widest offset in use on Earth
constexpr int kFirstStoredYear = 1970, kLastStoredYear = 9999;

// isValidCivil rejects impossible dates, which the digit reader lets through. The year limits also
// keep a year at the four digits that the texts have room for.
bool storableCivil(const CivilTime& c) {
    return isValidCivil(c) && c.year >= kFirstStoredYear && c.year <= kLastStoredYear;
}

/// A cursor over a text that reads fixed-width fields and literal characters.
class Reader {
public:
    // Keeps a reference, not a copy, so the text must outlive the Reader.
    explicit Reader(const std::string& s) : s_(s) {}
    // Reads exactly `count` digits; signs and spaces fail. On failure neither the position nor
    // `out` changes.
    bool digits(int count, int& out) {
        if (pos_ + static_cast<std::size_t>(count) > s_.size()) return false;
        int v = 0;
        for (int i = 0; i < count; ++i) {
            char c = s_[pos_ + static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        pos_ += static_cast<std::size_t>(count);
        out = v;
        return true;
    }
    // Moves on only when the character matches, so a caller can try one character and then another
    // at the same place, as offset does with '+' and '-'.
    bool literal(char c) {
        if (pos_ >= s_.size() || s_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    [[nodiscard]] bool atEnd() const { return pos_ == s_.size(); }
    /// "+HH:MM" / "-HH:MM" (zzz), or "Z" when allowed.
    bool offset(int& minutes, bool allowZ) {
        if (allowZ && literal('Z')) { minutes = 0; return true; }
        int sign = literal('+') ? 1 : literal('-') ? -1 : 0;
        int h = 0, m = 0;
        // Minutes are limited here, while hours are limited only through the total below.
        if (sign == 0 || !digits(2, h) || !literal(':') || !digits(2, m) || m > 59) return false;
        // "-05:30" gives -1 * (5 * 60 + 30) = -330.
        minutes = sign * (h * 60 + m);
        return std::abs(minutes) <= kMaxOffsetMinutes;
    }

private:
    const std::string& s_;
    std::size_t pos_ = 0;
};

// The chain stops at the first mismatch, leaving `c` partly filled. Ranges are not checked here:
// month 13 passes until storableCivil sees it.
bool readDateAndMinutes(Reader& r, CivilTime& c) {
    return r.digits(4, c.year) && r.literal('-') && r.digits(2, c.month) && r.literal('-') && r.digits(2, c.day) &&
           r.literal('T') && r.digits(2, c.hour) && r.literal(':') && r.digits(2, c.minute);
}

// The sign is written apart from the digits, so -30 becomes "-00:30" and keeps its minus. The
// hours are cut to two digits to fit the buffer.
std::string offsetText(int minutes) {
    char buf[8];
    int a = std::abs(minutes);
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60 % 100, a % 60);
    return buf;
}

}  // namespace

bool isStorable(const DateTime& t) {
    // Far outside the range the tick count itself is meaningless; check it before the calendar.
    constexpr std::int64_t kMaxTicks = 10000LL * 366 * 86400 * kTicksPerSecond;
    // The order matters: civil() runs only once the tick count has passed its limits. Counting 366
    // days for each year overshoots the calendar, so the exact edge is left to storableCivil.
    return t.ticks >= 0 && t.ticks < kMaxTicks && std::abs(t.offsetMinutes) <= kMaxOffsetMinutes &&
           storableCivil(t.civil());
}

// The ticks count local time, so they move by the difference between the offsets. Noon at +420
// seen from 0 moves by -420 minutes and reads 05:00.
DateTime atOffset(const DateTime& t, int offsetMinutes) {
    return {t.ticks + static_cast<std::int64_t>(offsetMinutes - t.offsetMinutes) * kTicksPerMinute, offsetMinutes};
}

std::string formatLocalStamp(const DateTime& t) {
    CivilTime c = t.civil();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return buf;
}

// The text holds no offset, so the caller must pass the one it was written in.
std::optional<DateTime> parseLocalStamp(const std::string& text, int offsetMinutes) {
    Reader r(text);
    CivilTime c;
    if (!readDateAndMinutes(r, c) || !r.literal(':') || !r.digits(2, c.second) || !r.atEnd()) return std::nullopt;
    if (!storableCivil(c)) return std::nullopt;
    return DateTime::fromCivil(c, offsetMinutes);
}

std::string formatRoundTrip(const DateTime& t) {
    CivilTime c = t.civil();
    char buf[48];
    // The fraction is padded to seven digits because parseRoundTrip reads exactly seven.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07d", c.year, c.month, c.day, c.hour, c.minute,
                  c.second, c.fraction);
    return buf + offsetText(t.offsetMinutes);
}

std::optional<DateTime> parseRoundTrip(const std::string& text, int localOffsetMinutes) {
    Reader r(text);
    CivilTime c;
    int offset = 0;
    if (!readDateAndMinutes(r, c) || !r.literal(':') || !r.digits(2, c.second) || !r.literal('.') ||
        !r.digits(7, c.fraction) || !r.offset(offset, true) || !r.atEnd())
        return std::nullopt;
    // The date is checked as written, at the text's own offset, before the shift to local time.
    if (!storableCivil(c)) return std::nullopt;
    return atOffset(DateTime::fromCivil(c, offset), localOffsetMinutes);
}

std::optional<DateTime> parseWorldClock(const std::string& text, int localOffsetMinutes) {
    Reader r(text);
    CivilTime c;
    int offset = 0;
    // No seconds are read, and "Z" is refused: the offset must be spelled out.
    if (!readDateAndMinutes(r, c) || !r.offset(offset, false) || !r.atEnd()) return std::nullopt;
    if (!storableCivil(c)) return std::nullopt;
    return atOffset(DateTime::fromCivil(c, offset), localOffsetMinutes);
}

// A phrase the language lacks leaves the English default in place.
CountdownUnits countdownUnits(const Localization& phrases) {
    CountdownUnits units;
    if (phrases.has("COUNTDOWN DAY")) units.day = phrases.get("COUNTDOWN DAY");
    if (phrases.has("COUNTDOWN DAYS")) units.days = phrases.get("COUNTDOWN DAYS");
    return units;
}

std::string formatCountdown(double seconds, const CountdownUnits& units) {
    constexpr long long kDay = 24 * 3600;
    // Part seconds are dropped, so 59.9 shows as 00:00:59.
    auto whole = static_cast<long long>(std::max(0.0, seconds));
    long long days = whole / kDay;
    char clock[32];
    // 90061 seconds is one day and 3661 seconds: 90061 / 3600 = 25, which leaves 1 hour after %
    // 24, so the text is "1 day 01:01:01".
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", days == 0 ? whole / 3600 : whole / 3600 % 24,
                  whole / 60 % 60, whole % 60);
    if (days == 0) return clock;
    return std::to_string(days) + " " + (days == 1 ? units.day : units.days) + " " + clock;
}

std::string formatLogStamp(const DateTime& t) {
    CivilTime c = t.civil();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return buf;
}

}  // namespace puka::timetext
