#include "world/SpawnEnvi.h"

#include "engine/Engine.h"
#include "world/Spawning.h"

namespace puka {

namespace {
constexpr float kChunkLifetime = 10.0f;  // s of game time between the cat's entry and the removal
constexpr float kRemovalRetry = 1.0f;    // s of game time before a held-back removal is tried again
constexpr float kCatHalfLength = 1.0f;   // world units: the cat's body still overlaps the chunk this far past its end
}  // namespace

PUKA_REGISTER(SpawnEnvi) {
    t.field("clonePos", &SpawnEnvi::clonePos)
        .field("clonePrefabs", &SpawnEnvi::clonePrefabs)
        .field("randomEnvi", &SpawnEnvi::randomEnvi);
    t.method("destroyCurrent", &SpawnEnvi::destroyCurrent);
}

void SpawnEnvi::onTriggerEnter(Collider2D& other) {
    if (other.gameObject().tag != "Player") return;
    // One chunk per trigger: a cat with two colliders, or one that leaves the area and comes
    // back (a jump over its top), would otherwise stack a second chunk on the first.
    if (streamed_) return;
    streamed_ = true;
    const std::string who = "SpawnEnvi on \"" + gameObject().name + "\"";
    Vec3 at;
    if (world::markerPosition(engine(), clonePos, at, who)) {
        GameObject* chunk = gameObject().parent();
        GameObject* container = chunk ? chunk->parent() : nullptr;  // the new chunk becomes a sibling
        world::spawnOneOf(engine(), clonePrefabs, randomEnvi, at, 0, container, who);
    }
    engine().log().info("enter");
    invoke("destroyCurrent", kChunkLifetime);
}

void SpawnEnvi::destroyCurrent() {
    // There is no fall-death: a chunk is never pulled from under a cat that is held on it
    // (a tutorial lesson, a lock) - it goes as soon as the cat has moved on.
    if (catStillOnChunk()) {
        invoke("destroyCurrent", kRemovalRetry);
        return;
    }
    GameObject* chunk = gameObject().parent();
    engine().destroy(chunk ? chunk : &gameObject());
}

bool SpawnEnvi::catStillOnChunk() const {
    if (!clonePos || clonePos->destroyed()) return false;
    const GameObject* cat = engine().findWithTag("Player");
    return cat && cat->position().x < clonePos->position().x + kCatHalfLength;
}

}  // namespace puka
