/*
 * Collects timing, memory and CPU figures while the game runs and writes them as `stats.name =
 * value` lines. Frame durations go into a histogram, from which medians and 99th percentiles are
 * read at the end. CPU shares come from pairs of marks, each holding wall time and process CPU
 * time, so a mark must be taken before the report divides by it; the frame counts guard that.
 */
#include "app/Stats.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>

#include <sys/resource.h>

namespace puka {

// The first word of each line is the key, colon included, so callers pass "VmHWM:". The value is
// in kB, hence the division by 1024; a missing field or unreadable file gives 0.
static double statusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field) {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        in.ignore(4096, '\n');
    }
    return 0;
}

double Stats::peakRssMb() { return statusMb("VmHWM:"); }
double Stats::currentRssMb() { return statusMb("VmRSS:"); }

double Stats::cpuSeconds() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return secs(u.ru_utime) + secs(u.ru_stime);
}

// CPU time sums over all threads, so the result can exceed 100. Half a CPU second over two wall
// seconds gives 25.
double Stats::cpuPercent(const Mark& from, const Mark& to) {
    double wall = std::chrono::duration<double>(to.at - from.at).count();
    return wall > 0 ? 100.0 * (to.cpu - from.cpu) / wall : 0;
}

void FrameTimes::add(double ms) {
    // `ms` must not be negative, since it becomes an unsigned index. 16.674 ms lands in bucket
    // 1667, which reads back as its middle, 16.675.
    ++buckets_[std::min(kBuckets - 1, static_cast<std::size_t>(ms / kBucketMs))];
    ++count_;
    totalMs_ += ms;
    longestMs_ = std::max(longestMs_, ms);
}

double FrameTimes::quantile(double q) const {
    if (count_ == 0) return 0;
    // The frame at this rank in sorted order, as when every frame time was kept and sorted.
    auto rank = std::min(count_ - 1, static_cast<long>(static_cast<double>(count_) * q));
    long seen = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        seen += buckets_[b];
        // With four frames and q = 0.5 the rank is 2, so the bucket holding the third shortest
        // frame answers. The last bucket has no upper end, so the longest time stands in for its
        // middle.
        if (seen > rank) return b == kBuckets - 1 ? longestMs_ : (static_cast<double>(b) + 0.5) * kBucketMs;
    }
    return longestMs_;
}

void Stats::frame(std::size_t liveObjects, double frameSeconds, bool playing) {
    ++frames_;
    if (frames_ == 1) {
        firstFrame_ = Mark::now();
        firstFrameMs_ = std::chrono::duration<double, std::milli>(firstFrame_.at - start_).count();
    }
    if (frames_ == kSettledFrame) settled_ = Mark::now();
    maxLive_ = std::max(maxLive_, liveObjects);
    // A frame passed without a duration has 0 here and stays out of the times.
    if (frameSeconds > 0) times_.add(frameSeconds * 1000);
    if (playing) {
        // Tested before the add below, so the mark falls at the end of the first moving frame.
        if (playTimes_.count() == 0) playFrom_ = Mark::now();
        playTimes_.add(frameSeconds * 1000);
        if (playTimes_.count() % kPlaySample == 0) playTo_ = Mark::now();
    }
    for (Checkpoint* c : {&at10_, &at60_})
        if (frames_ == c->frame) *c = {c->frame, currentRssMb(), liveObjects, true};
}

void Stats::pictureShown(std::chrono::steady_clock::time_point at) {
    if (firstPictureMs_ > 0) return;
    // A positive value doubles as the "already recorded" flag, so the floor keeps it above 0.
    firstPictureMs_ = std::max(1e-3, std::chrono::duration<double, std::milli>(at - start_).count());
    // Wall-clock time as well, so a caller that noted the moment of exec can measure from there.
    auto ago = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - at).count();
    // The steady clock has no fixed epoch, so the picture's age is subtracted from the system
    // clock's present time.
    firstPictureUnixMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count() - ago;
}

void Stats::print(std::ostream& out) const {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    out << "stats.frames = " << frames_ << "\n"
        << "stats.wall_seconds = " << wall << "\n"
        << "stats.fps = " << (wall > 0 ? frames_ / wall : 0) << "\n"
        << "stats.peak_rss_mb = " << peakRssMb() << "\n"
        << "stats.max_live_objects = " << maxLive_ << "\n"
        << "stats.first_frame_ms = " << firstFrameMs_ << "\n";
    if (firstPictureMs_ > 0) {
        // The default six digits would round a Unix time in milliseconds far too coarsely; the old
        // precision returns afterwards.
        auto old = out.precision(15);
        out << "stats.first_picture_ms = " << firstPictureMs_ << "\n"
            << "stats.first_picture_unix_ms = " << firstPictureUnixMs_ << "\n";
        out.precision(old);
    }
    if (times_.count() > 0) {
        out << "stats.frame_ms_median = " << times_.quantile(0.5) << "\n"
            << "stats.frame_ms_p99 = " << times_.quantile(0.99) << "\n";
        // The game's own rate: frame work only, without the pilot's decisions or any pacing.
        if (times_.totalMs() > 0) out << "stats.game_fps = " << 1000.0 * static_cast<double>(times_.count()) / times_.totalMs() << "\n";
    }
    if (pilotSeconds_ > 0 && wall > 0) out << "stats.pilot_share = " << pilotSeconds_ / wall << "\n";
    if (frames_ > 1) out << "stats.cpu_percent = " << cpuPercent(firstFrame_, Mark::now()) << "\n";
    if (frames_ > kSettledFrame) out << "stats.cpu_percent_settled = " << cpuPercent(settled_, Mark::now()) << "\n";
    if (playTimes_.count() > 0) {
        out << "stats.play_frames = " << playTimes_.count() << "\n"
            << "stats.play_frame_ms_median = " << playTimes_.quantile(0.5) << "\n"
            << "stats.play_frame_ms_p99 = " << playTimes_.quantile(0.99) << "\n";
        // Below `kPlaySample` moving frames `playTo_` has never been set. After 150 it dates from
        // the 120th.
        if (playTimes_.count() >= kPlaySample) out << "stats.play_cpu_percent = " << cpuPercent(playFrom_, playTo_) << "\n";
    }
    if (at10_.taken) out << "stats.rss_mb_10min = " << at10_.rssMb << "\nstats.live_objects_10min = " << at10_.live << "\n";
    if (at60_.taken) out << "stats.rss_mb_60min = " << at60_.rssMb << "\nstats.live_objects_60min = " << at60_.live << "\n";
}

}  // namespace puka
