// libFuzzer target: a save file given to --import (see ImportFileEntry.h).
#include "ImportFileEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::importFile(data, size)) __builtin_trap();
    return 0;
}
