/*
 * Keeps reminders in a list sorted by due time and mirrors each change to SQLite when a database
 * is open. Construction loads the stored rows and drops those already due, so deliverDue, run from
 * the frame loop, handles what falls due during this run. The list leads: a failed write is logged
 * and left to retryWrites while the change in memory stands. A due entry goes to the system
 * notifier first, and to a toast if that is null or returns false. The process code at the end
 * finds notify-send and runs it detached.
 */
#include "platform/DesktopNotifications.h"
#include "platform/DesktopIdentity.h"
#include "platform/UserScheduler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "engine/Engine.h"
#include "platform/DesktopToast.h"

namespace puka {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notifications(seq INTEGER PRIMARY KEY, id INTEGER NOT NULL,"
    " due_ticks INTEGER NOT NULL, due_text TEXT NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL,"
    " ticker TEXT NOT NULL, sound INTEGER NOT NULL, vibrate INTEGER NOT NULL, led INTEGER NOT NULL,"
    " small_icon TEXT NOT NULL, icon_r REAL NOT NULL, icon_g REAL NOT NULL, icon_b REAL NOT NULL,"
    " icon_a REAL NOT NULL, large_icon TEXT NOT NULL, tag TEXT NOT NULL, requested_at TEXT NOT NULL);";

// Column order is a contract with readRow, which reads by position from 0 to 16. Sorting by due
// time and then seq gives the same order that schedule keeps in memory.
constexpr const char* kSelect =
    "SELECT seq, id, due_ticks, due_text, title, message, ticker, sound, vibrate, led, small_icon,"
    " icon_r, icon_g, icon_b, icon_a, large_icon, tag FROM notifications ORDER BY due_ticks, seq";

// Fills one reminder from a kSelect row and hands back its key and due ticks through seq and due.
// The request's delaySeconds is not stored, so after a restart only the absolute due time counts.
template <class Row>
PendingNotification readRow(const Row& r, std::int64_t& seq, std::int64_t& due) {
    seq = r.int64(0);
    due = r.int64(2);
    PendingNotification p;
    NotificationRequest& q = p.request;
    q.id = static_cast<std::int32_t>(r.int64(1));
    p.dueText = r.text(3);
    q.title = r.text(4);
    q.message = r.text(5);
    q.ticker = r.text(6);
    q.sound = r.int64(7) != 0;
    q.vibrate = r.int64(8) != 0;
    q.led = r.int64(9) != 0;
    q.smallIcon = r.text(10);
    for (int i = 0; i < 4; ++i) q.smallIconColor[i] = static_cast<float>(r.real(11 + i));
    q.largeIcon = r.text(15);
    q.tag = r.text(16);
    return p;
}

}  // namespace

// Uses the engine's DeviceClock, and Banners when a path is given, so both must be available by
// then. Loading and dropping finish here, before deliverDue can show a reminder missed while the
// game was closed.
DesktopNotifications::DesktopNotifications(Engine& engine, const std::string& dbPath, SystemNotifier notifier)
    : engine_(engine), notifier_(std::move(notifier)) {
    if (!dbPath.empty()) {
        auto db = DesktopSqlite::openOrSetAside(dbPath, kSchema, "reminders", engine_.log(), engine_.service<Banners>().notices);
        if (db) db_ = std::move(*db);
        else engine_.log().error("notifications: " + db.error() + "; reminders are kept for this run only");
    }
    if (db_) load();
    dropExpired();
}

void DesktopNotifications::load() {
    auto rows = db_->prepare(kSelect);
    while (rows.step()) {
        Entry e;
        e.p = readRow(rows, e.seq, e.dueTicks);
        // Rows arrive by due time, not by key, so the highest key has to be tracked: keys 7 and
        // then 3 give 8, and it stays 8.
        nextSeq_ = std::max(nextSeq_, e.seq + 1);
        entries_.push_back(std::move(e));
    }
}

void DesktopNotifications::dropExpired() {
    std::int64_t now = engine_.service<DeviceClock>().now().ticks;
    // Keys are collected first because remove erases from entries_, which would invalidate the
    // loop's iterators.
    std::vector<std::int64_t> gone;
    for (const auto& e : entries_)
        if (e.dueTicks <= now) gone.push_back(e.seq);
    for (auto seq : gone) remove(seq);
    if (!gone.empty())
        engine_.log().info("notifications: " + std::to_string(gone.size()) + " came due while the game was closed");
}

void DesktopNotifications::keptForLater(const char* what) {
    engine_.log().error(std::string("notifications: ") + what + " failed (" + db_->error() +
                        "); it is kept and tried again");
}

void DesktopNotifications::retryWrites() {
    if (!db_) return;
    if (std::string e = db_->retryPending(engine_.time().unscaledTime); !e.empty())
        engine_.log().error("notifications: saving still fails: " + e);
}

// A negative delay counts as zero, so the reminder is due at once. The entry joins the list even
// if its insert fails.
void DesktopNotifications::schedule(const NotificationRequest& q) {
    DateTime now = engine_.service<DeviceClock>().now();
    DateTime due = now.addSeconds(std::max(0.0, q.delaySeconds));
    Entry e{nextSeq_++, due.ticks, {q, dueTimeText(due)}};
    if (db_) {
        std::vector<DesktopSqlite::Value> v{e.seq, std::int64_t{q.id}, e.dueTicks, e.p.dueText, q.title, q.message,
                                            q.ticker, std::int64_t{q.sound}, std::int64_t{q.vibrate},
                                            std::int64_t{q.led}, q.smallIcon};
        // Eleven values are in place before this loop; four colour parts and then three more
        // values make the 18 that ?1 to ?18 expect.
        for (int i = 0; i < 4; ++i) v.emplace_back(static_cast<double>(q.smallIconColor[i]));
        v.insert(v.end(), {q.largeIcon, q.tag, dueTimeText(now)});
        if (!db_->write("seq:" + std::to_string(e.seq),
                        "INSERT INTO notifications(seq, id, due_ticks, due_text, title, message, ticker, sound, vibrate,"
                        " led, small_icon, icon_r, icon_g, icon_b, icon_a, large_icon, tag, requested_at)"
                        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)",
                        std::move(v)))
            keptForLater("storing a reminder");
    }
    // A new entry goes after those with equal ticks: with 10, 20, 20, 30 in the list, another 20
    // lands just before 30. deliverDue looks only at the front and relies on this order.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), e.dueTicks,
                               [](std::int64_t t, const Entry& x) { return t < x.dueTicks; });
    entries_.insert(at, std::move(e));
}

