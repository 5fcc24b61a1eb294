// Saves the player owns: the whole profile (every key with its type) plus the games-service and
// reminder stores, written as one versioned JSON file and read back from one. A file is checked
// completely before anything is touched; the current data is copied aside first, and the
// replacement is one transaction over the three files, so a bad file changes nothing.
#pragma once
#include <string>

#include "engine/Result.h"

namespace puka {

inline constexpr int kSaveVersion = 1;

/// Writes DATA_DIR's profile and stores to `file` (JSON). The error names what failed.
Status exportSave(const std::string& dataDir, const std::string& file);

/// Replaces DATA_DIR's profile and stores by `file`. `stamp` ("YYYYMMDD-HHMMSS") names the
/// copies of the current files kept beside them (profile.db.before-import-STAMP, …). On success
/// the message says how many keys and rows came in; on failure it says what and where
/// ("FILE: profile.Mcoin.value: -5 is below 0") and nothing has changed.
Result<std::string> importSave(const std::string& dataDir, const std::string& file, const std::string& stamp);

}  // namespace puka
