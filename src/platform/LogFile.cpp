/*
 * Appends log lines to a file descriptor and counts the bytes, renaming the file to .1 when the
 * count passes maxBytes_. open() settles links and an oversized file before it opens the
 * descriptor, and write() calls rotate() itself. An fd_ of -1 marks a moved-from log or one that
 * could not be reopened, on which write() does nothing.
 */
#include "platform/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/SafeFiles.h"

namespace puka {

Result<LogFile> LogFile::open(const std::string& path, std::uintmax_t maxBytes) {
    std::string note;
    if (isSymlink(path)) {
        auto aside = setAside(path, wallClockStamp());
        if (!aside) return Result<LogFile>::failure(path + " is a symbolic link and " + aside.error());
        note = "debug log: " + path + " was a symbolic link; moved to " + aside.value();
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        ::rename(path.c_str(), (path + ".1").c_str());  // replaces an old .1 (or a link there), never its target
    int fd = openNoFollow(path, O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd < 0) return Result<LogFile>::failure("cannot open the debug log " + path + ": " + std::strerror(errno));
    // Counting starts from what earlier runs left in the file, so the limit holds across runs.
    std::uintmax_t bytes = ::fstat(fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
    return LogFile(fd, std::move(note), path, maxBytes, bytes);
}

LogFile::LogFile(LogFile&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), note_(std::move(o.note_)), path_(std::move(o.path_)), maxBytes_(o.maxBytes_),
      bytes_(o.bytes_) {}

void LogFile::rotate() {
    ::close(fd_);
    // Moved aside as at the start; should that fail, the file starts over rather than growing on.
    bool moved = ::rename(path_.c_str(), (path_ + ".1").c_str()) == 0;
    // Either way the log starts empty after this, which is why bytes_ restarts at 0.
    fd_ = openNoFollow(path_, O_WRONLY | O_APPEND | O_CREAT | (moved ? 0 : O_TRUNC), 0600);
    bytes_ = 0;
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

void LogFile::write(const std::string& line) {
    if (fd_ < 0) return;
    std::string whole = line + '\n';
    std::size_t done = 0;
    while (done < whole.size()) {
        ssize_t n = ::write(fd_, whole.data() + done, whole.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk loses log lines, never the game
        done += static_cast<std::size_t>(n);
    }
    bytes_ += whole.size();
    // Checked after the line, so no line is split between files: with a limit of 1000 and 990
    // written, 20 more bytes make 1010, then it rotates.
    if (bytes_ > maxBytes_) rotate();
}

}  // namespace puka
