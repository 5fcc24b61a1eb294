// Opening and replacing the files the game writes without ever following a symbolic link: a
// link planted where a data file should be must not turn a write of ours into a write to its
// target. Such a link counts as an unusable file and is set aside like a damaged one.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace puka {

/// True when `path` itself is a symbolic link (whatever it points at, or nothing).
[[nodiscard]] bool isSymlink(const std::string& path);

/// ::open with O_NOFOLLOW and O_CLOEXEC added; -1 with errno (ELOOP for a link) on failure.
[[nodiscard]] int openNoFollow(const std::string& path, int flags, mode_t mode = 0600);

/// Whether the folder holding a file may be a link: a place the player chose (an export) may;
/// a folder the game keeps for itself (its recordings) may not.
enum class FolderLinks { Follow, Refuse };

/// Writes a new file beside `path` with `write` (given the open descriptor, true on success;
/// it must not close it), syncs it and renames it over `path`, then syncs the folder: a link
/// at the name is replaced, never written through, and a reader never sees half a file. All of
/// it is done relative to the folder opened once (without following a link there with Refuse).
Status replaceFile(const std::string& path, const std::function<bool(int fd)>& write,
                   FolderLinks links = FolderLinks::Follow);
Status replaceFile(const std::string& path, const std::string& bytes, FolderLinks links = FolderLinks::Follow);

/// Makes sure `dir` is a real folder of ours to write into: created (0700) when absent, never
/// through a link. A link or a file at that name fails ("… is a symbolic link"), so nothing
/// is written into whatever it points at.
Status ownFolder(const std::string& dir);

/// fsync of the file at `path` (never through a link) / of the folder holding `path`.
Status syncFile(const std::string& path);
Status syncFolderOf(const std::string& path);

/// The suffix ("", "-2", "-3"…) of the first name `isFree` accepts: the numbering of the files
/// set aside, for any set of names that must share one number.
Result<std::string> freeNumberedSuffix(const std::function<bool(const std::string& suffix)>& isFree);
/// True when nothing (not even a dangling link) is at `path`.
[[nodiscard]] bool pathFree(const std::string& path);

/// Moves `path` (and, when present, `path`+each of `sidecars`) to `path`.corrupt-STAMP[-N],
/// never replacing an existing file. Either all move or none. Returns the new name.
Result<std::string> setAside(const std::string& path, const std::string& stamp,
                             const std::vector<std::string>& sidecars = {});

/// "YYYYMMDD-HHMMSS" of the local wall clock, for the names of files set aside.
[[nodiscard]] std::string wallClockStamp();

}  // namespace puka
