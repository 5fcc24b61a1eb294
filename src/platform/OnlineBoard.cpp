/*
 * Runs uploads, board views and race downloads on one worker thread, so requests return without
 * waiting on the network. Callers set wake_, wantBoard_ or wantRace_ under mutex_ and notify cv_;
 * work() takes the flags, unlocks for the requests and leaves answers in board_ and race_ to be
 * polled. Runs wait as files in queueDir_, so they outlast the process until sendQueued() removes
 * them.
 */
#include "platform/OnlineBoard.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/SafeFiles.h"
#include "platform/BoardCrypto.h"

namespace puka {

namespace fs = std::filesystem;

namespace {
constexpr double kVerdictWaitSeconds = 30;  // the board plays the run again before it ranks it

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The queued files, oldest first.
std::vector<fs::path> queuedFiles(const std::string& dir) {
    // A missing directory only sets ec and yields an empty list. Sorting by path is sorting by
    // age, because names start with a zero-padded time.
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".pukareplay") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

// The thread starts in the initializer list, so members that work() uses must be declared before
// thread_.
OnlineBoard::OnlineBoard(std::string dataDir)
    : dataDir_(std::move(dataDir)), queueDir_(dataDir_ + "/board-queue"), thread_([this] { work(); }) {}

OnlineBoard::~OnlineBoard() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, or the worker could miss the notify between testing its condition
        // and falling asleep.
        stopping_ = true;
    }
    cv_.notify_all();
    // A request in flight is cancelled by the same flag: quitting never waits on the network.
    thread_.join();
}

void OnlineBoard::configure(const std::string& url, bool share, const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        // Compared before share_ is overwritten: only a change from off to on wakes the sender.
        bool opted = share && !share_;
        url_ = url;
        share_ = share;
        name_ = name;
        wake_ = wake_ || opted;  // turning sharing on sends what waited
    }
    cv_.notify_all();
}

bool OnlineBoard::boardSet() const {
    std::lock_guard lock(mutex_);
    return !url_.empty();
}

bool OnlineBoard::sharing() const {
    std::lock_guard lock(mutex_);
    return share_ && !url_.empty();
}

