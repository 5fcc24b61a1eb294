// PlayerControl: the cat. It runs right at a constant speed, jumps when asked while grounded,
// and reacts to what it touches: pickups fly to their counters, obstacles cost a heart unless
// a shield acts, and the tutorial course's markers set the tutorial step.
#pragma once
#include <functional>

#include "engine/Behaviour.h"
#include "engine/Physics.h"
#include "world/Collected.h"
#include "world/CollectedD.h"

namespace puka {

class PlayerControl final : public Behaviour {
public:
    Collected* coinCollect = nullptr;  // the coin fly-in; without one a coin counts at once
    CollectedD* diamondCollect = nullptr;

    void start() override;
    void update() override;
    void onCollisionEnter(Collision2D& collision) override;
    void onTriggerEnter(Collider2D& other) override;

    /// The jump request of the jump button and the Space key.
    void Jump();

    /// What a finished fly-in does: one more coin (or diamond), written through to the store.
    /// It holds only the engine, which outlives every fly-in of its scenes.
    [[nodiscard]] static std::function<void()> pickupAction(Engine& engine, bool diamond);

    // Private state of the cat; in the field table so scripts and tests can read it.
    float jumpspeed = 7.0f;  // vertical speed of a jump, world units/s
    bool isGrounded = false;
    Rigidbody2D* rb = nullptr;
    int cepat = 5;  // running speed, world units/s

private:
    void collect(GameObject& pickup, bool diamond);
    /// The run's next sounds are placed where `at` is on the screen.
    void placeSound(const GameObject& at);
    void hitObstacle(Collider2D& obstacle);
    void tutorialMarker(const std::string& name);
    void showPose();

    float landLeft_ = 0;  // s of the landing pose still to show
};

}  // namespace puka
