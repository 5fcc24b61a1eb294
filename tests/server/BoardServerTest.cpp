// puka-server on SQLite through its HTTP API: real recorded runs are played again and ranked by
// the time the replay measured; every kind of forged, damaged or foreign run is refused with
// its reason, and nobody can post under another's key.
#include <gtest/gtest.h>

#include "BoardProcess.h"
#include "platform/BoardProtocol.h"
#include "replay/Recording.h"

namespace puka::test {
namespace {

// The recordings are made once and shared by the whole suite, as playing them takes whole game
// sessions. The server and its database are new for each test, so counts and leaderboards start
// empty and no test sees another's runs.
class BoardServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { runs_ = new std::vector<std::string>(recordedRuns(2)); }
    static void TearDownTestSuite() { delete runs_; }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, which is why the tests index
        // runs 0 and 1 without a check.
        ASSERT_GE(runs_->size(), 2u) << "the autoplay sessions recorded too few finished runs";
        // All requests come from one loopback address, so the limits are set high to keep 429
        // answers out of these tests.
        board_ = std::make_unique<BoardProcess>(std::vector<std::string>{"--db", dir_.file("board.sqlite"), "--workers", "2",
                                                                         "--player-limit", "600", "--address-limit", "600"});
        ASSERT_TRUE(board_->up()) << board_->errors();
    }
    static std::vector<std::string>* runs_;
    TempDir dir_{"puka-board"};
    // Declared after dir_ and so destroyed before it: the server is stopped while the folder of
    // its database still exists.
    std::unique_ptr<BoardProcess> board_;
};
std::vector<std::string>* BoardServer::runs_ = nullptr;

/// The run changed and written again whole (a valid file), to be signed as if honest.
std::string edited(const std::string& bytes, const std::function<void(Recording&)>& change) {
    // `bytes` must decode, as the result is dereferenced unchecked; recordedRuns() keeps only
    // recordings that do.
    Recording r = *decodeRecording(bytes);
    change(r);
    return encodeRecording(r);
}

TEST_F(BoardServer, AVerifiedRunRanksByItsReplayedTimeAndIsRankedOnce) {
    // Two players, each with a run; the longer run ranks first.
    Player a{crypto::makeKeyPair(), "Ana"}, b{crypto::makeKeyPair(), "Bo"};
    const std::string& ra = (*runs_)[0];
    const std::string& rb = (*runs_)[1];
    // Both are sent before either verdict is awaited, so the two workers may have a run each.
    Answer sa = submit(*board_, ra, a), sb = submit(*board_, rb, b);
    ASSERT_EQ(sa.status, 202) << sa.body;
    ASSERT_EQ(sb.status, 202) << sb.body;
    EXPECT_EQ(sa.body["status"], "queued");
    auto va = waitForVerdict(*board_, sa.body["id"]), vb = waitForVerdict(*board_, sb.body["id"]);
    ASSERT_EQ(va["status"], "verified") << va.dump() << board_->errors();
    ASSERT_EQ(vb["status"], "verified") << vb.dump();
    // The expected times come from the recordings themselves. The float comparison allows for the
    // rounding of a trip through JSON.
    float ta = decodeRecording(ra)->outcome.time, tb = decodeRecording(rb)->outcome.time;
    EXPECT_FLOAT_EQ(va["time"].get<float>(), ta);
    // The verified run comes back whole, so a player can race it.
    EXPECT_EQ(crypto::fromBase64(va["recording"].get<std::string>()), ra);

    // Sent again (a retry after a lost answer): the same run, not a second one.
    Answer again = submit(*board_, ra, a);
    // 200 instead of 202 tells a known run from a newly queued one; the id must be the first
    // one's.
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.body["id"], sa.body["id"]);

    Answer top = getJson(*board_, "/v1/leaderboard?limit=10&around=" + b.key.publicHex);
    ASSERT_EQ(top.status, 200) << top.body;
    ASSERT_EQ(top.body["entries"].size(), 2u) << top.body;
    // Which run is longer depends on the recorded sessions, so the order is worked out here. With
    // ta = 40 and tb = 25, Ana is first and the "player" entry, asked for with Bo's key, has rank
    // 2. Equal times are expected to put Ana first.
    const Player& first = ta >= tb ? a : b;
    EXPECT_EQ(top.body["entries"][0]["player"], first.key.publicHex);
    EXPECT_EQ(top.body["entries"][0]["name"], first.name);
    EXPECT_EQ(top.body["entries"][0]["rank"], 1);
    EXPECT_GE(top.body["entries"][0]["time"].get<double>(), top.body["entries"][1]["time"].get<double>());
    EXPECT_EQ(top.body["player"]["rank"], ta >= tb ? 2 : 1);
    // Three posts but two runs: the one sent again is not counted.
    EXPECT_EQ(getJson(*board_, "/v1/health").body["verified"], 2);
}

