// Follows a run of the "Gameplay" scene frame by frame, the same way while it is recorded and
// while it is played again: the state checks, the cat's path and the outcome. It also takes
// and restores the state a run starts from (every registered static field).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "replay/Recording.h"

namespace puka {

class GameManager;

/// Every element of every registered static field, in the registry's order.
[[nodiscard]] std::vector<StaticValue> captureStatics();
/// Sets the fields back; fails (setting nothing) when one is unknown to this build.
[[nodiscard]] Status restoreStatics(const std::vector<StaticValue>& values);
/// Whether restoreStatics would take these values, without setting any.
[[nodiscard]] Status restorable(const std::vector<StaticValue>& values);

class RunTrack {
public:
    /// A scene starts: forget the last one and take the figures the outcome is measured from.
    void begin(std::uint32_t checkEvery);
    /// After each frame of the scene (from EngineObserver::frameEnded).
    void frameEnded(Engine& e);

    [[nodiscard]] std::uint32_t frames() const { return frames_; }
    /// The run clock has started (the start button was pressed).
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] bool over() const { return outcome_.gameOver; }
    /// The outcome as of the last frame, with its digest.
    [[nodiscard]] const RunOutcome& outcome() const { return outcome_; }
    /// The state check after frame k*checkEvery - 1, k = 1, 2, ...
    [[nodiscard]] const std::vector<std::uint32_t>& checks() const { return checks_; }
    [[nodiscard]] const std::vector<Vec2>& path() const { return path_; }
    /// Hearts lost, skills used and pickup streaks, as they came.
    [[nodiscard]] const std::vector<RunMarker>& markers() const { return markers_; }

    /// Pickups each within this many frames of the last make a streak; this many make it marked.
    static constexpr std::uint32_t kStreakGap = 30;
    static constexpr std::int64_t kStreakPickups = 5;

private:
    // Wide enough that balances at the 32-bit limit add up and subtract without overflow.
    struct Figures {
        std::int64_t coin = 0, diamond = 0, heart = 0, items = 0;
    };
    [[nodiscard]] static Figures figures();
    [[nodiscard]] std::uint32_t stateCheck(Engine& e) const;
    void updateOutcome();
    void mark(const Figures& before, const Figures& now);

    // The run's manager, once found: a replay can play on after its scene has gone.
    Weak<GameManager> gm_;
    bool looked_ = false;
    bool started_ = false;
    std::uint32_t frames_ = 0;
    std::uint32_t checkEvery_ = 60;
    std::uint32_t lastCheck_ = 0;  // the latest state check (periodic, or the game over frame)
    float elapsed_ = 0;
    Figures start_;
    RunOutcome outcome_;
    std::vector<std::uint32_t> checks_;
    std::vector<Vec2> path_;
    std::uint64_t pathDigest_ = 14695981039346656037ull;
    std::vector<RunMarker> markers_;
    Figures last_;                   // the figures after the frame before
    std::uint32_t lastPickup_ = 0;   // frame of the latest pickup
    std::int64_t streak_ = 0;        // pickups in the streak going on
    bool streakMarked_ = false;
};

}  // namespace puka
