// Two puka-servers on one PostgreSQL (a cluster the test starts from Debian's package): the same
// runs sent to both at once are kept once, verified once and ranked once; none is lost, even
// when a server is killed in the middle and the other takes its claimed runs over.
#include <signal.h>

#include <future>
#include <set>

#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include "BoardProcess.h"
#include "PostgresProcess.h"

namespace puka::test {
namespace {

class BoardPostgres : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pg_ = new PostgresProcess();
        if (pg_->unavailable().empty()) runs_ = new std::vector<std::string>(recordedRuns(4));
    }
    static void TearDownTestSuite() {
        delete runs_;
        delete pg_;
    }
    void SetUp() override {
        if (!pg_->unavailable().empty()) {
            std::printf("skipped: %s\n", pg_->unavailable().c_str());
            GTEST_SKIP() << pg_->unavailable();
        }
        ASSERT_GE(runs_->size(), 3u);
    }
    static std::unique_ptr<BoardProcess> server(int workers) {
        return std::make_unique<BoardProcess>(std::vector<std::string>{
            "--postgres", pg_->uri(), "--workers", std::to_string(workers), "--lease", "3", "--address-limit", "100000",
            "--player-limit", "100000"});
    }
    /// Rows of every run, and whether each was verified exactly once.
    static void expectEachRunOnce(std::size_t runs, std::size_t players) {
        pqxx::connection c(pg_->uri());
        pqxx::work w(c);
        auto r = w.exec("SELECT count(*), count(*) FILTER (WHERE status = 'verified'), max(verdicts), min(verdicts) FROM runs")[0];
        EXPECT_EQ(r[0].as<std::size_t>(), runs);
        EXPECT_EQ(r[1].as<std::size_t>(), runs) << "every run verified, none lost";
        EXPECT_EQ(r[2].as<int>(), 1) << "no run verified twice";
        EXPECT_EQ(r[3].as<int>(), 1);
        EXPECT_EQ(w.exec("SELECT count(*) FROM best")[0][0].as<std::size_t>(), players) << "one row a player";
    }
    static void clear() {
        pqxx::connection c(pg_->uri());
        pqxx::work w(c);
        w.exec("DROP TABLE IF EXISTS runs, best");
        w.commit();
    }
    static PostgresProcess* pg_;
    static std::vector<std::string>* runs_;
};
PostgresProcess* BoardPostgres::pg_ = nullptr;
std::vector<std::string>* BoardPostgres::runs_ = nullptr;

/// Polls both servers until no run is queued, for at most `seconds`.
void waitUntilDone(const BoardProcess& b, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until && getJson(b, "/v1/health").body.value("queued", 1) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST_F(BoardPostgres, TwoServersNeverRankOneRunTwiceAndLoseNone) {
    clear();
    auto a = server(2), b = server(2);
    ASSERT_TRUE(a->up()) << a->errors();
    ASSERT_TRUE(b->up()) << b->errors();
    // And a process that only verifies, as on a machine of its own.
    BoardProcess verifier({"--verify-only", "--postgres", pg_->uri(), "--workers", "2", "--lease", "3"});
    EXPECT_NE(verifier.pid(), -1);
    // Each run belongs to one of two players; each is sent to both servers at the same moment.
    Player p1{crypto::makeKeyPair(), "One"}, p2{crypto::makeKeyPair(), "Two"};
    std::vector<std::future<std::pair<Answer, Answer>>> sent;
    for (std::size_t i = 0; i < runs_->size(); ++i) {
        const Player& p = i % 2 ? p2 : p1;
        const std::string& run = (*runs_)[i];
        sent.push_back(std::async(std::launch::async, [&, run] {
            auto fa = std::async(std::launch::async, [&] { return submit(*a, run, p); });
            auto fb = std::async(std::launch::async, [&] { return submit(*b, run, p); });
            return std::pair{fa.get(), fb.get()};
        }));
    }
    std::set<long> ids;
    for (auto& f : sent) {
        auto [x, y] = f.get();
        ASSERT_TRUE(x.status == 200 || x.status == 202) << x.body;
        ASSERT_TRUE(y.status == 200 || y.status == 202) << y.body;
        EXPECT_EQ(x.body["id"], y.body["id"]) << "one run, one id, whichever server took it";
        ids.insert(x.body["id"].get<long>());
    }
    EXPECT_EQ(ids.size(), runs_->size());
    waitUntilDone(*a, 60);
    expectEachRunOnce(runs_->size(), 2);
    // Both servers show the same board.
    EXPECT_EQ(getJson(*a, "/v1/leaderboard").body["entries"], getJson(*b, "/v1/leaderboard").body["entries"]);
}

TEST_F(BoardPostgres, AServerKilledMidwayLosesNoneOfItsRuns) {
    clear();
    auto a = server(1), b = server(1);
    ASSERT_TRUE(a->up() && b->up());
    std::vector<Player> players(runs_->size());
    for (std::size_t i = 0; i < runs_->size(); ++i) ASSERT_EQ(submit(*a, (*runs_)[i], players[i]).status, 202);
    // Gone without a word, perhaps holding a claimed run: the other server takes it once its lease ends.
    ::kill(a->pid(), SIGKILL);
    a->stop();
    waitUntilDone(*b, 60);
    expectEachRunOnce(runs_->size(), runs_->size());
}

}  // namespace
}  // namespace puka::test
