// Runs the real game binary with a script in a data folder, for end-to-end tests.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace puka::test {

struct RunResult {
    int exitCode = -1;  // 128 + signal when the process was killed (a timeout kills it with SIGKILL)
    std::string out, err;
    /// The "EXPR = VALUE" lines of the output, by EXPR (the last one wins).
    [[nodiscard]] std::map<std::string, std::string> values() const;
};

/// Every value the output printed for `expr` ("EXPR = VALUE" lines), in output order.
[[nodiscard]] std::vector<std::string> printed(const std::string& out, const std::string& expr);

struct ScriptRun {
    std::string seed = "1";
    std::optional<std::string> clock = "2026-03-01T09:00:00";
    std::vector<std::string> extra;  // more arguments
    int timeoutSeconds = 120;        // a hang ends the child and fails the test instead of stalling the suite
    bool mergeErrors = false;        // standard error into `out`, in order
    /// Changes to the inherited environment, in order: "NAME=VALUE" sets, "-NAME" removes.
    std::vector<std::string> env;
};

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "puka-e2e");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

/// Runs PUKA_BINARY --headless --data-dir DATA --seed S [--clock C] --script SCRIPT plus `extra`.
// Opens the menu and closes the daily reward calendar, which a new player finds open.
constexpr const char* kOpenMenu = R"(load Menu
seconds 2.2
try tap DailyRewardsInterface.buttonCloseWindow
)";

RunResult runScript(const std::string& dataDir, const std::string& script, const ScriptRun& how = {});
/// Runs `args` (the program first), its output to `outPath` and its errors to `errPath` (to
/// the output when empty), killed after `timeoutSeconds`.
RunResult runGame(std::vector<std::string> args, const std::string& outPath, const std::string& errPath,
                  int timeoutSeconds = 120);
/// The same with the default seed and clock and more arguments.
RunResult runScript(const std::string& dataDir, const std::string& script, const std::vector<std::string>& extra,
                    int timeoutSeconds = 120);

/// The binary with exactly these arguments (no --headless added), as a desktop would start it.
struct BinaryRun {
    std::vector<std::string> args;
    /// Changes to the inherited environment, in order: "NAME=VALUE" sets, "-NAME" removes.
    std::vector<std::string> env;
    int timeoutSeconds = 60;
    std::string binary = PUKA_BINARY;
};
RunResult runBinary(const BinaryRun& how);

}  // namespace puka::test
