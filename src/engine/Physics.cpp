// Box2D behind our components. Box2D never calls game code: contacts are queued while the
// world steps and dispatched to behaviours once the step is over, so callbacks may destroy
// or create objects freely. The engine hands the world its components; the world never asks
// the engine for anything.
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/Behaviour.h"
#include "engine/PhysicsArena.h"

namespace puka {

/// A collider's Box2D fixture on its object's body.
struct ColliderFixture {
    Collider2D* collider = nullptr;
    b2Fixture* fixture = nullptr;
    bool enabled = true;  // what the fixture's filter says, to follow Collider2D::enabled
};

/// A Box2D body and the object whose transform it mirrors.
struct PhysicsBody {
    b2Body* body = nullptr;
    GameObject* object = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null for the static body of a collider without one
    std::vector<ColliderFixture> colliders;
    Vec2 syncedPos;     // where physics last put the object (to tell game-code teleports apart)
    float syncedAngle = 0;
    Vec2 prevBody, currBody;  // the body after the last two steps; frames draw in between
    // The state last given to the body, so pushTransforms calls SetEnabled only when visibility
    // changes.
    bool enabled = true;
};

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// One touch waiting for dispatch. The references are weak because a callback for an earlier event
// may destroy either collider. The normal points from a to b and is used for solid contacts only.
struct ContactEvent {
    Weak<Collider2D> a, b;
    bool trigger;
    Vec2 normal;
};

// Records the start of each touch during the step; the end of a touch is not reported.
class Listener final : public b2ContactListener {
public:
    std::vector<ContactEvent> events;
    void BeginContact(b2Contact* contact) override {
        auto* fa = contact->GetFixtureA();
        auto* fb = contact->GetFixtureB();
        auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
        auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
        if (!ca || !cb) return;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        events.push_back({ca, cb, fa->IsSensor() || fb->IsSensor(), {wm.normal.x, wm.normal.y}});
    }
};

b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: break;
    }
    return b2_staticBody;
}

}  // namespace

struct PhysicsWorld::Impl {
    // The world itself lives in its arena too, so its bytes and its allocations save as one.
    PhysicsArena arena;
    void* worldMemory = arena.allocate(sizeof(b2World));
    bool worldOnHeap = !worldMemory;  // no region could be had: the world is not saved
    b2World& world;
    Listener listener;
    std::vector<std::unique_ptr<PhysicsBody>> slots;

    static b2World& makeWorld(PhysicsArena& arena, void*& memory) {
        PhysicsArena::Scope in(arena);
        if (!memory) memory = ::operator new(sizeof(b2World));
        return *new (memory) b2World(b2Vec2(0, -9.81f));
    }
    Impl() : world(makeWorld(arena, worldMemory)) { world.SetContactListener(&listener); }
    ~Impl() {
        PhysicsArena::Scope in(arena);
        world.~b2World();
        if (worldOnHeap) ::operator delete(worldMemory);
    }
    [[nodiscard]] bool saveable() const { return !worldOnHeap && arena.whole(); }

    PhysicsBody* slotOf(GameObject* o) {
        for (auto& s : slots)
            if (s->object == o) return s.get();
        return nullptr;
    }

    PhysicsBody& makeSlot(GameObject& o, Rigidbody2D* rb) {
        auto slot = std::make_unique<PhysicsBody>();
        b2BodyDef def;
        def.type = rb ? toB2(rb->bodyType) : b2_staticBody;
        Vec3 p = o.position();
        def.position.Set(p.x, p.y);
        def.angle = o.rotation() * kDegToRad;
        def.fixedRotation = rb && rb->freezeRotation;
        def.gravityScale = rb ? rb->gravityScale : 1.0f;
        slot->body = world.CreateBody(&def);
        slot->object = &o;
        slot->rigidbody = rb;
        slot->syncedPos = slot->prevBody = slot->currBody = {p.x, p.y};
        slot->syncedAngle = o.rotation();
        if (rb) rb->body = slot.get();
        slots.push_back(std::move(slot));
        return *slots.back();
    }

    void destroySlot(PhysicsBody* slot) {
        world.DestroyBody(slot->body);
        slots.erase(std::remove_if(slots.begin(), slots.end(), [&](auto& s) { return s.get() == slot; }), slots.end());
    }

