#include "support/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace puka::test {

TempDir::TempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path_ = mkdtemp(buf.data());
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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

RunResult runScript(const std::string& dataDir, const std::string& script, const ScriptRun& how) {
    std::filesystem::create_directories(dataDir);
    std::string scriptPath = dataDir + "/session.script";
    writeFile(scriptPath, script);
    std::string outPath = dataDir + "/out.txt", errPath = dataDir + "/err.txt";
    std::vector<std::string> args = {PUKA_BINARY, "--headless", "--data-dir", dataDir, "--seed", how.seed};
    if (how.clock) {
        args.push_back("--clock");
        args.push_back(*how.clock);
    }
    args.push_back("--script");
    args.push_back(scriptPath);
    args.insert(args.end(), how.extra.begin(), how.extra.end());
    return runGame(args, outPath, how.mergeErrors ? "" : errPath, how.timeoutSeconds);
}

RunResult runGame(std::vector<std::string> args, const std::string& outPath, const std::string& errPath,
                  int timeoutSeconds) {
    ScriptRun how;
    how.mergeErrors = errPath.empty();
    how.timeoutSeconds = timeoutSeconds;
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = how.mergeErrors ? out : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        alarm(static_cast<unsigned>(how.timeoutSeconds));
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(outPath);
    if (!how.mergeErrors) r.err = readFile(errPath);
    return r;
}

}  // namespace puka::test
