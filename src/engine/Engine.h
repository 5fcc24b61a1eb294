// The engine: owns the objects of the current scene and the persistent ones, the clocks,
// the physics world, delayed calls, routines and services, and runs the fixed frame order
// documented in Frame.cpp.
#pragma once
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/Banners.h"
#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Comfort.h"
#include "engine/CueLog.h"
#include "engine/DateTime.h"
#include "engine/EngineObserver.h"
#include "engine/Focus.h"
#include "engine/InputFrame.h"
#include "engine/KeyBindings.h"
#include "engine/KeyCapture.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Result.h"
#include "engine/ResumeCountdown.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/Shell.h"
#include "engine/StoreCommits.h"
#include "engine/Time.h"
#include "engine/WorldShift.h"

namespace puka {

class Button;
class Canvas;
class SnapshotKeeper;

struct EngineConfig {
    std::string assetsDir = "assets";
    std::uint64_t seed = 1;
    /// The background scene loader reads and parses on a thread of its own. A platform without
    /// threads (the browser build) sets false: the reading then happens at once on the caller's
    /// thread, and the scene still switches at a frame end as before.
    bool backgroundThread = true;
};

/// A scene being read on a background thread; the switch happens at a frame end once done.
struct AsyncSceneLoad {
    std::string scene;
    std::atomic<float> progressValue{0};
    std::atomic<bool> parsed{false};
    bool allowSceneActivation = true;
    bool isDone = false;
    [[nodiscard]] float progress() const { return isDone ? 1.0f : progressValue.load(); }
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- services ----
    [[nodiscard]] Time& time() { return time_; }
    [[nodiscard]] const Time& time() const { return time_; }
    [[nodiscard]] Log& log() { return log_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] PrefStore& prefs() { return *prefs_; }
    void setPrefs(std::unique_ptr<PrefStore> prefs) { prefs_ = std::move(prefs); }
    /// Puts `prefs` in place and hands back the store that was there (a replay plays on a scratch store).
    std::unique_ptr<PrefStore> swapPrefs(std::unique_ptr<PrefStore> prefs) { return std::exchange(prefs_, std::move(prefs)); }
    /// Observers are not owned; remove one before it dies.
    void addObserver(EngineObserver* o) { observers_.push_back(o); }
    void removeObserver(EngineObserver* o) { std::erase(observers_, o); }
    [[nodiscard]] Settings& settings() { return settings_; }
    [[nodiscard]] Localization& localization() { return localization_; }
    [[nodiscard]] ServiceRegistry& services() { return services_; }
    [[nodiscard]] PhysicsWorld& physics() { return *physics_; }
    [[nodiscard]] RenderBackend* renderer() { return renderer_; }
    void setRenderer(RenderBackend* r) { renderer_ = r; }
    [[nodiscard]] const std::string& assetsDir() const { return config_.assetsDir; }
    /// A service the engine holds or boot provided, by type. Always there: the platform's doors
    /// DeviceClock, AudioBackend and Shell (a fake clock, recorded audio and a recording shell
    /// until boot or a test provides its own), and Banners, StoreCommits, KeyCapture,
    /// ResumeCountdown, CueLog, WorldShift, Comfort, KeyBindings and FocusNavigator.
    template <class T>
    [[nodiscard]] T& service() const { return services_.get<T>(); }
    /// Commits the frame's preference writes now (quit, explicit saves of the platform layer),
    /// even while a failing disk waits for its next try.
    Status commitPrefsNow() { return commitPrefs(true); }

    // ---- keyboard and gamepad (the KeyBindings and FocusNavigator services) ----
    /// Where the focus ring is drawn (screen pixels, its outside edge), or none while hidden.
    [[nodiscard]] std::optional<Rect> focusRing();

