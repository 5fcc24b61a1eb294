/*
 * Builds an engine around the harness's own clock, audio and shell, and drives it from a test. The
 * constructor registers these before a scene is loaded; after that the test loads a scene and
 * moves it on in frames of a sixtieth of a second, with or without input. State is read by field
 * name, and a name that cannot be resolved is recorded as a test failure.
 */
#include "support/Harness.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Physics.h"

#include <gtest/gtest.h>

namespace puka::test {

Harness::Harness(HarnessOptions options) : clock(options.start) {
    EngineConfig config;
    config.assetsDir = options.assetsDir;
    config.seed = options.seed;
    config.backgroundThread = options.backgroundThread;
    engine_ = std::make_unique<Engine>(config);
    if (options.prefs) engine_->setPrefs(std::move(options.prefs));
    // The engine gets pointers to members of this harness, here and below, so it must not outlive
    // them.
    engine_->services().provide<DeviceClock>(&clock);
    engine_->frameDrivenClock = &clock;
    engine_->services().provide<AudioBackend>(&audio);
    engine_->services().provide<Shell>(&shell);
    (void)engine_->settings().load(options.assetsDir + "/settings.json");
    (void)engine_->service<KeyBindings>().readFile(options.assetsDir + "/bindings.json");
    (void)engine_->localization().setLanguage("en");
}

// Destroys the engine explicitly first, while the clock, audio and shell it points to still exist.
Harness::~Harness() { engine_.reset(); }

// The failure is recorded here with its reason and also returned, so a test can stop with
// ASSERT_TRUE.
bool Harness::load(const std::string& scene) {
    auto s = engine_->loadSceneNow(scene);
    if (!s) ADD_FAILURE() << "loading scene " << scene << ": " << s.error();
    return s.ok();
}

bool Harness::loadJson(const std::string& json, const std::string& name) {
    // Parses without exceptions: bad text comes back as a discarded value.
    auto j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) {
        ADD_FAILURE() << "fixture " << name << " is not valid JSON";
        return false;
    }
    auto s = engine_->loadSceneJson(j, name);
    if (!s) ADD_FAILURE() << "loading fixture " << name << ": " << s.error();
    return s.ok();
}

bool Harness::loadFixture(const std::string& file) { return loadJson(fixtureText(file), file); }

// A missing file gives an empty string, which loadJson() then reports as invalid JSON.
std::string fixtureText(const std::string& file) {
    std::ifstream in(std::string(PUKA_TEST_FIXTURES) + "/" + file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->frame(1.0f / 60.0f);
}

void Harness::seconds(double s) {
    // Rounds up, so at least `s` seconds pass: 2.2 gives 132 frames and 0.01 gives one. The tiny
    // subtraction keeps a rounding error just above 132 from adding a frame.
    int frames = static_cast<int>(std::ceil(s * 60.0 - 1e-9));
    step(frames);
}

// The key is down for this one frame only; step() passes no input.
void Harness::jump() {
    InputFrame in;
    in.jumpKey = true;
    engine_->frame(1.0f / 60.0f, in);
}

void Harness::key(const std::string& name) {
    InputFrame in;
    in.keys.push_back(name);
    engine_->frame(1.0f / 60.0f, in);
}

bool Harness::press(const std::string& op, std::optional<int> arg) {
    Button* b = reachableButton(*engine_, op, arg ? &*arg : nullptr);
    if (!b) return false;
    auto* rt = b->gameObject().getComponent<RectTransform>();
    // The tap goes through the screen position, so it counts only if this very button receives it.
    return engine_->tap(rt->screenRect().center()) == b;
}

// Returns false for a field that holds no button or an unreachable one, without recording a
// failure itself.
bool Harness::tap(const std::string& classField) {
    GameObject* o = objectOf(field(classField));
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (!b || !isReachable(*engine_, *b)) return false;
    auto* rt = b->gameObject().getComponent<RectTransform>();
    return engine_->tap(rt->screenRect().center()) == b;
}

// After a failed lookup the test goes on with an empty value.
FieldValue Harness::field(const std::string& classField) {
    auto v = queryField(*engine_, classField);
    if (!v) {
        ADD_FAILURE() << v.error();
        return {};
    }
    return *v;
}

FieldValue Harness::staticField(const std::string& classField) {
    auto v = queryStatic(classField);
    if (!v) {
        ADD_FAILURE() << v.error();
        return {};
    }
    return *v;
}

std::string Harness::text(const std::string& classField) { return formatValue(*engine_, field(classField)); }

bool Harness::active(const std::string& classField) {
    GameObject* o = objectOf(field(classField));
    return o && o->activeInHierarchy();
}

bool Harness::interactable(const std::string& classField) {
    GameObject* o = objectOf(field(classField));
    Button* b = o ? o->getComponent<Button>() : nullptr;
    return b && b->interactable;
}

float Harness::fill(const std::string& classField) {
    GameObject* o = objectOf(field(classField));
    Image* img = o ? o->getComponent<Image>() : nullptr;
    // -1 marks a field without an image, so it cannot be mistaken for an empty bar at 0.
    return img ? img->fillAmount : -1.0f;
}

std::vector<std::string> Harness::cues() { return engine_->service<CueLog>().take(); }
std::vector<std::string> Harness::log() { return engine_->log().takeNew(); }

// The distance runs between object positions, not collider edges, and the limits are exclusive:
// with the cat at x = 3, an obstacle at 4.5 counts, while those at 3.5 and 5 do not.
bool obstacleJustAhead(Engine& engine, const GameObject& cat) {
    Vec3 c = cat.position();
    for (auto* col : engine.findObjectsOfType<Collider2D>()) {
        GameObject& o = col->gameObject();
        if (o.tag != "Obs" || !col->enabled || !o.activeInHierarchy()) continue;
        float ahead = o.position().x - c.x;
        if (ahead > 0.8f && ahead < 2.0f && std::abs(o.position().y - c.y) < 2.5f) return true;
    }
    return false;
}

}  // namespace puka::test
