// The board on PostgreSQL, shared by any number of servers and verify-only workers: a run is
// one row keyed by what makes it that run, a claim is a row locked with FOR UPDATE SKIP LOCKED
// (so no two workers anywhere take it at once), and a verdict is written only by the worker
// holding the claim, in the same transaction as the player's best.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include <pqxx/pqxx>

#include "platform/BoardCrypto.h"
#include "server/BoardStore.h"

namespace puka::server {

namespace {

constexpr int kConnections = 4;  // per process; requests wait for a free one
constexpr long kSchemaLock = 0x70756b61;  // an advisory lock: servers starting together make the tables once

// The UNIQUE key is what lets submit notice a repeat, and best_rank follows the order board sorts
// by: longer time first, lower run first on a tie. IF NOT EXISTS leaves existing tables alone, so
// this can run at every start.
const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS runs(
    id BIGSERIAL PRIMARY KEY,
    key TEXT NOT NULL UNIQUE,
    player TEXT NOT NULL,
    name TEXT NOT NULL,
    recording BYTEA NOT NULL,
    frames INTEGER NOT NULL,
    status TEXT NOT NULL,
    reason TEXT,
    time DOUBLE PRECISION,
    worker TEXT,
    lease_until TIMESTAMPTZ,
    verdicts INTEGER NOT NULL DEFAULT 0,
    submitted TIMESTAMPTZ NOT NULL DEFAULT now());
CREATE INDEX IF NOT EXISTS runs_queue ON runs(status, id);
CREATE TABLE IF NOT EXISTS best(
    player TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    time DOUBLE PRECISION NOT NULL,
    run BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS best_rank ON best(time DESC, run);
)";

class PostgresStore final : public BoardStore {
public:
    // Only stores the URI; open() must succeed before any other call, because with() waits for a
    // connection that open() puts in the pool.
    explicit PostgresStore(std::string uri) : uri_(std::move(uri)) {}

    // Fills the pool, then makes the tables in one transaction under the advisory lock. The lock
    // ends with that transaction, so a second server starting at the same moment waits and then
    // finds the tables there. The pool is touched without the mutex, so no other thread may use
    // the store yet.
    Status open() {
        try {
            for (int i = 0; i < kConnections; ++i) free_.push_back(std::make_unique<pqxx::connection>(uri_));
            pqxx::work w(*free_.front());
            w.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
            w.exec(kSchema);
            w.commit();
            return Ok{};
        } catch (const std::exception& e) {
            return Status::failure(std::string("cannot open the board on PostgreSQL: ") + e.what());
        }
    }

    Result<Submitted> submit(const Submission& s) override {
        return with<Submitted>([&](pqxx::connection& c) {
            pqxx::work w(c);
            // The recording travels as hex text and is decoded in the database, so zero bytes in
            // it survive. No row comes back when the key is taken, which tells a repeat from a new
            // run.
            auto r = w.exec_params(
                "INSERT INTO runs(key, player, name, recording, frames, status) VALUES($1, $2, $3, decode($4, 'hex'), $5, "
                "'queued') ON CONFLICT (key) DO NOTHING RETURNING id",
                s.key, s.player, s.name, crypto::toHex(s.recording), static_cast<long>(s.frames));
            Submitted out;
            if (!r.empty()) {
                out = {r[0][0].as<std::int64_t>(), false, s.player, "queued"};
            } else {
                // A repeat reports the first submitter and the status the run has by now, so a run
                // sent again after its verdict answers 'verified' or 'rejected' instead of
                // 'queued'.
                auto old = w.exec_params1("SELECT id, player, status FROM runs WHERE key = $1", s.key);
                out = {old[0].as<std::int64_t>(), true, old[1].as<std::string>(), old[2].as<std::string>()};
            }
            w.commit();
            return out;
        });
    }

    // One statement both picks and marks the run. A lapsed claim competes with queued runs by id:
    // with leaseSeconds 2700, a run claimed at 12:00 and never finished can be taken again after
    // 12:45. finish and release know a claim by the worker's name alone, so workers running at the
    // same time need different names.
    Result<std::optional<Job>> claim(const std::string& worker, double leaseSeconds) override {
        return with<std::optional<Job>>([&](pqxx::connection& c) -> std::optional<Job> {
            pqxx::work w(c);
            auto r = w.exec_params(
                "UPDATE runs SET status = 'verifying', worker = $1, lease_until = now() + make_interval(secs => $2) "
                "WHERE id = (SELECT id FROM runs WHERE status = 'queued' OR (status = 'verifying' AND lease_until < now()) "
                "ORDER BY id FOR UPDATE SKIP LOCKED LIMIT 1) RETURNING id, encode(recording, 'hex'), frames",
                worker, leaseSeconds);
            // Committed before the job is handed out: the row lock ends here, and from now on the
            // status and lease keep other workers away.
            w.commit();
            if (r.empty()) return std::nullopt;
            std::string hex = r[0][1].as<std::string>();
            return Job{r[0][0].as<std::int64_t>(), crypto::fromHex(hex, hex.size() / 2).value_or(std::string()),
                       static_cast<std::uint32_t>(r[0][2].as<long>())};
        });
    }

