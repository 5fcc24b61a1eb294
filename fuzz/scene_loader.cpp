// libFuzzer target: scene and template descriptions (see SceneLoaderEntry.h).
#include "SceneLoaderEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!puka::fuzz::sceneLoader(data, size, PUKA_FUZZ_ASSETS)) __builtin_trap();
    return 0;
}
