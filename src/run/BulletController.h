// BulletController: gives a missile its speed, straight along its "up" direction or with a
// sideways wave on top.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Physics.h"

namespace puka {

enum class BulletPath : int { line = 0, sin = 1 };

class BulletController final : public Behaviour {
public:
    BulletPath bullet_path = BulletPath::line;
    float amblitude_sin_path = 1.0f;  // peak sideways speed of the wave, world units/s
    float speed_sin_path = 0.0f;      // radians of the wave per second of game clock
    bool reverse = false;             // picks the wave's phase
    float _Speed = 10.0f;             // launch speed, world units/s

    // Private state; in the field table so scripts and tests can read it.
    Rigidbody2D* rigi = nullptr;
    float a = 0;  // sideways speed set in the last frame

    void awake() override;
    void onEnable() override;
    void update() override;
};

}  // namespace puka
