/*
 * Answers the first trigger contact with an object tagged as ground by spawning a short-lived
 * explosion at the missile's position and then removing the missile.
 */
#include "world/MissileBurst.h"

#include "engine/Engine.h"

namespace puka {

namespace {
constexpr float kBurstLifetime = 1.0f;  // s of game time the explosion lives
constexpr const char* kGroundTag = "Ground";
}  // namespace

PUKA_REGISTER(MissileBurst) { t.field("explosion", &MissileBurst::explosion); }

void MissileBurst::onTriggerEnter(Collider2D& other) {
    if (burst_ || other.gameObject().tag != kGroundTag) return;
    burst_ = true;
    GameObject& missile = gameObject();
    if (!explosion.empty())
        if (auto boom = engine().instantiate(explosion, missile.position(), 0)) engine().destroy(*boom, kBurstLifetime);
    // Switched off first, so the missile is inactive before its destruction is requested.
    missile.setActive(false);
    engine().destroy(&missile);
}

}  // namespace puka
