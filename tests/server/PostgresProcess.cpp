/*
 * Runs a PostgreSQL server as a child process for as long as the object lives. The constructor
 * finds the binaries, hands two folders to the postgres user when it is root, lets initdb finish,
 * then starts the server and tries uri() until a connection succeeds. A step that fails leaves its
 * reason in why_ and ends the constructor, so an empty why_ means the server answered. runAs
 * stores the server's pid in pid_, which the destructor uses to stop it.
 */
#include "PostgresProcess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <pqxx/pqxx>

namespace puka::test {

namespace fs = std::filesystem;

namespace {
constexpr int kStartSeconds = 30;

// Newest version first: with 17 and 15 both installed, 17 is used. A folder counts only if it
// holds both programs; an empty result means none did.
std::string findBin() {
    for (const char* v : {"17", "16", "15", "14", "13"}) {
        std::string d = std::string("/usr/lib/postgresql/") + v + "/bin";
        if (fs::exists(d + "/postgres") && fs::exists(d + "/initdb")) return d;
    }
    return {};
}

// Binding to port 0 makes the kernel pick an unused port, which getsockname reads back. Returns 0
// if either call fails.
int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}
}  // namespace

bool PostgresProcess::runAs(const std::vector<std::string>& args, bool wait) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::string log = dir_.file(wait ? "initdb.log" : "postgres.log");
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) dup2(fd, 1), dup2(fd, 2);
        // The group is changed first, because after setuid the process may no longer change it.
        // The log is opened before this, while still root, as the postgres user may not create
        // files in the test's folder.
        if (getuid() == 0 && (setgid(gid_) != 0 || setuid(uid_) != 0)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return false;
    if (!wait) {
        pid_ = pid;
        return true;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PostgresProcess::PostgresProcess() {
    bin_ = findBin();
    if (bin_.empty()) {
        why_ = "PostgreSQL is not installed (Debian's postgresql package)";
        return;
    }
    if (getuid() == 0) {
        passwd* pw = getpwnam("postgres");
        if (!pw) {
            why_ = "running as root and there is no postgres user to run PostgreSQL as";
            return;
        }
        uid_ = pw->pw_uid, gid_ = pw->pw_gid;
        std::error_code ec;
        // The postgres user passes through the test's folder to the two it owns.
        fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec, ec);
        for (const char* sub : {"data", "socket"}) {
            fs::create_directories(dir_.file(sub));
            if (chown(dir_.file(sub).c_str(), uid_, gid_) != 0) {
                why_ = "cannot hand the cluster's folder to the postgres user";
                return;
            }
        }
    } else {
        fs::create_directories(dir_.file("socket"));
    }
    if (!runAs({bin_ + "/initdb", "-D", dir_.file("data"), "-U", "puka", "--auth=trust", "-E", "UTF8", "--no-sync"}, true)) {
        why_ = "initdb failed: " + readFile(dir_.file("initdb.log")).substr(0, 400);
        return;
    }
    port_ = freePort();
    runAs({bin_ + "/postgres", "-D", dir_.file("data"), "-h", "127.0.0.1", "-p", std::to_string(port_), "-k",
           dir_.file("socket"), "-c", "fsync=off", "-c", "max_connections=60"},
          false);
    // A started process does not accept connections yet, so only a successful connection ends the
    // wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (std::chrono::steady_clock::now() < until) {
        try {
            pqxx::connection c(uri());
            return;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    why_ = "PostgreSQL did not start: " + readFile(dir_.file("postgres.log")).substr(0, 400);
}

PostgresProcess::~PostgresProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGINT);  // fast shutdown
    int status = 0;
    // Waits up to 10 s (200 times 50 ms). If the server ended in time, this loop has already
    // reaped it, so the next waitpid returns -1, not 0, and SIGKILL is skipped.
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
}

std::string PostgresProcess::uri() const { return "postgresql://puka@127.0.0.1:" + std::to_string(port_) + "/postgres"; }

}  // namespace puka::test
