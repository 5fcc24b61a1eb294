// Behaviour: a component with lifecycle hooks, delayed calls by name and routines.
#pragma once
#include <string>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/TypeRegistry.h"

namespace puka {

class Collider2D;
struct Collision2D;

class Behaviour : public Component {
public:
    /// When the object is first shown (at load if it is shown), before any start().
    virtual void awake() {}
    /// Each time the behaviour becomes active (after awake the first time).
    virtual void onEnable() {}
    virtual void onDisable() {}
    /// Once, before the first update() in which the behaviour is active.
    virtual void start() {}
    /// Every frame while active.
    virtual void update() {}
    /// Physics callbacks, dispatched after the physics step (never inside it).
    virtual void onTriggerEnter(Collider2D& /*other*/) {}
    virtual void onCollisionEnter(Collision2D& /*collision*/) {}
    /// The application goes to the background (true) or comes back (false).
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onDestroy() {}

    /// Runs the operation `method` of this behaviour's method table after `delaySeconds` of game time.
    void invoke(const std::string& method, float delaySeconds);
    /// Starts a routine owned by this behaviour; it runs at once until its first wait.
    void startRoutine(Routine routine);
    /// Stops every routine and pending delayed call of this behaviour.
    void stopAll();

    /// Active and enabled, with every parent shown.
    [[nodiscard]] bool isActiveAndEnabled() const;

    /// The long-lived-object rule: the first live copy survives scene loads and becomes
    /// `instance`; a later copy destroys itself and is disabled, so it does nothing at all.
    /// Returns true for the survivor. Call from awake().
    template <class T>
    bool surviveAsSingle(Weak<T>& instance) {
        T* self = static_cast<T*>(this);
        if (T* live = instance.get(); live && live != self) {
            destroySelf();
            return false;
        }
        gameObject().dontDestroyOnLoad();
        instance = self;
        return true;
    }

private:
    void destroySelf();
    friend class Engine;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;
};

}  // namespace puka
