// libFuzzer target: automation scripts and command lines (see ScriptParserEntry.h).
#include "ScriptParserEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::scriptParser(data, size)) __builtin_trap();
    return 0;
}
