// Reading JSON text from data files: a broken file is an error naming the file and the line and
// column where the text stops making sense, so whoever edited it can find the fault.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace puka {

/// Arrays and objects nested deeper than this are refused: room for the scene loader's 64
/// levels of objects (two JSON levels each); the game's own files need under 20.
inline constexpr int kMaxJsonDepth = 200;

/// The JSON value of `text`, or "ORIGIN: not valid JSON at line L, column C (what was wrong)";
/// text nested past kMaxJsonDepth is refused the same way.
[[nodiscard]] Result<nlohmann::json> parseJson(const std::string& text, const std::string& origin);

/// The JSON value of the file at `path` (named in messages), or why not: it cannot be read, it
/// is larger than `maxBytes`, or its text is not valid JSON.
[[nodiscard]] Result<nlohmann::json> readJsonFile(const std::string& path, std::size_t maxBytes);

}  // namespace puka
