/*
 * Runs a settings page whose buttons change stored preferences and the running engine together.
 * Volumes, reduced motion and frame saver go through static Profile values, changed first, then
 * stored and applied; the other switches and the player name are written straight to the
 * preferences. Remapping is asynchronous: a callback takes the next key, waiting_ holds the slot
 * meanwhile, and a refused key registers the callback again. Labels are rebuilt from current state
 * by refresh, after changes and on each update.
 */
#include "menu/ComfortPage.h"

#include <algorithm>

#include "engine/Engine.h"
#include "profile/Profile.h"
#include "services/OnlineBoardService.h"
#include "services/soundManager.h"

namespace puka {

PUKA_REGISTER(ComfortPage) {
    t.field("opener", &ComfortPage::opener).field("musicValue", &ComfortPage::musicValue).field("ambienceValue", &ComfortPage::ambienceValue)
        .field("effectsValue", &ComfortPage::effectsValue).field("musicBar", &ComfortPage::musicBar)
        .field("ambienceBar", &ComfortPage::ambienceBar).field("effectsBar", &ComfortPage::effectsBar)
        .field("motionLabel", &ComfortPage::motionLabel).field("saverLabel", &ComfortPage::saverLabel)
        .field("remindersLabel", &ComfortPage::remindersLabel).field("keyJumpLabel", &ComfortPage::keyJumpLabel)
        .field("keyPauseLabel", &ComfortPage::keyPauseLabel).field("padJumpLabel", &ComfortPage::padJumpLabel)
        .field("padPauseLabel", &ComfortPage::padPauseLabel).field("ghostLabel", &ComfortPage::ghostLabel)
        .field("boardLabel", &ComfortPage::boardLabel).field("nameField", &ComfortPage::nameField)
        .field("message", &ComfortPage::message);
    // Buttons reach these operations by string: a click binding carries the method name and an
    // integer argument, so renaming an entry here breaks each binding that still uses the old
    // name.
    t.method("open", &ComfortPage::open).method("close", &ComfortPage::close)
        .method("volumeUp", &ComfortPage::volumeUp).method("volumeDown", &ComfortPage::volumeDown)
        .method("toggleReducedMotion", &ComfortPage::toggleReducedMotion)
        .method("toggleFrameSaver", &ComfortPage::toggleFrameSaver).method("toggleReminders", &ComfortPage::toggleReminders)
        .method("toggleGhost", &ComfortPage::toggleGhost)
        .method("toggleBoard", &ComfortPage::toggleBoard)
        .method("remap", &ComfortPage::remap).method("resetKeys", &ComfortPage::resetKeys);
}

namespace {

// The pointer goes to a static Profile value, so the caller edits the setting in place. An index
// outside 0 to 2 gives null, which changeVolume checks.
int* volumeField(int which) {
    switch (which) {
        case 0: return &Profile::volMusic;
        case 1: return &Profile::volAmbience;
        case 2: return &Profile::volEffects;
        default: return nullptr;
    }
}

// Even slots are jump and odd ones pause; callers pick the device separately with which < 2, so
// slot 3 is pause on the gamepad.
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
    e.service<Comfort>().reducedMotion = Profile::reducedMotion != 0;
    e.time().frameRateCap = Profile::frameSaver != 0 ? defaults::kSaverFrameRate : 0;
    e.service<KeyBindings>().load(e.prefs());
    soundManager::applyVolumes(e.service<AudioBackend>());
}

void ComfortPage::open() {
    soundManager::cue(&soundManager::btnClick);
    applySaved(engine());
    say("");
    covered_.cover(opener, &gameObject());
    if (nameField) {
        nameField->setText(engine().prefs().getString(keys::kPlayerName));
        // Taken from the field, not from the preference: setText may have replaced or cut
        // characters, and comparing with the raw name would make saveName take that for typing.
        shownName_ = nameField->text;
        nameField->placeholder = engine().localization().get("COMFORT BOARD NAME");
    }
    gameObject().setActive(true);
    refresh();
}

void ComfortPage::close() {
    soundManager::cue(&soundManager::btnClick);
    // update skips a focused field, so a name still being typed is kept here, before the page goes
    // inactive.
    saveName();
    if (nameField) nameField->focused = false;
    waiting_ = -1;
    // Drops a remap still waiting; otherwise the next key pressed after closing would be bound.
    engine().service<KeyCapture>().captureNext(nullptr);
    gameObject().setActive(false);
    covered_.uncover(&gameObject());
}

// The result is held to 0..100: 95 raised by 10 gives 100, and 5 lowered by 10 gives 0. Volumes
// are applied before the cue plays.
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

void ComfortPage::toggleBoard() {
    soundManager::cue(&soundManager::btnClick);
    auto& p = engine().prefs();
    bool on = p.getInt(keys::kBoardShare, 0) == 0;
    p.setInt(keys::kBoardShare, on ? 1 : 0);
    if (on && engine().settings().getString("leaderboardUrl").empty()) say(engine().localization().get("COMFORT BOARD UNSET"));
    boardChanged();
    refresh();
}

void ComfortPage::saveName() {
    // update calls this on each frame while the field is unfocused, so an unchanged name must
    // return before the write and the board update.
    if (!nameField || nameField->text == shownName_) return;
    shownName_ = nameField->text;
    engine().prefs().setString(keys::kPlayerName, nameField->text);
    boardChanged();
}

void ComfortPage::boardChanged() {
    if (auto* board = engine().services().find<OnlineBoardService>()) configureFromSaved(*board, engine());
}

void ComfortPage::flip(const char* key) {
    soundManager::cue(&soundManager::btnClick);
    auto& p = engine().prefs();
    p.setInt(key, switchedOn(p, key) ? 0 : 1);
    refresh();
}

void ComfortPage::remap(int which) {
    // -1 means idle in waiting_, and actionOf would turn a number past 3 into an action, so both
    // are turned away before a capture starts.
    if (which < 0 || which > 3) return;
    soundManager::cue(&soundManager::btnClick);
    const Device device = which < 2 ? Device::Keyboard : Device::Gamepad;
    say(engine().localization().get(device == Device::Keyboard ? "COMFORT PRESS KEY" : "COMFORT PRESS BUTTON"));
    awaitKey(which);
    refresh();
}

void ComfortPage::awaitKey(int which) {
    waiting_ = which;
    // The callback holds a raw this, so close, resetKeys and onDestroy clear it. It resets
    // waiting_ first, so the refresh after a success shows the new key; a refused key sets it
    // again through awaitKey.
    engine().service<KeyCapture>().captureNext([this, which](const std::string& key) {
        waiting_ = -1;
        if (key.empty()) return say("");  // Esc: nothing changes
        std::string why = refusal(which, key);
        if (why.empty() && engine().service<KeyBindings>().bind(actionOf(which), key)) {
            engine().service<KeyBindings>().store(engine().prefs());
            say("");
            return refresh();
        }
        // A key the binding cannot take leaves it waiting for one it can, and says why.
        soundManager::cue(&soundManager::errorPopAudio);
        // An empty reason here means bind itself returned false, so the plain prompt is shown
        // again.
        say(why.empty() ? engine().localization().get(which < 2 ? "COMFORT PRESS KEY" : "COMFORT PRESS BUTTON") : why);
        awaitKey(which);
    });
}

std::string ComfortPage::refusal(int which, const std::string& key) const {
    auto& loc = engine().localization();
    const Device device = which < 2 ? Device::Keyboard : Device::Gamepad;
    const char* again = device == Device::Keyboard ? "COMFORT PRESS OTHER KEY" : "COMFORT PRESS OTHER BUTTON";
    // Checked first because the later tests look only at this slot's device: a gamepad button
    // pressed for slot 0 is answered as not a key.
    if (KeyBindings::deviceOf(key) != device)
        return loc.get(device == Device::Keyboard ? "COMFORT NOT A KEY" : "COMFORT NOT A BUTTON") + " " + loc.get(again);
    const char* reason = nullptr;
    // Only the opposite action is compared, so pressing the key this action already has is no
    // clash. With P on pause, P for slot 0 gives the COMFORT KEY PAUSES reason.
    Action other = actionOf(which) == Action::Jump ? Action::Pause : Action::Jump;
    if (KeyBindings::reserved(key)) reason = "COMFORT KEY MENUS";
    else if (engine().service<KeyBindings>().bound(other, device) == key) reason = other == Action::Jump ? "COMFORT KEY JUMPS" : "COMFORT KEY PAUSES";
    return reason ? shownKey(key) + " " + loc.get(reason) + " " + loc.get(again) : std::string();
}

void ComfortPage::resetKeys() {
    soundManager::cue(&soundManager::btnClick);
    engine().service<KeyCapture>().captureNext(nullptr);
    waiting_ = -1;
    engine().service<KeyBindings>().resetDefaults();
    engine().service<KeyBindings>().store(engine().prefs());
    say("");
    refresh();
}

void ComfortPage::saveAndApply() {
    Engine& e = engine();
    // Callers change the Profile values first. Calling applySaved here instead of storing would
    // load the old values over the change.
    Profile::storeComfort(e.prefs());
    e.service<Comfort>().reducedMotion = Profile::reducedMotion != 0;
    e.time().frameRateCap = Profile::frameSaver != 0 ? defaults::kSaverFrameRate : 0;
    soundManager::applyVolumes(e.service<AudioBackend>());
    refresh();
}

void ComfortPage::say(const std::string& text) {
    if (message) message->text = text;
}

void ComfortPage::update() {
    // Kept once the player has left the field (a tap elsewhere), not at every letter.
    if (nameField && !nameField->focused) saveName();
    refresh();
}

// A remap still waiting must not call into a page that is gone.
void ComfortPage::onDestroy() {
    // Tested first so that a page with no remap pending leaves a capture set elsewhere in place.
    if (waiting_ >= 0) engine().service<KeyCapture>().captureNext(nullptr);
}

void ComfortPage::refresh() {
    Engine& e = engine();
    auto& loc = e.localization();
    // The cast comes before the division: 70 fills 0.7 of the bar, while integer division would
    // give 0 for each value below 100.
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
    // Read with a default of 0, unlike the two switches above: sharing stays off until chosen.
    onOff(boardLabel, "COMFORT BOARD", e.prefs().getInt(keys::kBoardShare, 0) != 0);
    auto key = [&](Text* t, int which, const char* phrase) {
        if (!t) return;
        const Device d = which < 2 ? Device::Keyboard : Device::Gamepad;
        t->text = loc.get(phrase) + ": " + (waiting_ == which ? "…" : shownKey(e.service<KeyBindings>().bound(actionOf(which), d)));
    };
    key(keyJumpLabel, 0, "COMFORT KEY JUMP");
    key(keyPauseLabel, 1, "COMFORT KEY PAUSE");
    key(padJumpLabel, 2, "COMFORT PAD JUMP");
    key(padPauseLabel, 3, "COMFORT PAD PAUSE");
}

}  // namespace puka