    // ---- objects ----
    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
    /// Destroys the object and its children at the end of this frame, or after `delay` seconds of game time.
    void destroy(GameObject* object, float delay = 0);
    [[nodiscard]] std::vector<GameObject*> roots() const;
    /// First shown or hidden object with this name (or slash path from a root).
    [[nodiscard]] GameObject* find(const std::string& path) const;
    [[nodiscard]] GameObject* findWithTag(const std::string& tag) const;
    /// findWithTag as it answered the first time it was asked in this frame: for a question that
    /// hundreds of behaviours ask every frame (each pickup asks where the magnet is). Tags are
    /// those objects were built with: a tag written later is seen once objects come, go, show,
    /// hide or change parent.
    [[nodiscard]] GameObject* findWithTagThisFrame(std::string_view tag);
    template <class T>
    [[nodiscard]] T* findObjectOfType() const {
        for (auto* c : components_)
            if (auto* t = componentAs<T>(c); t && !c->gameObject().destroyed()) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto* c : components_)
            if (auto* t = componentAs<T>(c); t && !c->gameObject().destroyed()) out.push_back(t);
        return out;
    }
    /// Components in creation order (live and destroyed-this-frame).
    [[nodiscard]] const std::vector<Component*>& components() const { return components_; }
    [[nodiscard]] std::size_t liveObjectCount() const { return objects_.size(); }
    /// Objects of the current scene (the persistent ones left out).
    [[nodiscard]] std::size_t sceneObjectCount() const {
        std::size_t n = 0;
        for (auto& o : objects_) n += !o->persistent();
        return n;
    }
    /// A copy of a template at a world position and rotation, under `parent` if given.
    Result<GameObject*> instantiate(const TemplateRef& tmpl, Vec3 position, float rotation = 0,
                                    GameObject* parent = nullptr);
    /// Builds objects from a JSON object description (scene files and templates share it).
    Result<GameObject*> buildObject(const nlohmann::json& desc, GameObject* parent, const std::string& origin);

    // ---- scenes ----
    /// Replaces the current scene at the end of this frame.
    void loadScene(const std::string& name);
    /// Replaces the current scene now (boot, tests). Fails with a message naming the file.
    Status loadSceneNow(const std::string& name);
    /// Replaces the current scene now with one given as JSON (test fixtures).
    Status loadSceneJson(const nlohmann::json& scene, const std::string& name);
    /// Reads the scene on a background thread; it replaces the current one once read and allowed.
    AsyncSceneLoad& loadSceneAsync(const std::string& name);
    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
    /// Scenes loaded so far (a reload of the same scene counts too).
    [[nodiscard]] long sceneLoads() const { return sceneLoads_; }
    /// Seconds of game time until the first pending delayed call of `method` is due, or a
    /// negative number when none is pending.
    [[nodiscard]] double pendingCallIn(const std::string& method) const;
    /// Blocks until the background reader has finished (tests; the game only polls).
    void waitForBackgroundRead() {
        if (asyncThread_.joinable()) asyncThread_.join();
    }
    /// Checks that a scene file and every template it names load; used at boot to fail fast.
    Status validateScene(const std::string& name);
    /// Checks that every template file reads as an object description.
    Status validateTemplates();

