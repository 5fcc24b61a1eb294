// The autoplay pilot: plays the game through the same buttons and keys as a player, for the
// attract mode, benchmarks and soak runs. It looks only at what is on screen and in the world.
#pragma once
#include <vector>

#include "engine/Engine.h"
#include "engine/Physics.h"

namespace puka {

class Autoplay {
public:
    /// `endless` keeps the runs coming: hearts and energy are topped up in memory between runs.
    explicit Autoplay(bool endless) : endless_(endless) {}
    /// Lets the pilot misjudge a share (0..1) of the obstacles, drawn from its own generator
    /// (never the game's), so its runs also end: the replay tests want runs that end.
    void setMisses(double chance, std::uint64_t seed) {
        missChance_ = static_cast<float>(chance);
        misses_.reseed(seed);
    }
    /// Decides this frame's input; call before Engine::frame.
    InputFrame decide(Engine& e);

private:
    bool tryPress(Engine& e, const char* op, int arg = -1);
    bool tryTap(Engine& e, const char* field);
    bool obstacleAhead(Engine& e, GameObject& cat);
    /// The scene's buttons, found once per frame.
    const std::vector<Button*>& buttons(Engine& e);
    bool endless_;
    float missChance_ = 0;
    Random misses_;
    bool obstacleSeen_ = false;  // an obstacle was ahead in the last frame
    bool missing_ = false;       // the pilot lets that obstacle hit the cat
    long frame_ = 0;
    long lastSkill_ = 0;
    int nextSkill_ = 0;
    std::vector<Button*> buttons_;
    long buttonsFrame_ = -1;
    std::vector<Weak<Collider2D>> obstacles_;
    long obstaclesFrame_ = -1000;
    std::size_t obstaclesCount_ = 0;
};

}  // namespace puka
