// Reading the words of a script line: numbers as a script writes them.
#pragma once
#include <cmath>
#include <cstdlib>
#include <string>

namespace puka::script {

inline constexpr long kMaxFramesPerCommand = 60L * 60 * 60 * 24;  // a day of frames; more is a typo

/// A whole number, all of `s`.
inline bool parseLong(const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && !*end;
}

/// A finite number, all of `s`.
inline bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && !*end && std::isfinite(out);
}

}  // namespace puka::script
