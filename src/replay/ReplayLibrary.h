// The replays kept in the data folder: the last ten runs and the best run (the longest run
// clock). Older runs are removed as new ones come in.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "replay/Recording.h"

namespace puka {

class ReplayLibrary {
public:
    static constexpr int kKeptRuns = 10;
    static constexpr const char* kExtension = ".pukareplay";

    /// Replays go to DATA/replays (made when the first is saved).
    explicit ReplayLibrary(std::string dataDir);

    /// Keeps a finished run; it becomes the best if its run clock beats the best kept so far.
    Status save(const Recording& r);
    /// Whether `r` would become the best run (a game over with a longer run clock).
    [[nodiscard]] bool beats(const Recording& r);

    /// The newest run, or empty when none is kept.
    [[nodiscard]] std::string lastPath() const;
    /// The best run, or empty when none is kept.
    [[nodiscard]] std::string bestPath() const;
    /// Runs kept, oldest first.
    [[nodiscard]] std::vector<std::string> runPaths() const;
    /// The best run's path of the cat for the ghost (read once, then kept), or null.
    [[nodiscard]] const Recording* best();
    /// Where a run downloaded to be raced is kept (the online board's #1).
    [[nodiscard]] std::string racePath() const;
    /// The run the ghost follows: the raced one while it is longer than the player's best (a
    /// raced run that is beaten, or cannot be played by this version, gives way), else the best.
    [[nodiscard]] const Recording* ghost();

    [[nodiscard]] const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    bool bestRead_ = false;
    std::optional<Recording> best_;
    std::optional<Recording> race_;
};

}  // namespace puka
