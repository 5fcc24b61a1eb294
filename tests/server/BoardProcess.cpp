/*
 * Runs the server as a child process and talks to it over loopback HTTP. The constructor forks,
 * then blocks until the child's standard output tells its port, so a caller checks up() before the
 * first request. submit() and getJson() make a new client for the call and reduce the reply to an
 * Answer, and waitForVerdict() polls through getJson(). recordedRuns() needs no server: it plays
 * headless game sessions and returns recordings for the tests to send.
 */
#include "BoardProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "ReplayProcess.h"
#include "platform/BoardProtocol.h"
#include "replay/Recording.h"

namespace puka::test {

namespace {
constexpr int kStartSeconds = 20;
}

BoardProcess::BoardProcess(std::vector<std::string> args) {
    // Port 0 lets the kernel pick a free port, so several servers can run at once. The binary's
    // path goes first because execv takes it from argv[0].
    args.insert(args.begin(), {PUKA_SERVER_BINARY, "--listen", "127.0.0.1:0"});
    std::vector<char*> argv;
    // These pointers go into the strings of `args`, which must not change or grow until execv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    std::string err = dir_.file("stderr");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (e >= 0) dup2(e, 2);
        close(out[0]);
        execv(argv[0], argv.data());
        // Reached when execv failed; _exit skips the exit handlers and stdio buffers copied from
        // the test process.
        _exit(127);
    }
    // If the parent kept this end open, a child that died early would give no end of file, and the
    // loop would run to its deadline.
    close(out[1]);
    std::string text;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    std::smatch m;
    static const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    // A verify-only process says so instead of where it listens.
    while (std::chrono::steady_clock::now() < until && !std::regex_search(text, m, listening) &&
           text.find("verifying with") == std::string::npos) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[512];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    // A verify-only process leaves port_ at 0, so up() is false for it even while it runs.
    if (std::regex_search(text, m, listening)) port_ = std::stoi(m[1].str());
}

BoardProcess::~BoardProcess() { stop(); }

// Waits 200 x 50 ms, about 10 seconds, before SIGKILL, which gives 128 + 9 = 137. pid_ is then -1,
// so a second call, such as the destructor's, returns the kept code and signals nothing.
int BoardProcess::stop() {
    if (pid_ <= 0) return exit_;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return exit_ = 128 + SIGKILL;
}

std::string BoardProcess::errors() const { return readFile(dir_.file("stderr")); }

httplib::Client BoardProcess::client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(5);
    c.set_read_timeout(30);
    return c;
}

namespace {
Answer answerOf(const httplib::Result& r) {
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.body = nlohmann::json::parse(r->body, nullptr, false);
    return a;
}
}  // namespace

Answer submit(const BoardProcess& b, const std::string& recording, const Player& as, const Player* signer) {
    const Player& s = signer ? *signer : as;
    httplib::Headers h = {{"Puka-Player", as.key.publicHex},
                          {"Puka-Name", as.name},
                          {"Puka-Signature", crypto::sign(s.key.secret, board::signedMessage(as.name, recording))}};
    return answerOf(b.client().Post("/v1/runs", h, recording, "application/octet-stream"));
}

Answer getJson(const BoardProcess& b, const std::string& path) { return answerOf(b.client().Get(path)); }

nlohmann::json waitForVerdict(const BoardProcess& b, std::int64_t id, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    nlohmann::json last;
    while (std::chrono::steady_clock::now() < until) {
        Answer a = getJson(b, "/v1/runs/" + std::to_string(id));
        last = a.body;
        if (a.status == 200 && a.body.value("status", "") != "queued") return a.body;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Out of time: the last body seen, perhaps still queued, so the caller's check of the status
    // fails instead of hanging.
    return last;
}

std::vector<std::string> recordedRuns(int sessions) {
    std::vector<std::string> runs;
    for (int i = 0; i < sessions; ++i) {
        TempDir data("puka-board-runs");
        stageProfile(data.path(), 3);
        writeFile(data.file("misses.json"), R"({"autoplayMissChance": 0.25})");  // so the runs end
        RunResult r = runPuka({"--headless", "--autoplay", "--seed", std::to_string(11 + i), "--frames", "3600",
                               "--data-dir", data.path(), "--settings", data.file("misses.json")});
        if (r.exitCode != 0) continue;
        for (const std::string& path : keptRuns(data.path())) {
            std::string bytes = readFile(path);
            auto rec = decodeRecording(bytes);
            // A session can add no run or several, so `sessions` does not fix the size of the
            // result.
            if (rec && rec->outcome.gameOver) runs.push_back(bytes);
        }
    }
    return runs;
}

}  // namespace puka::test
