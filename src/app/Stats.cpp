#include "app/Stats.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>

#include <sys/resource.h>

namespace puka {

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

void Stats::frame(std::size_t liveObjects, double frameSeconds) {
    ++frames_;
    if (frames_ == 1) {
        firstFrameAt_ = std::chrono::steady_clock::now();
        firstFrameMs_ = std::chrono::duration<double, std::milli>(firstFrameAt_ - start_).count();
        cpuAtFirstFrame_ = cpuSeconds();
    }
    if (frames_ == kSettledFrame) {
        settledAt_ = std::chrono::steady_clock::now();
        cpuAtSettled_ = cpuSeconds();
    }
    maxLive_ = std::max(maxLive_, liveObjects);
    if (frameSeconds > 0) {
        double ms = frameSeconds * 1000;
        ++frameBuckets_[std::min(kBuckets - 1, static_cast<std::size_t>(ms / kBucketMs))];
        ++timedFrames_;
        longestFrameMs_ = std::max(longestFrameMs_, ms);
    }
    for (Checkpoint* c : {&at10_, &at60_})
        if (frames_ == c->frame) *c = {c->frame, currentRssMb(), liveObjects, true};
}

double Stats::frameMsQuantile(double q) const {
    if (timedFrames_ == 0) return 0;
    // The frame at this rank in sorted order, as when every frame time was kept and sorted.
    auto rank = std::min(timedFrames_ - 1, static_cast<long>(static_cast<double>(timedFrames_) * q));
    long seen = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        seen += frameBuckets_[b];
        if (seen > rank) return b == kBuckets - 1 ? longestFrameMs_ : (static_cast<double>(b) + 0.5) * kBucketMs;
    }
    return longestFrameMs_;
}

void Stats::print(std::ostream& out) const {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    out << "stats.frames = " << frames_ << "\n"
        << "stats.wall_seconds = " << wall << "\n"
        << "stats.fps = " << (wall > 0 ? frames_ / wall : 0) << "\n"
        << "stats.peak_rss_mb = " << peakRssMb() << "\n"
        << "stats.max_live_objects = " << maxLive_ << "\n"
        << "stats.first_frame_ms = " << firstFrameMs_ << "\n";
    if (timedFrames_ > 0) {
        out << "stats.frame_ms_median = " << frameMsQuantile(0.5) << "\n"
            << "stats.frame_ms_p99 = " << frameMsQuantile(0.99) << "\n";
    }
    if (frames_ > 1) {
        double steady = std::chrono::duration<double>(std::chrono::steady_clock::now() - firstFrameAt_).count();
        if (steady > 0) out << "stats.cpu_percent = " << 100.0 * (cpuSeconds() - cpuAtFirstFrame_) / steady << "\n";
    }
    if (frames_ > kSettledFrame) {
        double settled = std::chrono::duration<double>(std::chrono::steady_clock::now() - settledAt_).count();
        if (settled > 0) out << "stats.cpu_percent_settled = " << 100.0 * (cpuSeconds() - cpuAtSettled_) / settled << "\n";
    }
    if (at10_.taken) out << "stats.rss_mb_10min = " << at10_.rssMb << "\nstats.live_objects_10min = " << at10_.live << "\n";
    if (at60_.taken) out << "stats.rss_mb_60min = " << at60_.rssMb << "\nstats.live_objects_60min = " << at60_.live << "\n";
}

}  // namespace puka
