// Where objects go that leave the game while a state snapshot (engine/Snapshot.h) holds them:
// kept whole at their addresses, so the snapshot's references to them still hold when it brings
// them back. The engine hands it every object it frees while one is set.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Physics.h"

namespace puka {

/// Objects that left the game (freed by it, or undone by a restore) while a snapshot holds them.
class SnapshotKeeper {
public:
    SnapshotKeeper() = default;
    ~SnapshotKeeper();
    SnapshotKeeper(const SnapshotKeeper&) = delete;
    SnapshotKeeper& operator=(const SnapshotKeeper&) = delete;

    /// The object leaves the game: kept (and `o` left null) when a snapshot holds it.
    void take(std::unique_ptr<GameObject>& o);
    void hold(GameObject* o) { ++holds_[o]; }
    /// A snapshot lets go; a kept object no snapshot holds any longer is freed.
    void letGo(GameObject* o);
    /// The kept object, back in the caller's hands (null when it is not kept).
    [[nodiscard]] std::unique_ptr<GameObject> bringBack(GameObject* o);
    [[nodiscard]] std::size_t keptCount() const { return kept_.size(); }
    /// The physics world of a scene that has gone (each scene starts on a fresh one): a
    /// snapshot taken in that scene needs it back, at its address.
    void keepWorld(std::unique_ptr<PhysicsWorld> world) {
        if (!holds_.empty()) worlds_.push_back(std::move(world));
    }
    [[nodiscard]] std::unique_ptr<PhysicsWorld> bringBackWorld(const PhysicsWorld* world);

private:
    // Looked up by address only, never walked in an order the game could see.
    std::map<GameObject*, int> holds_;
    std::map<GameObject*, std::unique_ptr<GameObject>> kept_;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds_;
};

}  // namespace puka
