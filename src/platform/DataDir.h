// Where the player's data and the disposable cache live on desktop, and the lock that keeps a
// second running game off the same data folder.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/Result.h"

namespace puka {

struct DataDirs {
    std::string data;   ///< profile.db, puka.log, puka.lock
    std::string cache;  ///< files the game may lose at any time
};

/// Reads one environment variable; unset gives nullopt.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> processEnv(const std::string& name);

/// Resolves data ($XDG_DATA_HOME/puka, else ~/.local/share/puka) and cache ($XDG_CACHE_HOME/puka,
/// else ~/.cache/puka) and creates both (mode 0700 for folders it makes). A non-empty
/// `overrideDir` (--data-dir) holds both: data = DIR, cache = DIR/cache. Paths come back absolute.
Result<DataDirs> resolveDataDirs(const std::string& overrideDir, const EnvLookup& env = processEnv);

/// Holds an exclusive lock on DATA/puka.lock for its lifetime, so two games never write the
/// same profile. The lock dies with the process, so a crash never leaves it stuck.
class DataDirLock final {
public:
    /// Fails with "Puka is already running with this data folder: DIR" when another holder exists.
    static Result<DataDirLock> acquire(const std::string& dataDir);
    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    ~DataDirLock();
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    DataDirLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::string path_;
};

}  // namespace puka
