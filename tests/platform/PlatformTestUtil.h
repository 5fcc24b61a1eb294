// Helpers for the platform tests: a throwaway folder, whole-file reads and writes, raw SQLite
// access, and running a step in a child process (for kills, dropped privileges, file limits).
#pragma once
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace puka::test {

class TempDir final {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "puka-platform-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Runs SQL on its own connection; returns the first column of the first row, or the error.
inline std::string sql(const std::string& dbPath, const std::string& statement) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string out;
    auto collect = [](void* o, int n, char** v, char**) {
        auto* s = static_cast<std::string*>(o);
        if (s->empty() && n > 0 && v[0]) *s = v[0];
        return 0;
    };
    char* err = nullptr;
    if (sqlite3_exec(db, statement.c_str(), collect, &out, &err) != SQLITE_OK) {
        out = std::string("error: ") + (err ? err : "?");
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return out;
}

struct ChildOutcome {
    int exitCode = -1;  ///< -1 when the child did not exit normally
    std::string text;   ///< what the child wrote to `report`
};

/// Runs `body` in a forked child and returns its exit code and report. The child never returns
/// into the test runner.
inline ChildOutcome runInChild(const std::function<int(std::string& report)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        int code = body(report);
        if (!report.empty() && ::write(fds[1], report.data(), report.size()) < 0) code = 99;
        ::_exit(code);
    }
    ::close(fds[1]);
    ChildOutcome out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) out.exitCode = WEXITSTATUS(status);
    return out;
}

}  // namespace puka::test
