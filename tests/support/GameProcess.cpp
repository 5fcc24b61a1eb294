/*
 * Starts programs as child processes and collects their exit code and output. The public run
 * functions build an argument list and hand it to runChild(), which forks, sends the output to
 * files in a folder, waits with a deadline and reads the files back. printed() and
 * RunResult::values() then pick the "EXPR = VALUE" lines out of that text. The output files have
 * fixed names, so runs that overlap must not share a folder.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace puka::test {

TempDir::TempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp() overwrites the X's in place, so it needs a writable buffer with its own
    // terminating null.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path_ = mkdtemp(buf.data());
}

TempDir::~TempDir() {
    // With an error code, a file that cannot be removed does not throw out of the destructor,
    // which would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> printed(const std::string& out, const std::string& expr) {
    std::vector<std::string> all;
    std::istringstream lines(out);
    // The separator is part of the prefix, so asking for "coins" matches "coins = 5" but not
    // "coinsTotal = 9".
    std::string prefix = expr + " = ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) all.push_back(line.substr(prefix.size()));
    return all;
}

// Splits at the first separator: "a = b = c" gives the key "a" and the value "b = c". Lines
// without one are skipped.
std::map<std::string, std::string> RunResult::values() const {
    std::map<std::string, std::string> m;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (auto eq = line.find(" = "); eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 3);
    return m;
}

RunResult runScript(const std::string& dataDir, const std::string& script, const std::vector<std::string>& extra,
                    int timeoutSeconds) {
    ScriptRun how;
    how.extra = extra;
    how.timeoutSeconds = timeoutSeconds;
    return runScript(dataDir, script, how);
}

namespace {

/// Runs argv[0] with `args`, its output into files in `dir`; `setup` runs in the child first.
/// The child leads a process group, and a timeout ends the whole group: a child that started
/// others of its own (a display server, a shell) leaves none of them behind.
template <class Setup>
RunResult runChild(std::vector<std::string> args, const std::string& dir, int timeoutSeconds, bool mergeErrors,
                   Setup setup) {
    std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt";
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // Runs after the fork, so changes to the environment reach the child and leave the test
        // process as it was.
        setup();
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Merged streams share one descriptor and so one file offset, which keeps them in the
        // order written. Opening the file twice would let them overwrite each other.
        int err = mergeErrors ? out : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv() failed. _exit() skips the exit handlers and unflushed buffers
        // copied from the test process.
        _exit(127);
    }
    setpgid(pid, pid);  // also here, so the group exists whichever side runs first
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // WNOHANG returns 0 while the child still runs, so the loop can watch the deadline between
    // polls.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(-pid, SIGKILL);  // whatever the child left running in its group
    RunResult r;
    // A timeout's SIGKILL is signal 9, which gives 128 + 9 = 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(outPath);
    if (!mergeErrors) r.err = readFile(errPath);
    return r;
}

// Splits at the first '=', so "A=b=c" sets A to "b=c". An entry with neither a leading '-' nor an
// '=' is ignored.
void changeEnvironment(const std::vector<std::string>& changes) {
    for (const auto& e : changes) {
        if (!e.empty() && e[0] == '-') unsetenv(e.c_str() + 1);
        else if (auto eq = e.find('='); eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
    }
}

}  // namespace

// The folder lives only for this call; runChild() has read the output into the result before it is
// removed.
RunResult runBinary(const BinaryRun& how) {
    TempDir dir("puka-binary");
    std::vector<std::string> args = {how.binary};
    args.insert(args.end(), how.args.begin(), how.args.end());
    return runChild(args, dir.path(), how.timeoutSeconds, false, [&how] { changeEnvironment(how.env); });
}

RunResult runScript(const std::string& dataDir, const std::string& script, const ScriptRun& how) {
    std::filesystem::create_directories(dataDir);
    std::string scriptPath = dataDir + "/session.script";
    writeFile(scriptPath, script);
    std::vector<std::string> args = {PUKA_BINARY, "--headless", "--data-dir", dataDir, "--seed", how.seed};
    if (how.clock) {
        args.push_back("--clock");
        args.push_back(*how.clock);
    }
    args.push_back("--script");
    args.push_back(scriptPath);
    args.insert(args.end(), how.extra.begin(), how.extra.end());
    return runChild(args, dataDir, how.timeoutSeconds, how.mergeErrors, [&how] { changeEnvironment(how.env); });
}

RunResult runGame(std::vector<std::string> args, const std::string& outPath, const std::string& errPath,
                  int timeoutSeconds) {
    // The output goes beside `outPath`, in the files every run of a child is read from.
    std::string dir = std::filesystem::path(outPath).parent_path().string();
    // A bare file name has no parent folder, so the current one is used. An empty `errPath` merges
    // the errors into the output.
    return runChild(std::move(args), dir.empty() ? "." : dir, timeoutSeconds, errPath.empty(), [] {});
}

}  // namespace puka::test