    void addFixture(PhysicsBody& slot, Collider2D& c) {
        b2FixtureDef fd;
        b2PolygonShape box;
        b2CircleShape circle;
        Vec2 s = c.gameObject().lossyScale();
        Vec2 off{c.offset.x * s.x, c.offset.y * s.y};
        if (auto* bc = dynamic_cast<BoxCollider2D*>(&c)) {
            box.SetAsBox(std::max(0.01f, std::abs(bc->size.x * s.x) / 2), std::max(0.01f, std::abs(bc->size.y * s.y) / 2),
                         b2Vec2(off.x, off.y), 0);
            fd.shape = &box;
        } else if (auto* cc = dynamic_cast<CircleCollider2D*>(&c)) {
            circle.m_radius = std::max(0.01f, cc->radius * std::max(std::abs(s.x), std::abs(s.y)));
            circle.m_p.Set(off.x, off.y);
            fd.shape = &circle;
        } else {
            return;
        }
        fd.isSensor = c.isTrigger;
        fd.friction = 0;  // the runner moves by velocity; friction would only stick it to walls
        auto* rb = slot.rigidbody;
        fd.density = rb ? rb->mass / std::max(0.01f, (fd.shape == &box ? std::abs(s.x * s.y) : 1.0f)) : 1.0f;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        slot.colliders.push_back({&c, slot.body->CreateFixture(&fd), true});
    }

    void pushTransforms() {
        // Nothing moves objects while the bodies are brought up to date, and siblings (a
        // chunk's pickups) follow each other in the list: a parent's pose is found once for them.
        const GameObject* parent = nullptr;
        WorldPose parentPose;
        for (auto& sp : slots) {
            PhysicsBody& s = *sp;
            bool shown = s.object->activeInHierarchy();
            if (shown != s.enabled) {
                s.body->SetEnabled(shown);
                s.enabled = shown;
            }
            if (!shown) continue;
            for (auto& c : s.colliders) {
                if (c.collider->enabled == c.enabled) continue;
                b2Filter f;
                f.maskBits = c.collider->enabled ? 0xFFFF : 0;
                c.fixture->SetFilterData(f);
                c.enabled = c.collider->enabled;
            }
            WorldPose here;
            if (const GameObject* up = s.object->parent()) {
                if (up != parent) parentPose = up->pose(), parent = up;
                here = s.object->poseUnder(parentPose);
            } else {
                here = s.object->pose();
            }
            Vec3 p = here.position;
            float angle = here.rotation;
            if (p.x != s.syncedPos.x || p.y != s.syncedPos.y || angle != s.syncedAngle) {
                s.body->SetTransform(b2Vec2(p.x, p.y), angle * kDegToRad);
                s.syncedPos = s.prevBody = s.currBody = {p.x, p.y};
                s.syncedAngle = angle;
                s.body->SetAwake(true);
            }
            if (auto* rb = s.rigidbody) applyConstraints(s, *rb);
        }
    }

    static void applyConstraints(PhysicsBody& s, Rigidbody2D& rb) {
        if (s.body->GetType() != toB2(rb.bodyType)) s.body->SetType(toB2(rb.bodyType));
        if (s.body->IsFixedRotation() != rb.freezeRotation) s.body->SetFixedRotation(rb.freezeRotation);
        s.body->SetGravityScale(rb.gravityScale);
        const b2Vec2 was = s.body->GetLinearVelocity();
        b2Vec2 v = was;
        if (rb.velocityDirty) {
            v.Set(rb.pendingVelocity.x, rb.pendingVelocity.y);
            rb.velocityDirty = false;
            s.body->SetAwake(true);
        }
        if (rb.freezePositionX) v.x = 0;
        if (rb.freezePositionY) v.y = 0;
        // Only a change is written: setting any non-zero velocity wakes the body, so writing the
        // body's own small resting velocity back every step kept it from ever falling asleep.
        if (v.x != was.x || v.y != was.y) s.body->SetLinearVelocity(v);
        if (rb.freezeRotation && s.body->GetAngularVelocity() != 0) s.body->SetAngularVelocity(0);
    }

