#include "engine/Object.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace puka {

Engine& Component::engine() const { return object_->engine(); }

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(engine), id_(engine.nextObjectId()) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    // Asked of every behaviour and body each frame: the walk up to the root is made again only
    // after something was shown, hidden, moved to another parent or destroyed.
    std::uint64_t now = engine_.hierarchyEpoch();
    if (shownEpoch_ == now) return shown_;
    bool shown = !destroyed_;
    for (const GameObject* o = this; o && shown; o = o->parent_)
        if (!o->active_) shown = false;
    shown_ = shown;
    shownEpoch_ = now;
    return shown;
}

void GameObject::initActive(bool active) {
    active_ = active;
    engine_.hierarchyChanged();
}

void GameObject::setActive(bool active) {
    if (active_ == active || destroyed_) return;
    bool wasShown = activeInHierarchy();
    active_ = active;
    engine_.hierarchyChanged();
    bool nowShown = activeInHierarchy();
    if (!wasShown && nowShown) engine_.onActivated(*this);
    if (wasShown && !nowShown) engine_.onDeactivated(*this);
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
    Vec3 world = position();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    engine_.hierarchyChanged();
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPosition) setPosition(world);
}

GameObject* GameObject::find(std::string_view path) const {
    // Views, not copies: the run's skill buttons look up their parts every frame.
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto* c : children_) {
        if (c->name != head || c->destroyed_) continue;
        if (slash == std::string::npos) return c;
        if (auto* hit = c->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

namespace {

/// cos and sin of `r`. An unturned parent is the common case (every chunk, pickup and panel):
/// cos(±0) is 1 and sin(±0) is ±0 exactly, so skipping the library call changes no bit.
void turn(float r, float& c, float& s) {
    if (r == 0.0f) {
        c = 1.0f;
        s = r;
        return;
    }
    c = std::cos(r);
    s = std::sin(r);
}

/// `local` placed by its parent's pose.
Vec3 placed(Vec3 l, const WorldPose& parent) {
    float c, s;
    turn(parent.rotation * kDegToRad, c, s);
    Vec3 p = parent.position;
    float lx = l.x * parent.scale.x, ly = l.y * parent.scale.y;
    return {p.x + lx * c - ly * s, p.y + lx * s + ly * c, p.z + l.z};
}

}  // namespace

// One walk up the hierarchy for all three: asking position(), rotation() and lossyScale() of
// the parent walked it three times at every level, the largest cost of a physics step.
WorldPose GameObject::pose() const {
    if (!parent_) return {transform.localPosition, transform.localRotation + 0.0f, transform.localScale};
    return poseUnder(parent_->pose());
}

WorldPose GameObject::poseUnder(const WorldPose& p) const {
    const Transform& t = transform;
    return {placed(t.localPosition, p), t.localRotation + p.rotation, {t.localScale.x * p.scale.x, t.localScale.y * p.scale.y}};
}

Vec3 GameObject::position() const {
    if (!parent_) return transform.localPosition;
    return placed(transform.localPosition, parent_->pose());
}

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        transform.localPosition = world;
        return;
    }
    WorldPose parent = parent_->pose();
    Vec3 p = parent.position;
    float c, sn;
    turn(-parent.rotation * kDegToRad, c, sn);
    Vec2 s = parent.scale;
    float dx = world.x - p.x, dy = world.y - p.y;
    float lx = dx * c - dy * sn;
    float ly = dx * sn + dy * c;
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
