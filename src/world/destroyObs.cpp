#include "world/destroyObs.h"

#include "engine/Engine.h"

namespace puka {

namespace {
constexpr float kObstacleLinger = 0.5f;     // s of game time the hidden obstacle lives on
constexpr float kExplosionLifetime = 1.0f;  // s of game time
}  // namespace

PUKA_REGISTER(destroyObs) {
    t.field("ledakanPrefabs", &destroyObs::ledakanPrefabs).field("posLedakan", &destroyObs::posLedakan);
}

void destroyObs::onTriggerEnter(Collider2D& other) {
    if (other.gameObject().tag != "Missile") return;
    GameObject& obstacle = gameObject();
    // Without a marker the explosion takes the obstacle's own place.
    const GameObject* at = posLedakan && !posLedakan->destroyed() ? posLedakan : &obstacle;
    Vec3 where = at->position();
    float turn = at->rotation();
    if (!ledakanPrefabs.empty())
        if (auto boom = engine().instantiate(ledakanPrefabs, where, turn)) engine().destroy(*boom, kExplosionLifetime);
    obstacle.setActive(false);
    engine().destroy(&obstacle, kObstacleLinger);
    engine().log().info("BOOM");
}

}  // namespace puka
