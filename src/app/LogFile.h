// The debug log's file: lines are appended, and whenever the file passes its size it moves to
// NAME.1 (replacing the one before) and a new file starts, so a long session, however chatty,
// never holds more than about twice the size on the player's disk.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>

namespace puka {

class LogFile {
public:
    LogFile(std::string path, std::uintmax_t maxBytes);
    void write(const std::string& line);
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    void rotate();
    std::string path_;
    std::uintmax_t maxBytes_;
    std::uintmax_t bytes_ = 0;  // in the current file
    std::ofstream out_;
};

}  // namespace puka
