/*
 * Appends lines to a bounded list, with an index marking how far takeNew has read.
 */
#include "engine/Log.h"

#include <algorithm>

namespace puka {

void Log::push(std::string line) {
    if (fileSink) fileSink(line);
    lines_.push_back(std::move(line));
    if (lines_.size() > capacity) {
        // Cuts to half the capacity so the erase is rare: at 4001 lines with capacity 4000, 2001
        // go and 2000 stay.
        std::size_t drop = lines_.size() - capacity / 2;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(drop));
        // An index into lines_, so it moves back with them.
        taken_ = taken_ > drop ? taken_ - drop : 0;
    }
}

void Log::info(const std::string& line) { push(line); }
void Log::error(const std::string& line) {
    ++errors_;
    lastError_ = "error: " + line;
    push(lastError_);
}

std::vector<std::string> Log::takeNew() {
    std::vector<std::string> out(lines_.begin() + static_cast<long>(std::min(taken_, lines_.size())), lines_.end());
    taken_ = lines_.size();
    return out;
}

bool Log::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace puka
