// 2D physics components over Box2D: bodies with constraints, solid and trigger colliders.
// Contacts are queued during the step and dispatched to behaviours after it. Box2D itself is
// known to Physics.cpp alone; the engine hands the world every component it attaches or detaches.
#pragma once
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace puka {

enum class BodyType { Dynamic, Kinematic, Static };

class Collider2D;
/// The physics world's record of a body (Physics.cpp): the Box2D body, the object it moves.
struct PhysicsBody;

class Rigidbody2D final : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    float mass = 1;  // kg
    bool freezePositionX = false, freezePositionY = false, freezeRotation = false;

    [[nodiscard]] Vec2 velocity() const;
    void setVelocity(Vec2 v);
    /// Freezes position and rotation ("lock") or removes every freeze ("release").
    void setLocked(bool locked) { freezePositionX = freezePositionY = freezeRotation = locked; }
    [[nodiscard]] bool locked() const { return freezePositionX && freezePositionY && freezeRotation; }

    // Engine-internal state, kept here so the physics world needs no lookup table.
    PhysicsBody* body = nullptr;  // while the body is in a world
    Vec2 pendingVelocity;
    bool velocityDirty = false;
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset;
    [[nodiscard]] Rigidbody2D* attachedRigidbody() const;
};

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1, 1};  // world units, before the object's scale
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;  // world units, before the object's scale
};

struct Collision2D {
    Collider2D* collider = nullptr;       // the other object's collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    GameObject* gameObject = nullptr;     // the other object
    Vec2 normal;
};

/// The one physics world of an engine: gravity, fixed steps and the contact queue.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    Vec2 gravity{0, -9.81f};

    /// A component the engine has just attached (its fields set) or is about to free: bodies and
    /// colliders join or leave the world, every other component is no business of it.
    void attach(Component& c);
    void detach(Component& c);

    void add(Rigidbody2D& rb);
    void remove(Rigidbody2D& rb);
    void add(Collider2D& c);
    void remove(Collider2D& c);

    /// One fixed step of `dt` seconds: transforms pushed in, Box2D stepped, transforms pulled
    /// back; the contacts that began are queued and then dispatched to behaviours.
    void step(float dt);
    /// Places moving bodies' objects `alpha` (0..1) of the way from the second-last step to the
    /// last, so 60 frames a second move smoothly over 50 steps a second.
    void interpolate(float alpha);
    /// Every body and what the frames draw between steps moves by `by` (Engine::shiftWorld).
    void shiftOrigin(Vec2 by);
    [[nodiscard]] int bodyCount() const;
    [[nodiscard]] int awakeBodyCount() const;

    /// The whole world as it stands between steps, byte for byte (its bodies, contacts and what
    /// the solver carries from one step to the next), with where each object stood; null for a
    /// world that cannot be saved (a build whose Box2D keeps its own memory).
    struct State;
    [[nodiscard]] std::shared_ptr<const State> save() const;
    /// Puts back a save of this same world; the components that hold its bodies and fixtures
    /// are put back to the same moment by the caller.
    void restore(const State& state);
    /// Bytes a save holds.
    [[nodiscard]] static std::size_t sizeOf(const State& state);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace puka
