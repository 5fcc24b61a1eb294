#include "engine/SafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace puka {
namespace {

// Past this many set-aside files from the same second something else is wrong; stop.
constexpr int kMaxAsideNumber = 1000;

bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;  // a dangling link exists too
}

bool nameIsFree(const std::string& p, const std::vector<std::string>& sidecars) {
    if (exists(p)) return false;
    for (const auto& s : sidecars)
        if (exists(p + s)) return false;
    return true;
}

// Never replaces an existing file, even one that appeared since the name was chosen.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // Without the system's check (the browser build's C library has no renameat2, and its one
    // thread leaves no room for a race) the check comes just before the rename.
    if (exists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

Status moveSidecars(const std::string& from, const std::string& to, const std::vector<std::string>& sidecars) {
    for (const auto& s : sidecars) {
        if (!exists(from + s)) continue;
        if (int err = renameNoReplace(from + s, to + s))
            return Status::failure("could not move " + from + s + " to " + to + s + ": " + std::strerror(err));
    }
    return Ok{};
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool isSymlink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int openNoFollow(const std::string& path, int flags, mode_t mode) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

Status replaceFile(const std::string& path, const std::string& bytes, FolderLinks links) {
    return replaceFile(path, [&](int fd) { return writeAll(fd, bytes); }, links);
}

Status replaceFile(const std::string& path, const std::function<bool(int fd)>& write, FolderLinks links) {
    const std::string folder = folderOf(path);
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // The new file is made, renamed and synced relative to the folder opened once: the folder a
    // check saw is the folder written into, whatever is renamed onto its name meanwhile.
    int dir = links == FolderLinks::Refuse ? openNoFollow(folder, O_RDONLY | O_DIRECTORY)
                                           : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        int err = errno;
        if (links == FolderLinks::Refuse && isSymlink(folder))
            return Status::failure("could not write " + path + ": " + folder + " is a symbolic link, not a folder of the game's");
        return Status::failure("could not write " + path + ": " + std::strerror(err));
    }
    Status result = Status::failure("could not find a free name beside " + path);
    for (int n = 0; n < kMaxAsideNumber; ++n) {
        std::string temp = name + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            result = Status::failure("could not create " + folder + "/" + temp + ": " + std::strerror(errno));
            break;
        }
        errno = 0;
        // Synced before the rename and the folder after it: a power cut leaves the old file or
        // the whole new one under the name, never a name pointing at unwritten blocks.
        bool written = write(fd) && ::fsync(fd) == 0;
        int err = errno;
        if (::close(fd) != 0 && written) {
            written = false;
            err = errno;
        }
        if (!written || ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
            if (written) err = errno;
            ::unlinkat(dir, temp.c_str(), 0);
            result = Status::failure("could not write " + path + ": " + std::strerror(err));
            break;
        }
        // Some file systems cannot sync a folder at all; that is not a lost write.
        if (::fsync(dir) != 0 && errno != EINVAL && errno != EROFS)
            result = Status::failure("could not sync " + folder + ": " + std::strerror(errno));
        else
            result = Ok{};
        break;
    }
    ::close(dir);
    return result;
}

Status ownFolder(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return Status::failure("could not create the folder " + dir + ": " + std::strerror(errno));
    // mkdir never follows a link at the name; the open below checks what is there now.
    int fd = openNoFollow(dir, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        int err = errno;
        if (isSymlink(dir)) return Status::failure(dir + " is a symbolic link, not a folder of the game's");
        return Status::failure(dir + " is not a usable folder: " + std::strerror(err));
    }
    ::close(fd);
    return Ok{};
}

Status syncFile(const std::string& path) {
    int fd = openNoFollow(path, O_RDONLY);
    if (fd < 0) return Status::failure("could not open " + path + " to sync it: " + std::strerror(errno));
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    if (rc != 0) return Status::failure("could not sync " + path + ": " + std::strerror(err));
    return Ok{};
}

Status syncFolderOf(const std::string& path) {
    std::string folder = folderOf(path);
    int fd = openNoFollow(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return Status::failure("could not open the folder " + folder + " to sync it: " + std::strerror(errno));
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; that is not a lost write.
    if (rc != 0 && err != EINVAL && err != EROFS) return Status::failure("could not sync " + folder + ": " + std::strerror(err));
    return Ok{};
}

Result<std::string> freeNumberedSuffix(const std::function<bool(const std::string& suffix)>& isFree) {
    for (int n = 1; n <= kMaxAsideNumber; ++n) {
        std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
        if (isFree(suffix)) return suffix;
    }
    return Result<std::string>::failure("no free name left");
}

bool pathFree(const std::string& path) { return !exists(path); }

Result<std::string> setAside(const std::string& path, const std::string& stamp,
                             const std::vector<std::string>& sidecars) {
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = 1; n <= kMaxAsideNumber; ++n) {
        std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (!nameIsFree(aside, sidecars)) continue;
        // A sidecar may be all there is (a link planted beside a profile not made yet).
        int err = exists(path) ? renameNoReplace(path, aside) : 0;
        if (err == EEXIST) continue;
        if (err) return Result<std::string>::failure("could not move " + path + " aside: " + std::strerror(err));
        Status moved = moveSidecars(path, aside, sidecars);
        if (!moved.ok()) {
            if (exists(aside)) renameNoReplace(aside, path);
            return Result<std::string>::failure(moved.error());
        }
        return aside;
    }
    return Result<std::string>::failure("could not find a free name to move " + path + " aside");
}

std::string wallClockStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace puka
