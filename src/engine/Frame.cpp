// The frame order, fixed for every scene:
//   1. input        keys become actions (bindings, focus moves, presses, back), then taps are
//                   routed to the topmost button; the frame's keys are kept for update()
//   2. clocks       unscaled and scaled time advance (scaled by timeScale)
//   3. physics      fixed 50 Hz steps of game time; trigger/collision callbacks after each step
//   4. start()      for behaviours that became active since the last frame
//   5. update()     every active behaviour, in creation order
//   6. routines waiting for the next frame or for seconds, then due delayed calls
//   7. render       (every frame when windowed; headless only when a picture is asked for)
//   8. endOfFrame() routines
//   9. deferred destroys
//  10. commit of the frame's preference writes (one transaction)
//  11. pending scene change, and a commit of what the scenes leaving and arriving wrote
#include <algorithm>
#include <cassert>
#include <cctype>
#include <optional>

#include "engine/Engine.h"
#include "engine/UI.h"

namespace puka {

namespace {
constexpr int kMaxPhysicsStepsPerFrame = 8;  // a long hitch slows the game instead of spiralling
constexpr double kPressShowSeconds = 0.12;    // real s a clicked button stays drawn pressed
thread_local Engine* tCurrentEngine = nullptr;  // the engine whose routine is being resumed
}  // namespace

void Engine::frame(float dt, const InputFrame& input) {
    input_ = input;
    ++tagFrame_;  // a new frame asks findWithTagThisFrame afresh
    // The run waits for the player through a countdown: nothing moves and no tap or key reaches the game.
    bool countingDown = countdown_.advance(dt);
    if (countingDown) input_ = {};
    // 1. input
    routingFrameInput_ = true;
    routeKeys();
    refreshControlNames();  // prompts name the keys as bound now, and the pad's buttons once it is used
    if (!input_.taps.empty()) focus_.pointerUsed();
    hovered_ = input_.pointer ? buttonAt(*input_.pointer) : nullptr;
    if (hovered_ && input_.pointerHeld) {
        pressed_ = hovered_;
        pressedUntil_ = time_.unscaledTime + dt + kPressShowSeconds;
    }
    for (Vec2 p : input_.taps)
        if (Button* b = tap(p)) {
            pressed_ = b;
            pressedUntil_ = time_.unscaledTime + dt + kPressShowSeconds;
        }
    routingFrameInput_ = false;
    if (input_.wheel != 0)
        for (auto* s : findObjectsOfType<ScrollRect>())
            if (s->isActiveAndEnabled()) s->scrollBy(-input_.wheel * 40);
    // 2. clocks
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // A suspended application, a resume countdown or a held clock (a rewarded video covering
    // the game) keeps game time still.
    time_.deltaTime = suspended_ || countingDown || clockHeld_ ? 0.0f : dt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    if (frameDrivenClock) frameDrivenClock->advance(dt);
    banners_.advance(dt);
    // 3. physics
    runPhysics();
    // 4.-6.
    runStarts();
    runUpdates();
    runRoutines(WaitKind::NextFrame);
    runDelayedCalls();
    // 7.-8.
    // The result of a player's action is on disk before it is on screen.
    if (prefs_->durablePending()) (void)commitPrefs(true);
    if (renderEveryFrame) render();
    runRoutines(WaitKind::EndOfFrame);
    // 9.-11.
    flushDestroys();
    (void)commitPrefs();
    for (auto* o : observers_) o->frameEnded(*this);
    switchScene();
    // What the old scene stored as it went (a timer's last stamp) and the new one as it woke
    // belongs to this frame: a kill before the next frame's commit must not lose it.
    if (prefs_->pendingChanges() > 0) (void)commitPrefs();
}

namespace {
std::optional<NavMove> moveOf(const std::string& k) {
    if (k == "Up" || k == "pad:dpup") return NavMove::Up;
    if (k == "Down" || k == "pad:dpdown") return NavMove::Down;
    if (k == "Left" || k == "pad:dpleft") return NavMove::Left;
    if (k == "Right" || k == "pad:dpright") return NavMove::Right;
    return std::nullopt;
}
}  // namespace

// Keys become actions here: a remap in progress takes the first one; then the bindings give
// jump and pause, and the navigator moves, presses and closes panels. A key that pressed a
// focused button or closed a panel does not also jump or pause.
void Engine::routeKeys() {
    if (capture_.offer(input_.keys)) return;
    for (const std::string& k : input_.keys) {
        padInUse_ = KeyBindings::deviceOf(k) == Device::Gamepad;
        bool jump = bindings_.triggers(Action::Jump, k), pause = bindings_.triggers(Action::Pause, k);
        bool used = false;
        if (auto m = moveOf(k)) focus_.move(*this, *m), used = true;
        else if (k == "Return" || k == "Keypad Enter") {
            // With the ring shown Enter presses; otherwise it confirms (a run's start panel) and,
            // in menus, shows where the focus is.
            used = focus_.press(*this);
            if (!used) input_.confirmKey = true;
            if (!used && focus_.backClosesPanels) focus_.move(*this, NavMove::Down), used = true;
        }
        else if (k == "pad:a" && focus_.visible()) used = focus_.press(*this);
        else if ((k == "Escape" || k == "pad:b") && focus_.backClosesPanels) used = focus_.back(*this);
        if (used) continue;
        input_.jumpKey = input_.jumpKey || jump;
        input_.pauseKey = input_.pauseKey || pause;
        if (int slot = bindings_.slotOf(k); slot != 0 && !jump && !pause) input_.slotKey = slot;
    }
}

std::string Engine::controlName(Action a) const {
    auto shown = [this](const std::string& k) {
        std::string name = KeyBindings::deviceOf(k) == Device::Gamepad ? k.substr(4) : k;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A language may name a key its own way (Space is SPASI in Indonesian).
        return localization_.has("KEY " + name) ? localization_.get("KEY " + name) : name;
    };
    std::string name = shown(bindings_.bound(a, Device::Keyboard));
    if (padInUse_) name += " / " + shown(bindings_.bound(a, Device::Gamepad));
    return name;
}

void Engine::refreshControlNames() {
    // Named again only when what names them changed: a binding, the pad coming into use, the
    // language (no key's phrase has a hole, so the names do not depend on each other).
    ControlNamesSource now{bindings_.bound(Action::Jump, Device::Keyboard), bindings_.bound(Action::Jump, Device::Gamepad),
                           bindings_.bound(Action::Pause, Device::Keyboard), bindings_.bound(Action::Pause, Device::Gamepad),
                           padInUse_, localization_.revision()};
    if (controlNamesFrom_ == now) return;
    controlNamesFrom_ = std::move(now);
    localization_.setStandingHole("{jump}", controlName(Action::Jump));
    localization_.setStandingHole("{pause}", controlName(Action::Pause));
}

void Engine::runPhysics() {
    physicsAccumulator_ += time_.deltaTime;
    int steps = 0;
    while (physicsAccumulator_ >= time_.fixedDeltaTime && steps < kMaxPhysicsStepsPerFrame) {
        physics_->step(time_.fixedDeltaTime);
        physicsAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
    }
    if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = 0;
    physics_->interpolate(static_cast<float>(physicsAccumulator_ / time_.fixedDeltaTime));
}

void Engine::awakeNew() {
    // Awake runs for behaviours whose object is shown; hidden ones wait for their activation.
    std::vector<Behaviour*> pending;
    pending.swap(toAwake_);
    std::vector<Behaviour*> woke;
    for (auto* b : pending) {
        if (b->gameObject().destroyed() || b->awoken_) continue;
        if (!b->gameObject().activeInHierarchy()) {
            toAwake_.push_back(b);
            continue;
        }
        b->awoken_ = true;
        b->awake();
        woke.push_back(b);
    }
    for (auto* b : woke)
        if (!b->gameObject().destroyed() && b->isActiveAndEnabled() && !b->enabledNotified_) {
            b->enabledNotified_ = true;
            b->onEnable();
        }
}

void Engine::onActivated(GameObject& o) {
    std::vector<GameObject*> all;
    collectHierarchy(&o, all);
    std::vector<Behaviour*> woke;
    for (auto* obj : all) {
        if (!obj->activeInHierarchy()) continue;
        for (auto& c : obj->components_) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b) continue;
            if (!b->awoken_) {
                b->awoken_ = true;
                b->awake();
            }
            woke.push_back(b);
        }
    }
    for (auto* b : woke)
        if (b->isActiveAndEnabled() && !b->enabledNotified_) {
            b->enabledNotified_ = true;
            b->onEnable();
        }
}