void OnlineBoard::queueRun(const std::string& recording) {
    if (!sharing()) return;
    std::error_code ec;
    fs::create_directories(queueDir_, ec);
    // Named by time, then content: the oldest sorts first, and the same run is queued once.
    auto now = std::chrono::system_clock::now().time_since_epoch();
    char stamp[32];
    // Padding makes text order match number order: 5000 becomes 0000000000005000, which sorts
    // before 0000000000012000.
    std::snprintf(stamp, sizeof stamp, "%016lld", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    std::string path = queueDir_ + "/" + stamp + "-" + crypto::sha256Hex(recording).substr(0, 16) + ".pukareplay";
    if (!replaceFile(path, recording)) return;
    auto files = queuedFiles(queueDir_);
    // Adding on the left keeps an unsigned size from going below zero. With a limit of 10 and 12
    // files, i = 0 and 1 pass, so the two oldest go.
    for (std::size_t i = 0; i + kQueueMax < files.size(); ++i) fs::remove(files[i], ec);
    {
        std::lock_guard lock(mutex_);
        wake_ = true;
    }
    cv_.notify_all();
}

int OnlineBoard::queued() const { return static_cast<int>(queuedFiles(queueDir_).size()); }

void OnlineBoard::requestBoard() {
    {
        std::lock_guard lock(mutex_);
        wantBoard_ = true;
        board_.reset();
    }
    cv_.notify_all();
}

std::optional<Result<BoardView>> OnlineBoard::takeBoard() {
    std::lock_guard lock(mutex_);
    return std::exchange(board_, std::nullopt);
}

void OnlineBoard::requestRace(std::int64_t run) {
    {
        std::lock_guard lock(mutex_);
        wantRace_ = run;
        race_.reset();
    }
    cv_.notify_all();
}

std::optional<Result<std::string>> OnlineBoard::takeRace() {
    std::lock_guard lock(mutex_);
    return std::exchange(race_, std::nullopt);
}

bool OnlineBoard::idle() const {
    {
        std::lock_guard lock(mutex_);
        // busy_ covers the stretch when the worker has cleared the request flags but not yet
        // stored an answer.
        if (busy_ || wantBoard_ || wantRace_ || wake_) return false;
        if (!share_ || url_.empty()) return true;
    }
    return queued() == 0;
}

std::optional<BoardIdentity> OnlineBoard::identity(bool make) {
    if (identity_) return identity_;
    std::error_code ec;
    // The key pair is made on the first opt-in, not by looking at a board.
    if (!make && !fs::exists(dataDir_ + "/board-identity.key", ec)) return std::nullopt;
    if (auto id = loadOrMakeIdentity(dataDir_)) identity_ = *id;
    return identity_;
}

void OnlineBoard::work() {
    auto nextTry = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Also returns at nextTry with no flag set, which is what retries the queue. The first
        // nextTry is already past, so the first pass is due at once.
        cv_.wait_until(lock, nextTry, [this] { return stopping_ || wake_ || wantBoard_ || wantRace_; });
        if (stopping_) break;
        std::string url = url_, name = name_;
        bool share = share_, board = std::exchange(wantBoard_, false);
        auto race = std::exchange(wantRace_, std::nullopt);
        // The exchange stands first so that wake_ is cleared even when the time is due; otherwise
        // it would cause a second pass.
        bool due = std::exchange(wake_, false) || std::chrono::steady_clock::now() >= nextTry;
        busy_ = true;
        lock.unlock();
        // Nothing is held while the network is waited on.
        if (!url.empty() && board) {
            auto id = identity(false);
            // Without a key a blank identity is used, so a board can be asked for before opting
            // in.
            BoardClient client(url, id.value_or(BoardIdentity{}), &stopping_);
            auto view = client.board(kTopRows);
            lock.lock();
            board_ = std::move(view);
            lock.unlock();
        } else if (board) {
            lock.lock();
            board_ = Result<BoardView>::failure("no online board is set");
            lock.unlock();
        }
        if (!url.empty() && race) {
            BoardClient client(url, BoardIdentity{}, &stopping_);
            Result<std::string> out = Result<std::string>::failure("");
            auto bytes = client.recording(*race);
            if (!bytes) {
                out = Result<std::string>::failure(bytes.error());
            } else {
                // Handed to the replay library, which checks it and keeps its own copy.
                std::error_code ec;
                fs::create_directories(dataDir_ + "/replays", ec);
                std::string path = dataDir_ + "/replays/download.pukareplay";
                auto kept = replaceFile(path, *bytes);
                out = kept ? Result<std::string>(path) : Result<std::string>::failure("cannot keep the run: " + kept.error());
            }
            lock.lock();
            race_ = std::move(out);
            lock.unlock();
        }
        if (due) {
            if (share && !url.empty()) sendQueued(url, name);
            // Counted from the end of the sending, and only after a due pass, so asking for a
            // board does not put off the next retry.
            nextTry = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                             std::chrono::duration<double>(kRetrySeconds));
        }
        lock.lock();
        busy_ = false;
    }
}

void OnlineBoard::sendQueued(const std::string& url, const std::string& name) {
    // Reached only with sharing on, so this is where a key pair may be made.
    auto id = identity(true);
    if (!id) return;
    BoardClient client(url, *id, &stopping_);
    for (const fs::path& file : queuedFiles(queueDir_)) {
        SubmitOutcome out = client.submit(readAll(file.string()), name);
        if (out.status == "queued") out = client.await(out.id, kVerdictWaitSeconds);
        // Leaves this file and the newer ones in place, oldest still first, for the next pass or
        // the next start.
        if (stopping_ || (out.status == "failed" && out.retry)) return;  // offline or busy: all of it later
        std::error_code ec;
        fs::remove(file, ec);  // taken (or refused for what it is: sending it again would not help)
    }
}

}  // namespace puka