// Refusal comes at one of two points. What shows without playing the run is refused in the POST's
// own answer (401 or 422); an edited time or a flipped state-check bit is accepted with 202 and
// rejected by the verdict.
TEST_F(BoardServer, ForgedDamagedAndForeignRunsAreRefusedWithTheirReason) {
    const std::string& good = (*runs_)[0];
    Player p{crypto::makeKeyPair(), "Cheat"}, other{crypto::makeKeyPair(), "Other"};
    struct Case {
        const char* name;
        std::string bytes;
        const Player* signer;
        int status;          // the POST's answer
        const char* reason;  // in the POST's error, or in the verdict when queued (202)
    };
    // A null signer means the player signs the changed bytes, so the signature holds and the
    // refusal has to come from the content. Flipping a bit keeps the number of state checks and
    // gets as far as the replay, while dropping one changes the number and fails at the POST.
    const Case cases[] = {
        {"time edited", edited(good, [](Recording& r) { r.outcome.time += 30; }), nullptr, 202, "time does not match"},
        {"one state-check bit flipped", edited(good, [](Recording& r) { r.checks[r.checks.size() / 2] ^= 1u << 7; }), nullptr,
         202, "state check"},
        {"a state check dropped", edited(good, [](Recording& r) { r.checks.pop_back(); }), nullptr, 422, "state checks"},
        {"truncated", good.substr(0, good.size() * 2 / 3), nullptr, 422, "damaged"},
        {"another version", edited(good, [](Recording& r) { r.gameVersion = "0.0.9"; }), nullptr, 422,
         "recorded by Puka 0.0.9"},
        {"signed by another key", good, &other, 401, "signature does not match"},
        {"not a run at all", "{\"time\": 9999}", nullptr, 422, "not a Puka replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer a = submit(*board_, c.bytes, p, c.signer);
        ASSERT_EQ(a.status, c.status) << a.body;
        std::string reason = a.body.value("error", "");
        // A queued run has no error in its answer, so its reason is read from the verdict instead.
        if (c.status == 202) {
            auto v = waitForVerdict(*board_, a.body["id"]);
            EXPECT_EQ(v["status"], "rejected") << v.dump();
            EXPECT_FALSE(v.contains("recording"));
            reason = v.value("reason", "");
        }
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    // None of them reached the board.
    EXPECT_EQ(getJson(*board_, "/v1/leaderboard").body["entries"].size(), 0u);
}

TEST_F(BoardServer, NobodyTakesAnotherPlayersRunAsTheirOwn) {
    Player owner{crypto::makeKeyPair(), "Owner"}, thief{crypto::makeKeyPair(), "Thief"};
    const std::string& run = (*runs_)[0];
    Answer first = submit(*board_, run, owner);
    ASSERT_EQ(first.status, 202);
    // The owner's run is already judged when the copies arrive, so this covers copies of a
    // verified run, not two posts racing each other.
    ASSERT_EQ(waitForVerdict(*board_, first.body["id"])["status"], "verified");
    // The downloaded run re-signed by another key, as is and with another ghost path.
    for (const std::string& copy : {run, edited(run, [](Recording& r) { r.path.clear(); })}) {
        // Clearing the path changes the bytes, so comparing whole files would not be enough to
        // recognise the second copy.
        Answer stolen = submit(*board_, copy, thief);
        EXPECT_EQ(stolen.status, 409) << stolen.body;
        EXPECT_NE(stolen.body.value("error", "").find("another player"), std::string::npos);
    }
    Answer top = getJson(*board_, "/v1/leaderboard");
    ASSERT_EQ(top.body["entries"].size(), 1u);
    EXPECT_EQ(top.body["entries"][0]["name"], "Owner");
}

TEST_F(BoardServer, NamesAreCleanedAndCut) {
    // The escape byte and \xff are to be dropped and the tab turned into a space, while "[31m"
    // stays as plain text. That takes the 35 bytes here to 33 before any cut to kMaxNameBytes.
    Player p{crypto::makeKeyPair(), "Evil\x1b[31m\tname\xff that goes on and on"};
    Answer a = submit(*board_, (*runs_)[1], p);
    ASSERT_EQ(a.status, 202) << a.body;
    auto v = waitForVerdict(*board_, a.body["id"]);
    std::string shown = v["name"];
    EXPECT_LE(shown.size(), board::kMaxNameBytes);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    EXPECT_EQ(shown.find('\t'), std::string::npos);
    // rfind at position 0 is a test of the prefix; the rest of the name is left open, as it
    // depends on where the cut falls.
    EXPECT_EQ(shown.rfind("Evil[31m name that", 0), 0u) << shown;
}

TEST_F(BoardServer, BadRequestsAreAnsweredAndLeaveTheServerUp) {
    // A bare client, because submit() adds the player headers and a signature, which these
    // requests must lack.
    auto c = board_->client();
    struct Case {
        const char* name;
        std::string body, type;
        int status;
        const char* reason;
    };
    // The oversize body is one byte past the limit. The content type matters: a JSON post is
    // expected to carry its fields in the body, an octet-stream post in the headers, so the same
    // lack gives different errors.
    const Case cases[] = {
        {"oversize body", std::string(board::kMaxBodyBytes + 1, 'x'), "application/octet-stream", 413, "larger than 256 KB"},
        {"malformed JSON", "{\"player\": ", "application/json", 400, "not a JSON object"},
        {"JSON of the wrong shape", "[1, 2]", "application/json", 400, "not a JSON object"},
        {"JSON without a recording", "{\"player\": \"00\", \"name\": \"x\", \"signature\": \"00\"}", "application/json", 400,
         "\"recording\""},
        {"no player headers", "PUKAREC", "application/octet-stream", 400, "header is missing"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto r = c.Post("/v1/runs", k.body, k.type.c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, k.status) << r->body;
        std::string error = nlohmann::json::parse(r->body, nullptr, false).value("error", "");
        EXPECT_NE(error.find(k.reason), std::string::npos) << r->body;
    }
    // A limit that is too large is refused, not lowered to the largest allowed, and `around` has
    // to be a player's key.
    auto r = c.Get("/v1/leaderboard?limit=100000");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    r = c.Get("/v1/leaderboard?around=me");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_EQ(getJson(*board_, "/v1/runs/999").status, 404);
    EXPECT_EQ(getJson(*board_, "/v1/health").body["status"], "ok");
}

}  // namespace
}  // namespace puka::test
