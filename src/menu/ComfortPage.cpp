#include "menu/ComfortPage.h"

#include <algorithm>

#include "engine/Engine.h"
#include "profile/Profile.h"
#include "services/soundManager.h"

namespace puka {

PUKA_REGISTER(ComfortPage) {
    t.field("musicValue", &ComfortPage::musicValue).field("ambienceValue", &ComfortPage::ambienceValue)
        .field("effectsValue", &ComfortPage::effectsValue).field("musicBar", &ComfortPage::musicBar)
        .field("ambienceBar", &ComfortPage::ambienceBar).field("effectsBar", &ComfortPage::effectsBar)
        .field("motionLabel", &ComfortPage::motionLabel).field("saverLabel", &ComfortPage::saverLabel)
        .field("remindersLabel", &ComfortPage::remindersLabel).field("keyJumpLabel", &ComfortPage::keyJumpLabel)
        .field("keyPauseLabel", &ComfortPage::keyPauseLabel).field("padJumpLabel", &ComfortPage::padJumpLabel)
        .field("padPauseLabel", &ComfortPage::padPauseLabel).field("ghostLabel", &ComfortPage::ghostLabel)
        .field("playerName", &ComfortPage::playerName)
        .field("message", &ComfortPage::message);
    t.method("open", &ComfortPage::open).method("close", &ComfortPage::close)
        .method("volumeUp", &ComfortPage::volumeUp).method("volumeDown", &ComfortPage::volumeDown)
        .method("toggleReducedMotion", &ComfortPage::toggleReducedMotion)
        .method("toggleFrameSaver", &ComfortPage::toggleFrameSaver).method("toggleReminders", &ComfortPage::toggleReminders)
        .method("toggleGhost", &ComfortPage::toggleGhost)
        .method("remap", &ComfortPage::remap).method("resetKeys", &ComfortPage::resetKeys);
}

namespace {

int* volumeField(int which) {
    switch (which) {
        case 0: return &Profile::volMusic;
        case 1: return &Profile::volAmbience;
        case 2: return &Profile::volEffects;
        default: return nullptr;
    }
}

Action actionOf(int which) { return which % 2 == 0 ? Action::Jump : Action::Pause; }

/// "Space", "P", "pad:a" as a player reads them: "Space", "P", "A".
std::string shownKey(const std::string& k) {
    if (k.rfind("pad:", 0) != 0) return k;
    std::string b = k.substr(4);
    if (b.size() <= 1) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(b[0]))));
    b[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(b[0])));
    return b;
}

}  // namespace

void ComfortPage::applySaved(Engine& e) {
    Profile::loadComfort(e.prefs());
    e.reducedMotion = Profile::reducedMotion != 0;
    e.time().frameRateCap = Profile::frameSaver != 0 ? defaults::kSaverFrameRate : 0;
    e.keyBindings().load(e.prefs());
    soundManager::applyVolumes(e.audio());
}

void ComfortPage::open() {
    soundManager::cue(&soundManager::btnClick);
    applySaved(engine());
    say("");
    if (playerName) playerName->setText(engine().prefs().getString(keys::kPlayerName, ""));
    gameObject().setActive(true);
    refresh();
}

namespace {
/// The name as it is kept: no control characters, no spaces at either end, whole UTF-8
/// characters only, at most `max` bytes.
std::string keptName(const std::string& raw, std::size_t max) {
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        auto c = static_cast<unsigned char>(raw[i]);
        std::size_t n = c < 0x80 ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        bool whole = n > 0 && i + n <= raw.size();
        for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(raw[i + k]) & 0xc0) == 0x80;
        if (!whole) { ++i; continue; }
        if (n == 1 && (c < 0x20 || c == 0x7f)) { ++i; continue; }
        if (out.size() + n > max) break;
        out.append(raw, i, n);
        i += n;
    }
    auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}
}  // namespace

void ComfortPage::keepName() {
    if (!playerName) return;
    std::string name = keptName(playerName->text, kMaxName);
    auto& p = engine().prefs();
    if (name != p.getString(keys::kPlayerName, "")) p.setString(keys::kPlayerName, name);
}

void ComfortPage::close() {
    soundManager::cue(&soundManager::btnClick);
    waiting_ = -1;
    engine().captureNextKey(nullptr);
    gameObject().setActive(false);
}

void ComfortPage::changeVolume(int which, int delta) {
    int* v = volumeField(which);
    if (!v) return;
    *v = std::clamp(*v + delta, 0, 100);
    saveAndApply();
    soundManager::cue(&soundManager::btnClick);  // heard at the new level
}

void ComfortPage::volumeUp(int which) { changeVolume(which, kStep); }
void ComfortPage::volumeDown(int which) { changeVolume(which, -kStep); }

