// Desktop local notifications: requests are kept in SQLite in the data folder
// (notifications.db), so pending ones survive a restart. While the game runs, a request that
// comes due is shown as a desktop notification (notify-send, when present) or else as an
// in-game toast, and then removed. One that came due while the game was closed is dropped
// unshown at the next start: a reminder to come back is pointless once the player is back.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DesktopSqlite.h"
#include "services/LocalNotifications.h"

namespace puka {

class Engine;

class DesktopNotifications final : public LocalNotifications {
public:
    /// The SQL that creates its tables (saves exported and imported whole use it).
    [[nodiscard]] static const char* schema();
    static constexpr const char* kFileName = "notifications.db";
    /// Shows one notification outside the game; false when it could not.
    using SystemNotifier = std::function<bool(const std::string& title, const std::string& message)>;

    /// `dbPath` empty keeps requests in memory; `notifier` null shows due requests as toasts.
    DesktopNotifications(Engine& engine, const std::string& dbPath, SystemNotifier notifier);

    void schedule(const NotificationRequest& request) override;
    void cancelAll() override;
    void cancelTag(const std::string& tag) override;
    [[nodiscard]] std::vector<PendingNotification> pending() const override;

    /// Shows and removes the requests due by the device clock (once per frame).
    void deliverDue();
    /// Script form: the pending requests, "; "-separated, or "<none>".
    [[nodiscard]] std::string pendingText() const;
    /// Titles shown so far in this run, in order (tests, logs).
    [[nodiscard]] const std::vector<std::string>& delivered() const { return delivered_; }

    /// For `puka --notifications`: one line per request in DATA_DIR still due after `now`.
    static std::vector<std::string> listPending(const std::string& dataDir, const DateTime& now);
    /// notify-send run with an argument vector (never a shell) and the game's `icon` (a file),
    /// or null when it is not on PATH.
    static SystemNotifier notifySend(const std::string& icon);

    /// Tries again the writes a failing disk refused (the services' pump, once a frame).
    void retryWrites();

private:
    struct Entry {
        std::int64_t seq = 0;  // row key: request ids are random and may repeat
        std::int64_t dueTicks = 0;
        PendingNotification p;
    };
    void load();
    void dropExpired();
    void show(const Entry& e);
    void remove(std::int64_t seq);

    Engine& engine_;
    void keptForLater(const char* what);
    std::unique_ptr<DesktopSqlite> db_;
    SystemNotifier notifier_;
    std::vector<Entry> entries_;  // soonest first
    std::int64_t nextSeq_ = 1;
    std::vector<std::string> delivered_;
};

}  // namespace puka
