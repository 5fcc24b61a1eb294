// WorldClock: the world-clock service's JSON answer, read by field name. Only
// `currentDateTime` is used; the other fields are kept when present for diagnostics.
#pragma once
#include <cstdint>
#include <string>

#include "engine/Result.h"

namespace puka {

struct WorldClock {
    std::string currentDateTime;  // "yyyy-MM-dd'T'HH:mmzzz"
    std::string utcOffset;
    std::string dayOfTheWeek;
    std::string timeZoneName;
    std::int64_t currentFileTime = 0;
    std::string ordinalDate;
    std::string serviceResponse;

    /// Reads an answer body; fails with a reason when it is not a JSON object with a text
    /// `currentDateTime`.
    [[nodiscard]] static Result<WorldClock> fromJson(const std::string& body);
};

}  // namespace puka
