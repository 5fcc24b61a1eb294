/*
 * Keeps recordings as files in one folder: numbered runs, of which the oldest are dropped, the
 * longest run that reached game over, and a rival picked to race. Best and rival are read from
 * disk when first asked for and then held in memory, each with a flag that the read was tried, so
 * a missing file is not looked for again. race() and save() change the held copy after its file is
 * written, so a failed write leaves the old one in use.
 */
#include "replay/ReplayLibrary.h"

#include "engine/SafeFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace puka {

namespace {
constexpr const char* kRunPrefix = "run-";
constexpr const char* kBestName = "best";
constexpr const char* kRivalName = "rival";  // not a run-NNNNNN name: never pushed out by new runs

/// The sequence number of "run-000042.pukareplay", or -1 for any other name.
long runNumber(const fs::path& p) {
    std::string name = p.filename().string();
    std::string ext = ReplayLibrary::kExtension;
    // The 4 here and below is the length of kRunPrefix and must change with it.
    if (name.rfind(kRunPrefix, 0) != 0 || name.size() <= ext.size() + 4 || !name.ends_with(ext)) return -1;
    std::string digits = name.substr(4, name.size() - 4 - ext.size());
    // Nine digits fit even a 32-bit long, so stol cannot overflow and throw.
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return -1;
    return std::stol(digits);
}
}  // namespace

ReplayLibrary::ReplayLibrary(std::string dataDir) : folder_(std::move(dataDir) + "/replays") {}

std::vector<std::string> ReplayLibrary::runPaths() const {
    std::vector<std::pair<long, std::string>> runs;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder_, ec))
        if (long n = runNumber(e.path()); n >= 0) runs.push_back({n, e.path().string()});
    // By number, since by name run-1000000 would come before run-999999.
    std::sort(runs.begin(), runs.end());
    std::vector<std::string> out;
    for (auto& [n, p] : runs) out.push_back(p);
    return out;
}

std::string ReplayLibrary::lastPath() const {
    auto runs = runPaths();
    return runs.empty() ? "" : runs.back();
}

std::string ReplayLibrary::bestPath() const {
    std::string p = folder_ + "/" + kBestName + kExtension;
    std::error_code ec;
    return fs::exists(p, ec) ? p : "";
}

const Recording* ReplayLibrary::best() {
    if (!bestRead_) {
        bestRead_ = true;
        if (std::string p = bestPath(); !p.empty())
            if (auto r = readRecording(p)) best_ = std::move(*r);
    }
    return best_ ? &*best_ : nullptr;
}

// An equal time does not beat the best, and a run left early never does.
bool ReplayLibrary::beats(const Recording& r) {
    const Recording* old = best();
    return r.outcome.gameOver && (!old || r.outcome.time > old->outcome.time);
}

Status ReplayLibrary::race(const std::string& path) {
    // Read and checked before anything is written, so a bad file leaves the present rival alone.
    auto r = readRecording(path);
    if (!r) return Status::failure(r.error());
    if (r->path.size() < 2) return Status::failure("cannot race " + path + ": its run never started");
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return Status::failure("cannot make the replay folder " + folder_ + ": " + ec.message());
    if (auto s = writeRecording(folder_ + "/" + kRivalName + kExtension, *r, FolderLinks::Refuse); !s) return s;
    rival_ = std::move(*r);
    rivalRead_ = true;
    return Ok{};
}

void ReplayLibrary::raceBest() {
    std::error_code ec;
    fs::remove(folder_ + "/" + kRivalName + kExtension, ec);
    rival_.reset();
    rivalRead_ = true;
}

bool ReplayLibrary::racingOther() {
    if (!rivalRead_) {
        rivalRead_ = true;
        // A kept rival that cannot be read any more (another version) gives way to the best.
        if (auto r = readRecording(folder_ + "/" + kRivalName + kExtension)) rival_ = std::move(*r);
    }
    return rival_.has_value();
}

// Points into the held copy, which a later race(), raceBest() or save() may replace.
const Recording* ReplayLibrary::raced() { return racingOther() ? &*rival_ : best(); }

Status ReplayLibrary::save(const Recording& r) {
    std::error_code ec;
    // A link planted at the folder's name would take the recordings into its target.
    if (auto s = ownFolder(folder_); !s) return Status::failure("cannot keep the replay: " + s.error());
    auto runs = runPaths();
    // One past the highest number, not the count: with runs 3 to 12 left, the next is 13.
    long next = runs.empty() ? 1 : runNumber(runs.back()) + 1;
    char name[32];
    std::snprintf(name, sizeof name, "%s%06ld", kRunPrefix, next);
    if (auto s = writeRecording(folder_ + "/" + name + kExtension, r, FolderLinks::Refuse); !s) return s;
    runs = runPaths();
    // Written as a sum because size() - kKeptRuns would wrap with fewer runs than that.
    for (std::size_t i = 0; i + kKeptRuns < runs.size(); ++i) fs::remove(runs[i], ec);
    // A kept best that cannot be read (another version, damaged) gives way to the new run.
    if (beats(r)) {
        if (auto s = writeRecording(folder_ + "/" + kBestName + kExtension, r, FolderLinks::Refuse); !s) return s;
        // beats() has already called best(), so a later call will not read the file over this.
        best_ = r;
    }
    return Ok{};
}

}  // namespace puka
