// Magnet pull: while the magnet skill runs, a pickup near the magnet target moves towards it.
#pragma once
#include "engine/Behaviour.h"

namespace puka {

class coinMagnets final : public Behaviour {
public:
    /// Whether the magnet skill acts. The pickups' own flag, which the run sets through
    /// GameManager.startMagnet (the name scripts and replays know), so the world needs no run.
    static bool pulling;

    GameObject* targetPlayer = nullptr;  // the active object tagged "Magnet", looked up once per frame
    float distances = 0;                 // pull radius, world units
    float speed = 0;                     // pull speed, world units per second of game time

    void update() override;
};

}  // namespace puka
