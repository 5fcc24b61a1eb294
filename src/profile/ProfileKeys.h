// The profile's one table: a row per profile field and per key the game keeps in the preference
// store. A field's row holds its script name, its store key, its type, its default, its range and
// the member it lives in; the load, the save of a changed field, the reset, the printed profile,
// the script registration and the check of an imported save all walk this table, so adding a
// field is adding its row (and declaring its member in Profile).
#pragma once
#include <climits>
#include <string>
#include <vector>

#include "engine/PrefStore.h"
#include "engine/Result.h"

namespace puka {

/// How the text of a text key must look (numbers only need their range).
enum class KeyForm {
    Number,      // an int or float within [lo, hi]
    LocalStamp,  // "yyyy-MM-ddTHH:mm:ss" of the years 1970-9999, or empty (the regeneration stamps)
    RoundTrip,   // "2026-01-01T12:00:00.0000000+07:00" of the years 1970-9999, or empty (the reward clocks)
    Language,    // a phrase-book code: 1 to 16 of a-z, A-Z, '-' and '_'
    KeyName,     // a key or gamepad button name: 1 to 64 printable characters
    Name,        // a name the player typed: up to 256 bytes, no control characters (empty: none)
};

/// Which names a row stands for.
enum class KeySuffix {
    None,      // exactly `key`
    Slot,      // `key` followed by 1..10 ("skinpv3"), one per element of the field
    Instance,  // `key`, or `key` "_" and a whole number (a reward component's instance id)
};

/// How the load brings a stored value into the field.
enum class LoadRule {
    AsIs,    // the stored value as it is (the profile keeps no other check, and players rely on it)
    Switch,  // 0 stays 0, anything else is 1
    Clamp,   // brought into [lo, hi]
};

/// Where a row's value lives in memory: one of the pointers, `count` elements from it.
struct ProfileMember {
    int* ints = nullptr;
    float* floats = nullptr;
    bool* flags = nullptr;
    int count = 1;
    [[nodiscard]] bool empty() const { return !ints && !floats && !flags; }
};

struct ProfileKey {
    /// Scripts and tests name the field MenuController.NAME; null for a key with no field.
    const char* name = nullptr;
    /// The store key (the stem of a per-slot row); null for a field that is not saved.
    const char* key = nullptr;
    PrefType type = PrefType::Int;
    double lo = 0, hi = 0;  // range of a number the game reads as it was meant
    KeyForm form = KeyForm::Number;
    KeySuffix suffix = KeySuffix::None;
    ProfileMember member;
    int fallback = 0;       // what the load reads when the key is absent: the value of a new player
    int firstFallback = 0;  // per-slot rows: the value of a new player for slot 1
    int initial = 0;        // the field before the first load (a fresh application)
    LoadRule rule = LoadRule::AsIs;
    bool comfort = false;   // a comfort setting: also read and written on its own (Profile::loadComfort)

    /// The store key of element `index` ("Vshield3" for index 2).
    [[nodiscard]] std::string keyAt(int index) const;
    /// The load's reading of element `index` from `store`.
    [[nodiscard]] int readInt(const PrefStore& store, int index) const;
};

/// The table: the profile's fields first, in the order scripts see them, then the keys that
/// their features read themselves.
[[nodiscard]] const std::vector<ProfileKey>& profileKeys();

/// The row standing for `key`, or null for a key the game does not keep.
[[nodiscard]] const ProfileKey* findProfileKey(const std::string& key);

/// The row whose member holds `value` (an element of a per-slot field gives its index), or null
/// for a value that is not a profile field.
[[nodiscard]] const ProfileKey* rowOf(const void* value, int& index);

/// Whether the game can read `value` under `key`; the failure names the key and says why
/// ("Mcoin: text where an int is kept").
Status checkProfileValue(const std::string& key, const PrefValue& value);

}  // namespace puka
