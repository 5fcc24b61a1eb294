// libFuzzer target: stored profile rows read and written by the game's store (see ProfileRowsEntry.h).
#include "ProfileRowsEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::profileRows(data, size)) __builtin_trap();
    return 0;
}