void DesktopNotifications::remove(std::int64_t seq) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [seq](const Entry& e) { return e.seq == seq; }),
                   entries_.end());
    if (db_ && !db_->write("seq:" + std::to_string(seq), "DELETE FROM notifications WHERE seq = ?1", {seq}))
        keptForLater("removing a reminder");
}

void DesktopNotifications::cancelAll() {
    entries_.clear();
    if (db_ && !db_->write("all", "DELETE FROM notifications", {})) keptForLater("cancelling");
}

// An empty tag is matched like any other, so it cancels the reminders that have none.
void DesktopNotifications::cancelTag(const std::string& tag) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.p.request.tag == tag; }),
                   entries_.end());
    if (db_ && !db_->write("tag:" + tag, "DELETE FROM notifications WHERE tag = ?1", {tag})) keptForLater("cancelling");
}

std::vector<PendingNotification> DesktopNotifications::pending() const {
    std::vector<PendingNotification> out;
    for (const auto& e : entries_) out.push_back(e.p);
    return out;
}

std::string DesktopNotifications::pendingText() const {
    std::string out;
    for (const auto& e : entries_) out += (out.empty() ? "" : "; ") + describePending(e.p);
    return out.empty() ? "<none>" : out;
}

void DesktopNotifications::deliverDue() {
    std::int64_t now = engine_.service<DeviceClock>().now().ticks;
    while (!entries_.empty() && entries_.front().dueTicks <= now) {
        // Copied, because remove erases the front entry and a reference to it would dangle.
        // Removing before showing means a reminder is tried once, whether or not it could be
        // shown.
        Entry e = entries_.front();
        remove(e.seq);
        show(e);
    }
}

void DesktopNotifications::show(const Entry& e) {
    const NotificationRequest& q = e.p.request;
    delivered_.push_back(q.title);
    engine_.log().info("notification: " + q.title);
    if (notifier_ && notifier_(q.title, q.message)) return;
    if (!DesktopToast::show(engine_, q.title, q.message))
        engine_.log().error("notifications: could not show \"" + q.title + "\"");
}

// Works on the file without a running service and deletes no row: overdue reminders are left out
// of the answer but stay stored. A missing file gives an empty list, an unreadable one a single
// line with the error.
std::vector<std::string> DesktopNotifications::listPending(const std::string& dataDir, const DateTime& now) {
    std::vector<std::string> lines;
    std::string path = dataDir + "/" + kFileName;
    if (!std::filesystem::exists(path)) return lines;
    auto db = DesktopSqlite::open(path, kSchema);
    if (!db) return {"cannot read " + path + ": " + db.error()};
    auto rows = (*db)->prepare(kSelect);
    while (rows.step()) {
        std::int64_t seq = 0, due = 0;
        PendingNotification p = readRow(rows, seq, due);
        if (due > now.ticks) lines.push_back(describePending(p));
    }
    return lines;
}

}  // namespace puka

namespace puka {

// Returns the first executable match in PATH order, or an empty string if PATH is unset or nothing
// matches.
std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string all = path;
    std::size_t start = 0;
    // For "/usr/bin:/bin" the entries end at 8 and 13; start then becomes 14, past the size of 13,
    // and the loop stops.
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        // Relative PATH entries would depend on the working folder: never run from there.
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

namespace {

// Runs the program detached: the intermediate child exits at once, so the game never waits
// for the notifier and no zombie is left behind; the grandchild is reaped by init.
bool spawnDetached(const std::string& program, const std::vector<std::string>& args) {
    // The pointers lead into args, which must stay unchanged until execv. The array is built
    // before the fork so that the child allocates no memory, which could deadlock if another
    // thread held the allocator's lock.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::fork() != 0) ::_exit(0);
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

DesktopNotifications::SystemNotifier DesktopNotifications::notifySend(const std::string& icon) {
    std::string program = findOnPath("notify-send");
    if (program.empty()) return nullptr;
    return [program, icon](const std::string& title, const std::string& message) {
        auto args = notifySendCommand(program, icon, title, message);
        // program stays the full path that execv needs, while argv[0] carries the plain command
        // name.
        args[0] = "notify-send";
        return spawnDetached(program, args);
    };
}

const char* DesktopNotifications::schema() { return kSchema; }

}  // namespace puka
