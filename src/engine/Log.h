// The debug log: lines for developers (never shown to the player), kept in memory for tests
// and scripts and passed to an optional file sink.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace puka {

class Log {
public:
    void info(const std::string& line);
    void error(const std::string& line);
    /// Lines since the last take, in order ("error: " marks errors).
    std::vector<std::string> takeNew();
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    [[nodiscard]] bool contains(const std::string& line) const;
    /// Error lines written so far, however many lines memory has dropped since.
    [[nodiscard]] std::size_t errorCount() const { return errors_; }
    [[nodiscard]] const std::string& lastError() const { return lastError_; }
    std::function<void(const std::string&)> fileSink;
    /// Keeps memory bounded in long sessions: older lines are dropped past this count. The file
    /// gets every line; memory keeps the last few minutes of play (a run logs hundreds of lines
    /// a minute, and 20,000 kept lines were 2 MB).
    std::size_t capacity = 4000;

private:
    void push(std::string line);
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    std::size_t errors_ = 0;
    std::string lastError_;
};

}  // namespace puka
