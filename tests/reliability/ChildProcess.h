// Runs the real game binary as a child process for the reliability tests: its standard output
// can be read line by line while it runs (to pick a moment for SIGKILL), every run has a
// deadline so a hang fails the test instead of stalling the suite, and the child can be given
// a file-size limit (a full disk) or run as another user (a read-only file that root ignores).
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace puka::reliability {

struct ChildOptions {
    std::vector<std::string> args;      // after the binary's path
    unsigned timeoutSeconds = 60;       // the child gets SIGALRM past this
    std::optional<long> fileSizeLimit;  // RLIMIT_FSIZE in bytes; SIGXFSZ is ignored so writes fail instead
    std::optional<uid_t> runAsUser;     // with its group, before exec (needs root)
    std::optional<gid_t> runAsGroup;
    std::string binary = PUKA_BINARY;   // the game, or another build of it (puka_faulty)
    std::vector<std::string> env;       // "NAME=VALUE" added to the child's environment
};

struct ChildResult {
    bool exited = false;  // false: ended by a signal
    int exitCode = -1;
    int signal = 0;
    std::string out, err;
    [[nodiscard]] bool timedOut() const;
    /// "exit 1" / "signal 9 (Killed)" for failure messages.
    [[nodiscard]] std::string describe() const;
};

/// One running child. Destruction kills and reaps it if still running.
class ChildProcess final {
public:
    explicit ChildProcess(const ChildOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0; }
    /// The next line of standard output (without the newline), or nullopt at its end.
    std::optional<std::string> readLine();
    /// Reads (and drops) output until `lines` whole lines have arrived. The pipe holds one
    /// page, so a child writing lines longer than two pages is then blocked on the next line,
    /// at a known point of its session. False if the output ended first.
    bool awaitLines(std::size_t lines);
    /// Reads (and drops) output until the first byte after `lines` whole lines has arrived.
    bool awaitLineStart(std::size_t lines);
    void kill(int signal);
    /// Reads what is left of the output, waits for the end and collects everything.
    ChildResult finish();

private:
    bool fill();
    pid_t pid_ = -1;
    int outFd_ = -1;
    // Standard error is a pipe too (a file would fall under the child's size limit), drained
    // on its own thread so a chatty child never blocks on it.
    std::thread errReader_;
    std::string err_;
    std::string buffer_;    // read but not yet taken by readLine
    std::string outSoFar_;  // everything readLine returned
    std::size_t linesDropped_ = 0;
};

/// Runs PUKA_BINARY with `options` to its end.
ChildResult runBinary(const ChildOptions& options);

/// A scripted headless session: --headless --assets ASSETS --data-dir DATA --seed 1
/// --clock 2026-03-01T09:00:00 --script SCRIPT, plus `extra` and the limits in `base`.
ChildResult runGame(const std::string& assets, const std::string& data, const std::string& script,
                    const std::vector<std::string>& extra = {}, ChildOptions base = {});

}  // namespace puka::reliability
