#include "world/RotateObs.h"

#include <cmath>

#include "engine/Engine.h"

namespace puka {

namespace {
constexpr float kFullTurn = 360.0f;  // degrees
}  // namespace

PUKA_REGISTER(RotateObs) { t.field("degreesPerSec", &RotateObs::degreesPerSec); }

void RotateObs::update() {
    float angle = gameObject().transform.localRotation + degreesPerSec * engine().time().deltaTime;
    // Kept in [0, 360) like an Euler angle, so a long run never loses precision in the sum.
    angle = std::fmod(angle, kFullTurn);
    if (angle < 0) angle += kFullTurn;
    gameObject().transform.localRotation = angle;
}

}  // namespace puka
