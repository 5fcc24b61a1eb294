// Every abuse limit of puka-server, each on a server of its own with a small limit: floods
// from one address or one player, reads, clients that stall, and requests that are not HTTP.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "BoardProcess.h"

namespace puka::test {
namespace {

/// A raw loopback connection for what no HTTP client would send.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) close(fd_), fd_ = -1;
        timeval tv{15, 0};  // far past the server's timeout: a wait this long is a failure
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawConnection() {
        if (fd_ >= 0) close(fd_);
    }
    bool send(const std::string& s) { return fd_ >= 0 && ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size()); }
    /// Everything until the server closes (or, with `untilHead`, until an answer's head has
    /// come); `closed` tells whether it closed (and did not time out).
    std::string readAll(bool& closed, bool untilHead = false) {
        std::string out;
        char buf[4096];
        while (!untilHead || out.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                out.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            closed = n == 0 || errno == ECONNRESET;
            return out;
        }
        return out;
    }

private:
    int fd_ = -1;
};

class BoardLimits : public ::testing::Test {
protected:
    static void SetUpTestSuite() { runs_ = new std::vector<std::string>(recordedRuns(1)); }
    static void TearDownTestSuite() { delete runs_; }
    std::unique_ptr<BoardProcess> start(std::vector<std::string> args) {
        args.insert(args.end(), {"--db", dir_.file("board.sqlite")});
        return std::make_unique<BoardProcess>(args);
    }
    static std::vector<std::string>* runs_;
    TempDir dir_{"puka-board-limits"};
};
std::vector<std::string>* BoardLimits::runs_ = nullptr;

int countStatus(const std::vector<Answer>& answers, int status) {
    int n = 0;
    for (auto& a : answers) n += a.status == status;
    return n;
}

TEST_F(BoardLimits, AFloodFromOneAddressIsHeldBack) {
    ASSERT_FALSE(runs_->empty());
    auto b = start({"--address-limit", "6"});  // bursts of 2
    ASSERT_TRUE(b->up());
    std::vector<Answer> answers;
    for (int i = 0; i < 8; ++i) answers.push_back(submit(*b, (*runs_)[0], Player{}));  // a new player each time
    EXPECT_NE(answers[0].status, 429);
    EXPECT_GE(countStatus(answers, 429), 5);
    EXPECT_NE(answers.back().body.value("error", "").find("from this address"), std::string::npos) << answers.back().body;
    // The board still reads.
    EXPECT_EQ(getJson(*b, "/v1/health").status, 200);
}

TEST_F(BoardLimits, AFloodFromOnePlayerIsHeldBack) {
    ASSERT_FALSE(runs_->empty());
    auto b = start({"--player-limit", "4", "--address-limit", "1000"});  // bursts of 2
    ASSERT_TRUE(b->up());
    Player p;
    std::vector<Answer> answers;
    for (int i = 0; i < 6; ++i) answers.push_back(submit(*b, (*runs_)[0], p));
    EXPECT_EQ(answers[0].status, 202) << answers[0].body;
    EXPECT_GE(countStatus(answers, 429), 3);
    EXPECT_NE(answers.back().body.value("error", "").find("from this player"), std::string::npos) << answers.back().body;
    // Another player from the same address is not held back by the first one's limit.
    EXPECT_NE(submit(*b, (*runs_)[0], Player{}).status, 429);
}

TEST_F(BoardLimits, ReadsFromOneAddressAreLimitedToo) {
    auto b = start({"--read-limit", "60"});  // bursts of 12
    ASSERT_TRUE(b->up());
    auto c = b->client();
    int refused = 0;
    std::string retryAfter;
    for (int i = 0; i < 30; ++i) {
        auto r = c.Get("/v1/leaderboard");
        ASSERT_TRUE(r);
        if (r->status == 429) ++refused, retryAfter = r->get_header_value("Retry-After");
    }
    EXPECT_GE(refused, 15);
    EXPECT_FALSE(retryAfter.empty());
}

