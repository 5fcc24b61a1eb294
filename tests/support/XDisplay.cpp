/*
 * Runs a command under a virtual X server and reports what a shell script sees of its windows.
 * watchForWindow() writes the script to a temporary folder, starts it through xvfb-run and returns
 * its output. The script polls until the titled window appears, the command ends or the tries run
 * out, and its first output line tells which.
 */
#include "support/XDisplay.h"

#include <cstdlib>

namespace puka::test {

namespace {

// $1: the title, $2: seconds, $3: where standard error goes, $4: the properties (space-separated),
// then the command. Polls the window tree a few times a second until the window or the end comes.
constexpr const char* kWatch = R"(title=$1 seconds=$2 errfile=$3 props=$4
shift 4
# The command leads a process group of its own, so it ends with everything it started.
setsid "$@" 2> "$errfile" &
pid=$!
tries=$((seconds * 10))
while [ "$tries" -gt 0 ]; do
    id=$(xwininfo -root -children 2>/dev/null | awk -v t="\"$title\"" '$2 == t || $2 == t ":" { print $1; exit }')
    if [ -n "$id" ]; then
        echo window
        # A property may come a moment after the window (the game sets its icon once the
        # splash is up): each gets what is left of the time.
        for p in $props; do
            while :; do
                value=$(xprop -id "$id" "$p")
                case "$value" in *"not found"*) [ "$tries" -gt 0 ] || break ;; *) break ;; esac
                sleep 0.1
                tries=$((tries - 1))
            done
            echo "$value"
        done
        kill -- "-$pid"
        wait "$pid"
        exit 0
    fi
    if ! kill -0 "$pid" 2> /dev/null; then
        wait "$pid"
        echo "ended $?"
        exit 0
    fi
    sleep 0.1
    tries=$((tries - 1))
done
echo "no window in $seconds s"
kill -- "-$pid"
)";

}  // namespace

bool canWatchWindows() {
    return std::system("{ command -v xvfb-run && command -v xwininfo && command -v xprop; } > /dev/null 2>&1") == 0;
}

RunResult watchForWindow(const std::vector<std::string>& command, const std::string& title,
                         const std::vector<std::string>& properties, int timeoutSeconds,
                         const std::vector<std::string>& env) {
    TempDir dir("puka-xwatch");
    writeFile(dir.file("watch.sh"), kWatch);
    std::string props;
    // Joined into one argument, because the script takes the names as $4 and splits them at
    // spaces; a name containing a space would break apart.
    for (const auto& p : properties) props += (props.empty() ? "" : " ") + p;
    BinaryRun how;
    how.binary = "/usr/bin/xvfb-run";
    // With -a, xvfb-run picks a free display number, so runs side by side don't collide.
    how.args = {"-a", "-s", "-screen 0 1280x720x24", "sh", dir.file("watch.sh"), title, std::to_string(timeoutSeconds),
                dir.file("err.txt"), props};
    how.args.insert(how.args.end(), command.begin(), command.end());
    how.env = env;
    // The margin lets the script reach its own time limit and report it before the outer one
    // strikes: 20 s of polling get 50 s in total.
    how.timeoutSeconds = timeoutSeconds + 30;
    RunResult r = runBinary(how);
    // The script sends the command's standard error to this file, so it is read back from there.
    r.err = readFile(dir.file("err.txt"));
    return r;
}

}  // namespace puka::test
