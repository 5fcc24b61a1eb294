/*
 * Copies an engine's state into a snapshot and later writes it back over the same objects.
 * EngineSnapshot::take clones each component and puts one hold per object on the keeper; the
 * snapshot's destructor gives those holds back. An object freed in between moves into the keeper,
 * and restore gathers the saved list from the objects still live and those kept there. Because
 * addresses stay the same, raw pointers saved in lists, parents and calls can be assigned straight
 * back. The keeper must outlive its snapshots, since their destructors call it.
 */
#include "engine/Snapshot.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/UI.h"

namespace puka {

// ---- keeper ----

SnapshotKeeper::~SnapshotKeeper() = default;

// Ownership moves only when the hold count is above zero. Otherwise `o` is left as it was and the
// caller still has to detach and free it, which is why restore tests `o` after the call.
void SnapshotKeeper::take(std::unique_ptr<GameObject>& o) {
    auto h = holds_.find(o.get());
    if (h == holds_.end() || h->second <= 0) return;
    // To the game it is gone: a Weak reference reads null and nothing reaches it.
    for (auto& c : o->components()) c->setKept(true);
    GameObject* at = o.get();
    kept_[at] = std::move(o);
}

// Holds are counted per object: with two snapshots of one object the count is 2, the first letGo
// makes it 1 and stops, the second removes the entry and frees the object if it was kept. For an
// object still live in the engine the erase from `kept_` finds nothing. An unknown address is
// ignored.
void SnapshotKeeper::letGo(GameObject* o) {
    auto h = holds_.find(o);
    if (h == holds_.end()) return;
    if (--h->second > 0) return;
    holds_.erase(h);
    kept_.erase(o);  // frees it, when it was kept
    if (holds_.empty()) worlds_.clear();  // no snapshot is left to want a world back
}

// The hold count is left alone, so an object brought back can leave the game and be kept again for
// as long as a snapshot holds it.
std::unique_ptr<GameObject> SnapshotKeeper::bringBack(GameObject* o) {
    auto k = kept_.find(o);
    if (k == kept_.end()) return nullptr;
    std::unique_ptr<GameObject> back = std::move(k->second);
    kept_.erase(k);
    for (auto& c : back->components()) c->setKept(false);
    return back;
}

// Matches by address alone and hands over ownership, so a second request for the same world gives
// null until it is kept again.
std::unique_ptr<PhysicsWorld> SnapshotKeeper::bringBackWorld(const PhysicsWorld* world) {
    for (auto it = worlds_.begin(); it != worlds_.end(); ++it)
        if (it->get() == world) {
            std::unique_ptr<PhysicsWorld> back = std::move(*it);
            worlds_.erase(it);
            return back;
        }
    return nullptr;
}

// ---- snapshot ----

Result<std::shared_ptr<EngineSnapshot>> EngineSnapshot::take(Engine& e, SnapshotKeeper& keeper) {
    using Failed = Result<std::shared_ptr<EngineSnapshot>>;
    // Everything that can refuse the snapshot is tested before the first hold is placed, so a
    // failure leaves the keeper's counts untouched.
    if (!e.routines_.empty()) return Failed::failure("a routine is under way");
    if (!e.pendingScene_.empty() || (e.asyncLoad_ && !e.asyncLoad_->isDone) || e.capture_.capturing())
        return Failed::failure("a scene change or a key capture is pending");
    // Both functions are needed: `create` makes the blank component and `copyState` fills it.
    for (Component* c : e.components_)
        if (!c->typeInfo().copyState || !c->typeInfo().create)
            return Failed::failure("a " + c->typeInfo().name + " cannot be copied");
    auto physics = e.physics_->save();
    if (!physics) return Failed::failure("the physics world cannot be saved");

    std::shared_ptr<EngineSnapshot> s(new EngineSnapshot());
    s->keeper_ = &keeper;
    s->world_ = e.physics_.get();
    s->physics_ = std::move(physics);
    s->bytes_ = sizeof(EngineSnapshot) + PhysicsWorld::sizeOf(*s->physics_);
    s->objects_.reserve(e.objects_.size());
    for (auto& op : e.objects_) {
        GameObject& o = *op;
        ObjectState os;
        os.object = &o;
        os.name = o.name;
        os.tag = o.tag;
        os.transform = o.transform;
        os.active = o.active_;
        os.persistent = o.persistent_;
        os.parent = o.parent_;
        os.children = o.children_;
        os.id = o.id_;
        for (auto& c : o.components_) {
            const TypeInfo& t = c->typeInfo();
            std::unique_ptr<Component> copy = t.create();
            t.copyState(*copy, *c);
            os.components.push_back(c.get());
            os.copies.push_back(std::move(copy));
        }
        // An estimate: each component counts the same whatever its class. With 8-byte pointers
        // that is 8 + 16 + 64 = 88 bytes, so an object with two components and three children adds
        // 176 + 24 to the size of its ObjectState.
        s->bytes_ += sizeof(ObjectState) + os.children.size() * sizeof(GameObject*) +
                     os.components.size() * (sizeof(Component*) + 2 * sizeof(void*) + 64);
        // One hold for each entry of `objects_`, matched by one letGo in the destructor.
        keeper.hold(&o);
        s->objects_.push_back(std::move(os));
    }
    s->components_ = e.components_;
    s->behaviours_ = e.behaviours_;
    s->canvases_ = e.canvases_;
    s->buttons_ = e.buttons_;
    s->toAwake_ = e.toAwake_;
    // A call whose target already reads null is dropped here; the others are saved by plain
    // address.
    for (auto& c : e.calls_)
        if (Behaviour* b = c.target.get()) s->calls_.push_back({b, c.method, c.due, c.order});
    for (auto& d : e.destroys_) s->destroys_.emplace_back(d.object, d.due);
    s->bytes_ += (s->components_.size() + s->behaviours_.size()) * sizeof(void*) + s->calls_.size() * sizeof(Call);
    s->time_ = e.time_;
    s->random_ = e.random_.state();
    s->focus_ = e.focus_;
    s->callOrder_ = e.callOrder_;
    s->lastId_ = e.lastId_;
    s->physicsAccumulator_ = e.physicsAccumulator_;
    s->pressedUntil_ = e.pressedUntil_;
    s->worldShift_ = e.worldShift_.total();
    s->countdown_ = e.countdown_;
    s->suspended_ = e.suspended_;
    s->clockHeld_ = e.clockHeld_;
    s->padInUse_ = e.padInUse_;
    s->hovered_ = e.hovered_;
    s->pressed_ = e.pressed_;
    s->sceneName_ = e.sceneName_;
    return s;
}

// Letting go of the last hold also makes the keeper drop its worlds.
EngineSnapshot::~EngineSnapshot() {
    for (auto& os : objects_) keeper_->letGo(os.object);
}

bool EngineSnapshot::restore(Engine& e) const {
    // Taken in a scene that has gone since: its world comes back first, or nothing can.
    std::unique_ptr<PhysicsWorld> world;
    // The only way to fail, and it comes before any change to the engine. When the saved world is
    // still the current one, `world` stays null and no swap happens at the end.
    if (e.physics_.get() != world_ && !(world = keeper_->bringBackWorld(world_))) return false;
    for (auto& r : e.routines_) r.handle.destroy();
    e.routines_.clear();
    e.frameTags_.clear();

    std::unordered_set<GameObject*> inSnapshot;
    for (auto& os : objects_) inSnapshot.insert(os.object);
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> live;
    std::vector<std::unique_ptr<GameObject>> leaving;
    // Moving the pointers out leaves nulls in `e.objects_`, so the list is cleared and rebuilt in
    // the snapshot's order.
    for (auto& op : e.objects_) {
        if (inSnapshot.count(op.get())) live.emplace(op.get(), std::move(op));
        else leaving.push_back(std::move(op));
    }
    e.objects_.clear();
    for (auto& os : objects_) {
        auto it = live.find(os.object);
        std::unique_ptr<GameObject> o = it != live.end() ? std::move(it->second) : keeper_->bringBack(os.object);
        e.objects_.push_back(std::move(o));
    }
    // Made after this moment: kept for a later snapshot that holds it, else freed. Its body
    // goes with the world's bytes below either way.
    for (auto& o : leaving) {
        o->destroyed_ = true;
        keeper_->take(o);
        if (!o) continue;
        // Components detach last-added first. `e.physics_` is still the world being left here, the
        // one these bodies are in; the saved world goes in only at the end.
        for (auto c = o->components_.rbegin(); c != o->components_.rend(); ++c) {
            (*c)->onDetach();
            e.physics_->detach(**c);
        }
    }
    // Objects nobody holds are freed only now, after every leaving object has been dealt with.
    leaving.clear();

    for (auto& os : objects_) {
        GameObject& o = *os.object;
        o.name = os.name;
        o.tag = os.tag;
        o.transform = os.transform;
        o.active_ = os.active;
        o.destroyed_ = false;
        o.persistent_ = os.persistent;
        o.parent_ = os.parent;
        o.children_ = os.children;
        o.id_ = os.id;
        // The components it had then, in their order; one added since goes.
        std::vector<std::unique_ptr<Component>> had = std::move(o.components_);
        o.components_.clear();
        // Matches by address: saved A, B against a present A, C, B gives A, B again and leaves C
        // in `had`, to be detached below and freed with it. Slots already moved out are null and
        // match nothing.
        for (Component* c : os.components)
            for (auto& h : had)
                if (h.get() == c) o.components_.push_back(std::move(h));
        for (auto& h : had)
            if (h) h->onDetach(), e.physics_->detach(*h);
        for (std::size_t i = 0; i < os.components.size(); ++i) {
            Component& c = *os.components[i];
            // The reverse of the copy in take. The saved copies are only read, so one snapshot can
            // be restored repeatedly.
            c.typeInfo().copyState(c, *os.copies[i]);
            c.setKept(false);
        }
    }
    // Assigned after the detaching above, so whatever an onDetach did to these lists is
    // overwritten.
    e.components_ = components_;
    e.behaviours_ = behaviours_;
    e.canvases_ = canvases_;
    e.buttons_ = buttons_;
    e.toAwake_ = toAwake_;
    e.calls_.clear();
    for (auto& c : calls_) e.calls_.push_back({c.target, c.method, c.due, c.order});
    e.destroys_.clear();
    for (auto& [o, due] : destroys_) e.destroys_.push_back({o, due});
    e.time_ = time_;
    e.random_.setState(random_);
    e.focus_ = focus_;
    e.callOrder_ = callOrder_;
    e.lastId_ = lastId_;
    e.physicsAccumulator_ = physicsAccumulator_;
    e.pressedUntil_ = pressedUntil_;
    e.worldShift_.putBack(worldShift_);
    e.countdown_ = countdown_;
    e.suspended_ = suspended_;
    e.clockHeld_ = clockHeld_;
    e.padInUse_ = padInUse_;
    e.hovered_ = hovered_;
    e.pressed_ = pressed_;
    e.sceneName_ = sceneName_;
    // Flags and parents are written directly above: no shown-in-hierarchy answer kept before
    // (or during) the restore is the moment's.
    e.hierarchyChanged();
    // The world's bytes last: the bodies the components above point to are then theirs again.
    // The world of the scene that came after goes (its objects have left it above).
    if (world) e.physics_ = std::move(world);
    e.physics_->restore(*physics_);
    return true;
}

}  // namespace puka
