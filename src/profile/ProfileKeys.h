// Every key the game keeps in the preference store, one row each: its type, its range or the
// form of its text, and (for the mirrored profile fields) the field it loads into with its
// default. The profile loader and the check of an imported save both read this table, so a
// value the import lets in is one the game reads as it was meant.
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
    Slot,      // `key` followed by 1..10 ("skinpv3")
    Instance,  // `key`, or `key` "_" and a whole number (a reward component's instance id)
};

struct ProfileKey {
    const char* key;
    PrefType type;
    double lo = 0, hi = 0;  // range of a number
    KeyForm form = KeyForm::Number;
    KeySuffix suffix = KeySuffix::None;
    /// The profile field loaded from this key (per-slot rows: the array's first element), or
    /// none for keys their features read themselves.
    int* field = nullptr;
    float* floatField = nullptr;
    int fallback = 0;       // the value of a new player
    int firstFallback = 0;  // per-slot rows: the value of a new player for slot 1
};

/// The table, mirrored fields first in the order the menu loads them.
[[nodiscard]] const std::vector<ProfileKey>& profileKeys();

/// The row standing for `key`, or null for a key the game does not keep.
[[nodiscard]] const ProfileKey* findProfileKey(const std::string& key);

/// Whether the game can read `value` under `key`; the failure names the key and says why
/// ("Mcoin: text where an int is kept").
Status checkProfileValue(const std::string& key, const PrefValue& value);

}  // namespace puka
