// Fuzz entry: the stored time-stamp texts (regeneration stamps, the reward components'
// ISO 8601 round-trip texts) and the world-clock time pattern. Beyond not crashing, each
// reader must be exact: whatever it accepts, the matching writer gives back the same moment
// (and, for the stamp, the same text).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "timed/TimeText.h"

namespace puka::fuzz {

inline constexpr std::size_t kMaxTimeInput = 256;  // bytes; the texts are 16 to 33 characters

inline bool inCalendar(const DateTime& t) {
    CivilTime c = t.civil();
    return t.ticks >= 0 && isValidCivil(c);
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
    return true;
}

}  // namespace puka::fuzz
