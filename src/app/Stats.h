// The --stats report: frames, wall time, frame times, start-up time, memory and the most
// objects alive at once, plus memory and objects after 10 and 60 minutes of game time, and
// the share of a core used after the first frame.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace puka {

class Stats {
public:
    Stats() : start_(std::chrono::steady_clock::now()) {}
    /// After each frame, with the seconds that frame took.
    void frame(std::size_t liveObjects, double frameSeconds = 0);
    void print(std::ostream& out) const;
    /// The frame time, ms, below which the share `q` (0..1) of the frames lies, to the nearest
    /// hundredth of a millisecond; 0 before any timed frame.
    [[nodiscard]] double frameMsQuantile(double q) const;
    [[nodiscard]] static double peakRssMb();
    [[nodiscard]] static double currentRssMb();
    /// CPU time (user + system) this process has used so far, s.
    [[nodiscard]] static double cpuSeconds();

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
    // The steady state starts after the first frame: start-up work is reported on its own.
    std::chrono::steady_clock::time_point firstFrameAt_;
    double cpuAtFirstFrame_ = 0;
    // From ten seconds of frames on, a menu has finished appearing: what it costs then is idle cost.
    static constexpr long kSettledFrame = 600;
    std::chrono::steady_clock::time_point settledAt_;
    double cpuAtSettled_ = 0;
    // Frame times as counts per hundredth of a millisecond: constant memory however long the
    // session (a list of every frame grew by megabytes over an hour and showed up as growth).
    static constexpr double kBucketMs = 0.01;
    static constexpr std::size_t kBuckets = 20000;  // up to 200 ms; longer frames count in the last
    std::vector<std::uint32_t> frameBuckets_ = std::vector<std::uint32_t>(kBuckets);
    long timedFrames_ = 0;
    double longestFrameMs_ = 0;
    Checkpoint at10_{60L * 60 * 10}, at60_{60L * 60 * 60};
};

}  // namespace puka
