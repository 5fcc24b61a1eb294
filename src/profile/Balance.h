// Changes of the profile's fields: a gain or a spend of a balance, and the setting of a choice or
// a state, each writes the field and then its own key (from the profile table) in one call, so a
// field can never be saved under another field's key. Balances and counters are 32-bit: every
// gain goes through one saturating addition, so a balance stops at the largest value instead of
// wrapping to a negative one, and no gain takes a field past the range its row gives (so a save
// the game writes is always one it reads back).
#pragma once
#include <climits>
#include <string>

#include "engine/PrefStore.h"

namespace puka {

/// a + b, stopped at the 32-bit limits.
[[nodiscard]] constexpr int addSaturating(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

/// The store key of a profile field ("Mheart", "Vshield3" for Profile::shieldIvalue[2]), from
/// the profile table; empty for a field that is not saved.
[[nodiscard]] std::string keyOf(const int& field);

/// The most a gain brings a profile field to: the top of its row's range (what the game reads
/// back from a save as it was meant), at most the 32-bit limit.
[[nodiscard]] int ceilingOf(const int& field);

/// Whether a gain of `amount` arrives whole on a profile field (a deal that would stop at the
/// field's ceiling is refused).
[[nodiscard]] bool fitsWhole(const int& field, int amount);

/// Adds `amount` to a profile field (Profile::coin, Profile::shieldIvalue[2], ...), stopping at
/// its ceiling (a field already above it keeps its value), and stores its new value under the
/// field's key.
void gain(PrefStore& store, int& field, int amount);

/// Takes `amount` from a profile field and stores its new value under the field's key. The
/// caller has checked the balance; what a run takes may leave it below zero, as before.
void spend(PrefStore& store, int& field, int amount);

/// Sets a profile field that is not a balance (a choice, a quest's state, the best time) and
/// stores it under the field's key.
void put(PrefStore& store, int& field, int value);
void put(PrefStore& store, float& field, float value);

}  // namespace puka
