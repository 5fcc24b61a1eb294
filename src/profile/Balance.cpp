#include "profile/Balance.h"

#include <cassert>
#include <string>

#include "profile/ProfileKeys.h"

namespace puka {

namespace {

/// The key `field` is saved under. A field outside the table is a programmer's error.
std::string keyOf(const void* field) {
    int index = 0;
    const ProfileKey* row = rowOf(field, index);
    assert(row && row->key && "a profile field with a store key");
    return row && row->key ? row->keyAt(index) : std::string();
}

void store(PrefStore& prefs, const void* field, int value) {
    if (std::string key = keyOf(field); !key.empty()) prefs.setInt(key, value);
}

}  // namespace

void gain(PrefStore& prefs, int& field, int amount) {
    field = addSaturating(field, amount);
    store(prefs, &field, field);
}

void spend(PrefStore& prefs, int& field, int amount) {
    field = addSaturating(field, -amount);
    store(prefs, &field, field);
}

void put(PrefStore& prefs, int& field, int value) {
    field = value;
    store(prefs, &field, field);
}

void put(PrefStore& prefs, float& field, float value) {
    field = value;
    if (std::string key = keyOf(&field); !key.empty()) prefs.setFloat(key, field);
}

}  // namespace puka
