// Test harness: a headless engine with an in-memory store, a fake device clock that moves
// with frames, recorded audio and a recording shell. Load a real scene or a fixture, step
// fixed frames, press buttons through the normal click path, read texts, keys, cues and log.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Query.h"
#include "engine/UI.h"

namespace puka::test {

struct HarnessOptions {
    std::string assetsDir = PUKA_TEST_ASSETS;
    std::uint64_t seed = 1;
    DateTime start = DateTime::fromCivil({2026, 1, 1, 12, 0, 0});
    /// Replaces the in-memory store, e.g. to start from a given profile or a real backend.
    std::unique_ptr<PrefStore> prefs{};
    /// false: the scene loader reads at once, as on a platform without threads.
    bool backgroundThread = true;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    FakeClock clock;
    RecordingAudio audio;
    RecordingShell shell;

    [[nodiscard]] Engine& engine() { return *engine_; }
    [[nodiscard]] PrefStore& prefs() { return engine_->prefs(); }

    /// A scene from assets/scenes; fails the test (ADD_FAILURE) and returns false on error.
    bool load(const std::string& scene);
    /// A scene given inline as JSON text.
    bool loadJson(const std::string& json, const std::string& name = "Fixture");
    /// A scene file from tests/fixtures.
    bool loadFixture(const std::string& file);

    /// Advances `frames` frames of exactly 1/60 s, with the Space key down in the first if `jump`.
    void step(int frames = 1);
    void seconds(double s);
    /// The Space key goes down in the next frame (which this runs).
    void jump();
    /// One frame in which the named key or gamepad button goes down ("Space", "Escape", "pad:b").
    void key(const std::string& name);

    /// Taps the reachable button that runs `op` (with `arg`); false if none is reachable.
    bool press(const std::string& op, std::optional<int> arg = std::nullopt);
    /// Taps the button referenced by CLASS.FIELD; false if it is not reachable.
    bool tap(const std::string& classField);

    [[nodiscard]] std::string text(const std::string& classField);
    [[nodiscard]] bool active(const std::string& classField);
    [[nodiscard]] bool interactable(const std::string& classField);
    [[nodiscard]] float fill(const std::string& classField);
    [[nodiscard]] FieldValue field(const std::string& classField);
    [[nodiscard]] FieldValue staticField(const std::string& classField);

    /// Cue operations since the last call, in order.
    std::vector<std::string> cues();
    /// Log lines since the last call, in order.
    std::vector<std::string> log();

    template <class T>
    T* find() const { return engine_->findObjectOfType<T>(); }
    [[nodiscard]] GameObject* object(const std::string& path) const { return engine_->find(path); }

private:
    std::unique_ptr<Engine> engine_;
};

/// Whether a careful player would jump now: an obstacle shown just ahead of the cat.
bool obstacleJustAhead(Engine& engine, const GameObject& cat);

/// Reads a file of tests/fixtures.
std::string fixtureText(const std::string& file);

}  // namespace puka::test
