// State snapshots of a running scene, taken between frames and put back exactly: every object
// and component as it was (each class's own copy assignment copies all its members), the
// engine's clocks, random draws, delayed calls and lists, and the physics world byte for byte.
// Objects keep their addresses: one that leaves the game while a snapshot holds it is kept whole
// by the keeper and comes back with the snapshot, so every reference saved with it still holds.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ResumeCountdown.h"
#include "engine/SnapshotKeeper.h"

namespace puka {

class EngineSnapshot {
public:
    /// The engine's state now (between frames), or a failure naming what cannot be saved: a
    /// routine under way (a coroutine's frame cannot be copied), a scene change pending, a
    /// component of a class without a copy, a physics world that cannot be saved.
    static Result<std::shared_ptr<EngineSnapshot>> take(Engine& e, SnapshotKeeper& keeper);
    ~EngineSnapshot();
    EngineSnapshot(const EngineSnapshot&) = delete;
    EngineSnapshot& operator=(const EngineSnapshot&) = delete;

    /// Puts the engine back to this moment, in the scene it was taken in (also after that scene
    /// has gone, its world kept by the keeper). Routines begun since are dropped; objects made
    /// since leave (kept when another snapshot holds them). False, changing nothing, when the
    /// scene's world is no longer to be had.
    [[nodiscard]] bool restore(Engine& e) const;
    /// Bytes the snapshot holds (the objects it keeps alive aside).
    [[nodiscard]] std::size_t bytes() const { return bytes_; }

private:
    EngineSnapshot() = default;
    struct ObjectState {
        GameObject* object = nullptr;
        std::string name, tag;
        Transform transform;
        bool active = true, persistent = false;
        GameObject* parent = nullptr;
        std::vector<GameObject*> children;
        std::vector<Component*> components;
        std::vector<std::unique_ptr<Component>> copies;
        std::uint64_t id = 0;
    };
    struct Call {
        Behaviour* target;
        std::string method;
        double due;
        std::uint64_t order;
    };
    SnapshotKeeper* keeper_ = nullptr;
    const PhysicsWorld* world_ = nullptr;
    std::shared_ptr<const PhysicsWorld::State> physics_;
    std::vector<ObjectState> objects_;
    std::vector<Component*> components_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Canvas*> canvases_;
    std::vector<Button*> buttons_;
    std::vector<Behaviour*> toAwake_;
    std::vector<Call> calls_;
    std::vector<std::pair<GameObject*, double>> destroys_;
    Time time_;
    Random::State random_;
    FocusNavigator focus_;
    std::uint64_t callOrder_ = 0, lastId_ = 0;
    double physicsAccumulator_ = 0, pressedUntil_ = 0;
    Vec2 worldShift_;
    ResumeCountdown countdown_;
    bool suspended_ = false, clockHeld_ = false, padInUse_ = false;
    const Button* hovered_ = nullptr;
    const Button* pressed_ = nullptr;
    std::string sceneName_;
    std::size_t bytes_ = 0;
};

}  // namespace puka
