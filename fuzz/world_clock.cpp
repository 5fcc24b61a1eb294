// libFuzzer target: world-clock answer bodies (see WorldClockEntry.h).
#include "WorldClockEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::worldClock(data, size)) __builtin_trap();
    return 0;
}
