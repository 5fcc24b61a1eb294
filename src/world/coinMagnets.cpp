#include "world/coinMagnets.h"

#include "engine/Engine.h"

namespace puka {

bool coinMagnets::pulling = false;

PUKA_REGISTER(coinMagnets) {
    t.field("targetPlayer", &coinMagnets::targetPlayer)
        .field("distances", &coinMagnets::distances)
        .field("speed", &coinMagnets::speed);
}

void coinMagnets::update() {
    // Asked by every pickup each frame: the scene is searched once per frame, not once per pickup.
    targetPlayer = engine().findWithTagThisFrame("Magnet");
    if (!pulling || !targetPlayer) return;
    Vec3 here = gameObject().position();
    Vec2 goal = targetPlayer->position().xy();
    Vec2 toGoal = goal - here.xy();
    float gap = toGoal.length();
    if (!(gap < distances)) return;
    float step = speed * engine().time().deltaTime;
    // Never past the target: the last step lands on it.
    Vec2 next = gap <= step ? goal : here.xy() + toGoal * (step / gap);
    gameObject().setPosition({next.x, next.y, 0});
}

}  // namespace puka
