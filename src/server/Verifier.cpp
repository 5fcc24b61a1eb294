/*
 * Turns a recording into a verdict by running a limited child process and judging how it ended and
 * what it said. verify() writes the recording to a fresh folder, derives the CPU limit from the
 * frame count, starts the child through spawn(), reads its pipe until it closes or time runs out,
 * reaps it, and hands the rest to verdictOf(). Trouble in preparing the child is marked as a
 * server fault, which makes Workers requeue the run instead of rejecting it. Each call keeps its
 * state in locals, so several threads can share one Verifier.
 */
#include "server/Verifier.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace puka::server {

namespace {

constexpr double kWallPerCpu = 3;     // a child may wait this many times its CPU limit in all
constexpr double kWallSlack = 10;     // s more for a machine under load
constexpr std::size_t kMaxAnswer = 64 * 1024;

/// A folder of its own for one verification, removed with everything in it.
class WorkFolder {
public:
    explicit WorkFolder(const std::string& base) {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer ending in a zero.
        // On failure path_ stays empty, which verify() checks.
        std::string pattern = base + "/puka-verify-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~WorkFolder() {
        // With an error_code, a removal that fails does not throw out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The last line that is not empty, cut to 300 bytes because it ends up in a verdict's reason.
// Empty if the file is missing or blank.
std::string lastLine(const std::string& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last.substr(0, 300);
}

/// Says once in the server's log which of the child's walls this machine cannot put up.
void noteWalls(const std::string& childLog) {
    // Shared by all worker threads: the first matching line is logged once per process. The prefix
    // below must stay the same as the one verifyChild() prints.
    static std::once_flag once;
    std::ifstream in(childLog);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("puka-server: verifier: ", 0) == 0) return std::call_once(once, [&] { std::cerr << line << "\n"; });
}

void setLimit(int what, rlim_t soft, rlim_t hard) {
    rlimit l{soft, hard};
    setrlimit(what, &l);
}

}  // namespace

Verifier::Verifier(std::string self, std::string assets, std::string workDir, VerifierLimits limits)
    : self_(std::move(self)), assets_(std::move(assets)), workDir_(std::move(workDir)), limits_(limits) {}

// Rounded up to the whole seconds RLIMIT_CPU takes. With the default limits, 216000 frames are one
// hour and give 5 + 60 = 65 s; a single frame already gives 6.
int Verifier::cpuSeconds(std::uint32_t frames) const {
    double hours = frames / (60.0 * 60 * 60);
    return static_cast<int>(std::ceil(limits_.cpuBaseSeconds + hours * limits_.cpuSecondsPerHour));
}

namespace {

/// What the child wrote before it closed its pipe, or until `seconds` ran out (`late`).
std::string readAnswer(int fd, double seconds, bool& late) {
    std::string answer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    late = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            late = true;
            return answer;
        }
        pollfd p{fd, POLLIN, 0};
        // Waits at most a second at a time, then the loop looks at the deadline again.
        int n = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (n <= 0) continue;  // EINTR or nothing yet
        char buf[4096];
        ssize_t got = read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        // Zero means that no process holds the write end open any more, normally because the child
        // has exited.
        if (got <= 0) return answer;
        // Past the cap the bytes are still read but dropped, so a talkative child does not block
        // on a full pipe.
        if (answer.size() < kMaxAnswer) answer.append(buf, static_cast<std::size_t>(got));
    }
}

// reject() is a judgement on the run and is stored; fault() sets serverFault, and the run goes
// back to the queue.
Verdict reject(std::string why) { return Verdict{false, 0, std::move(why)}; }
Verdict fault(std::string why) { return Verdict{false, 0, std::move(why), true}; }

/// The verdict from how the child ended and what it answered.
Verdict verdictOf(int status, int cpu, const std::string& answer, const std::string& logPath) {
    if (WIFSIGNALED(status)) {
        int sig = WTERMSIG(status);
        // RLIMIT_CPU ends a process with SIGXCPU at the soft limit and SIGKILL at the hard one,
        // which spawn() sets a second later.
        if (sig == SIGXCPU || sig == SIGKILL)
            return reject("the replay used more than its " + std::to_string(cpu) + " s of CPU time");
        return reject(std::string("the replay stopped the verifier (") + strsignal(sig) + ")");
    }
    // With exceptions off, an empty or broken answer gives a discarded value instead of throwing.
    auto j = nlohmann::json::parse(answer, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("verified") || !j["verified"].is_boolean()) {
        std::string why = lastLine(logPath);
        return reject("the verifier gave no verdict" + (why.empty() ? std::string() : ": " + why));
    }
    Verdict v;
    v.verified = j["verified"].get<bool>();
    v.time = j.value("time", 0.0);
    v.reason = j.value("reason", std::string());
    v.serverFault = j.value("fault", false);
    if (!v.verified && v.reason.empty()) v.reason = "rejected";
    return v;
}

}  // namespace

