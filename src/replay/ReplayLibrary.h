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

    /// Sets the run the ghost races from now on (a kept run, a friend's file): a copy is kept in
    /// the folder, so it stays the rival across sessions. Another version's file is refused
    /// with the reader's message.
    Status race(const std::string& path);
    /// The ghost races the best run again.
    void raceBest();
    /// The run the ghost races: the chosen one, else the best; null when there is none.
    [[nodiscard]] const Recording* raced();
    /// A chosen run is raced, not the best.
    [[nodiscard]] bool racingOther();

    [[nodiscard]] const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    bool bestRead_ = false;
    std::optional<Recording> best_;
    bool rivalRead_ = false;
    std::optional<Recording> rival_;
};

}  // namespace puka
