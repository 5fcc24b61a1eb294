// Magnet pull: while the magnet skill runs, a pickup near the magnet target moves towards it.
#pragma once
#include "engine/Behaviour.h"

namespace puka {

class coinMagnets final : public Behaviour {
public:
    GameObject* targetPlayer = nullptr;  // the active object tagged "Magnet", looked up once per frame
    float distances = 0;                 // pull radius, world units
    float speed = 0;                     // pull speed, world units per second of game time

    void update() override;
};

}  // namespace puka
