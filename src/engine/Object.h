// Scene objects: a name, a tag, an active flag, a place in the hierarchy, a transform and components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"

namespace puka {

class Engine;
class GameObject;
struct TypeInfo;

/// Weak reference to a component or object: get() is null once the target is destroyed,
/// so a stale `_instance` reads as "no instance" instead of dangling.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* target);
    Weak& operator=(T* target) { return *this = Weak(target); }
    [[nodiscard]] T* get() const { return token_.expired() || *kept_ ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
    const char* kept_ = nullptr;  // in the token: read only while it lives
};

/// Base of everything attached to a GameObject. Lives exactly as long as its object.
class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return *object_; }
    [[nodiscard]] Engine& engine() const;
    [[nodiscard]] const TypeInfo& typeInfo() const { return *type_; }
    [[nodiscard]] const std::shared_ptr<void>& lifeToken() const { return life_; }

    /// Called by the engine right after the component is attached and its fields are set.
    virtual void onAttach() {}
    /// Called when the object is destroyed (or its scene is unloaded), before it is freed.
    virtual void onDetach() {}

    bool enabled = true;

    /// Gone from the game, but kept whole (at its address) for a state snapshot that may bring
    /// it back: to the game it is as freed, and a Weak reference to it reads null.
    [[nodiscard]] bool kept() const { return *static_cast<const char*>(life_.get()) != 0; }

protected:
    /// The state of another component of the same class, for state snapshots: each class's own
    /// copy assignment copies every member it has, and this base keeps its identity (object,
    /// type, life token) and takes only the enabled flag.
    Component& operator=(const Component& from) {
        enabled = from.enabled;
        return *this;
    }

private:
    friend class GameObject;
    friend class SnapshotKeeper;
    friend class EngineSnapshot;
    void setKept(bool kept) { *static_cast<char*>(life_.get()) = kept ? 1 : 0; }
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::shared_ptr<void> life_ = std::make_shared<char>(0);  // its char: kept() (set while kept)
};

/// The registered type of a class, or null while it has none.
[[nodiscard]] const TypeInfo* registeredTypeOf(const std::type_info& type);

/// `c` as a T, or null. For a final class, which no other class derives from, its registered
/// type tells: a pointer test. A dynamic_cast per component and per question was the largest
/// cost of drawing a menu frame, of finding the button under the pointer and of the pilot.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
        static const TypeInfo* const info = registeredTypeOf(typeid(T));
        if (info) return &c->typeInfo() == info ? static_cast<T*>(c) : nullptr;
    }
    return dynamic_cast<T*>(c);
}

template <class T>
Weak<T>::Weak(T* target) : ptr_(target) {
    if (!target) return;
    token_ = target->lifeToken();
    kept_ = static_cast<const char*>(target->lifeToken().get());
}

struct Transform {
    Vec3 localPosition;
    float localRotation = 0;  // degrees about z, counter-clockwise
    Vec2 localScale{1, 1};
};

/// Where an object is in the world: position(), rotation() and lossyScale() in one.
struct WorldPose {
    Vec3 position;
    float rotation = 0;  // degrees
    Vec2 scale{1, 1};
};

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    Transform transform;

    [[nodiscard]] Engine& engine() const { return engine_; }
    [[nodiscard]] bool activeSelf() const { return active_; }
    /// Shown in hierarchy: itself and every parent active.
    [[nodiscard]] bool activeInHierarchy() const;
    /// Shows or hides the object; newly shown behaviours wake and get onEnable.
    void setActive(bool active);
    [[nodiscard]] bool destroyed() const { return destroyed_; }
    /// For loaders only: the flag as read from a file, before anything of the object wakes.
    void initActive(bool active);

    [[nodiscard]] GameObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<GameObject*>& children() const { return children_; }
    void setParent(GameObject* parent, bool keepWorldPosition = false);
    /// Child found by name, or by a slash path of names ("Panel/Title").
    [[nodiscard]] GameObject* find(std::string_view path) const;

    [[nodiscard]] Vec3 position() const;  // world position
    void setPosition(Vec3 world);
    [[nodiscard]] float rotation() const;  // world rotation, degrees
    void setRotation(float worldDegrees);
    [[nodiscard]] Vec2 lossyScale() const;
    /// position(), rotation() and lossyScale() from one walk up the hierarchy.
    [[nodiscard]] WorldPose pose() const;
    /// pose() when the parent's pose is already known (`parent` is parent()->pose()).
    [[nodiscard]] WorldPose poseUnder(const WorldPose& parent) const;
    void translate(Vec3 delta) { setPosition(position() + delta); }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Attaches a component created by the type registry (scene loading) or by addComponent.
    Component& attach(std::unique_ptr<Component> component, const TypeInfo& type);
    template <class T>
    T& addComponent();

    /// Marks the object to move to the persistent root when the scene changes.
    void dontDestroyOnLoad();
    [[nodiscard]] bool persistent() const;

    std::uint64_t id() const { return id_; }

private:
    friend class Engine;
    friend class Scene;
    friend class EngineSnapshot;
    void notifyActivation();
    Engine& engine_;
    bool active_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
    GameObject* parent_ = nullptr;
    // activeInHierarchy() as last walked, and the engine's hierarchy epoch it holds for.
    mutable std::uint64_t shownEpoch_ = 0;
    mutable bool shown_ = false;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t id_ = 0;
};

template <class T>
T* GameObject::getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (auto* c : children_)
        if (auto* t = c->getComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace puka
