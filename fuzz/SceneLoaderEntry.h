// Fuzz entry: a scene or template description given as JSON text goes through the loader the
// game uses (Engine::loadSceneJson for a scene, Engine::buildObject for one object, as
// instantiating a template does), then one frame runs so the new behaviours wake, start and
// update with whatever the text wired. Anything the loader accepts or refuses is fine; a crash,
// an exception escaping, a sanitizer report or a hang is a fault.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace puka::fuzz {

inline constexpr std::size_t kMaxSceneInput = 256 * 1024;  // bytes; real scene files are far smaller

/// `assetsDir` supplies the templates, sprites and phrases a description may name.
inline bool sceneLoader(const std::uint8_t* data, std::size_t size, const std::string& assetsDir) {
    if (size > kMaxSceneInput) return true;
    auto j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return true;
    {
        Engine engine(EngineConfig{assetsDir, 1});
        if (engine.loadSceneJson(j, "fuzz.json")) engine.frame(1.0f / 60.0f);
    }
    Engine engine(EngineConfig{assetsDir, 1});
    if (engine.buildObject(j, nullptr, "fuzz-template.json")) engine.frame(1.0f / 60.0f);
    return true;
}

}  // namespace puka::fuzz
