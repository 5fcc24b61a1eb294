#include "app/Stats.h"

#include <fstream>
#include <ostream>
#include <string>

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

void Stats::print(std::ostream& out) const {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    out << "stats.frames = " << frames_ << "\n"
        << "stats.wall_seconds = " << wall << "\n"
        << "stats.fps = " << (wall > 0 ? frames_ / wall : 0) << "\n"
        << "stats.peak_rss_mb = " << peakRssMb() << "\n"
        << "stats.max_live_objects = " << maxLive_ << "\n";
}

}  // namespace puka
