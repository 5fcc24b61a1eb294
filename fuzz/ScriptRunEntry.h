// Fuzz entry: a whole automation script executed against the booted game (headless, the real
// scenes and services, a throwaway data folder), not only parsed. Each input runs on from
// where the last left the game, within a frame budget and without writing files; a game that
// was told to quit is booted again. Beyond not crashing: a failing script names its line.
#pragma once
#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/ScriptRunner.h"

#ifndef PUKA_FUZZ_ASSETS
#define PUKA_FUZZ_ASSETS "assets"
#endif

namespace puka::fuzz {

inline constexpr std::size_t kMaxRunInput = 8 * 1024;  // bytes
inline constexpr long kFramesPerInput = 600;           // ten seconds of game per input

inline std::unique_ptr<App>& fuzzApp() {
    static std::unique_ptr<App> app;
    return app;
}

inline App* bootedApp() {
    auto& app = fuzzApp();
    if (app && !app->engine->quitRequested()) return app.get();
    app.reset();
    static const std::string data = [] {
        char templ[] = "/tmp/puka-fuzz-run-XXXXXX";
        const char* made = ::mkdtemp(templ);
        return std::string(made ? made : "/tmp");
    }();
    Options o;
    o.headless = true;
    o.dataDir = data;
    o.assetsDir = PUKA_FUZZ_ASSETS;
    o.seeded = true;
    o.seed = 1;
    o.clock = DateTime::fromCivil({2026, 3, 1, 9, 0, 0});
    o.script = "fuzz";  // a scripted session: no desktop shell opening links
    auto booted = boot(o);
    if (!booted) {
        std::fprintf(stderr, "script_run: the game does not boot: %s\n", booted.error().c_str());
        return nullptr;
    }
    app = std::move(*booted);
    if (auto s = app->engine->loadSceneNow("Intro"); !s) {
        std::fprintf(stderr, "script_run: %s\n", s.error().c_str());
        app.reset();
    }
    return app.get();
}

inline bool scriptRun(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxRunInput) return true;
    App* app = bootedApp();
    if (!app) return false;
    std::ostringstream out, err;
    ScriptRunner runner(*app, out);
    runner.frameBudget = kFramesPerInput;
    runner.writesFiles = false;
    int code = runner.run(parseScript(std::string(reinterpret_cast<const char*>(data), size)), err);
    return code == 0 || err.str().rfind("script line ", 0) == 0;
}

}  // namespace puka::fuzz
