// Bringing a long run back near the origin: far from it, 32-bit positions get too coarse for
// smooth motion, so the whole world moves back now and then.
#pragma once
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace puka {

class GameObject;
class PhysicsWorld;

class WorldShift {
public:
    /// Works on the engine's objects and its physics world (which a scene change replaces).
    WorldShift(const std::vector<std::unique_ptr<GameObject>>& objects, const std::unique_ptr<PhysicsWorld>& physics)
        : objects_(objects), physics_(physics) {}
    /// Moves the whole world by `by`: every top-level object of the scene that is not a UI
    /// canvas, and the physics bodies with their contacts.
    void by(Vec2 by);
    /// The sum of every shift so far in this scene (a position plus this is where it would be unshifted).
    [[nodiscard]] Vec2 total() const { return total_; }
    /// A new scene starts unshifted.
    void reset() { total_ = {}; }
    /// Back to a moment's sum, with the objects and bodies put back as they were then.
    void putBack(Vec2 total) { total_ = total; }

private:
    const std::vector<std::unique_ptr<GameObject>>& objects_;
    const std::unique_ptr<PhysicsWorld>& physics_;
    Vec2 total_;
};

}  // namespace puka
