/*
 * Works out where the data and cache folders are, from an override or else from environment
 * variables and the user's home, creates both, and holds a lock file inside the data folder.
 * resolveDataDirs has to succeed before DataDirLock::acquire, because acquire creates the lock
 * file but not its folder. Variables are read through the lookup passed in, so a caller can supply
 * its own values. Failures come back as a message in the Result or Status.
 */
#include "platform/DataDir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/SafeFiles.h"

namespace puka {
namespace {

// Player data is private to the player.
constexpr mode_t kFolderMode = 0700;
constexpr const char* kAppFolder = "puka";
constexpr const char* kLockName = "puka.lock";

// An empty HOME counts as unset; the password database entry of the real user id is the second
// source. An empty return means no home was found, and the caller has to test for it.
std::string homeFolder(const EnvLookup& env) {
    if (auto home = env("HOME"); home && !home->empty()) return *home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested.
    // pw_dir points into buf, so it must be copied into the returned string before buf goes.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

// The base-directory rules ignore an empty or relative value.
std::string xdgBase(const EnvLookup& env, const std::string& var, const char* fallbackUnderHome) {
    // With XDG_DATA_HOME=data (relative) and HOME=/home/me this is passed over and the result is
    // /home/me/.local/share.
    if (auto v = env(var); v && !v->empty() && (*v)[0] == '/') return *v;
    std::string home = homeFolder(env);
    return home.empty() ? "" : home + "/" + fallbackUnderHome;
}

// Creates each missing level from the root down: /a/b tries /, then /a, then /a/b. Folders that
// are already there keep their permissions.
Status makeFolders(const std::filesystem::path& dir) {
    std::filesystem::path sofar;
    for (const auto& part : dir) {
        sofar /= part;
        if (::mkdir(sofar.c_str(), kFolderMode) == 0 || errno == EEXIST) continue;
        // Saved at once, because the stat below may overwrite errno before the message is built.
        int err = errno;
        // Not every file system says EEXIST for a folder that is there (the browser's says
        // EINVAL for "/"): one that is there is fine.
        struct stat there {};
        if (::stat(sofar.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) continue;
        return Status::failure("could not create the folder " + sofar.string() + ": " + std::strerror(err));
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the finished path is
    // checked. stat follows links, so a link to a folder passes.
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Status::failure(dir.string() + " exists but is not a folder");
    return Ok{};
}

}  // namespace

std::optional<std::string> processEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::optional<std::string>(v) : std::nullopt;
}

Result<DataDirs> resolveDataDirs(const std::string& overrideDir, const EnvLookup& env) {
    DataDirs dirs;
    if (!overrideDir.empty()) {
        std::error_code ec;
        auto abs = std::filesystem::absolute(overrideDir, ec);
        if (ec) return Result<DataDirs>::failure("the data folder " + overrideDir + " is not usable: " + ec.message());
        dirs.data = abs.lexically_normal().string();
        // Normalising keeps a final slash: /srv/puka/ becomes /srv/puka, so the cache is
        // /srv/puka/cache. The size test leaves a bare / alone.
        if (dirs.data.size() > 1 && dirs.data.back() == '/') dirs.data.pop_back();
        dirs.cache = dirs.data + "/cache";
    } else {
        std::string data = xdgBase(env, "XDG_DATA_HOME", ".local/share");
        std::string cache = xdgBase(env, "XDG_CACHE_HOME", ".cache");
        // Both bases are needed: without a home folder, one variable on its own still leaves the
        // other base empty.
        if (data.empty() || cache.empty())
            return Result<DataDirs>::failure("no home folder found; set HOME or XDG_DATA_HOME, or use --data-dir");
        dirs.data = data + "/" + kAppFolder;
        dirs.cache = cache + "/" + kAppFolder;
    }
    for (const auto* dir : {&dirs.data, &dirs.cache}) {
        Status made = makeFolders(*dir);
        if (!made.ok()) return Result<DataDirs>::failure(made.error());
    }
    return dirs;
}

// The lock belongs to the open descriptor, not to the file's presence, so a lock file left on disk
// blocks nobody. The returned object must be kept alive for as long as the folder is in use.
Result<DataDirLock> DataDirLock::acquire(const std::string& dataDir) {
    std::string path = dataDir + "/" + kLockName;
    // A link planted at the lock's name is set aside, never opened (O_CREAT would create its target).
    if (isSymlink(path))
        if (auto aside = setAside(path, wallClockStamp()); !aside)
            return Result<DataDirLock>::failure("the lock file " + path + " is a symbolic link and " + aside.error());
    int fd = openNoFollow(path, O_RDWR | O_CREAT, 0600);
    // A read-only folder still gets its lock (flock needs no write access), so the player sees
    // the store's own, clearer read-only message.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = openNoFollow(path, O_RDONLY);
    if (fd < 0)
        return Result<DataDirLock>::failure("could not open the lock file " + path + ": " + std::strerror(errno));
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
    // game to quit.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result<DataDirLock>::failure("Puka is already running with this data folder: " + dataDir);
        return Result<DataDirLock>::failure("could not lock " + path + ": " + std::strerror(err));
    }
    return DataDirLock(fd, path);
}

// The source is left with -1, so just one of the two objects closes the descriptor and releases
// the lock.
DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    // The lock already held is released before the other is taken over. Without the self test,
    // moving an object onto itself would close its own descriptor and go on holding the dead
    // number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace puka
