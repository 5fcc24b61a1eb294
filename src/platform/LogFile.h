// The debug log's file: every line goes to the file with one write as it is logged (no buffer
// to lose when the process dies), appended, never through a symbolic link.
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
    /// The line and a newline, in one write.
    void write(const std::string& line);
    /// What happened on open that the log should say (a link set aside), or empty.
    [[nodiscard]] const std::string& openNote() const { return note_; }

private:
    LogFile(int fd, std::string note) : fd_(fd), note_(std::move(note)) {}
    int fd_ = -1;
    std::string note_;
};

}  // namespace puka
