// libFuzzer target: the world-clock client against a loopback server (see WorldClockClientEntry.h).
#include "WorldClockClientEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::worldClockClient(data, size)) __builtin_trap();
    return 0;
}
