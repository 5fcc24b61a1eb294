// Runs the real game binary with a script in a fresh data folder, for end-to-end tests.
#pragma once
#include <string>
#include <vector>

namespace puka::test {

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

class TempDir {
public:
    TempDir();
    ~TempDir();
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

/// Runs PUKA_BINARY --headless --data-dir DATA --seed 1 --clock 2026-03-01T09:00:00 --script
/// SCRIPT plus `extra`, with a timeout so a hang fails instead of stalling the suite.
RunResult runScript(const std::string& dataDir, const std::string& script, const std::vector<std::string>& extra = {},
                    int timeoutSeconds = 120);

}  // namespace puka::test
