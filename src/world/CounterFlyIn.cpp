/*
 * Flies a copy of a pickup to its counter and credits the pickup on arrival. StartCoinMove fixes
 * the end point, files the completion in inFlight_ under a fresh number and starts MoveCoin, which
 * steps once per frame and then calls land. Destruction lands whatever is still under way. Because
 * land removes the entry it runs, a completion cannot run twice.
 */
#include "world/CounterFlyIn.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/UI.h"

namespace puka {

void CounterFlyIn::StartCoinMove(Vec3 _intial, std::function<void()> onComplete) {
    if (!(speed > 0)) {
        // A fly-in that never ends would lose the pickup: count it at once instead.
        engine().log().error(gameObject().name + ": fly-in speed must be above 0");
        if (onComplete) onComplete();
        return;
    }
    Vec3 end = destination(_intial);
    GameObject* copy = nullptr;
    if (!coinPrefabs.empty())
        if (auto made = engine().instantiate(coinPrefabs, _intial, 0, &gameObject())) copy = *made;
    int flight = ++lastFlight_;
    inFlight_[flight] = std::move(onComplete);
    startRoutine(MoveCoin(copy, _intial, end, flight));
}

void CounterFlyIn::land(int flight) {
    auto it = inFlight_.find(flight);
    if (it == inFlight_.end()) return;
    auto done = std::move(it->second);
    // Erased before the call, so a callback that starts another fly-in meets a map without this
    // entry.
    inFlight_.erase(it);
    if (done) done();
}

void CounterFlyIn::onDestroy() {
    while (!inFlight_.empty()) land(inFlight_.begin()->first);
}

Vec3 CounterFlyIn::destination(Vec3 fallback) const {
    const Camera* camera = cam ? cam : engine().mainCamera();
    if (!target || !camera) return fallback;  // nowhere to fly: the copy rests where the pickup was
    Vec2 screen = target->position().xy();
    if (auto* rect = target->getComponent<RectTransform>()) screen = rect->screenRect().center();
    return camera->screenToWorld(screen);
}

Routine CounterFlyIn::MoveCoin(GameObject* obj, Vec3 startPos, Vec3 endPos, int flight) {
    float t = 0;
    for (;;) {
        t += speed * engine().time().deltaTime;
        // The clamp stops an overshoot: at speed 2 with frames of 0.3 s, t goes 0.6, 1.2, and the
        // copy ends exactly on endPos.
        float k = std::clamp(t, 0.0f, 1.0f);
        if (obj) obj->setPosition(startPos + (endPos - startPos) * k);
        co_await endOfFrame();
        if (t >= 1) break;
    }
    land(flight);
    if (obj) engine().destroy(obj);
}

}  // namespace puka
