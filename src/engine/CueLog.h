// The sound cues played since a script last asked (scripts print them), bounded so that a
// long session that never asks does not grow without end.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace puka {

class CueLog {
public:
    void record(const std::string& name) {
        if (cues_.size() < kMaxRecorded) cues_.push_back(name);
    }
    /// The cues since the last take, in the order they played.
    std::vector<std::string> take() { return std::exchange(cues_, {}); }

private:
    static constexpr std::size_t kMaxRecorded = 4096;
    std::vector<std::string> cues_;
};

}  // namespace puka
