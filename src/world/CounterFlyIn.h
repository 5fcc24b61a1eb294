// The fly-in of a picked-up coin or diamond to its on-screen counter, shared by Collected
// (coins) and CollectedD (diamonds): a copy of the pickup's image flies from where the
// pickup was to the counter, and the balance action runs when it arrives.
#pragma once
#include <functional>
#include <map>

#include "engine/Behaviour.h"
#include "engine/Camera.h"

namespace puka {

class CounterFlyIn : public Behaviour {
public:
    float speed = 1;               // fly-in progress per second of game time: a fly-in lasts 1/speed s
    GameObject* target = nullptr;  // the counter icon; its place is read as a screen point in pixels
    TemplateRef coinPrefabs;       // the flying image
    Camera* cam = nullptr;         // converts the screen point to the world; the main camera if empty

    /// Starts one fly-in from `_intial` (world); `onComplete` runs once when it ends. The
    /// destination is fixed now and does not follow the camera afterwards.
    void StartCoinMove(Vec3 _intial, std::function<void()> onComplete);
    /// A scene left while pickups are still flying (a retry, the way home) credits them now:
    /// the cat touched them, so the player keeps them.
    void onDestroy() override;

protected:
    CounterFlyIn() = default;

private:
    Routine MoveCoin(GameObject* obj, Vec3 startPos, Vec3 endPos, int flight);
    [[nodiscard]] Vec3 destination(Vec3 fallback) const;
    void land(int flight);

    std::map<int, std::function<void()>> inFlight_;  // completion of each fly-in under way, by start order
    int lastFlight_ = 0;
};

}  // namespace puka
