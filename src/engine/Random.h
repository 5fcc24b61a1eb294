// The engine's seeded generator: every random draw of the game comes from here, so a seed
// fixes a whole session. Whole-number draws exclude the upper bound, fractional ones include it.
#pragma once
#include <cstdint>

namespace puka {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    /// min..max-1; returns min when max <= min.
    int range(int min, int maxExclusive);
    /// min..max, both included.
    float range(float min, float maxInclusive);
    /// 0..1, both included.
    float value();

    /// The whole generator state: saved with a recording, so a replay draws the same numbers.
    struct State {
        std::uint64_t s[4];
        friend bool operator==(const State&, const State&) = default;
    };
    [[nodiscard]] State state() const { return {{s_[0], s_[1], s_[2], s_[3]}}; }
    void setState(const State& st) {
        for (int i = 0; i < 4; ++i) s_[i] = st.s[i];
    }

private:
    std::uint64_t next();
    std::uint64_t s_[4]{};
};

}  // namespace puka
