// libFuzzer target: see DataTextEntry.h (svgSize).
#include "DataTextEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::svgSize(data, size)) __builtin_trap();
    return 0;
}
