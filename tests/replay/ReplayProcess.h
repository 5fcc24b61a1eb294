// The real game binary for the replay tests: autoplay sessions that record runs, and
// `--replay` runs headless or in a window (under xvfb-run when it is installed).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace puka::test {

/// Runs PUKA_BINARY with `args` (under `xvfb-run -a` when `windowed`), killed after `timeoutSeconds`.
RunResult runPuka(const std::vector<std::string>& args, bool windowed = false, int timeoutSeconds = 120);
/// True when windows can be opened (xvfb-run is on the PATH).
bool canOpenWindows();
/// A data folder with the tutorial done and `hearts` hearts, so autoplay plays normal runs.
void stageProfile(const std::string& dataDir, int hearts);
/// The kept runs of a data folder, oldest first.
std::vector<std::string> keptRuns(const std::string& dataDir);

}  // namespace puka::test