    // ---- frame ----
    /// Runs one frame of `dt` real seconds with the given input (see Frame.cpp for the order).
    void frame(float dt, const InputFrame& input = {});
    /// Draws the current state through the render backend (does nothing without one).
    void render();
    /// Draw every frame (windowed, benchmarks) or only when asked (headless scripts).
    bool renderEveryFrame = false;
    /// Drawn over every canvas, under the countdown and banners: the application's own chrome
    /// (the replay viewer's bar), which is no part of any scene.
    std::function<void(RenderBackend&)> overlay;
    [[nodiscard]] const InputFrame& input() const { return input_; }
    [[nodiscard]] Camera* mainCamera() const;
    /// The application goes to the background or returns; the game clock stops meanwhile.
    void setSuspended(bool suspended);
    [[nodiscard]] bool suspended() const { return suspended_; }
    /// True while a frame routes its own input (its keys, then its taps), which comes after
    /// the frame has looked at the resume countdown; false for a tap made between frames.
    [[nodiscard]] bool routingFrameInput() const { return routingFrameInput_; }
    /// Holds the game clock while frames keep running (a rewarded video covering the game):
    /// deltaTime is 0, so physics, delayed calls and game-time waits stand still, while input,
    /// update() and real-time waits go on. Unlike setSuspended, behaviours are not told.
    void holdGameClock(bool held) { clockHeld_ = held; }
    [[nodiscard]] bool gameClockHeld() const { return clockHeld_; }
    /// A frame's timing: the device clock of scripted sessions moves with frames.
    FakeClock* frameDrivenClock = nullptr;
    [[nodiscard]] bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // ---- UI routing ----
    /// The topmost shown, interactable button under a screen point, or null when the topmost
    /// thing there is not such a button.
    [[nodiscard]] Button* buttonAt(Vec2 screen) const;
    /// The shown canvases, lowest sorting order first: the order they draw and take clicks.
    [[nodiscard]] std::vector<GameObject*> canvasesInDrawOrder() const;
    /// The topmost UI object drawn at a screen point (a picture or a text, clickable or not), in
    /// the order the canvases draw; null where no UI is drawn.
    [[nodiscard]] GameObject* drawnAt(Vec2 screen) const;
    /// A click at a screen point through the normal routing; returns the button clicked.
    Button* tap(Vec2 screen);
    /// The rectangle through which a tap reaches a button: its own, grown to the Comfort
    /// service's minTouchTarget.
    [[nodiscard]] Rect touchRect(const Button& b) const;
    /// The button a tap that hit no button reaches through its touch rectangle, or null.
    [[nodiscard]] Button* buttonNear(Vec2 screen) const;
    /// The button the mouse is over this frame (drawn a little larger), or null. Compared only,
    /// never followed: it may name a button destroyed since.
    [[nodiscard]] const Button* hoveredButton() const { return hovered_; }
    /// The button drawn pressed: held down under the mouse, or clicked a moment ago.
    [[nodiscard]] const Button* pressedButton() const {
        return time_.unscaledTime < pressedUntil_ ? pressed_ : nullptr;
    }
    /// Runs a method-table operation on a component of `target` by name; false if none has it.
    bool callMethod(GameObject& target, const std::string& method, int arg);
    bool callMethod(Component& target, const std::string& method, int arg);

    // ---- internals used by Behaviour ----
    void scheduleCall(Behaviour& b, const std::string& method, float delay);
    void startRoutine(Behaviour& b, Routine routine);
    void stopAll(Behaviour& b);
    void resumeRoutine(Routine::Handle h);
    void onActivated(GameObject& o);
    void onDeactivated(GameObject& o);
    void registerComponent(Component& c);
    [[nodiscard]] std::uint64_t nextObjectId() { return ++lastId_; }
    /// Moves on whenever an object is shown or hidden, given another parent or destroyed: an
    /// answer of activeInHierarchy() holds while it stays.
    [[nodiscard]] std::uint64_t hierarchyEpoch() const { return hierarchyEpoch_; }
    void hierarchyChanged() { ++hierarchyEpoch_; }
    /// While set, an object the game frees goes to `keeper` instead when a state snapshot holds
    /// it (engine/Snapshot.h); not owned.
    void setSnapshotKeeper(SnapshotKeeper* keeper) { keeper_ = keeper; }

private:
    friend class EngineSnapshot;
    struct DelayedCall {
        Weak<Behaviour> target;
        std::string method;
        double due;
        std::uint64_t order;
    };
    struct RoutineSlot {
        Weak<Behaviour> owner;
        Routine::Handle handle;
    };
    struct PendingDestroy {
        GameObject* object;
        double due;
    };

