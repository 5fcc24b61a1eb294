// puka-server: an online board that ranks only what it has played again itself.
//   puka-server --listen 127.0.0.1:8080 --db board.sqlite
//   puka-server --listen 0.0.0.0:8080 --postgres postgresql://... --workers 4
//   puka-server --verify-only --postgres postgresql://... --workers 8
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>
#include <pthread.h>
#include <unistd.h>

#include "replay/Recording.h"
#include "server/BoardApi.h"
#include "server/Sandbox.h"
#include "server/ServerOptions.h"
#include "server/Verifier.h"
#include "server/Workers.h"

namespace puka::server {

namespace {

constexpr int kListenBacklog = 1024;  // connections waiting to be taken

/// This program, for the verification children; read once before anything could move it.
std::string selfPath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string workerName() {
    char host[256] = {0};
    gethostname(host, sizeof host - 1);
    return std::string(host) + ":" + std::to_string(getpid());
}

/// Waits for SIGINT or SIGTERM on a thread of its own, then runs `stop`. The signals are blocked
/// in every other thread (this is called before any starts).
std::thread stopOnSignal(std::function<void()> stop) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return std::thread([set, stop = std::move(stop)] {
        int sig = 0;
        sigwait(&set, &sig);
        stop();
    });
}

/// What a verification child's walls stop, tried from inside them in the working folder.
int sandboxCheck() {
    std::error_code ec;
    SandboxReport walls = enterSandbox(std::filesystem::current_path(ec).string());
    int s = socket(AF_INET, SOCK_STREAM, 0);
    int outside = open("../outside-the-sandbox", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int inside = open("inside-the-sandbox", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::cout << "sandbox.socket = " << (s < 0 ? "refused" : "allowed") << "\n"
              << "sandbox.write_outside = " << (outside < 0 ? "refused" : "allowed") << "\n"
              << "sandbox.write_inside = " << (inside < 0 ? "refused" : "allowed") << "\n"
              << "sandbox.note = " << walls.note << "\n";
    return 0;
}

int serve(const ServerOptions& o) {
    auto store = o.postgres.empty() ? openSqliteStore(o.db) : openPostgresStore(o.postgres);
    if (!store) {
        std::cerr << "puka-server: " << store.error() << "\n";
        return 1;
    }
    // Without the game's scenes every run would fail to play: a setup fault, said at once.
    std::error_code ec;
    if (!std::filesystem::exists(o.assets + "/scenes/Gameplay.json", ec)) {
        std::cerr << "puka-server: no game assets in " << o.assets << " (--assets DIR)\n";
        return 1;
    }
    std::string self = selfPath();
    if (self.empty()) {
        std::cerr << "puka-server: cannot find its own program to start verifiers\n";
        return 1;
    }
    Verifier verifier(self, o.assets, o.workDir);
    httplib::Server http;
    std::atomic<bool> stopped{false};
    std::unique_ptr<Workers> workers;
    std::thread signals = stopOnSignal([&] {
        stopped = true;
        http.stop();
    });
    signals.detach();
    workers = std::make_unique<Workers>(**store, verifier, o.workers, workerName(), o.leaseSeconds);
    if (o.verifyOnly) {
        std::cout << "puka-server: verifying with " << o.workers << " workers" << std::endl;
        while (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        workers->stop();
        return 0;
    }
    BoardApi api(**store, o.limits, [&] { workers->wake(); });
    api.mount(http);
    int threads = o.httpThreads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // The library listens with a backlog of 5, which drops the connections of a burst of
    // clients (they come back a second later); the same socket listens again with a deep one.
    int listening = -1;
    http.set_socket_options([&listening](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    int port = o.port == 0 ? http.bind_to_any_port(o.host) : (http.bind_to_port(o.host, o.port) ? o.port : -1);
    if (port < 0) {
        std::cerr << "puka-server: cannot listen on " << o.host << ":" << o.port << "\n";
        return 1;
    }
    if (listening >= 0) ::listen(listening, kListenBacklog);
    // Tests and scripts read the port a listen on port 0 was given from this line.
    std::cout << "puka-server: listening on " << o.host << ":" << port << " (Puka " << gameVersion() << ", "
              << (o.postgres.empty() ? "SQLite " + o.db : std::string("PostgreSQL")) << ", " << o.workers << " workers)"
              << std::endl;
    bool ok = http.listen_after_bind();
    workers->stop();
    return ok || stopped ? 0 : 1;
}

}  // namespace

}  // namespace puka::server

int main(int argc, char** argv) {
    using namespace puka::server;
    auto o = parseServerOptions(argc, argv);
    if (!o) {
        std::cerr << "puka-server: " << o.error() << "\n" << serverUsage();
        return 2;
    }
    if (o->help) {
        std::cout << serverUsage();
        return 0;
    }
    if (!o->verifyChild.empty()) return verifyChild(o->verifyChild, o->assets);
    if (o->sandboxCheck) return sandboxCheck();
    signal(SIGPIPE, SIG_IGN);
    return serve(*o);
}
