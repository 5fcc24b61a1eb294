#include "app/LogFile.h"

#include <filesystem>

namespace puka {

LogFile::LogFile(std::string path, std::uintmax_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path_, ec);
    bytes_ = ec ? 0 : size;
    if (bytes_ > maxBytes_) rotate();
    else out_.open(path_, std::ios::app);
}

void LogFile::write(const std::string& line) {
    if (!out_) return;
    out_ << line << '\n';
    bytes_ += line.size() + 1;
    if (bytes_ > maxBytes_) rotate();
}

void LogFile::rotate() {
    out_.close();
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".1", ec);
    // Should the move fail, the file starts over rather than growing without end.
    out_.open(path_, ec ? std::ios::trunc : std::ios::app);
    bytes_ = 0;
}

}  // namespace puka
