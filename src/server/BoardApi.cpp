/*
 * Answers the leaderboard's HTTP requests from a BoardStore, in JSON. mount wires the routes. A
 * submission goes through parseSubmission, the signature check, decodeRecording and unfit before
 * the store sees it, and the first step that fails sends its refusal and ends the request. Reads
 * of runs and of the board pass readAllowed first. Submissions and reads draw on separate rate
 * limiters, so viewing the board uses up none of the allowance for sending runs.
 */
#include "server/BoardApi.h"

#include <cmath>
#include <iostream>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/BoardCrypto.h"
#include "platform/BoardProtocol.h"
#include "replay/Recording.h"

namespace puka::server {

namespace {

using nlohmann::json;
constexpr std::uint32_t kMaxCheckEvery = 600;  // frames between two state checks a board takes
constexpr int kDefaultBoard = 10, kMaxBoard = 100;
constexpr int kAround = 2;  // rows shown above and below the player

void reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& reason) {
    reply(res, status, json{{"status", "rejected"}, {"error", reason}});
}

/// Percent-decoding of a header value; nullopt on a broken escape.
std::optional<std::string> percentDecoded(const std::string& s) {
    // "Tom%20C" gives "Tom C": the two digits after the percent sign become one byte and the index
    // skips them. A "%4" at the end fails the length test, so substr and stoi only ever get two
    // hex digits. A plus sign stays a plus.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        auto digit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (i + 2 >= s.size() || !digit(s[i + 1]) || !digit(s[i + 2])) return std::nullopt;
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// recording holds the raw file bytes whichever form the request took, so the signature check and
// the decoder need not know the form.
struct Parsed {
    std::string player, name, signature, recording;
};

/// The submission's parts from either form; the error is the 400's reason.
Result<Parsed> parseSubmission(const httplib::Request& req) {
    using R = Result<Parsed>;
    Parsed p;
    // A prefix test, so "application/json; charset=utf-8" counts as JSON too. Every other content
    // type is read as the header form, with the recording as the plain body.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) == 0) {
        // With exceptions off, a body that does not parse comes back as a discarded value, so the
        // sender gets a 400 with a reason instead of the exception handler's 500.
        json j = json::parse(req.body, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return R::failure("the body is not a JSON object");
        for (auto [field, out] : {std::pair{"player", &p.player}, {"name", &p.name}, {"signature", &p.signature}}) {
            if (!j.contains(field) || !j[field].is_string()) return R::failure(std::string("\"") + field + "\" is missing or not text");
            *out = j[field].get<std::string>();
        }
        if (!j.contains("recording") || !j["recording"].is_string()) return R::failure("\"recording\" is missing or not text");
        auto bytes = crypto::fromBase64(j["recording"].get<std::string>());
        if (!bytes) return R::failure("\"recording\" is not base64");
        p.recording = std::move(*bytes);
        return p;
    }
    p.player = req.get_header_value("Puka-Player");
    p.signature = req.get_header_value("Puka-Signature");
    auto name = percentDecoded(req.get_header_value("Puka-Name"));
    if (!name) return R::failure("the Puka-Name header is not percent-encoded text");
    // A header that is absent reads as an empty string, so this test catches both cases. An empty
    // name is let through, since postRun makes up a name for it.
    if (p.player.empty() || p.signature.empty()) return R::failure("the Puka-Player or Puka-Signature header is missing");
    p.name = std::move(*name);
    p.recording = req.body;
    return p;
}

/// Why a well-formed file cannot go on the board, before anyone plays it.
std::string unfit(const Recording& r) {
    if (r.scene != "Gameplay") return "it is not a run of the game (scene " + r.scene + ")";
    if (!r.outcome.gameOver) return "the run did not end in a game over";
    // The zero test has to come before the next check, which divides by checkEvery.
    if (r.checkEvery == 0 || r.checkEvery > kMaxCheckEvery)
        return "it checks its state every " + std::to_string(r.checkEvery) + " frames; a board takes at most every " +
               std::to_string(kMaxCheckEvery);
    // Whole-number division: 1000 frames checked every 300 make 3 checks, and the last 100 frames
    // have none.
    if (r.checks.size() != r.frames / r.checkEvery)
        return "it holds " + std::to_string(r.checks.size()) + " state checks where its " + std::to_string(r.frames) +
               " frames make " + std::to_string(r.frames / r.checkEvery);
    return {};
}

/// What makes one run one run: its start state, its state checks and its outcome. A copy with
/// another ghost path, or with inputs that change nothing, is the same run.
std::string runKey(const Recording& r) {
    // Starts from an empty recording, so any field not copied keeps its default and cannot alter
    // the hash. Copying one field more or less gives the same run a different key from the one it
    // was stored under before.
    Recording k;
    k.gameVersion = r.gameVersion;
    k.scene = r.scene;
    k.random = r.random;
    k.gameClock = r.gameClock;
    k.frames = r.frames;
    k.checkEvery = r.checkEvery;
    k.checks = r.checks;
    k.outcome = r.outcome;
    return crypto::sha256Hex(encodeRecording(k));
}

/// The address the limits count by: the peer, or behind a trusted proxy the address it added last.
std::string clientAddress(const httplib::Request& req, bool forwardedFor) {
    if (!forwardedFor || !req.has_header("X-Forwarded-For")) return req.remote_addr;
    std::string v = req.get_header_value("X-Forwarded-For");
    // Takes what follows the last comma, or the whole value without one: "a, b" gives "b" once the
    // leading space is erased. A value that ends in a comma or blanks leaves nothing, and the peer
    // address is used.
    std::string last = v.substr(v.rfind(',') == std::string::npos ? 0 : v.rfind(',') + 1);
    last.erase(0, last.find_first_not_of(' '));
    return last.empty() ? req.remote_addr : last;
}

json entryJson(const BoardEntry& e) {
    return json{{"rank", e.rank}, {"player", e.player}, {"name", e.name}, {"time", e.time}, {"run", e.run}};
}

/// A whole number from a query parameter, or nullopt when it is not one in [lo, hi].
std::optional<int> intParam(const httplib::Request& req, const char* name, int fallback, int lo, int hi) {
    if (!req.has_param(name)) return fallback;
    std::string v = req.get_param_value(name);
    // Nine digits at most keep stoi within int, as 999999999 still fits. A sign, a space or a
    // decimal point is refused along with empty text.
    if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    int n = std::stoi(v);
    if (n < lo || n > hi) return std::nullopt;
    return n;
}

}  // namespace

BoardApi::BoardApi(BoardStore& store, ApiLimits limits, std::function<void()> queued)
    : store_(store),
      limits_(limits),
      queued_(std::move(queued)),
      submitsByAddress_(limits.submitsPerMinutePerAddress, limits.submitBurstPerAddress),
      submitsByPlayer_(limits.submitsPerMinutePerPlayer, limits.submitBurstPerPlayer),
      readsByAddress_(limits.readsPerMinutePerAddress, limits.readBurstPerAddress) {}

// The route handlers capture this, so the BoardApi must outlive the server's use of them.
void BoardApi::mount(httplib::Server& server) {
    server.set_payload_max_length(board::kMaxBodyBytes);
    server.set_read_timeout(limits_.clientTimeoutSeconds, 0);
    server.set_write_timeout(limits_.clientTimeoutSeconds, 0);
    server.set_keep_alive_timeout(limits_.clientTimeoutSeconds);
    // Whatever the library answers by itself (a bad request line or header, a body over the
    // limit, an unknown path) still comes as JSON with a reason.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library also calls this handler for error statuses set by the routes. Those already
        // carry a body from refuse, which must not be replaced by a general reason.
        if (!res.body.empty()) return;
        std::string reason = res.status == 413   ? "the body is larger than " + std::to_string(board::kMaxBodyBytes / 1024) + " KB"
                             : res.status == 404 ? "no such path"
                             : res.status == 400 ? "the request is malformed"
                                                 : "the request was refused";
        refuse(res, res.status, reason);
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        refuse(res, 500, "the server failed on this request");
    });
    server.Post("/v1/runs", [this](const httplib::Request& q, httplib::Response& r) { postRun(q, r); });
    // Up to 18 digits always fit the 64-bit number getRun converts to. A longer id matches no
    // route and is answered as an unknown path.
    server.Get(R"(/v1/runs/(\d{1,18}))", [this](const httplib::Request& q, httplib::Response& r) {
        if (readAllowed(q, r)) getRun(q, r);
    });
    server.Get("/v1/leaderboard", [this](const httplib::Request& q, httplib::Response& r) {
        if (readAllowed(q, r)) getBoard(q, r);
    });
    server.Get("/v1/health", [this](const httplib::Request&, httplib::Response& r) { health(r); });
}

