// Fuzz entry: the replay file reader. Beyond not crashing (and never reserving memory for
// counts the bytes cannot hold), whatever it accepts must write back to bytes that read the
// same recording again, and those bytes must be a fixed point of reading and writing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/Recording.h"

namespace puka::fuzz {

inline constexpr std::size_t kMaxReplayInput = 1 << 20;  // bytes; real replays are tens of KB

inline bool replayLoader(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxReplayInput) return true;
    auto rec = decodeRecording(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!rec) return !rec.error().empty();
    std::string once = encodeRecording(*rec);
    auto again = decodeRecording(once);
    if (!again) return false;
    return encodeRecording(*again) == once;
}

}  // namespace puka::fuzz
