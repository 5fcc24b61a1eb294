#include "world/CameraFollow.h"

#include "engine/Engine.h"

namespace puka {

PUKA_REGISTER(CameraFollow) { t.field("player", &CameraFollow::player).field("offset", &CameraFollow::offset); }

void CameraFollow::start() {
    if (player) offset = gameObject().position() - player->position();
}

void CameraFollow::update() {
    if (!player || player->destroyed()) return;
    gameObject().setPosition(player->position() + offset);
}

}  // namespace puka