bool BoardApi::readAllowed(const httplib::Request& req, httplib::Response& res) {
    double wait = 0;
    if (readsByAddress_.take(clientAddress(req, limits_.forwardedFor), wait)) return true;
    // Rounded up, so a wait of 0.2 s is sent as 1 and not as 0, which would invite a retry that is
    // still too early.
    res.set_header("Retry-After", std::to_string(static_cast<int>(std::ceil(wait))));
    refuse(res, 429, "too many requests from this address");
    return false;
}

void BoardApi::postRun(const httplib::Request& req, httplib::Response& res) {
    double wait = 0;
    // Counted before the body is parsed or any signature is checked, so an address over its limit
    // costs little work.
    if (!submitsByAddress_.take(clientAddress(req, limits_.forwardedFor), wait)) {
        res.set_header("Retry-After", std::to_string(static_cast<int>(std::ceil(wait))));
        return refuse(res, 429, "too many submissions from this address");
    }
    auto p = parseSubmission(req);
    if (!p) return refuse(res, 400, p.error());
    if (!crypto::fromHex(p->player, 32)) return refuse(res, 400, "the player id is not an Ed25519 public key in hex");
    // The signature covers the name as sent, so this has to run before cleanName changes it.
    if (!crypto::verify(p->player, p->signature, board::signedMessage(p->name, p->recording)))
        return refuse(res, 401, "the signature does not match the player id");
    // Counted only after the signature holds, so nobody can use up a player's allowance without
    // that player's key.
    if (!submitsByPlayer_.take(p->player, wait)) {
        res.set_header("Retry-After", std::to_string(static_cast<int>(std::ceil(wait))));
        return refuse(res, 429, "too many submissions from this player");
    }
    auto rec = decodeRecording(p->recording);
    if (!rec) return refuse(res, 422, rec.error());
    if (std::string why = unfit(*rec); !why.empty()) return refuse(res, 422, why);
    std::string name = board::cleanName(p->name);
    if (name.empty()) name = "Cat " + p->player.substr(0, 6);
    // The recording's bytes are moved out here, so p->recording must not be read afterwards. The
    // key is made from the decoded copy.
    Submission s{p->player, name, runKey(*rec), std::move(p->recording), rec->frames};
    auto done = store_.submit(s);
    if (!done) {
        std::cerr << "puka-server: cannot keep a run: " << done.error() << "\n";
        return refuse(res, 503, "the board cannot take runs now");
    }
    // The same player sending a run again gets a 200 with the stored id and status, which makes a
    // retry after a lost answer harmless. Only a new run calls queued_ and answers 202.
    if (done->existing && done->player != s.player) return refuse(res, 409, "this run is on the board already, sent by another player");
    if (!done->existing && queued_) queued_();
    reply(res, done->existing ? 200 : 202, json{{"id", done->id}, {"status", done->status}});
}

