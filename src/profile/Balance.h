// Changes of the profile's fields: a gain or a spend of a balance, and the setting of a choice or
// a state, each writes the field and then its own key (from the profile table) in one call, so a
// field can never be saved under another field's key. Balances and counters are 32-bit: every
// gain goes through one saturating addition, so a balance stops at the largest value instead of
// wrapping to a negative one.
#pragma once
#include <climits>

#include "engine/PrefStore.h"

namespace puka {

/// a + b, stopped at the 32-bit limits.
[[nodiscard]] constexpr int addSaturating(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

/// Whether a gain of `amount` arrives whole on `balance` (a deal that would saturate is refused).
[[nodiscard]] constexpr bool fitsWhole(int balance, int amount) {
    long long sum = static_cast<long long>(balance) + amount;
    return sum >= INT_MIN && sum <= INT_MAX;
}

/// Adds `amount` to a profile field (Profile::coin, Profile::shieldIvalue[2], ...), stopping at
/// the 32-bit limit, and stores its new value under the field's key.
void gain(PrefStore& store, int& field, int amount);

/// Takes `amount` from a profile field and stores its new value under the field's key. The
/// caller has checked the balance; what a run takes may leave it below zero, as before.
void spend(PrefStore& store, int& field, int amount);

/// Sets a profile field that is not a balance (a choice, a quest's state, the best time) and
/// stores it under the field's key.
void put(PrefStore& store, int& field, int value);
void put(PrefStore& store, float& field, float value);

}  // namespace puka
