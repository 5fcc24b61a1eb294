// Runs a command on a display of its own (xvfb-run) and watches its windows from outside, as a
// desktop would see them: for tests of what the game shows the window manager.
#pragma once
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace puka::test {

/// Whether xvfb-run and the X utilities the watch needs are installed.
[[nodiscard]] bool canWatchWindows();

/// Starts `command` (standard error into a file, so no terminal) on a fresh virtual display
/// and waits up to `timeoutSeconds` for a top-level window named `title`. When it comes,
/// `out` holds "window" and then, one a line, `xprop` of each property named in `properties`
/// for that window (waiting, within the same time, for one not set yet); the command is then
/// ended. When the command ends first, `out` holds
/// "ended N" with its exit code. `err` is the command's standard error.
RunResult watchForWindow(const std::vector<std::string>& command, const std::string& title,
                         const std::vector<std::string>& properties = {}, int timeoutSeconds = 20,
                         const std::vector<std::string>& env = {});

}  // namespace puka::test