void ComfortPage::toggleReducedMotion() {
    soundManager::cue(&soundManager::btnClick);
    Profile::reducedMotion = Profile::reducedMotion ? 0 : 1;
    saveAndApply();
}

void ComfortPage::toggleFrameSaver() {
    soundManager::cue(&soundManager::btnClick);
    Profile::frameSaver = Profile::frameSaver ? 0 : 1;
    saveAndApply();
}

void ComfortPage::toggleReminders() { flip(keys::kDesktopReminders); }

void ComfortPage::toggleGhost() { flip(keys::kGhost); }  // read by the next run

void ComfortPage::flip(const char* key) {
    soundManager::cue(&soundManager::btnClick);
    auto& p = engine().prefs();
    p.setInt(key, switchedOn(p, key) ? 0 : 1);
    refresh();
}

void ComfortPage::remap(int which) {
    if (which < 0 || which > 3) return;
    soundManager::cue(&soundManager::btnClick);
    waiting_ = which;
    const Device device = which < 2 ? Device::Keyboard : Device::Gamepad;
    say(engine().localization().get(device == Device::Keyboard ? "COMFORT PRESS KEY" : "COMFORT PRESS BUTTON"));
    engine().captureNextKey([this, which, device](const std::string& key) {
        waiting_ = -1;
        if (key.empty()) return say("");  // Esc: nothing changes
        auto& kb = engine().keyBindings();
        if (KeyBindings::deviceOf(key) != device)
            return say(engine().localization().get(device == Device::Keyboard ? "COMFORT PRESS KEY" : "COMFORT PRESS BUTTON"));
        if (auto s = kb.bind(actionOf(which), key); !s) {
            soundManager::cue(&soundManager::errorPopAudio);
            return say(engine().localization().get("COMFORT KEY REFUSED") + " " + shownKey(key));
        }
        kb.store(engine().prefs());
        say("");
        refresh();
    });
    refresh();
}

void ComfortPage::resetKeys() {
    soundManager::cue(&soundManager::btnClick);
    engine().captureNextKey(nullptr);
    waiting_ = -1;
    engine().keyBindings().resetDefaults();
    engine().keyBindings().store(engine().prefs());
    say("");
    refresh();
}

void ComfortPage::saveAndApply() {
    Engine& e = engine();
    Profile::storeComfort(e.prefs());
    e.reducedMotion = Profile::reducedMotion != 0;
    e.time().frameRateCap = Profile::frameSaver != 0 ? defaults::kSaverFrameRate : 0;
    soundManager::applyVolumes(e.audio());
    refresh();
}

void ComfortPage::say(const std::string& text) {
    if (message) message->text = text;
}

void ComfortPage::update() {
    keepName();
    refresh();
}

// A remap still waiting must not call into a page that is gone.
void ComfortPage::onDestroy() {
    if (waiting_ >= 0) engine().captureNextKey(nullptr);
}

void ComfortPage::refresh() {
    Engine& e = engine();
    auto& loc = e.localization();
    auto percent = [](Text* t, Image* bar, int v) {
        if (t) t->text = std::to_string(v) + " %";
        if (bar) bar->fillAmount = static_cast<float>(v) / 100.0f;
    };
    percent(musicValue, musicBar, Profile::volMusic);
    percent(ambienceValue, ambienceBar, Profile::volAmbience);
    percent(effectsValue, effectsBar, Profile::volEffects);
    auto onOff = [&](Text* t, const char* phrase, bool on) {
        if (t) t->text = loc.get(phrase) + ": " + loc.get(on ? "COMFORT ON" : "COMFORT OFF");
    };
    onOff(motionLabel, "COMFORT REDUCED MOTION", Profile::reducedMotion != 0);
    onOff(saverLabel, "COMFORT FRAME SAVER", Profile::frameSaver != 0);
    onOff(remindersLabel, "COMFORT REMINDERS", switchedOn(e.prefs(), keys::kDesktopReminders));
    onOff(ghostLabel, "COMFORT GHOST", switchedOn(e.prefs(), keys::kGhost));
    auto key = [&](Text* t, int which, const char* phrase) {
        if (!t) return;
        const Device d = which < 2 ? Device::Keyboard : Device::Gamepad;
        t->text = loc.get(phrase) + ": " + (waiting_ == which ? "…" : shownKey(e.keyBindings().bound(actionOf(which), d)));
    };
    key(keyJumpLabel, 0, "COMFORT KEY JUMP");
    key(keyPauseLabel, 1, "COMFORT KEY PAUSE");
    key(padJumpLabel, 2, "COMFORT PAD JUMP");
    key(padPauseLabel, 3, "COMFORT PAD PAUSE");
}

}  // namespace puka