    // Writes only while the run is still 'verifying' under this worker's name. The lease time is
    // not compared, so a late worker still succeeds when nobody has taken the run over.
    // serverFault is not read here: a verdict carrying it would be stored as a rejection, so give
    // such a run to release instead.
    Result<bool> finish(std::int64_t id, const std::string& worker, const Verdict& v) override {
        return with<bool>([&](pqxx::connection& c) {
            pqxx::work w(c);
            // Verified runs keep their time, rejected ones their reason; the other is null.
            const char* set = v.verified ? "status = 'verified', reason = NULL, time = $1::double precision"
                                         : "status = 'rejected', reason = $1::text, time = NULL";
            // Both outcomes share parameter $1 as text; the cast in the chosen fragment gives it
            // its type.
            std::string value = v.reason;
            if (v.verified) {
                char buf[40];
                // 17 significant digits are enough to read the same double back.
                std::snprintf(buf, sizeof buf, "%.17g", v.time);
                value = buf;
            }
            // Changing the status and clearing the worker makes a second finish match no row, so
            // verdicts goes from 0 to 1 and stays there.
            auto r = w.exec_params(std::string("UPDATE runs SET ") + set +
                                       ", worker = NULL, lease_until = NULL, verdicts = verdicts + 1 "
                                       "WHERE id = $2 AND status = 'verifying' AND worker = $3 RETURNING player, name",
                                   value, id, worker);
            // Leaving without a commit rolls the transaction back; no row matched, so nothing is
            // lost.
            if (r.empty()) return false;
            // The strict comparison keeps the stored run on a tie. With a best of 61.5, a verified
            // 60 or 61.5 changes nothing, while 70 replaces the name, time and run together.
            if (v.verified)
                w.exec_params("INSERT INTO best(player, name, time, run) VALUES($1, $2, $3, $4) ON CONFLICT (player) DO "
                              "UPDATE SET name = excluded.name, time = excluded.time, run = excluded.run "
                              "WHERE excluded.time > best.time",
                              r[0][0].as<std::string>(), r[0][1].as<std::string>(), v.time, id);
            w.commit();
            return true;
        });
    }

    // Succeeds even when the claim was already lost: the update then matches no row and leaves the
    // new holder alone. The run keeps its id and with it its place in the queue.
    Status release(std::int64_t id, const std::string& worker) override {
        auto r = with<bool>([&](pqxx::connection& c) {
            pqxx::work w(c);
            w.exec_params("UPDATE runs SET status = 'queued', worker = NULL, lease_until = NULL "
                          "WHERE id = $1 AND worker = $2 AND status = 'verifying'",
                          id, worker);
            w.commit();
            return true;
        });
        if (!r) return Status::failure(r.error());
        return Ok{};
    }

    Result<std::optional<RunRow>> run(std::int64_t id, bool withRecording) override {
        return with<std::optional<RunRow>>([&](pqxx::connection& c) -> std::optional<RunRow> {
            pqxx::work w(c);
            // The CASE decides in the database, so an unjudged or rejected recording is not sent
            // here, and a plain status read does not pay for the bytes.
            auto r = w.exec_params("SELECT id, player, name, status, coalesce(reason, ''), time, verdicts, "
                                   "CASE WHEN $2 AND status = 'verified' THEN encode(recording, 'hex') END "
                                   "FROM runs WHERE id = $1",
                                   id, withRecording);
            w.commit();
            if (r.empty()) return std::nullopt;
            auto row = r[0];
            RunRow out{row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<std::string>(),
                       row[3].as<std::string>(), row[4].as<std::string>(), std::nullopt, {}, row[6].as<int>()};
            if (!row[5].is_null()) out.time = row[5].as<double>();
            if (!row[7].is_null()) {
                std::string hex = row[7].as<std::string>();
                out.recording = crypto::fromHex(hex, hex.size() / 2).value_or(std::string());
            }
            return out;
        });
    }

