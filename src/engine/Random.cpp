#include "engine/Random.h"

namespace puka {

// xoshiro256**, seeded through splitmix64: fast, and the same sequence on every platform.
static std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

void Random::reseed(std::uint64_t seed) {
    for (auto& s : s_) s = splitmix(seed);
}

static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t Random::next() {
    std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(next() >> 40) / 16777215.0f;
}

float Random::range(float min, float maxInclusive) { return min + (maxInclusive - min) * value(); }

}  // namespace puka
