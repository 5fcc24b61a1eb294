/*
 * Holds one name per action and device in a flat array, and beside it an ordered list of keys that
 * pick slots. Apart from resetDefaults, bindings change through bind, which load also uses, so a
 * stored name meets the same checks as a new one. The slot list comes from JSON: readFile and
 * readText both end in readJson, which replaces the list only once every entry has passed.
 */
#include "engine/KeyBindings.h"

#include <algorithm>

#include "engine/JsonText.h"
#include "engine/PrefStore.h"

namespace puka {

namespace {
constexpr const char* kReserved[] = {"Up",     "Down",      "Left",        "Right",        "Return", "Keypad Enter",
                                     "Tab",    "F11",       "Backspace",   "pad:dpup",     "pad:dpdown",
                                     "pad:dpleft", "pad:dpright", "pad:b",  "pad:back",    "pad:guide"};
}

KeyBindings::KeyBindings() { resetDefaults(); }

// The table follows index(), action times two plus device: Pause on Gamepad is 1 * 2 + 1 = 3,
// "PadPause". Reordering either enum without this table and the one in defaultKey would pair names
// with the wrong action or device.
const char* KeyBindings::storeKey(Action a, Device d) {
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

// The name itself picks the device, so a pad button is compared only with the pad binding; an
// empty name matches nothing.
bool KeyBindings::triggers(Action a, const std::string& key) const { return !key.empty() && slot(a, deviceOf(key)) == key; }

Status KeyBindings::bind(Action a, const std::string& key) {
    if (key.empty() || key == "pad:") return Status::failure("no key given");
    if (reserved(key)) return Status::failure(key + " moves through the menus and cannot be bound");
    // Escape closes panels; it may pause (its default) but never jump.
    if (key == "Escape" && a == Action::Jump) return Status::failure("Escape cannot jump");
    Device d = deviceOf(key);
    Action other = a == Action::Jump ? Action::Pause : Action::Jump;
    // Checking the same device is enough, as a name belongs to just one. Giving an action the key
    // it already holds passes and changes nothing.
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
            // bind takes the device from the name, so without the device test a pad button stored
            // under "KeyJump" could replace the gamepad's jump.
            if (!k.empty() && deviceOf(k) == d) (void)bind(a, k);
        }
}

void KeyBindings::store(PrefStore& s) const {
    for (Action a : {Action::Jump, Action::Pause})
        for (Device d : {Device::Keyboard, Device::Gamepad}) s.setString(storeKey(a, d), slot(a, d));
}

Status KeyBindings::readFile(const std::string& path) {
    constexpr std::size_t kMaxBytes = 64 * 1024;  // a list of a few keys
    auto j = readJsonFile(path, kMaxBytes);
    if (!j) return Status::failure(j.error());
    return readJson(*j, path);
}

Status KeyBindings::readText(const std::string& text, const std::string& origin) {
    auto j = parseJson(text, origin);
    if (!j) return Status::failure(j.error());
    return readJson(*j, origin);
}

Status KeyBindings::readJson(const nlohmann::json& j, const std::string& origin) {
    auto list = j.is_object() ? j.find("slotKeys") : j.end();
    if (!j.is_object() || list == j.end() || !list->is_array())
        return Status::failure(origin + ": expected {\"slotKeys\": [...]}");
    if (list->size() > kMaxSlots)
        return Status::failure(origin + ": slotKeys holds " + std::to_string(list->size()) + " keys, at most " +
                               std::to_string(kMaxSlots));
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& k = (*list)[i];
        std::string where = origin + ": slotKeys[" + std::to_string(i) + "]";
        if (!k.is_string() || k.get<std::string>().empty()) return Status::failure(where + ": expected a key name");
        std::string key = k.get<std::string>();
        if (reserved(key)) return Status::failure(where + ": " + key + " moves through the menus and cannot pick a slot");
        if (key == "Escape") return Status::failure(where + ": Escape closes panels and cannot pick a slot");
        // slotOf stops at the first match, so a repeated key would leave the later slot out of
        // reach.
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            return Status::failure(where + ": " + key + " picks an earlier slot already");
        keys.push_back(std::move(key));
    }
    // An empty array gets this far too and leaves no slot keys.
    slotKeys_ = std::move(keys);
    return Ok{};
}

// The position counted from 1, which leaves 0 free for none: with Q, W, E in the list, W sits at
// offset 1 and gives 2.
int KeyBindings::slotOf(const std::string& key) const {
    auto it = std::find(slotKeys_.begin(), slotKeys_.end(), key);
    return it == slotKeys_.end() ? 0 : static_cast<int>(it - slotKeys_.begin()) + 1;
}

}  // namespace puka
