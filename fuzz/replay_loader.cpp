// libFuzzer target: the replay file reader (see ReplayLoaderEntry.h).
#include "ReplayLoaderEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::replayLoader(data, size)) __builtin_trap();
    return 0;
}
