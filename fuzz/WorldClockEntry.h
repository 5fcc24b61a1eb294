// Fuzz entry: the body of a world-clock answer, read as the reward clock reads it: the JSON
// answer (WorldClock::fromJson), then its `currentDateTime` in the service's pattern.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/TimeText.h"
#include "timed/WorldClock.h"

namespace puka::fuzz {

inline constexpr std::size_t kMaxAnswerInput = 128 * 1024;  // bytes; above the client's body limit

inline bool worldClock(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxAnswerInput) return true;
    std::string body(reinterpret_cast<const char*>(data), size);
    auto answer = WorldClock::fromJson(body);
    if (!answer) return !answer.error().empty();  // a refusal always says why
    (void)timetext::parseWorldClock(answer->currentDateTime, 0);
    return true;
}

}  // namespace puka::fuzz
