// The engine's clocks as a frame sees them.
#pragma once
#include <algorithm>
#include <cstdint>

namespace puka {

/// The clocks of the current frame: the game's (scaled, held while paused or suspended) and the real one.
struct Time {
    double time = 0;              // scaled game clock since start, s; stands still when paused or suspended
    float deltaTime = 0;          // scaled length of this frame, s (0 while paused)
    float unscaledDeltaTime = 0;  // real length of this frame, s
    double unscaledTime = 0;      // sum of unscaledDeltaTime, s
    float timeScale = 1;          // game speed factor: 1 normal, 0 paused
    std::uint64_t frameCount = 0;
    int targetFrameRate = 60;     // what the scene asks for
    int frameRateCap = 0;         // the player's frame saver (30), 0 for none
    /// The rate the window loop paces to: the scene's, held under the player's cap.
    [[nodiscard]] int pacedFrameRate() const { return frameRateCap > 0 ? std::min(targetFrameRate, frameRateCap) : targetFrameRate; }
    float fixedDeltaTime = 0.02f;  // physics step, s of game time (50 Hz)
};

}  // namespace puka
