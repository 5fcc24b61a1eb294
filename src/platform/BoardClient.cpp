/*
 * Talks to an online score board over blocking HTTP and looks after the key pair that signs what
 * is sent there. Each call appends a path to the trimmed base URL, runs one request() on a fresh
 * curl handle and turns the Reply into a SubmitOutcome, a BoardView or a recording's bytes.
 * loadOrMakeIdentity() supplies the secret that submit() signs with and the public key that
 * board() asks for rows around. The cancel flag is shared with the caller and only read here, so
 * it must outlive the client.
 */
#include "platform/BoardClient.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/SafeFiles.h"
#include "platform/BoardCrypto.h"
#include "platform/BoardProtocol.h"

namespace puka {

namespace {

constexpr const char* kIdentityFile = "board-identity.key";
constexpr std::size_t kSecretBytes = 64;
constexpr std::size_t kMaxAnswerBytes = 1u << 20;  // a verified run comes back whole
constexpr auto kPollEvery = std::chrono::milliseconds(250);

struct Reply {
    long status = 0;  // 0: no answer
    std::string body, error;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    // Taking fewer bytes than curl offers makes it abort the transfer, so an answer over 1 MiB
    // ends as status 0, like no answer at all.
    if (out->size() + size * count > kMaxAnswerBytes) return 0;
    out->append(data, size * count);
    return size * count;
}

// A nonzero return ends the transfer, which is how a set cancel flag stops a request in flight; a
// null flag means it cannot be cancelled.
int onProgress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return cancel && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

/// One blocking request; `body` set makes it a POST.
Reply request(const std::string& url, const std::optional<std::string>& body, const std::vector<std::string>& headers,
              const std::atomic<bool>* cancel) {
    // A static local runs the global start once, even when two threads make the first request
    // together; if it fails, later requests report the same error.
    static const bool init = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Reply r;
    CURL* c = init ? curl_easy_init() : nullptr;
    if (!c) return r.error = "the HTTP client could not start", r;
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* list = nullptr;
    for (auto& h : headers) list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without this, curl may use a signal to time out name lookups, which does not suit a program
    // with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(BoardClient::kTimeoutSeconds * 1000));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    // Curl leaves the progress callback off by default; this turns it on, and without it cancel
    // would go unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    if (body) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // Curl keeps this pointer and does not copy the body, so the body must live until the
        // transfer is done. The explicit size lets a recording hold zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    CURLcode rc = curl_easy_perform(c);
    // An HTTP error such as 404 still counts as CURLE_OK here and keeps its status and body; only
    // a failed transfer leaves status at 0.
    if (rc == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    else r.error = error[0] ? error : curl_easy_strerror(rc);
    curl_slist_free_all(list);
    curl_easy_cleanup(c);
    return r;
}

std::string percentEncoded(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        // Working on unsigned bytes keeps isalnum in its valid range and the table index below 16.
        // A space, 0x20, becomes %20, and a multi-byte UTF-8 character becomes one such triplet
        // per byte.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else out += '%', out += hex[c >> 4], out += hex[c & 15];
    }
    return out;
}

// The paths appended to the base start with a slash, so one left here would be doubled.
std::string trimmed(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

/// The board's answer read into an outcome; `reason` says what went wrong when it has no JSON.
SubmitOutcome outcomeOf(const Reply& r) {
    SubmitOutcome o;
    if (r.status == 0) {
        o.reason = "the board cannot be reached: " + r.error;
        o.retry = true;
        return o;
    }
    // With exceptions off, malformed text parses to a discarded value, which is not an object and
    // so takes the branch below.
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (!j.is_object()) {
        o.reason = "the board answered " + std::to_string(r.status) + " without a reason";
        // A bare 503 may be retried, while a bare 404, or a 200 carrying a web page, is final.
        o.retry = r.status >= 500;
        return o;
    }
    if (r.status >= 400) {
        o.reason = j.value("error", "refused (" + std::to_string(r.status) + ")");
        // Busy or down: later. Refused for what the run is: never.
        o.retry = r.status == 429 || r.status >= 500;
        return o;
    }
    o.id = j.value("id", std::int64_t{0});
    o.status = j.value("status", std::string("failed"));
    o.reason = j.value("reason", std::string());
    if (j.contains("rank") && j["rank"].is_number_integer()) o.rank = j["rank"].get<int>();
    return o;
}

// A missing field becomes zero or empty, so an incomplete row is still shown.
BoardRow rowOf(const nlohmann::json& j) {
    return {j.value("rank", 0), j.value("name", std::string()), j.value("player", std::string()), j.value("time", 0.0),
            j.value("run", std::int64_t{0})};
}

}  // namespace

Result<BoardIdentity> loadOrMakeIdentity(const std::string& dataDir) {
    using R = Result<BoardIdentity>;
    std::string path = dataDir + "/" + kIdentityFile;
    // Never through a link: a key planted elsewhere is not this install's, nor written there.
    int fd = openNoFollow(path, O_RDONLY);
    // Only a missing file leads to a new key. Any other failure to open is reported, so an
    // existing key is not replaced and the player's id is not lost with it.
    if (fd < 0 && errno == ENOENT) {
        crypto::KeyPair k = crypto::makeKeyPair();
        // The key is stored before it is handed out, so the player id in use can be loaded again
        // at the next start.
        if (auto s = replaceFile(path, k.secret); !s) return R::failure("cannot keep the board key: " + s.error());
        return BoardIdentity{k.publicHex, k.secret};
    }
    if (fd < 0) return R::failure("cannot read the board key " + path + ": " + std::strerror(errno));
    struct stat st {};
    // The mask picks out the group and other bits: 0644 leaves 044, so the file goes back to 0600.
    // Both calls use the open descriptor, so they act on the very file being read.
    if (fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) (void)fchmod(fd, 0600);  // opened up by someone: owner-only again
    // The spare byte exposes a file that is too long: it reads as 65 bytes and fails the length
    // check, where a 64-byte buffer would cut it to a plausible key.
    std::string secret(kSecretBytes + 1, '\0');
    ssize_t n = read(fd, secret.data(), secret.size());
    close(fd);
    secret.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    auto pub = secret.size() == kSecretBytes ? crypto::publicOf(secret) : std::nullopt;
    if (!pub) return R::failure("the board key " + path + " is damaged; remove it to make a new one");
    return BoardIdentity{*pub, secret};
}

BoardClient::BoardClient(std::string url, BoardIdentity identity, const std::atomic<bool>* cancel)
    : url_(trimmed(std::move(url))), identity_(std::move(identity)), cancel_(cancel) {}

// The cleaned name is both signed and sent. Percent encoding is only its form in the header; the
// signature covers the name before encoding.
SubmitOutcome BoardClient::submit(const std::string& recording, const std::string& rawName) const {
    std::string name = board::cleanName(rawName);
    std::string signature = crypto::sign(identity_.secret, board::signedMessage(name, recording));
    Reply r = request(url_ + "/v1/runs", recording,
                      {"Content-Type: application/octet-stream", "Puka-Player: " + identity_.player,
                       "Puka-Name: " + percentEncoded(name), "Puka-Signature: " + signature},
                      cancel_);
    return outcomeOf(r);
}

SubmitOutcome BoardClient::status(std::int64_t id) const {
    return outcomeOf(request(url_ + "/v1/runs/" + std::to_string(id), std::nullopt, {}, cancel_));
}

// Asks at least once, even when `seconds` is 0. Any status but queued ends the wait, including a
// failed request that could be retried. The deadline is checked between requests, so the call can
// run past it by one poll pause and one request.
SubmitOutcome BoardClient::await(std::int64_t id, double seconds) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    SubmitOutcome o = status(id);
    while (o.status == "queued" && std::chrono::steady_clock::now() < until && !(cancel_ && *cancel_)) {
        std::this_thread::sleep_for(kPollEvery);
        o = status(id);
    }
    return o;
}

Result<BoardView> BoardClient::board(int limit) const {
    std::string query = "/v1/leaderboard?limit=" + std::to_string(limit);
    if (!identity_.player.empty()) query += "&around=" + identity_.player;
    Reply r = request(url_ + query, std::nullopt, {}, cancel_);
    if (r.status == 0) return Result<BoardView>::failure("the board cannot be reached: " + r.error);
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    // A view needs status 200 and an entries array; an empty array is a valid board with no rows.
    if (r.status != 200 || !j.is_object() || !j.contains("entries") || !j["entries"].is_array())
        return Result<BoardView>::failure("the board answered " + std::to_string(r.status));
    BoardView v;
    for (auto& e : j["entries"])
        if (e.is_object()) v.top.push_back(rowOf(e));
    if (j.contains("player") && j["player"].is_object()) v.mine = rowOf(j["player"]);
    return v;
}

// Asks the same address as status() but needs the recording field, which arrives as base64 because
// JSON text cannot carry raw bytes.
Result<std::string> BoardClient::recording(std::int64_t id) const {
    Reply r = request(url_ + "/v1/runs/" + std::to_string(id), std::nullopt, {}, cancel_);
    if (r.status == 0) return Result<std::string>::failure("the board cannot be reached: " + r.error);
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (r.status != 200 || !j.is_object() || !j.contains("recording") || !j["recording"].is_string())
        return Result<std::string>::failure("the board has no verified run " + std::to_string(id));
    auto bytes = crypto::fromBase64(j["recording"].get<std::string>());
    if (!bytes) return Result<std::string>::failure("the board sent a damaged run");
    return *bytes;
}

}  // namespace puka
