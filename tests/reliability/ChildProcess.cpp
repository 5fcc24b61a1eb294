/*
 * Starts one child with its output redirected into pipes and turns what comes back into a
 * ChildResult. Standard output goes through fill() into buffer_, from where readLine() moves it to
 * outSoFar_ and awaitLines() throws it away; a thread gathers standard error in err_. Callers may
 * read or wait first, and finish() then drains the rest, reaps the child and joins the thread
 * before it copies err_.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace puka::reliability {

namespace {

constexpr int kPipeBytes = 4096;  // one page, the smallest pipe Linux makes

// Between fork and exec only async-signal-safe calls; a failure ends the child with 127.
[[noreturn]] void execChild(const ChildOptions& o, int outFd, int errFd, char** argv, char** envp) {
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, 0);
    // Tests that a limit is given, not its value: 0 is a real limit, under which no file can grow.
    if (o.fileSizeLimit) {
        ::signal(SIGXFSZ, SIG_IGN);  // ignored dispositions survive exec: writes fail with EFBIG
        rlimit lim{static_cast<rlim_t>(*o.fileSizeLimit), static_cast<rlim_t>(*o.fileSizeLimit)};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(127);
    }
    // Supplementary groups go first, or the child would keep root's group rights.
    if (o.runAsGroup && (::setgroups(0, nullptr) != 0 || ::setgid(*o.runAsGroup) != 0)) ::_exit(127);
    // The user changes last, since giving up root gives up the right to change groups.
    if (o.runAsUser && ::setuid(*o.runAsUser) != 0) ::_exit(127);
    ::alarm(o.timeoutSeconds);  // a hang ends the child by SIGALRM, which the test reports
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

}  // namespace

bool ChildResult::timedOut() const { return !exited && signal == SIGALRM; }

std::string ChildResult::describe() const {
    if (exited) return "exit " + std::to_string(exitCode);
    return "signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")" + (timedOut() ? ", a hang" : "");
}

// When a pipe or the fork fails, pid_ is -1 and started() is false; the other methods accept that
// state.
ChildProcess::ChildProcess(const ChildOptions& options) {
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return;
    }
    std::vector<std::string> args{options.binary};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Built before the fork: the child may only make async-signal-safe calls.
    std::vector<std::string> env(options.env);
    // The given variables come first, because getenv takes the first match and they must win over
    // inherited ones.
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    // The child never returns from here. The parent must then close its write ends, or its reads
    // would never see the end of the output.
    if (pid_ == 0) execChild(options, outPipe[1], errPipe[1], argv.data(), envp.data());
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    outFd_ = outPipe[0];
    ::fcntl(outFd_, F_SETPIPE_SZ, kPipeBytes);
    int errFd = errPipe[0];
    // err_ has no lock: nothing else may read it until the thread is joined.
    errReader_ = std::thread([this, errFd] {
        char chunk[kPipeBytes];
        ssize_t n;
        while ((n = ::read(errFd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) err_.append(chunk, static_cast<std::size_t>(n));
        ::close(errFd);
    });
}

// The kill comes before the join, since the thread ends when the child's side of the pipe closes.
ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (errReader_.joinable()) errReader_.join();
    if (outFd_ >= 0) ::close(outFd_);
}

bool ChildProcess::fill() {
    if (outFd_ < 0) return false;
    char chunk[kPipeBytes];
    ssize_t n;
    do n = ::read(outFd_, chunk, sizeof chunk);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

// For the output "a\nb" it returns a, then b, then nullopt; outSoFar_ keeps the newline that the
// result lacks.
std::optional<std::string> ChildProcess::readLine() {
    std::size_t nl;
    while ((nl = buffer_.find('\n')) == std::string::npos)
        if (!fill()) break;
    if (buffer_.empty()) return std::nullopt;
    std::size_t take = nl == std::string::npos ? buffer_.size() : nl + 1;
    std::string line = buffer_.substr(0, take);
    buffer_.erase(0, take);
    outSoFar_ += line;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// The count runs from the start of the output, not from the last call: 3 and then 5 drops two more
// lines. Lines taken by readLine() aren't counted.
bool ChildProcess::awaitLines(std::size_t lines) {
    for (;;) {
        std::size_t nl;
        while (linesDropped_ < lines && (nl = buffer_.find('\n')) != std::string::npos) {
            buffer_.erase(0, nl + 1);
            ++linesDropped_;
        }
        if (linesDropped_ >= lines) return true;
        buffer_.clear();  // the rest of a line being dropped
        if (!fill()) return false;
    }
}

bool ChildProcess::awaitLineStart(std::size_t lines) {
    if (!awaitLines(lines)) return false;
    while (buffer_.empty())
        if (!fill()) return false;
    return true;
}

void ChildProcess::kill(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
}

ChildResult ChildProcess::finish() {
    ChildResult r;
    // Must come before waitpid: a child blocked on the full pipe would not exit.
    while (readLine()) {}
    if (outFd_ >= 0) ::close(outFd_);
    outFd_ = -1;
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Forgotten once reaped, so the destructor and kill() can't signal a process that reuses
        // the number.
        pid_ = -1;
        r.exited = WIFEXITED(status);
        r.exitCode = r.exited ? WEXITSTATUS(status) : -1;
        r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    if (errReader_.joinable()) errReader_.join();
    r.out = outSoFar_;
    r.err = err_;
    return r;
}

ChildResult runBinary(const ChildOptions& options) {
    ChildProcess child(options);
    return child.finish();
}

ChildResult runGame(const std::string& assets, const std::string& data, const std::string& script,
                    const std::vector<std::string>& extra, ChildOptions base) {
    // Replaces any args already in base; further options go in extra.
    base.args = {"--headless", "--assets", assets, "--data-dir", data, "--seed", "1"};
    base.args.insert(base.args.end(), {"--clock", "2026-03-01T09:00:00", "--script", script});
    base.args.insert(base.args.end(), extra.begin(), extra.end());
    return runBinary(base);
}

}  // namespace puka::reliability
