// The --stats report: frames, wall time, frame times, start-up time, memory and the most
// objects alive at once, plus memory and objects after 10 and 60 minutes of game time.
#pragma once
#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <vector>

namespace puka {

class Stats {
public:
    Stats() : start_(std::chrono::steady_clock::now()) {}
    /// After each frame, with the seconds that frame took.
    void frame(std::size_t liveObjects, double frameSeconds = 0);
    void print(std::ostream& out) const;
    [[nodiscard]] static double peakRssMb();
    [[nodiscard]] static double currentRssMb();

private:
    struct Checkpoint {
        long frame;
        double rssMb = 0;
        std::size_t live = 0;
        bool taken = false;
    };
    std::chrono::steady_clock::time_point start_;
    long frames_ = 0;
    std::size_t maxLive_ = 0;
    double firstFrameMs_ = 0;
    std::vector<float> frameMs_;
    Checkpoint at10_{60L * 60 * 10}, at60_{60L * 60 * 60};
};

}  // namespace puka
