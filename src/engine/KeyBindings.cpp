/*
 * Keeps one key name for each pairing of action and device in a flat array of four, and lets the
 * name itself choose the device: a "pad:" prefix means the gamepad, anything else the keyboard.
 * Beyond the defaults, a name enters the array only through bind, whether set directly or read by
 * load, so stored values meet the same refusals.
 */
#include "engine/KeyBindings.h"

#include <algorithm>

#include "engine/PrefStore.h"

namespace puka {

namespace {
constexpr const char* kReserved[] = {"Up",     "Down",      "Left",        "Right",        "Return", "Keypad Enter",
                                     "Tab",    "F11",       "Backspace",   "pad:dpup",     "pad:dpdown",
                                     "pad:dpleft", "pad:dpright", "pad:b",  "pad:back",    "pad:guide"};
}

KeyBindings::KeyBindings() { resetDefaults(); }

const char* KeyBindings::storeKey(Action a, Device d) {
    // In index() order, action times two plus device: Pause on Gamepad is 1 * 2 + 1 = 3,
    // "PadPause". Reordering either enum shifts this table and the defaults.
    static const char* const names[] = {"KeyJump", "PadJump", "KeyPause", "PadPause"};
    return names[index(a, d)];
}

const char* KeyBindings::defaultKey(Action a, Device d) {
    static const char* const names[] = {"Space", "pad:a", "Escape", "pad:start"};
    return names[index(a, d)];
}

Device KeyBindings::deviceOf(const std::string& key) {
    return key.rfind("pad:", 0) == 0 ? Device::Gamepad : Device::Keyboard;
}

bool KeyBindings::reserved(const std::string& key) {
    return std::any_of(std::begin(kReserved), std::end(kReserved), [&](const char* r) { return key == r; });
}

bool KeyBindings::triggers(Action a, const std::string& key) const { return !key.empty() && slot(a, deviceOf(key)) == key; }

Status KeyBindings::bind(Action a, const std::string& key) {
    if (key.empty() || key == "pad:") return Status::failure("no key given");
    if (reserved(key)) return Status::failure(key + " moves through the menus and cannot be bound");
    // Escape closes panels; it may pause (its default) but never jump.
    if (key == "Escape" && a == Action::Jump) return Status::failure("Escape cannot jump");
    Device d = deviceOf(key);
    Action other = a == Action::Jump ? Action::Pause : Action::Jump;
    // Only the same device is compared; giving an action the key it already has succeeds.
    if (slot(other, d) == key) return Status::failure(key + " is already used for " + (a == Action::Jump ? "pause" : "jump"));
    keys_[index(a, d)] = key;
    return Ok{};
}

void KeyBindings::resetDefaults() {
    for (Action a : {Action::Jump, Action::Pause})
        for (Device d : {Device::Keyboard, Device::Gamepad}) keys_[index(a, d)] = defaultKey(a, d);
}

void KeyBindings::load(const PrefStore& s) {
    resetDefaults();
    for (Action a : {Action::Jump, Action::Pause})
        for (Device d : {Device::Keyboard, Device::Gamepad}) {
            std::string k = s.getString(storeKey(a, d), "");
            // bind picks the slot from the name alone, so without the device check a pad name
            // stored under a keyboard entry would replace the pad binding.
            if (!k.empty() && deviceOf(k) == d) (void)bind(a, k);
        }
}

void KeyBindings::store(PrefStore& s) const {
    for (Action a : {Action::Jump, Action::Pause})
        for (Device d : {Device::Keyboard, Device::Gamepad}) s.setString(storeKey(a, d), slot(a, d));
}

}  // namespace puka