    Result<std::vector<BoardEntry>> board(int offset, int limit) override {
        return with<std::vector<BoardEntry>>([&](pqxx::connection& c) {
            pqxx::work w(c);
            // The run id breaks ties, which makes the order total: without it, players with equal
            // times could swap places between two pages.
            auto r = w.exec_params("SELECT player, name, time, run FROM best ORDER BY time DESC, run ASC LIMIT $1 OFFSET $2",
                                   limit, offset);
            w.commit();
            std::vector<BoardEntry> out;
            // Ranks count on from the page's offset: with offset 10 the first row gets 10 + 0 + 1
            // = 11.
            for (const auto& row : r)
                out.push_back({offset + static_cast<std::int64_t>(out.size()) + 1, row[0].as<std::string>(),
                               row[1].as<std::string>(), row[2].as<double>(), row[3].as<std::int64_t>()});
            return out;
        });
    }

    // Counts the players ahead by the same rule board sorts by, so the two must change together.
    // With times 90, 80, 80 from runs 5, 7, 9, the player of run 9 has two ahead and gets rank 3.
    // A player without a verified run has no row in best and gets nullopt.
    Result<std::optional<BoardEntry>> entryOf(const std::string& player) override {
        return with<std::optional<BoardEntry>>([&](pqxx::connection& c) -> std::optional<BoardEntry> {
            pqxx::work w(c);
            auto r = w.exec_params("SELECT b.player, b.name, b.time, b.run, (SELECT count(*) FROM best o WHERE o.time > b.time "
                                   "OR (o.time = b.time AND o.run < b.run)) + 1 FROM best b WHERE b.player = $1",
                                   player);
            w.commit();
            if (r.empty()) return std::nullopt;
            return BoardEntry{r[0][4].as<std::int64_t>(), r[0][0].as<std::string>(), r[0][1].as<std::string>(),
                              r[0][2].as<double>(), r[0][3].as<std::int64_t>()};
        });
    }

    Result<Counts> counts() override {
        return with<Counts>([&](pqxx::connection& c) {
            pqxx::work w(c);
            Counts out;
            // A status that no run has yields no group, so its count stays 0.
            for (const auto& row : w.exec("SELECT status, count(*) FROM runs GROUP BY status")) {
                std::string s = row[0].as<std::string>();
                // Whatever is not one of the three statuses tested lands in rejected, so a new
                // status would need its own branch.
                auto n = row[1].as<std::int64_t>();
                (s == "queued" ? out.queued : s == "verifying" ? out.verifying : s == "verified" ? out.verified : out.rejected) = n;
            }
            out.players = w.exec("SELECT count(*) FROM best")[0][0].as<std::int64_t>();
            w.commit();
            return out;
        });
    }

private:
    /// Runs `fn` on a free connection; a connection that broke is made again for the next call.
    template <class T, class Fn>
    Result<T> with(Fn&& fn) {
        // While it is out of the pool the connection belongs to this call alone, so fn runs
        // without the mutex. fn must not call with again: it would hold one connection while
        // waiting for another.
        std::unique_ptr<pqxx::connection> c;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return !free_.empty(); });
            c = std::move(free_.back());
            free_.pop_back();
        }
        Result<T> out = Result<T>::failure("the board's database failed");
        try {
            // The slot may be empty or closed after an earlier failure; connecting here lets the
            // store recover once the database is back.
            if (!c || !c->is_open()) c = std::make_unique<pqxx::connection>(uri_);
            out = Result<T>(fn(*c));
        } catch (const std::exception& e) {
            // fn is not run again: this call fails, and its open transaction was already rolled
            // back when the pqxx::work inside fn went out of scope.
            out = Result<T>::failure(std::string("the board's database failed: ") + e.what());
            if (c && !c->is_open()) c.reset();
        }
        {
            std::lock_guard lock(mutex_);
            // The slot goes back even when it is empty. Dropping it would shrink the pool for
            // good, and after four such losses callers would wait forever.
            free_.push_back(std::move(c));
        }
        cv_.notify_one();
        return out;
    }

    std::string uri_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<pqxx::connection>> free_;
};

}  // namespace

Result<std::unique_ptr<BoardStore>> openPostgresStore(const std::string& uri) {
    auto store = std::make_unique<PostgresStore>(uri);
    if (auto s = store->open(); !s) return Result<std::unique_ptr<BoardStore>>::failure(s.error());
    return Result<std::unique_ptr<BoardStore>>(std::move(store));
}

}  // namespace puka::server
