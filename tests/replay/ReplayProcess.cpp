/*
 * Runs the game binary through the shell and hands back its output and exit code. stageProfile
 * uses the same route to let the game write its own starting profile, while keptRuns reads the
 * data folder through ReplayLibrary.
 */
#include "ReplayProcess.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "replay/ReplayLibrary.h"

namespace puka::test {

namespace {
// Inside single quotes the shell leaves all else alone, so only the quote itself needs care: a'b
// becomes 'a'\''b'.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
}  // namespace

bool canOpenWindows() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

RunResult runPuka(const std::vector<std::string>& args, bool windowed, int timeoutSeconds) {
    TempDir tmp("puka-replay-proc");
    std::string cmd = "timeout -s KILL " + std::to_string(timeoutSeconds) + " ";
    if (windowed) cmd += "xvfb-run -a ";
    cmd += quoted(PUKA_BINARY);
    for (auto& a : args) cmd += " " + quoted(a);
    // Errors go to a file because popen carries only standard output; it must be read before tmp
    // is destroyed.
    cmd += " 2> " + quoted(tmp.file("err"));
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // Output is drained first, since a child blocked on a full pipe would never finish.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = readFile(tmp.file("err"));
    return r;
}

void stageProfile(const std::string& dataDir, int hearts) {
    std::string script = "prefs-set Mtutorial int 1\nprefs-set Mheart int " + std::to_string(hearts) + "\n";
    writeFile(dataDir + "/stage.script", script);
    (void)runPuka({"--headless", "--data-dir", dataDir, "--script", dataDir + "/stage.script"});
}

std::vector<std::string> keptRuns(const std::string& dataDir) { return ReplayLibrary(dataDir).runPaths(); }

}  // namespace puka::test