void BoardApi::getRun(const httplib::Request& req, httplib::Response& res) {
    auto row = store_.run(std::stoll(req.matches[1].str()), true);
    if (!row) return refuse(res, 503, "the board cannot be read now");
    // Two layers: the outer result fails when the store cannot be read, the inner one is empty
    // when no run has this id.
    if (!*row) return refuse(res, 404, "no such run");
    const RunRow& r = **row;
    // A run being verified is shown as queued, so clients see a single waiting state; health adds
    // the two counts together likewise.
    json j{{"id", r.id}, {"status", r.status == "verifying" ? "queued" : r.status}, {"player", r.player}, {"name", r.name}};
    if (r.status == "rejected") j["reason"] = r.reason;
    if (r.time) j["time"] = *r.time;
    if (!r.recording.empty()) j["recording"] = crypto::toBase64(r.recording);
    // The rank belongs to the player's board entry, so it is given only when that entry is this
    // very run. If the entry cannot be read, the answer just goes out without a rank.
    if (r.status == "verified")
        if (auto e = store_.entryOf(r.player); e && *e && (*e)->run == r.id) j["rank"] = (*e)->rank;
    reply(res, 200, j);
}

void BoardApi::getBoard(const httplib::Request& req, httplib::Response& res) {
    auto limit = intParam(req, "limit", kDefaultBoard, 1, kMaxBoard);
    if (!limit) return refuse(res, 400, "limit must be a whole number from 1 to " + std::to_string(kMaxBoard));
    auto top = store_.board(0, *limit);
    if (!top) return refuse(res, 503, "the board cannot be read now");
    json j{{"entries", json::array()}};
    for (auto& e : *top) j["entries"].push_back(entryJson(e));
    if (req.has_param("around")) {
        std::string player = req.get_param_value("around");
        if (!crypto::fromHex(player, 32)) return refuse(res, 400, "around must be a player id");
        auto me = store_.entryOf(player);
        if (!me) return refuse(res, 503, "the board cannot be read now");
        // A player with no entry gets null here and an empty "around" list, not an error.
        j["player"] = *me ? entryJson(**me) : json(nullptr);
        j["around"] = json::array();
        if (*me) {
            // Ranks start at 1 and rows at 0. Rank 10 gives 10 - 1 - 2 = 7, and five rows from
            // there are ranks 8 to 12. Rank 1 would give -2, is held at 0 and shows ranks 1 to 5,
            // so near the top the player is not in the middle.
            int from = static_cast<int>(std::max<std::int64_t>(0, (*me)->rank - 1 - kAround));
            if (auto rows = store_.board(from, 2 * kAround + 1))
                for (auto& e : *rows) j["around"].push_back(entryJson(e));
        }
    }
    reply(res, 200, j);
}

// Not rate limited, unlike the other reads, so frequent monitoring is not turned away. It does
// query the store, so a 200 also means the board can be read.
void BoardApi::health(httplib::Response& res) {
    auto c = store_.counts();
    if (!c) return refuse(res, 503, "the board cannot be read now");
    reply(res, 200, json{{"status", "ok"}, {"version", gameVersion()}, {"queued", c->queued + c->verifying},
                         {"verified", c->verified}, {"rejected", c->rejected}, {"players", c->players}});
}

}  // namespace puka::server
