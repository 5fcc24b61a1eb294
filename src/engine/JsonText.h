// Reading JSON text from data files: a broken file is an error naming the file and the line and
// column where the text stops making sense, so whoever edited it can find the fault.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace puka {

/// The JSON value of `text`, or "ORIGIN: not valid JSON at line L, column C (what was wrong)".
[[nodiscard]] Result<nlohmann::json> parseJson(const std::string& text, const std::string& origin);

}  // namespace puka
