// libFuzzer target: whole scripts executed against the booted game (see ScriptRunEntry.h).
#include "ScriptRunEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::scriptRun(data, size)) __builtin_trap();
    return 0;
}
