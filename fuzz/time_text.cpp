// libFuzzer target: stored time stamps, ISO 8601 round-trip texts, the world-clock pattern
// (see TimeTextEntry.h).
#include "TimeTextEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::timeText(data, size)) __builtin_trap();
    return 0;
}
