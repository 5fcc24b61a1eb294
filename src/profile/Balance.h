// Balances and counters are 32-bit: every gain goes through one saturating addition, so a
// balance stops at the largest value instead of wrapping to a negative one.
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

/// Whether a gain of b arrives whole on a balance of a (a deal that would saturate is refused).
[[nodiscard]] constexpr bool fitsWhole(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    return sum >= INT_MIN && sum <= INT_MAX;
}

/// Adds a gain to a profile field and stores the field's new value under its key.
inline void gain(PrefStore& store, int& field, const std::string& key, int amount) {
    field = addSaturating(field, amount);
    store.setInt(key, field);
}

}  // namespace puka
