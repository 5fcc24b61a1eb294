// A PostgreSQL of the test's own, from Debian's package: a cluster made in a temporary folder,
// listening on a free loopback port, stopped and removed when the object goes. As root it runs
// as the `postgres` user (the server refuses root).
#pragma once
#include <string>

#include "support/GameProcess.h"

namespace puka::test {

class PostgresProcess {
public:
    PostgresProcess();
    ~PostgresProcess();
    PostgresProcess(const PostgresProcess&) = delete;
    PostgresProcess& operator=(const PostgresProcess&) = delete;

    /// Empty when it runs; else why not (printed by the tests that skip).
    [[nodiscard]] const std::string& unavailable() const { return why_; }
    [[nodiscard]] std::string uri() const;

private:
    bool runAs(const std::vector<std::string>& args, bool wait);
    TempDir dir_{"puka-postgres"};
    std::string why_, bin_;
    int pid_ = -1, port_ = 0;
    unsigned uid_ = 0, gid_ = 0;
};

}  // namespace puka::test
