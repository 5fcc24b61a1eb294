// make loadtest: a bounded load test of puka-server on loopback. Real runs recorded by autoplay
// sessions (kept in build/loadtest/runs between runs of the test) are submitted by simulated
// players, a fixed number at a time, with board reads between; then it prints the verification
// rate per worker core, the board reads' p50 and p99, and whether any run was lost or ranked twice.
//   puka_loadtest [--runs N] [--submissions N] [--players N] [--clients N] [--workers N]
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "BoardProcess.h"
#include "platform/BoardProtocol.h"
#include "replay/Recording.h"

namespace fs = std::filesystem;
using namespace puka;
using namespace puka::test;
using Clock = std::chrono::steady_clock;

namespace {

// The closing check in main needs at least as many submissions as runs, and at least as many runs
// as players. The defaults send each of 2000 runs five times and give each of 200 players ten
// runs.
struct Config {
    int runs = 2000, submissions = 10000, players = 200, clients = 100, workers = 4;
    std::string folder = "build/loadtest";
};

/// One autoplay session of its own seed; its finished runs go to `out`.
void record(int seed, const std::string& out) {
    // Sessions run side by side, so each needs a data folder of its own, named by its seed.
    std::string d = out + "/session-" + std::to_string(seed);
    fs::create_directories(d);
    writeFile(d + "/stage.script", "prefs-set Mtutorial int 1\nprefs-set Mheart int 3\n");
    writeFile(d + "/misses.json", R"({"autoplayMissChance": 0.3, "recordReplays": true})");
    std::string bin = PUKA_BINARY;
    // Two launches share the data folder: the first stores the preferences through the script, and
    // the second plays 3600 frames only if the first exited with 0.
    std::string cmd = "'" + bin + "' --headless --data-dir '" + d + "' --script '" + d + "/stage.script' > /dev/null 2>&1 && '" +
                      bin + "' --headless --autoplay --seed " + std::to_string(seed) + " --frames 3600 --data-dir '" + d +
                      "' --settings '" + d + "/misses.json' > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
    int k = 0;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(d + "/replays", ec)) {
        if (e.path().filename().string().rfind("run-", 0) != 0) continue;
        std::string bytes = readFile(e.path().string());
        auto r = decodeRecording(bytes);
        // Runs cut off by the frame limit are dropped. The seed in the name keeps parallel
        // sessions from overwriting each other's files.
        if (r && r->outcome.gameOver) writeFile(out + "/" + std::to_string(seed) + "-" + std::to_string(k++) + ".pukareplay", bytes);
    }
    fs::remove_all(d, ec);
}

/// At least `n` distinct finished runs of this version, recorded as needed.
std::vector<std::string> runs(const Config& c) {
    // The version is part of the folder name, so recordings made by another version are not picked
    // up.
    std::string dir = c.folder + "/runs-" + gameVersion();
    fs::create_directories(dir);
    auto load = [&] {
        std::map<std::string, std::string> byKey;  // the same run twice counts once
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".pukareplay") {
                std::string b = readFile(e.path().string());
                if (auto r = decodeRecording(b)) byKey[std::to_string(r->outcome.digest)] = b;
            }
        std::vector<std::string> out;
        for (auto& [k, b] : byKey) out.push_back(b);
        return out;
    };
    auto have = load();
    // The first seed moves on by three for each run already kept: with 400 on disk, recording
    // starts at 2200 instead of 1000.
    int seed = 1000 + static_cast<int>(have.size()) * 3;
    // hardware_concurrency may return 0, hence the floor of two. With 8 hardware threads this
    // gives 4, and so 16 sessions in each batch.
    unsigned par = std::max(2u, std::thread::hardware_concurrency() / 2);
    while (static_cast<int>(have.size()) < c.runs) {
        std::printf("loadtest: recording runs (%zu of %d)\n", have.size(), c.runs);
        std::vector<std::thread> t;
        for (unsigned i = 0; i < par * 4; ++i) t.emplace_back(record, seed++, dir);
        for (auto& x : t) x.join();
        // Counted again from disk only after every thread has joined, so no file is half written.
        // A batch that adds too few distinct runs leads to another with fresh seeds.
        have = load();
    }
    have.resize(static_cast<std::size_t>(c.runs));
    return have;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The rank is cut to a whole index: of 5 values p 0.5 gives 2, the middle one. The clamp keeps
    // p = 1 inside the vector.
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

