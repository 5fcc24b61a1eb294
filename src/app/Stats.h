// The --stats report: frames, wall time, frame times, start-up time, memory and the most
// objects alive at once, plus memory and objects after 10 and 60 minutes of game time, the
// share of a core used after the first frame, and the same figures for the frames in which a
// run is moving (menus and a finished run cost less and would flatter them).
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace puka {

/// Frame times as counts per hundredth of a millisecond: constant memory however long the
/// session (a list of every frame grew by megabytes over an hour and showed up as growth).
class FrameTimes {
public:
    void add(double ms);
    /// The frame time, ms, below which the share `q` (0..1) of the frames lies, to the nearest
    /// hundredth of a millisecond; 0 before any frame.
    [[nodiscard]] double quantile(double q) const;
    [[nodiscard]] long count() const { return count_; }
    [[nodiscard]] double totalMs() const { return totalMs_; }

private:
    static constexpr double kBucketMs = 0.01;
    static constexpr std::size_t kBuckets = 20000;  // up to 200 ms; longer frames count in the last
    std::vector<std::uint32_t> buckets_ = std::vector<std::uint32_t>(kBuckets);
    long count_ = 0;
    double totalMs_ = 0;
    double longestMs_ = 0;
};

class Stats {
public:
    Stats() : start_(std::chrono::steady_clock::now()) {}
    /// After each frame, with the seconds the game's frame took (the pilot's decision and the
    /// wait for the next frame not included) and whether a run was moving in it.
    void frame(std::size_t liveObjects, double frameSeconds = 0, bool playing = false);
    /// Seconds the autoplay pilot spent deciding a frame's input.
    void pilot(double seconds) { pilotSeconds_ += seconds; }
    /// The first frame with a picture on it (not only the clear colour) has been presented, now
    /// or at `at`; only the first call counts.
    void pictureShown(std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now());
    void print(std::ostream& out) const;
    [[nodiscard]] double frameMsQuantile(double q) const { return times_.quantile(q); }
    [[nodiscard]] const FrameTimes& playingTimes() const { return playTimes_; }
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
    using TimePoint = std::chrono::steady_clock::time_point;
    /// CPU and wall clock at one moment, for the share of a core used between two of them.
    struct Mark {
        TimePoint at;
        double cpu = 0;
        static Mark now() { return {std::chrono::steady_clock::now(), cpuSeconds()}; }
    };
    static double cpuPercent(const Mark& from, const Mark& to);
    TimePoint start_;
    long frames_ = 0;
    std::size_t maxLive_ = 0;
    double firstFrameMs_ = 0;
    double firstPictureMs_ = 0;
    double firstPictureUnixMs_ = 0;
    // The steady state starts after the first frame: start-up work is reported on its own.
    Mark firstFrame_;
    // From ten seconds of frames on, a menu has finished appearing: what it costs then is idle cost.
    static constexpr long kSettledFrame = 600;
    Mark settled_;
    FrameTimes times_, playTimes_;
    // CPU while playing: from the first moving frame to the latest sampled one (sampled once a
    // second of frames, so a headless run does not pay a system call per frame).
    static constexpr long kPlaySample = 60;
    Mark playFrom_, playTo_;
    double pilotSeconds_ = 0;
    Checkpoint at10_{60L * 60 * 10}, at60_{60L * 60 * 60};
};

}  // namespace puka
