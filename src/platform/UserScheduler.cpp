#include "platform/UserScheduler.h"

#include "engine/SafeFiles.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/DesktopIdentity.h"
#include "services/LocalNotifications.h"

namespace puka {

namespace {

/// Runs `program` with `args` (argv[0] included), no shell; stdout into `out` when given.
/// Returns the exit status, or -1 when it could not run.
int runProgram(const std::string& program, const std::vector<std::string>& args, std::string* out = nullptr) {
    // An empty path is what findOnPath gives for a missing tool, so callers testing for 0 see a
    // failure.
    if (program.empty()) return -1;
    int pipeFd[2] = {-1, -1};
    if (out && ::pipe(pipeFd) != 0) return -1;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // If execv returns at all it failed; _exit then skips the parent's exit handlers and
        // copied stdio buffers, and the caller sees status 127.
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(out ? pipeFd[1] : devnull, 1);
        ::dup2(devnull, 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // The parent must close its own write end, or read would never reach end of file.
    if (out) {
        ::close(pipeFd[1]);
        char buf[4096];
        for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            out->append(buf, static_cast<std::size_t>(n));
        }
        ::close(pipeFd[0]);
    }
    // Waiting comes after reading: a child with more output than the pipe holds would block, and
    // neither side would go on.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// systemd expands "$NAME" in a command's arguments; "$$" stands for one "$".
std::string literalArgument(const std::string& s) {
    // For example, "Win $5" becomes "Win $$5", which systemd turns back into "Win $5".
    std::string out;
    for (char c : s) out += c == '$' ? std::string("$$") : std::string(1, c);
    return out;
}

// 32-bit FNV-1a: unsigned overflow wraps, as the hash needs, and the result is eight hex digits,
// zero-padded.
std::string fnv1a(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", h);
    return buf;
}

}  // namespace

bool SystemdUserScheduler::available() {
    // -1 means not asked yet; a failed probe is kept as 0, so it is not repeated either.
    if (known_ < 0) {
        // The user manager must answer; a machine without one (a container, a bare session) has none.
        known_ = !findOnPath("systemd-run").empty() &&
                 runProgram(findOnPath("systemctl"), {"systemctl", "--user", "show-environment"}) == 0;
    }
    return known_ == 1;
}

bool SystemdUserScheduler::schedule(const std::string& unit, const DateTime& when, const std::vector<std::string>& command) {
    std::string at = dueTimeText(when);
    // Index 10 is the T after the ten-character date: "2030-05-01T18:30:00" becomes "2030-05-01
    // 18:30:00", a calendar form systemd reads.
    at[10] = ' ';
    // --collect unloads the unit even after a failure, which frees its name; AccuracySec narrows
    // systemd's default one-minute window.
    std::vector<std::string> args = {"systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit,
                                     "--on-calendar=" + at, "--timer-property=AccuracySec=1s", "--"};
    for (const auto& a : command) args.push_back(literalArgument(a));
    return runProgram(findOnPath("systemd-run"), args) == 0;
}

std::vector<std::string> SystemdUserScheduler::timers(const std::string& prefix) {
    std::string out;
    runProgram(findOnPath("systemctl"),
               {"systemctl", "--user", "list-units", "--all", "--plain", "--no-legend", "--type=timer", prefix + "*"}, &out);
    std::vector<std::string> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // The first column is the unit name; "x-3.timer" is returned as "x-3", the form cancel
        // expects.
        std::string name = line.substr(0, line.find(' '));
        const std::string suffix = ".timer";
        if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    return names;
}

void SystemdUserScheduler::cancel(const std::string& unit) {
    runProgram(findOnPath("systemctl"), {"systemctl", "--user", "stop", unit + ".timer"});
}

std::vector<std::string> FileUserScheduler::lines() const {
    std::vector<std::string> out;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

void FileUserScheduler::write(const std::vector<std::string>& lines) const {
    std::string text;
    for (const auto& l : lines) text += l + '\n';
    // Renamed into place: a link planted at the file's name is replaced, never written through.
    (void)replaceFile(path_, text);
}

bool FileUserScheduler::schedule(const std::string& unit, const DateTime& when, const std::vector<std::string>& command) {
    auto all = lines();
    std::string line = unit + '\t' + dueTimeText(when);
    for (const auto& a : command) line += '\t' + a;
    all.push_back(line);
    write(all);
    return true;
}

std::vector<std::string> FileUserScheduler::timers(const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& l : lines())
        if (l.rfind(prefix, 0) == 0) names.push_back(l.substr(0, l.find('\t')));
    return names;
}

void FileUserScheduler::cancel(const std::string& unit) {
    std::vector<std::string> kept;
    // The whole name is compared, so cancelling "x-1" keeps "x-10".
    for (const auto& l : lines())
        if (l.substr(0, l.find('\t')) != unit) kept.push_back(l);
    write(kept);
}

ReminderHandover::ReminderHandover(UserScheduler& scheduler, const std::string& dataDir, std::string notifier,
                                   std::string icon)
    : scheduler_(scheduler),
      prefix_("puka-reminder-" + fnv1a(dataDir) + "-"),
      notifier_(std::move(notifier)),
      icon_(std::move(icon)) {}

int ReminderHandover::takeBack() {
    if (!scheduler_.available()) return 0;
    int n = 0;
    for (const auto& unit : scheduler_.timers(prefix_)) scheduler_.cancel(unit), ++n;
    return n;
}

int ReminderHandover::handOver(const std::vector<std::pair<DateTime, std::pair<std::string, std::string>>>& due,
                               const DateTime& now) {
    if (notifier_.empty() || !scheduler_.available()) return 0;
    int n = 0;
    for (const auto& [when, text] : due) {
        if (!(now < when)) continue;
        if (scheduler_.schedule(prefix_ + std::to_string(n + 1), when, notifySendCommand(notifier_, icon_, text.first, text.second)))
            ++n;
    }
    return n;
}

}  // namespace puka
