// The --stats report: frames, wall time, peak memory and the most objects alive at once.
#pragma once
#include <chrono>
#include <cstddef>
#include <iosfwd>

namespace puka {

class Stats {
public:
    Stats() : start_(std::chrono::steady_clock::now()) {}
    void frame(std::size_t liveObjects) {
        ++frames_;
        if (liveObjects > maxLive_) maxLive_ = liveObjects;
    }
    void print(std::ostream& out) const;
    [[nodiscard]] static double peakRssMb();
    [[nodiscard]] static double currentRssMb();

private:
    std::chrono::steady_clock::time_point start_;
    long frames_ = 0;
    std::size_t maxLive_ = 0;
};

}  // namespace puka