    Status commitPrefs(bool now = false);
    void runStarts();
    void runUpdates();
    void runDelayedCalls();
    void runRoutines(WaitKind phase);
    void runPhysics();
    void routeInput();
    void routeKeys();
    /// What a prompt calls the control bound to `a`: the key ("SPACE", "W"), and the gamepad's
    /// button too ("SPACE / A") while a pad is the device in use.
    [[nodiscard]] std::string controlName(Action a) const;
    void refreshControlNames();
    void drawFocusRing();
    void flushDestroys();
    void freeObjects(const std::vector<GameObject*>& doomed);
    void switchScene();
    void unloadScene();
    /// The description in templates/NAME.json, read once and kept (the pointer stays valid).
    Result<const nlohmann::json*> templateJson(const std::string& name);
    Status instantiateScene(const nlohmann::json& scene, const std::string& origin, bool wake = true);
    void awakeNew();
    void drawPausedVeil();
    void collectHierarchy(GameObject* o, std::vector<GameObject*>& out) const;

    std::vector<EngineObserver*> observers_;
    void sceneStarting(const std::string& name);
    EngineConfig config_;
    Time time_;
    Log log_;
    Random random_;
    std::unique_ptr<PrefStore> prefs_;
    Settings settings_;
    Localization localization_;
    std::unique_ptr<PhysicsWorld> physics_;
    RenderBackend* renderer_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Behaviour*> behaviours_;
    // Kept as components come and go, so a frame's drawing and pointer need not search every
    // component: the canvases in creation order, and every button.
    std::vector<Canvas*> canvases_;
    std::vector<Button*> buttons_;
    std::vector<Behaviour*> toAwake_;
    std::vector<DelayedCall> calls_;
    std::uint64_t callOrder_ = 0;
    std::vector<RoutineSlot> routines_;
    std::vector<PendingDestroy> destroys_;
    std::map<std::string, nlohmann::json> templateCache_;
    std::map<std::string, nlohmann::json> sceneCache_;
    std::string sceneName_;
    long sceneLoads_ = 0;
    std::string pendingScene_;
    std::unique_ptr<AsyncSceneLoad> asyncLoad_;
    std::thread asyncThread_;
    nlohmann::json asyncResult_;
    std::string asyncError_;
    InputFrame input_;
    bool padInUse_ = false;  // the last key or button pressed came from a gamepad
    /// What the prompts' control names were last made from.
    struct ControlNamesSource {
        std::string jumpKey, jumpPad, pauseKey, pausePad;
        bool pad = false;
        int language = 0;  // the localization's revision
        bool operator==(const ControlNamesSource&) const = default;
    };
    std::optional<ControlNamesSource> controlNamesFrom_;
    bool suspended_ = false;
    bool clockHeld_ = false;
    bool quit_ = false;
    bool routingFrameInput_ = false;
    const Button* hovered_ = nullptr;
    const Button* pressed_ = nullptr;
    double pressedUntil_ = 0;  // unscaled time
    double physicsAccumulator_ = 0;
    std::uint64_t lastId_ = 0;
    std::uint64_t hierarchyEpoch_ = 1;
    /// An answer of findWithTagThisFrame: the frame it was last given in, and the hierarchy and
    /// the last object it was found among.
    struct TagAnswer {
        std::string tag;
        GameObject* object;
        std::uint64_t frame, epoch, lastId;
    };
    std::vector<TagAnswer> frameTags_;
    std::uint64_t tagFrame_ = 0;
    SnapshotKeeper* keeper_ = nullptr;
    // The engine's own services, kept by the registry; the frame reaches them without a lookup.
    ServiceRegistry services_;
    Banners& banners_;
    StoreCommits& commits_;
    KeyCapture& capture_;
    ResumeCountdown& countdown_;
    Comfort& comfort_;
    WorldShift& worldShift_;
    KeyBindings& bindings_;
    FocusNavigator& focus_;
};

}  // namespace puka