void Engine::onDeactivated(GameObject& o) {
    std::vector<GameObject*> all;
    collectHierarchy(&o, all);
    for (auto* obj : all)
        for (auto& c : obj->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabledNotified_) {
                b->enabledNotified_ = false;
                b->onDisable();
            }
}

void Engine::runStarts() {
    // Index loop: start() may create objects, which append to the list.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->started_ || !b->awoken_ || b->gameObject().destroyed() || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        b->start();
    }
}

void Engine::runUpdates() {
    std::size_t count = behaviours_.size();  // behaviours created during the pass update next frame
    for (std::size_t i = 0; i < count && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b->started_ || b->gameObject().destroyed() || !b->isActiveAndEnabled()) continue;
        b->update();
    }
}

void Engine::runDelayedCalls() {
    std::vector<DelayedCall> due;
    for (auto& c : calls_)
        if (c.due <= time_.time) due.push_back(c);
    if (due.empty()) return;
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [&](auto& c) { return c.due <= time_.time; }), calls_.end());
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& c : due) {
        Behaviour* b = c.target.get();
        if (!b || b->gameObject().destroyed()) continue;
        if (!callMethod(*b, c.method, 0)) log_.error("delayed call to unknown operation \"" + c.method + "\"");
    }
}

double Engine::pendingCallIn(const std::string& method) const {
    double first = -1;
    for (const auto& c : calls_)
        if (c.method == method && c.target.get() && (first < 0 || c.due - time_.time < first))
            first = std::max(0.0, c.due - time_.time);
    return first;
}

