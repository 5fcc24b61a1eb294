// Saves the player owns: the whole profile (every key with its type) plus the games-service and
// reminder stores, written as one versioned JSON file and read back from one. A file is checked
// completely before anything is touched; the current data is copied aside first, and the three
// stores are switched all together or not at all, whatever moment the import is cut off at.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/PrefStore.h"
#include "engine/Result.h"

namespace puka {

inline constexpr int kSaveVersion = 1;

/// Whether the game can read `value` under profile key `key`; the failure starts with the key.
using KeyCheck = std::function<Status(const std::string& key, const PrefValue& value)>;

/// Writes DATA_DIR's profile and stores to `file` (JSON), holding the profile's own lock. Every
/// profile key goes through `checkKey` first, as an import of the file would: a save the import
/// would refuse is not written ("profile.Mheart.value: 2000000 is above 1000000"), and an
/// earlier export at `file` is left as it was. The error names what failed.
Status exportSave(const std::string& dataDir, const std::string& file, const KeyCheck& checkKey);

/// Replaces DATA_DIR's profile and stores by `file`, holding the profile's own lock (refused
/// while a game uses the store). `stamp` ("YYYYMMDD-HHMMSS") names the copies of the current
/// files kept beside them (profile.db.before-import-STAMP, -STAMP-2 for a second import in the
/// same second, …). On success the message says how many keys and rows came in; on failure it
/// says what and where ("FILE: profile.Mcoin: -5 is below 0") and nothing has changed.
Result<std::string> importSave(const std::string& dataDir, const std::string& file, const std::string& stamp,
                               const KeyCheck& checkKey);

/// The checks of importSave that need no data folder: the text of a save, read and checked
/// whole (form, version, duplicate keys, every profile key through `checkKey`).
Result<nlohmann::json> checkSave(const std::string& text, const std::string& file, const KeyCheck& checkKey);

/// Finishes an import that was cut off after it happened (all three stores new) or clears
/// away one cut off before (all old). Run with the data folder locked, before any store opens.
/// The message (empty when there was nothing to do) is for the log.
Result<std::string> completeImport(const std::string& dataDir);

}  // namespace puka
