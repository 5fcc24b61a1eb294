#include "profile/Balance.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "profile/ProfileKeys.h"

namespace puka {

namespace {

/// The key the value at `field` is saved under, or empty for one the table does not save.
std::string keyAt(const void* field) {
    int index = 0;
    const ProfileKey* row = rowOf(field, index);
    return row && row->key ? row->keyAt(index) : std::string();
}

/// The key of a field a change must save: one outside the table is a programmer's error.
std::string savedKey(const void* field) {
    std::string key = keyAt(field);
    assert(!key.empty() && "a profile field with a store key");
    return key;
}

void store(PrefStore& prefs, const void* field, int value) {
    if (std::string key = savedKey(field); !key.empty()) prefs.setInt(key, value);
}

}  // namespace

std::string keyOf(const int& field) { return keyAt(&field); }

int ceilingOf(const int& field) {
    int index = 0;
    const ProfileKey* row = rowOf(&field, index);
    return row && row->hi < INT_MAX ? static_cast<int>(row->hi) : INT_MAX;
}

bool fitsWhole(const int& field, int amount) {
    long long sum = static_cast<long long>(field) + amount;
    return sum >= INT_MIN && sum <= ceilingOf(field);
}

void gain(PrefStore& prefs, int& field, int amount) {
    int top = ceilingOf(field);
    int sum = addSaturating(field, amount);
    field = sum > top ? std::max(field, top) : sum;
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
    if (std::string key = savedKey(&field); !key.empty()) prefs.setFloat(key, field);
}

}  // namespace puka
