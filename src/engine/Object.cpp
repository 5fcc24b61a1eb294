/*
 * Implements the object tree: visibility, parent links, path lookup and conversion between local
 * and world transforms. World values are not stored; each call walks up the parents, so moving a
 * parent moves its children without any update. Visibility changes and newly attached components
 * are reported to the engine.
 */
#include "engine/Object.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace puka {

Engine& Component::engine() const { return object_->engine(); }

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(engine), id_(engine.nextObjectId()) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return !destroyed_;
}

// Compares visibility before and after the change, so under a hidden parent only the flag flips
// and the engine is not told.
void GameObject::setActive(bool active) {
    if (active_ == active || destroyed_) return;
    bool wasShown = activeInHierarchy();
    active_ = active;
    bool nowShown = activeInHierarchy();
    if (!wasShown && nowShown) engine_.onActivated(*this);
    if (wasShown && !nowShown) engine_.onDeactivated(*this);
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
    // Read before the links change, since position() depends on the parent. Only position can be
    // kept; rotation and scale follow the new parent.
    Vec3 world = position();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPosition) setPosition(world);
}

GameObject* GameObject::find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto* c : children_) {
        if (c->name != head || c->destroyed_) continue;
        if (slash == std::string::npos) return c;
        // Siblings may share a name, so a miss below one goes on to the next.
        if (auto* hit = c->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

Vec3 GameObject::position() const {
    if (!parent_) return transform.localPosition;
    Vec3 p = parent_->position();
    float r = parent_->rotation() * kDegToRad;
    Vec2 s = parent_->lossyScale();
    Vec3 l = transform.localPosition;
    // Scale, then rotate, then move: local (1, 0) under a parent at (10, 0), turned 90 degrees
    // with scale 2, lands at (10, 2).
    float lx = l.x * s.x, ly = l.y * s.y;
    return {p.x + lx * std::cos(r) - ly * std::sin(r), p.y + lx * std::sin(r) + ly * std::cos(r), p.z + l.z};
}

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        transform.localPosition = world;
        return;
    }
    Vec3 p = parent_->position();
    float r = -parent_->rotation() * kDegToRad;
    Vec2 s = parent_->lossyScale();
    float dx = world.x - p.x, dy = world.y - p.y;
    float lx = dx * std::cos(r) - dy * std::sin(r);
    float ly = dx * std::sin(r) + dy * std::cos(r);
    // Undoes position() in reverse order. A zero scale cannot be divided out, so that axis becomes
    // 0.
    transform.localPosition = {s.x != 0 ? lx / s.x : 0, s.y != 0 ? ly / s.y : 0, world.z - p.z};
}

float GameObject::rotation() const {
    return transform.localRotation + (parent_ ? parent_->rotation() : 0.0f);
}

void GameObject::setRotation(float worldDegrees) {
    transform.localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vec2 GameObject::lossyScale() const {
    Vec2 s = transform.localScale;
    if (parent_) {
        Vec2 p = parent_->lossyScale();
        s = {s.x * p.x, s.y * p.y};
    }
    return s;
}

Component& GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    // The back pointers must be set before registration, as the component reaches the engine
    // through its object.
    component->object_ = this;
    component->type_ = &type;
    Component& c = *component;
    components_.push_back(std::move(component));
    engine_.registerComponent(c);
    return c;
}

void GameObject::dontDestroyOnLoad() {
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    // The flag sits on the root, so marking a child marks its whole tree.
    root->persistent_ = true;
}

bool GameObject::persistent() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->persistent_;
}

}  // namespace puka
