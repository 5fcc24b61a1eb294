// Text forms of wall-clock moments kept by the timed features: the regeneration stamps, the
// reward components' round-trip texts and the world-clock service's answer. Every reader is
// exact: a text that is not precisely in its form reads as missing.
#pragma once
#include <optional>
#include <string>

#include "engine/DateTime.h"
#include "engine/Localization.h"

namespace puka::timetext {

/// Stored moments lie in the years 1970 to 9999 of their own local time: anything else (a clock
/// or a debug shift gone wild) is never written, and a stored text outside them reads as missing.
[[nodiscard]] bool isStorable(const DateTime& t);

/// "yyyy-MM-ddTHH:mm:ss", local time, whole seconds (the fraction is dropped).
[[nodiscard]] std::string formatLocalStamp(const DateTime& t);
/// Reads exactly what formatLocalStamp writes; anything else (or a date that does not exist) is nullopt.
[[nodiscard]] std::optional<DateTime> parseLocalStamp(const std::string& text, int offsetMinutes = 0);

/// ISO 8601 round-trip text of a local time: "2026-01-01T12:00:00.0000000+07:00".
[[nodiscard]] std::string formatRoundTrip(const DateTime& t);
/// Reads exactly the round-trip form (seven fractional digits and an offset, or "Z"), and
/// returns the same moment as a local time at `localOffsetMinutes`.
[[nodiscard]] std::optional<DateTime> parseRoundTrip(const std::string& text, int localOffsetMinutes);

/// Reads the world-clock pattern "yyyy-MM-dd'T'HH:mmzzz" ("2026-01-01T12:00+07:00") exactly and
/// returns that moment as a local time at `localOffsetMinutes`.
[[nodiscard]] std::optional<DateTime> parseWorldClock(const std::string& text, int localOffsetMinutes);

/// The same moment seen from another UTC offset.
[[nodiscard]] DateTime atOffset(const DateTime& t, int offsetMinutes);

/// The words a countdown of days uses, in the player's language.
struct CountdownUnits {
    std::string day = "day", days = "days";
};
/// The current language's day words (phrases "COUNTDOWN DAY" and "COUNTDOWN DAYS").
[[nodiscard]] CountdownUnits countdownUnits(const Localization& phrases);

/// A wait as the reward panels show it: "HH:MM:SS" below a day, "1 day HH:MM:SS" or
/// "N days HH:MM:SS" from a day on; a negative wait is "00:00:00".
[[nodiscard]] std::string formatCountdown(double seconds, const CountdownUnits& units = {});

/// "{0:D4}/{1:D2}/{2:D2} {3:D2}:{4:D2}:{5:D2}" of a local time (the world-clock log line).
[[nodiscard]] std::string formatLogStamp(const DateTime& t);

}  // namespace puka::timetext