void Engine::runRoutines(WaitKind phase) {
    // Resuming may start routines; those wait for their own first wake-up.
    std::vector<RoutineSlot> ready;
    for (auto& r : routines_) {
        if (!r.owner.get() || r.owner.get()->gameObject().destroyed()) continue;
        const WaitState& w = r.handle.promise().wait;
        bool wake = false;
        if (phase == WaitKind::EndOfFrame) wake = w.kind == WaitKind::EndOfFrame;
        else if (w.kind == WaitKind::NextFrame) wake = time_.frameCount > w.afterFrame;
        else if (w.kind == WaitKind::GameSeconds) wake = time_.time >= w.until;
        else if (w.kind == WaitKind::RealSeconds) wake = time_.unscaledTime >= w.until;
        if (wake) ready.push_back(r);
    }
    for (auto& r : ready) {
        if (!r.owner.get()) continue;
        resumeRoutine(r.handle);
    }
    // Drop finished routines and those whose owner is gone.
    std::vector<RoutineSlot> keep;
    for (auto& r : routines_) {
        bool dead = !r.owner.get() || r.owner.get()->gameObject().destroyed() || r.handle.done();
        if (dead) r.handle.destroy();
        else keep.push_back(r);
    }
    routines_ = std::move(keep);
}

void Engine::resumeRoutine(Routine::Handle h) {
    Engine* previous = tCurrentEngine;
    tCurrentEngine = this;
    h.resume();
    tCurrentEngine = previous;
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    Engine* e = tCurrentEngine;
    assert(e && "routines are resumed by the engine");
    WaitState& w = h.promise().wait;
    w.kind = kind;
    w.afterFrame = e->time().frameCount;
    if (kind == WaitKind::GameSeconds) w.until = e->time().time + amount;
    if (kind == WaitKind::RealSeconds) w.until = e->time().unscaledTime + amount;
}

