// Fuzz entry: the stored time-stamp texts (regeneration stamps, the reward components'
// ISO 8601 round-trip texts) and the world-clock time pattern. Beyond not crashing, each
// reader must be exact: whatever it accepts, the matching writer gives back the same moment
// (and, for the stamp, the same text). The same bytes read as a moment (ticks and offset) are
// formatted as every stored time is: a moment the store may hold reads back exactly, and
// formatting any other never fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/TimeText.h"

namespace puka::fuzz {

inline constexpr std::size_t kMaxTimeInput = 256;  // bytes; the texts are 16 to 33 characters

inline bool inCalendar(const DateTime& t) {
    CivilTime c = t.civil();
    return t.ticks >= 0 && isValidCivil(c);
}

/// Formats the moment the input's bytes spell: a storable one must read back as itself.
inline bool anyMoment(const std::uint8_t* data, std::size_t size, int offset) {
    if (size < 10) return true;
    std::uint64_t raw = 0;
    for (int i = 0; i < 8; ++i) raw |= std::uint64_t{data[2 + i]} << (8 * i);
    DateTime t{static_cast<std::int64_t>(raw), offset};
    using namespace timetext;
    std::string stamp = formatLocalStamp(t), trip = formatRoundTrip(t), log = formatLogStamp(t);
    if (!isStorable(t)) return true;
    auto back = parseRoundTrip(trip, offset);
    if (!back || back->ticks != t.ticks) return false;
    auto local = parseLocalStamp(stamp, offset);
    return local && formatLocalStamp(*local) == stamp;
}

inline bool timeText(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > kMaxTimeInput) return true;
    // The first two bytes pick the local UTC offset the texts are read at (-14 h .. +14 h).
    int offset = (data[0] | (data[1] << 8)) % (2 * 14 * 60 + 1) - 14 * 60;
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    using namespace timetext;
    if (auto t = parseLocalStamp(text, offset)) {
        if (formatLocalStamp(*t) != text) return false;
    }
    if (auto t = parseRoundTrip(text, offset)) {
        if (t->offsetMinutes != offset) return false;
        if (inCalendar(*t)) {
            auto again = parseRoundTrip(formatRoundTrip(*t), offset);
            if (!again || again->ticks != t->ticks) return false;
        }
    }
    if (auto t = parseWorldClock(text, offset)) {
        if (t->offsetMinutes != offset) return false;
    }
    return anyMoment(data, size, offset);
}

}  // namespace puka::fuzz
