// Timed removal of short-lived effect objects.
#pragma once
#include "engine/Behaviour.h"

namespace puka {

class SelfDestruct final : public Behaviour {
public:
    float selfdestruct_in = 4.0f;  // s of game time; 0 keeps the object

    void start() override;
};

}  // namespace puka
