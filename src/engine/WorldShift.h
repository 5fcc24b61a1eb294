// Bringing a long run back near the origin: far from it, 32-bit positions get too coarse for
// smooth motion, so the whole world moves back now and then.
#pragma once
#include "engine/Math.h"

namespace puka {

class Engine;

class WorldShift {
public:
    explicit WorldShift(Engine& engine) : engine_(engine) {}
    /// Moves the whole world by `by`: every top-level object of the scene that is not a UI
    /// canvas, and the physics bodies with their contacts.
    void by(Vec2 by);
    /// The sum of every shift so far in this scene (a position plus this is where it would be unshifted).
    [[nodiscard]] Vec2 total() const { return total_; }
    /// A new scene starts unshifted.
    void reset() { total_ = {}; }

private:
    Engine& engine_;
    Vec2 total_;
};

}  // namespace puka
