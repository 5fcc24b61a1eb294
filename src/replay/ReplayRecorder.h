// Records every run of the "Gameplay" scene as it is played: the state it starts from, what
// reached the game in each frame, and the outcome; hands the finished recording to the library.
#pragma once
#include <functional>
#include <optional>

#include "engine/Engine.h"
#include "replay/Recording.h"
#include "replay/RunTrack.h"

namespace puka {

class ReplayRecorder final : public EngineObserver {
public:
    /// `finished` gets each recording when its run ends (game over, or left after its start).
    explicit ReplayRecorder(std::function<void(Recording&&)> finished, std::uint32_t checkEvery = 60)
        : finished_(std::move(finished)), checkEvery_(checkEvery ? checkEvery : 60) {}

    void sceneStarting(Engine& e, const std::string& name) override;
    void tapped(Engine& e, Vec2 screen) override;
    void suspendChanged(Engine& e, bool suspended) override;
    void frameEnded(Engine& e) override;

    [[nodiscard]] bool recording() const { return rec_.has_value(); }
    /// Ends the recording of a run still going (the game quits): it is kept as left.
    void finish();

private:
    std::function<void(Recording&&)> finished_;
    std::uint32_t checkEvery_;
    std::optional<Recording> rec_;
    RunTrack track_;
    RecordedInput pending_;  // what reached the game since the last frame ended
    InputLog inputs_;        // of the run being recorded
};

}  // namespace puka