int Verifier::spawn(const std::string& d, int cpu, int answerFd, int logFd) const {
    // Everything the child needs is made before fork: after it, only system calls.
    std::vector<std::string> args = {self_, "--verify-child", d + "/run.pukareplay", "--assets", assets_};
    // This is the child's whole environment: none of the server's own variables reach it, and its
    // home and data folders all lie in the work folder.
    std::vector<std::string> env = {"TMPDIR=" + d, "HOME=" + d, "XDG_DATA_HOME=" + d, "XDG_CACHE_HOME=" + d,
                                    "XDG_CONFIG_HOME=" + d, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy",
                                    "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
#ifdef __SANITIZE_ADDRESS__
    // The leak check at exit traces the child's threads, which its call filter forbids.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
    // These point into the strings of args and env, which must not change from here on.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // The copies made by dup2 lose close-on-exec, so 1 and 2 survive execve. This has to come
    // before everything from 3 up is closed.
    dup2(answerFd, 1);
    dup2(logFd >= 0 ? logFd : answerFd, 2);
    close_range(3, ~0u, 0);  // none of the server's sockets or files
    if (chdir(d.c_str()) != 0) _exit(125);
    setLimit(RLIMIT_CPU, static_cast<rlim_t>(cpu), static_cast<rlim_t>(cpu + 1));
#ifndef __SANITIZE_ADDRESS__
    // A sanitised build maps terabytes of shadow memory up front: its memory is not the run's.
    setLimit(RLIMIT_AS, limits_.memoryBytes, limits_.memoryBytes);
#endif
    setLimit(RLIMIT_FSIZE, limits_.fileBytes, limits_.fileBytes);
    setLimit(RLIMIT_CORE, 0, 0);
    setLimit(RLIMIT_NOFILE, 256, 256);
    // A process group of its own lets verify() kill the child along with whatever it started.
    setpgid(0, 0);
    execve(argv[0], argv.data(), envp.data());
    // Reached only if execve failed. _exit skips the exit handlers and the stream buffers copied
    // from the server.
    _exit(126);
}

Verdict Verifier::verify(const std::string& recording, std::uint32_t frames) const {
    WorkFolder dir(workDir_);
    if (dir.path().empty()) return fault("the server could not make a folder to verify in");
    {
        // The block ends the stream's life, so the file is flushed and closed before the child
        // opens it.
        std::ofstream out(dir.path() + "/run.pukareplay", std::ios::binary);
        out.write(recording.data(), static_cast<std::streamsize>(recording.size()));
        if (!out) return fault("the server could not write the run to verify it");
    }
    std::string logPath = dir.path() + "/child.log";
    int cpu = cpuSeconds(frames);
    int fds[2];
    // Close-on-exec keeps children started by other threads from holding this pipe open, which
    // would delay the end of the answer.
    if (pipe2(fds, O_CLOEXEC) != 0) return fault("the server could not start a verifier");
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t pid = spawn(dir.path(), cpu, fds[1], log);
    // The server's own write end must go, or the read below would not see the pipe close.
    close(fds[1]);
    if (log >= 0) close(log);
    if (pid < 0) {
        close(fds[0]);
        return fault("the server could not start a verifier");
    }
    bool late = false;
    // For a CPU limit of 65 s this waits up to 65 * 3 + 10 = 205 s.
    std::string answer = readAnswer(fds[0], cpu * kWallPerCpu + kWallSlack, late);
    close(fds[0]);
    // The group first, then the child alone in case it has not reached setpgid yet. It is not
    // reaped until below, so the pid still belongs to it.
    if (late) kill(-pid, SIGKILL), kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    noteWalls(logPath);
    // Checked before verdictOf(), which would take the SIGKILL sent above for a CPU overrun.
    if (late) return reject("the replay took longer than its time limit");
    return verdictOf(status, cpu, answer, logPath);
}

}  // namespace puka::server