void Engine::startRoutine(Behaviour& b, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    resumeRoutine(h);
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({&b, h});
}

void Engine::scheduleCall(Behaviour& b, const std::string& method, float delay) {
    calls_.push_back({&b, method, time_.time + std::max(0.0f, delay), ++callOrder_});
}

void Engine::stopAll(Behaviour& b) {
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [&](auto& c) { return c.target.get() == &b; }), calls_.end());
    for (auto& r : routines_)
        if (r.owner.get() == &b) r.owner = Weak<Behaviour>();
}

void Engine::flushDestroys() {
    if (destroys_.empty()) return;
    std::vector<GameObject*> doomed;
    auto dueNow = [&](const PendingDestroy& d) { return d.due <= time_.time; };
    for (auto& d : destroys_)
        if (dueNow(d) && !d.object->destroyed_) collectHierarchy(d.object, doomed);
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(), dueNow), destroys_.end());
    // In creation order, never by address: onDestroy may have effects a replay must repeat.
    std::sort(doomed.begin(), doomed.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (auto* o : doomed) {
        if (o->destroyed_) continue;
        o->destroyed_ = true;
        hierarchyChanged();
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) b->onDestroy();
    }
    // A destroy still pending for an object freed now must not outlive it.
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(), [](auto& d) { return d.object->destroyed_; }),
                    destroys_.end());
    // Children first, so no parent pointer dangles.
    std::vector<GameObject*> order;
    for (auto* o : doomed)
        if (!o->parent_ || !o->parent_->destroyed_) collectHierarchy(o, order);
    freeObjects(order);
}

void Engine::switchScene() {
    // A session whose clock moves with frames must not depend on how fast a thread reads a file.
    if (frameDrivenClock && asyncLoad_ && !asyncLoad_->isDone) waitForBackgroundRead();
    if (asyncLoad_ && asyncLoad_->parsed && !asyncLoad_->isDone) {
        asyncLoad_->progressValue = 0.9f;
        if (asyncLoad_->allowSceneActivation) {
            if (asyncThread_.joinable()) asyncThread_.join();
            asyncLoad_->isDone = true;
            if (!asyncError_.empty()) {
                log_.error(asyncError_);
            } else {
                sceneCache_[asyncLoad_->scene] = asyncResult_;
                pendingScene_ = asyncLoad_->scene;
            }
        }
    }
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    if (auto s = loadSceneNow(name); !s) log_.error("scene change failed: " + s.error());
}

void Engine::setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    for (auto* o : observers_) o->suspendChanged(*this, suspended);
    service<AudioBackend>().setPaused(suspended);
    if (suspended) (void)commitPrefs(true);
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b->awoken_ && !b->gameObject().destroyed())
            b->onApplicationPause(suspended);
    if (!suspended) {
        (void)commitPrefs(true);
        if (countdown_.onResume) countdown_.start();
    }
}

Status Engine::commitPrefs(bool now) { return commits_.commit(*prefs_, time_.unscaledTime, now); }

// ---- methods by name ----

bool Engine::callMethod(Component& target, const std::string& method, int arg) {
    const MethodInfo* m = target.typeInfo().method(method);
    if (!m) return false;
    m->call(target, arg);
    return true;
}

bool Engine::callMethod(GameObject& target, const std::string& method, int arg) {
    for (auto& c : target.components_)
        if (c->typeInfo().method(method)) return callMethod(*c, method, arg);
    return false;
}

// ---- Behaviour ----

void Behaviour::invoke(const std::string& method, float delaySeconds) { engine().scheduleCall(*this, method, delaySeconds); }
void Behaviour::startRoutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }
void Behaviour::stopAll() { engine().stopAll(*this); }
void Behaviour::destroySelf() {
    engine().destroy(&gameObject());
    enabled = false;
}

bool Behaviour::isActiveAndEnabled() const { return enabled && gameObject().activeInHierarchy(); }

}  // namespace puka
