// Where the board keeps its runs: submitted recordings, the verification queue, the verdicts
// and each player's best verified time. SQLite (one file, one writer) or PostgreSQL (many
// servers and workers on one board); both take the same calls and keep the same rules.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace puka::server {

struct Submission {
    std::string player;     // the public key, hex
    std::string name;       // cleaned
    std::string key;        // what makes the run one run (a hash, hex): one row per run
    std::string recording;  // the file's bytes
    std::uint32_t frames = 0;
};

struct Submitted {
    std::int64_t id = 0;
    bool existing = false;  // the run was on the board already (sent again)
    std::string player;     // who submitted it first
    std::string status;
};

/// A run a worker has claimed; it holds it until its lease runs out.
struct Job {
    std::int64_t id = 0;
    std::string recording;
    std::uint32_t frames = 0;
};

struct Verdict {
    bool verified = false;
    double time = 0;     // the replayed run clock, s
    std::string reason;  // why it was rejected
    bool serverFault = false;  // the server could not verify (no folder, no game): the run waits, unjudged
};

struct RunRow {
    std::int64_t id = 0;
    std::string player, name, status, reason;
    std::optional<double> time;
    std::string recording;  // filled only for a verified run when asked for
    int verdicts = 0;       // times a verdict was written (one, ever)
};

struct BoardEntry {
    std::int64_t rank = 0;
    std::string player, name;
    double time = 0;
    std::int64_t run = 0;
};

struct Counts {
    std::int64_t queued = 0, verifying = 0, verified = 0, rejected = 0, players = 0;
};

class BoardStore {
public:
    virtual ~BoardStore() = default;
    /// Queues a run, or finds the one already kept under the same key.
    virtual Result<Submitted> submit(const Submission& s) = 0;
    /// The oldest queued run (or one whose worker's lease ran out), claimed for `worker`;
    /// no two workers of any process get the same run at once.
    virtual Result<std::optional<Job>> claim(const std::string& worker, double leaseSeconds) = 0;
    /// Writes the verdict of a claimed run and, when verified, the player's best. False when
    /// the claim was lost (another worker took it over): the verdict is dropped.
    virtual Result<bool> finish(std::int64_t id, const std::string& worker, const Verdict& v) = 0;
    /// Gives a claimed run back to the queue unjudged.
    virtual Status release(std::int64_t id, const std::string& worker) = 0;
    virtual Result<std::optional<RunRow>> run(std::int64_t id, bool withRecording) = 0;
    /// Ranks from `offset` + 1: best time first, the earlier run first on a tie.
    virtual Result<std::vector<BoardEntry>> board(int offset, int limit) = 0;
    virtual Result<std::optional<BoardEntry>> entryOf(const std::string& player) = 0;
    virtual Result<Counts> counts() = 0;
};

/// `--db FILE`: made with its tables when new.
Result<std::unique_ptr<BoardStore>> openSqliteStore(const std::string& path);
/// `--postgres URI`.
Result<std::unique_ptr<BoardStore>> openPostgresStore(const std::string& uri);

}  // namespace puka::server
