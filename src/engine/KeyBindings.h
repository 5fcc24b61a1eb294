// Which key and which gamepad button jump and pause, as the player set them, and the keys that
// pick a numbered slot, as the game's bindings file lists them. Keys are named as the platform
// layer names them ("Space", "Escape", "P"); gamepad buttons as "pad:a", "pad:start".
// Navigation keys (arrows, Enter, Tab, F11, the D-pad, pad:b) serve the menus and cannot be bound.
#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Result.h"

namespace puka {

class PrefStore;

enum class Action { Jump, Pause };
enum class Device { Keyboard, Gamepad };

class KeyBindings {
public:
    KeyBindings();
    /// The bound key or button, e.g. "Space" or "pad:a".
    [[nodiscard]] const std::string& bound(Action a, Device d) const { return slot(a, d); }
    /// True when `key` (keyboard or pad name) is bound to `a`.
    [[nodiscard]] bool triggers(Action a, const std::string& key) const;
    /// Binds `key` to `a` on the device the name belongs to. Refused (with the reason, nothing
    /// changed) for a navigation key or one the other action holds.
    Status bind(Action a, const std::string& key);
    void resetDefaults();
    /// Reads the bindings from the store (a stored value that could not be bound is ignored);
    /// writes them back.
    void load(const PrefStore& store);
    void store(PrefStore& store) const;
    /// Reads the game's bindings file: {"slotKeys": ["1", "2", ...]}, the keys that pick slot 1,
    /// 2, ... (the player does not remap them). Fails naming the file and the place, and then
    /// keeps the slot keys it had.
    Status readFile(const std::string& path);
    /// The same from the text of such a file; `origin` names it in messages.
    Status readText(const std::string& text, const std::string& origin);
    /// The slot `key` picks (1 for the file's first slot key), 0 for none.
    [[nodiscard]] int slotOf(const std::string& key) const;
    static constexpr std::size_t kMaxSlots = 9;

    [[nodiscard]] static Device deviceOf(const std::string& key);
    [[nodiscard]] static bool reserved(const std::string& key);
    [[nodiscard]] static const char* storeKey(Action a, Device d);
    [[nodiscard]] static const char* defaultKey(Action a, Device d);

private:
    Status readJson(const nlohmann::json& j, const std::string& origin);
    [[nodiscard]] const std::string& slot(Action a, Device d) const { return keys_[index(a, d)]; }
    static int index(Action a, Device d) { return static_cast<int>(a) * 2 + static_cast<int>(d); }
    std::array<std::string, 4> keys_;
    std::vector<std::string> slotKeys_;
};

}  // namespace puka
