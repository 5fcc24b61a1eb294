// libFuzzer target: see DataTextEntry.h (settingsText).
#include "DataTextEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::settingsText(data, size)) __builtin_trap();
    return 0;
}
