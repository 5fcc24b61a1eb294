#include "profile/Balance.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "profile/ProfileKeys.h"

namespace puka {

namespace {

/// The key `field` is saved under. A field outside the table is a programmer's error.
std::string savedKey(const void* field) {
    int index = 0;
    const ProfileKey* row = rowOf(field, index);
    assert(row && row->key && "a profile field with a store key");
    return row && row->key ? row->keyAt(index) : std::string();
}

void store(PrefStore& prefs, const void* field, int value) {
    if (std::string key = savedKey(field); !key.empty()) prefs.setInt(key, value);
}

}  // namespace

std::string keyOf(const int& field) {
    int index = 0;
    const ProfileKey* row = rowOf(&field, index);
    return row && row->key ? row->keyAt(index) : std::string();
}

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
