// The debug log's file: every line goes to the file with one write as it is logged (no buffer
// to lose when the process dies), appended, never through a symbolic link. Whenever the file
// passes its size it moves to NAME.1 and a new one starts, so however long and chatty the
// session, the log holds at most about twice its size on the player's disk.
#pragma once
#include <cstdint>
#include <string>

#include "engine/Result.h"

namespace puka {

class LogFile final {
public:
    /// Opens `path` for appending. A file past `maxBytes` first moves to `path`.1 (the last
    /// run or two are kept); a symbolic link there is set aside as an unusable file.
    static Result<LogFile> open(const std::string& path, std::uintmax_t maxBytes);
    LogFile(LogFile&& o) noexcept;
    LogFile& operator=(LogFile&&) = delete;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile();
    /// The line and a newline, in one write; the file rotates once it passes its size.
    void write(const std::string& line);
    /// What happened on open that the log should say (a link set aside), or empty.
    [[nodiscard]] const std::string& openNote() const { return note_; }

private:
    LogFile(int fd, std::string note, std::string path, std::uintmax_t maxBytes, std::uintmax_t bytes)
        : fd_(fd), note_(std::move(note)), path_(std::move(path)), maxBytes_(maxBytes), bytes_(bytes) {}
    void rotate();
    int fd_ = -1;
    std::string note_;
    std::string path_;
    std::uintmax_t maxBytes_ = 0;
    std::uintmax_t bytes_ = 0;  // in the current file
};

}  // namespace puka