int check(const std::string& db, const char* sql) {
    sqlite3* h = nullptr;
    // Stays -1 when opening, preparing or stepping fails, a value no count can equal, so a failed
    // query also fails the final check.
    int out = -1;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Config c;
    // Options are read in pairs; an unknown name is skipped with its value, and a last option
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        int v = std::atoi(argv[i + 1]);
        if (a == "--runs") c.runs = v;
        else if (a == "--submissions") c.submissions = v;
        else if (a == "--players") c.players = v;
        else if (a == "--clients") c.clients = v;
        else if (a == "--workers") c.workers = v;
    }
    auto recordings = runs(c);
    double recordedSeconds = 0;
    // The decode result is used unchecked because runs() keeps only recordings that decode. Frames
    // count as 60 to the second.
    for (auto& b : recordings) recordedSeconds += decodeRecording(b)->frames / 60.0;
    std::vector<Player> players(static_cast<std::size_t>(c.players));
    for (std::size_t i = 0; i < players.size(); ++i) players[i].name = "Load " + std::to_string(i);

    TempDir dir("puka-loadtest");
    std::string db = dir.file("board.sqlite");
    // There are eight more HTTP threads than clients, and the limits lie far above the number of
    // requests a default test makes.
    BoardProcess board({"--db", db, "--workers", std::to_string(c.workers), "--http-threads", std::to_string(c.clients + 8),
                        "--address-limit", "100000000", "--player-limit", "100000000", "--read-limit", "100000000"});
    if (!board.up()) {
        std::fprintf(stderr, "loadtest: the server did not start: %s\n", board.errors().c_str());
        return 1;
    }
    // Submission k sends run k mod runs, always by the same player: the first sending of a run
    // is a new run to verify, every later one a repeat the board must recognise.
    std::atomic<int> next{0}, failed{0};
    std::mutex m;
    std::vector<double> reads;
    std::map<std::string, int> refusals;  // by status and reason
    std::map<int, std::int64_t> idOfRun;
    bool idsAgree = true;
    auto t0 = Clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < c.clients; ++t)
        clients.emplace_back([&] {
            std::vector<double> mine;
            // The shared counter hands each submission to exactly one client. Refused submissions
            // are not sent again.
            for (int k; (k = next++) < c.submissions;) {
                int run = k % c.runs;
                // With the defaults, submissions 5, 2005 and 4005 all send run 5 as player 5, and
                // run 205 belongs to that player too.
                const Player& p = players[static_cast<std::size_t>(run % c.players)];
                Answer a = submit(board, recordings[static_cast<std::size_t>(run)], p);
                if (a.status != 200 && a.status != 202) {
                    ++failed;
                    std::lock_guard lock(m);
                    ++refusals[std::to_string(a.status) + " " + (a.body.is_object() ? a.body.value("error", "") : "")];
                    continue;
                }
                {
                    std::lock_guard lock(m);
                    // The first answer to get the lock sets the run's id, and every later answer
                    // for that run must carry the same one.
                    auto [it, fresh] = idOfRun.try_emplace(run, a.body["id"].get<std::int64_t>());
                    if (!fresh && it->second != a.body["id"].get<std::int64_t>()) idsAgree = false;
                }
                auto r0 = Clock::now();
                Answer b = getJson(board, "/v1/leaderboard?limit=10&around=" + p.key.publicHex);
                // The time covers the whole request as the client sees it. Failed reads are left
                // out of the percentiles and do not fail the test.
                if (b.status == 200) mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - r0).count());
            }
            // Times are gathered per client and merged once at the end, so clients do not wait on
            // each other to record a read.
            std::lock_guard lock(m);
            reads.insert(reads.end(), mine.begin(), mine.end());
        });
    for (auto& t : clients) t.join();
    double submitted = std::chrono::duration<double>(Clock::now() - t0).count();
    for (;;) {
        auto h = getJson(board, "/v1/health");
        // A missing count is taken as 1, so an incomplete answer is not mistaken for an empty
        // queue.
        if (h.status == 200 && h.body.value("queued", 1) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    double all = std::chrono::duration<double>(Clock::now() - t0).count();
    auto h = getJson(board, "/v1/health").body;
    int rows = check(db, "SELECT count(*) FROM runs"), twice = check(db, "SELECT count(*) FROM runs WHERE verdicts > 1");
    int ranked = check(db, "SELECT count(*) FROM best");
    int verified = h.value("verified", 0);
    // The time includes the sending phase: 2000 runs verified in 50 s by 4 workers make 10 per
    // second per core.
    double perCore = verified / all / c.workers;
    std::printf("loadtest: %d submissions of %d distinct runs from %d players, %d at a time, %d verifier workers\n",
                c.submissions, c.runs, c.players, c.clients, c.workers);
    std::printf("loadtest: all sent in %.1f s, all verified after %.1f s\n", submitted, all);
    std::printf("loadtest: verified %d, rejected %d, refused requests %d\n", verified, h.value("rejected", 0), failed.load());
    for (auto& [why, n] : refusals) std::printf("loadtest: refused %d times: %s\n", n, why.c_str());
    std::printf("loadtest: %.1f runs verified per second per worker core\n", perCore);
    // Runs per second times seconds per run is play time per unit of real time: 10 runs of 45 s
    // each second make 450 player-hours an hour.
    std::printf("loadtest: one verifier core plays %.0f player-hours of runs an hour (runs of %.0f s on average)\n",
                perCore * (recordedSeconds / c.runs), recordedSeconds / c.runs);
    std::printf("loadtest: board reads: %zu, p50 %.1f ms, p99 %.1f ms\n", reads.size(), percentile(reads, 0.5),
                percentile(reads, 0.99));
    // Rows and verifications must equal the distinct runs, not the submissions, so a repeat stored
    // or verified as new fails here. So does a single refused request.
    bool ok = rows == c.runs && verified == c.runs && twice == 0 && ranked == c.players && idsAgree && failed == 0;
    std::printf("loadtest: runs kept %d (of %d), verified more than once %d, players ranked %d (of %d), ids agree: %s -> %s\n",
                rows, c.runs, twice, ranked, c.players, idsAgree ? "yes" : "no", ok ? "nothing lost or ranked twice" : "FAILED");
    return ok ? 0 : 1;
}