TEST_F(BoardLimits, ASlowClientIsDropped) {
    auto b = start({"--client-timeout", "1"});
    ASSERT_TRUE(b->up());
    struct Case {
        const char* name;
        std::string sent;
    };
    const Case cases[] = {
        {"headers never finished", "POST /v1/runs HTTP/1.1\r\nHost: x\r\n"},
        {"body never finished", "POST /v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\nPUKA"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RawConnection conn(b->port());
        ASSERT_TRUE(conn.send(k.sent));
        auto t0 = std::chrono::steady_clock::now();
        bool closed = false;
        conn.readAll(closed);
        EXPECT_TRUE(closed) << "the server kept a stalled client";
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    }
    EXPECT_EQ(getJson(*b, "/v1/health").status, 200);
}

TEST_F(BoardLimits, ABurstOfClientsConnectingAtOnceIsAllAnswered) {
    // Far more clients than request threads: the ones waiting are queued, not dropped.
    auto b = start({"--http-threads", "2", "--read-limit", "100000"});
    ASSERT_TRUE(b->up());
    constexpr int kClients = 200;
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            // A connection dropped from a full queue would be tried again only after a second.
            httplib::Client c("127.0.0.1", b->port());
            c.set_connection_timeout(0, 500000);
            c.set_read_timeout(30);
            auto r = c.Get("/v1/health");
            if (r && r->status == 200) ++answered;
        });
    for (auto& t : clients) t.join();
    EXPECT_EQ(answered.load(), kClients);
}

TEST_F(BoardLimits, WhenTheServerCannotVerifyARunWaitsUnjudged) {
    ASSERT_FALSE(runs_->empty());
    // No folder to verify in: the fault is the server's, so the run is neither rejected nor lost.
    auto b = start({"--work-dir", dir_.file("missing")});
    ASSERT_TRUE(b->up());
    Answer a = submit(*b, (*runs_)[0], Player{});
    ASSERT_EQ(a.status, 202) << a.body;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(getJson(*b, "/v1/runs/" + std::to_string(a.body["id"].get<long>())).body["status"], "queued");
    EXPECT_EQ(getJson(*b, "/v1/health").body["rejected"], 0);
    EXPECT_NE(b->errors().find("cannot verify run"), std::string::npos) << b->errors();
    // Without the game's assets it does not start at all.
    BoardProcess none({"--db", dir_.file("other.sqlite"), "--assets", dir_.path()});
    EXPECT_FALSE(none.up());
    EXPECT_NE(none.errors().find("no game assets"), std::string::npos) << none.errors();
}

TEST_F(BoardLimits, RequestsThatAreNotHttpGet400AndNoCrash) {
    auto b = start({});
    ASSERT_TRUE(b->up());
    const std::string cases[] = {
        "NOT HTTP AT ALL\r\n\r\n",
        "GET /v1/health HTTP/1.1 and more\r\nHost: x\r\n\r\n",
        "POST /v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: banana\r\n\r\n",
        "GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(20000, 'a') + "\r\n\r\n",
    };
    for (const std::string& req : cases) {
        SCOPED_TRACE(req.substr(0, 40));
        RawConnection conn(b->port());
        conn.send(req);
        bool closed = false;
        std::string answer = conn.readAll(closed, true);
        EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer.substr(0, 200);
    }
    EXPECT_EQ(getJson(*b, "/v1/health").status, 200);
    EXPECT_EQ(b->stop(), 0) << b->errors();
}

}  // namespace
}  // namespace puka::test

namespace puka::test {
namespace {

TEST(VerifierSandbox, AVerificationChildHasNoNetworkAndWritesOnlyInItsFolder) {
    TempDir dir("puka-board-sandbox");
    std::filesystem::create_directories(dir.file("box"));
    // A sanitised build's leak check at exit traces threads, which the call filter forbids.
    std::string cmd = "cd '" + dir.file("box") + "' && ASAN_OPTIONS=detect_leaks=0 '" PUKA_SERVER_BINARY "' --sandbox-check";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[1024];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    ASSERT_EQ(pclose(p), 0);
    auto v = r.values();
    EXPECT_EQ(v["sandbox.socket"], "refused") << r.out;
    EXPECT_EQ(v["sandbox.write_inside"], "allowed") << r.out;
    // Landlock is the kernel's; where it is missing the server says so in its log instead.
    if (v["sandbox.note"].find("Landlock") == std::string::npos) {
        EXPECT_EQ(v["sandbox.write_outside"], "refused") << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.file("outside-the-sandbox")));
    } else {
        std::printf("writes outside the folder not fenced here: %s\n", v["sandbox.note"].c_str());
    }
}

}  // namespace
}  // namespace puka::test
