// Files for the reliability tests: throwaway folders, a copy of the game data to break, and
// the saved profile read back exactly as the game would read it.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/PrefStore.h"

namespace puka::reliability {

using Profile = std::map<std::string, PrefValue>;

class TempDir final {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }
    /// A fresh sub-folder.
    std::string folder(const std::string& name) const;

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

/// The game data copied into `dir`/assets with the small scenes of tests/reliability/scenes in
/// place of the game's own, so sessions do not depend on how the real scenes are laid out.
std::string fixtureAssets(const TempDir& dir);
/// An unchanged copy of the real game data.
std::string realAssets(const TempDir& dir);
/// True when the game's own scenes are present; the tests that play them fail without them.
bool realScenesPresent();

/// Opens DATA/profile.db read/write without any recovery and returns every stored key, or
/// nullopt with the reason in `error`.
std::optional<Profile> readProfile(const std::string& dataDir, std::string& error);
/// Writes a profile the way the game does (one batch).
bool writeProfile(const std::string& dataDir, const Profile& values);
/// "ok", or the first line of SQLite's complaint.
std::string integrityCheck(const std::string& dbPath);
/// "Mcoin=12 Mheart=5 ..." for failure messages.
std::string describe(const Profile& p);

}  // namespace puka::reliability