    void pullTransforms() {
        for (auto& sp : slots) {
            PhysicsBody& s = *sp;
            if (!s.enabled || !s.rigidbody || s.body->GetType() == b2_staticBody) continue;
            auto* rb = s.rigidbody;
            b2Vec2 p = s.body->GetPosition();
            // A frozen axis keeps the value it had before the step, whatever the solver did.
            float x = rb->freezePositionX ? s.currBody.x : p.x;
            float y = rb->freezePositionY ? s.currBody.y : p.y;
            if (x != p.x || y != p.y) s.body->SetTransform(b2Vec2(x, y), s.body->GetAngle());
            Vec3 world = s.object->position();
            s.object->setPosition({x, y, world.z});
            float angle = rb->freezeRotation ? s.syncedAngle : s.body->GetAngle() / kDegToRad;
            s.object->setRotation(angle);
            s.prevBody = s.currBody;
            s.currBody = {x, y};
            s.syncedPos = {x, y};
            s.syncedAngle = angle;
            b2Vec2 v = s.body->GetLinearVelocity();
            if (rb->freezePositionX) v.x = 0;
            if (rb->freezePositionY) v.y = 0;
            s.body->SetLinearVelocity(v);
        }
    }

    void interpolate(float alpha) {
        for (auto& sp : slots) {
            PhysicsBody& s = *sp;
            if (!s.enabled || !s.rigidbody || s.body->GetType() == b2_staticBody) continue;
            Vec2 p = s.prevBody + (s.currBody - s.prevBody) * alpha;
            // A frozen axis shows where the body is held, so a locked cat stands exactly still.
            if (s.rigidbody->freezePositionX) p.x = s.currBody.x;
            if (s.rigidbody->freezePositionY) p.y = s.currBody.y;
            if (p == s.syncedPos) continue;
            Vec3 world = s.object->position();
            s.object->setPosition({p.x, p.y, world.z});
            s.syncedPos = p;
        }
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

struct PhysicsWorld::State {
    PhysicsArena::Bytes bytes;
    std::vector<PhysicsBody> slots;
    Vec2 gravity;
};

std::shared_ptr<const PhysicsWorld::State> PhysicsWorld::save() const {
    // Between steps the contact queue is empty: what is left is in the arena and the slots.
    if (!impl_->saveable() || !impl_->listener.events.empty()) return nullptr;
    auto s = std::make_shared<State>();
    s->bytes = impl_->arena.save();
    for (auto& slot : impl_->slots) s->slots.push_back(*slot);
    s->gravity = gravity;
    return s;
}

void PhysicsWorld::restore(const State& s) {
    impl_->arena.restore(s.bytes);
    impl_->slots.clear();
    for (auto& slot : s.slots) {
        impl_->slots.push_back(std::make_unique<PhysicsBody>(slot));
        if (Rigidbody2D* rb = slot.rigidbody) rb->body = impl_->slots.back().get();
    }
    gravity = s.gravity;
}

std::size_t PhysicsWorld::sizeOf(const State& s) {
    std::size_t n = s.bytes.size;
    for (auto& slot : s.slots) n += sizeof(PhysicsBody) + slot.colliders.size() * sizeof(ColliderFixture);
    return n;
}

// The two colliders there are (both final: a type test, not a cast, for every component).
static Collider2D* colliderOf(Component& c) {
    if (auto* box = componentAs<BoxCollider2D>(&c)) return box;
    return componentAs<CircleCollider2D>(&c);
}

void PhysicsWorld::attach(Component& c) {
    if (auto* rb = componentAs<Rigidbody2D>(&c)) add(*rb);
    else if (auto* col = colliderOf(c)) add(*col);
}

void PhysicsWorld::detach(Component& c) {
    if (auto* rb = componentAs<Rigidbody2D>(&c)) remove(*rb);
    else if (auto* col = colliderOf(c)) remove(*col);
}

void PhysicsWorld::add(Rigidbody2D& rb) {
    PhysicsArena::Scope in(impl_->arena);
    GameObject& o = rb.gameObject();
    if (PhysicsBody* existing = impl_->slotOf(&o)) {
        // Colliders attached before the body: move them onto a body of the right type.
        std::vector<Collider2D*> cs;
        for (auto& c : existing->colliders) cs.push_back(c.collider);
        impl_->destroySlot(existing);
        PhysicsBody& s = impl_->makeSlot(o, &rb);
        for (auto* c : cs) impl_->addFixture(s, *c);
        return;
    }
    impl_->makeSlot(o, &rb);
}

void PhysicsWorld::remove(Rigidbody2D& rb) {
    PhysicsArena::Scope in(impl_->arena);
    // The body takes its colliders' fixtures with it.
    if (PhysicsBody* s = impl_->slotOf(&rb.gameObject())) impl_->destroySlot(s);
    rb.body = nullptr;
}

void PhysicsWorld::add(Collider2D& c) {
    PhysicsArena::Scope in(impl_->arena);
    GameObject& o = c.gameObject();
    PhysicsBody* s = impl_->slotOf(&o);
    if (!s) s = &impl_->makeSlot(o, o.getComponent<Rigidbody2D>());
    impl_->addFixture(*s, c);
}

void PhysicsWorld::remove(Collider2D& c) {
    PhysicsArena::Scope in(impl_->arena);
    PhysicsBody* s = impl_->slotOf(&c.gameObject());
    if (!s) return;
    auto& cs = s->colliders;
    auto it = std::find_if(cs.begin(), cs.end(), [&](const ColliderFixture& f) { return f.collider == &c; });
    if (it != cs.end()) {
        s->body->DestroyFixture(it->fixture);
        cs.erase(it);
    }
    if (cs.empty() && !s->rigidbody) impl_->destroySlot(s);
}

// Tells the behaviours on self's object about the touch. Activity is checked at this point, not
// when the touch was queued, since an earlier callback may have hidden the object or disabled a
// behaviour.
static void dispatchTrigger(Collider2D& self, Collider2D& other) {
    GameObject& o = self.gameObject();
    if (!o.activeInHierarchy()) return;
    for (auto& comp : o.components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->isActiveAndEnabled()) b->onTriggerEnter(other);
}

// The normal arrives pointing from self towards other: step passes it as queued for a and reversed
// for b. With a resting on top of b, a gets (0, -1) and b gets (0, 1).
static void dispatchCollision(Collider2D& self, Collider2D& other, Vec2 normal) {
    GameObject& o = self.gameObject();
    if (!o.activeInHierarchy()) return;
    Collision2D col{&other, &self, &other.gameObject(), normal};
    for (auto& comp : o.components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->isActiveAndEnabled()) b->onCollisionEnter(col);
}

void PhysicsWorld::step(float dt) {
    PhysicsArena::Scope in(impl_->arena);
    impl_->pushTransforms();
    impl_->world.SetGravity(b2Vec2(gravity.x, gravity.y));
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    impl_->pullTransforms();
    auto events = std::move(impl_->listener.events);
    impl_->listener.events.clear();
    for (auto& e : events) {
        // Each side is checked again before its call: an earlier callback may have destroyed it.
        if (!e.a.get() || !e.b.get()) continue;
        if (e.trigger) dispatchTrigger(*e.a.get(), *e.b.get());
        else dispatchCollision(*e.a.get(), *e.b.get(), e.normal);
        if (!e.a.get() || !e.b.get()) continue;
        if (e.trigger) dispatchTrigger(*e.b.get(), *e.a.get());
        else dispatchCollision(*e.b.get(), *e.a.get(), e.normal * -1);
    }
}

void PhysicsWorld::interpolate(float alpha) { impl_->interpolate(alpha); }

void PhysicsWorld::shiftOrigin(Vec2 by) {
    PhysicsArena::Scope in(impl_->arena);
    // Box2D moves its bodies and broad phase and keeps the contacts that touch.
    impl_->world.ShiftOrigin(b2Vec2(-by.x, -by.y));
    for (auto& s : impl_->slots) {
        s->prevBody = s->prevBody + by;
        s->currBody = s->currBody + by;
        // Where the object now is, so the next step does not take the shift for a teleport.
        Vec3 p = s->object->position();
        s->syncedPos = {p.x, p.y};
    }
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->slots.size()); }

int PhysicsWorld::awakeBodyCount() const {
    int n = 0;
    // The condition adds 1 or 0; static bodies are left out.
    for (auto& s : impl_->slots) n += s->body->IsAwake() && s->body->GetType() != b2_staticBody;
    return n;
}

// ---- components ----

Vec2 Rigidbody2D::velocity() const {
    if (velocityDirty || !body) return pendingVelocity;
    b2Vec2 v = body->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
    // Kept aside until applyConstraints, so it can be set before the body exists, and the last of
    // several calls before a step wins.
    pendingVelocity = v;
    velocityDirty = true;
}

// Looks on the collider's own object only, not its parents; null when there is none.
Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().getComponent<Rigidbody2D>(); }

}  // namespace puka
