// Spinning obstacle: turns about the out-of-screen axis at a steady rate of game time.
#pragma once
#include "engine/Behaviour.h"

namespace puka {

class RotateObs final : public Behaviour {
public:
    float degreesPerSec = 360.0f;  // counter-clockwise as seen by the camera; negative turns clockwise

    void update() override;
};

}  // namespace puka
