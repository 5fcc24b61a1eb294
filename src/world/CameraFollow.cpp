#include "world/CameraFollow.h"

#include <cmath>

#include "engine/Engine.h"
#include "profile/Profile.h"

namespace puka {

namespace {
constexpr float kKnockSeconds = 0.3f;  // s of game time
constexpr float kKnockUnits = 0.14f;   // world units of the first swing
constexpr float kKnockHz = 17.0f;      // swings per second
}  // namespace

PUKA_REGISTER(CameraFollow) {
    t.field("player", &CameraFollow::player).field("offset", &CameraFollow::offset);
    t.method("knock", &CameraFollow::knock);
}

void CameraFollow::start() {
    if (player) offset = gameObject().position() - player->position();
}

void CameraFollow::knock() {
    if (Profile::reducedMotion != 0) return;
    knockLeft_ = kKnockSeconds;
}

void CameraFollow::update() {
    if (!player || player->destroyed()) return;
    Vec3 at = player->position() + offset;
    if (knockLeft_ > 0) {
        knockLeft_ = std::max(0.0f, knockLeft_ - engine().time().deltaTime);
        // A swing that fades to nothing, mostly sideways: the ground line stays where it was.
        float fade = knockLeft_ / kKnockSeconds;
        float phase = (kKnockSeconds - knockLeft_) * kKnockHz * 6.2831853f;
        at.x += kKnockUnits * fade * std::sin(phase);
        at.y += 0.4f * kKnockUnits * fade * std::cos(phase * 1.3f);
    }
    gameObject().setPosition(at);
}

}  // namespace puka
