// The desktop's per-user scheduler, for reminders while the game is closed: transient timers
// that run one program (an argument vector, never a shell line) at a local time. The real one
// drives `systemd-run --user`; scripted sessions and tests use a recording double kept in a file.
#pragma once
#include <string>
#include <vector>

#include "engine/DateTime.h"

namespace puka {

/// The absolute path of `program` in an absolute PATH folder, or empty.
[[nodiscard]] std::string findOnPath(const std::string& program);

class UserScheduler {
public:
    virtual ~UserScheduler() = default;
    /// False when the desktop has no user scheduler (then reminders stay in-game only).
    [[nodiscard]] virtual bool available() = 0;
    /// A timer named `unit` that runs `command` at `when` (local time) once.
    virtual bool schedule(const std::string& unit, const DateTime& when, const std::vector<std::string>& command) = 0;
    /// Names of the timers present whose names start with `prefix`.
    [[nodiscard]] virtual std::vector<std::string> timers(const std::string& prefix) = 0;
    virtual void cancel(const std::string& unit) = 0;
};

/// systemd's user manager: `systemd-run --user --on-calendar=… -- PROGRAM ARGS…`, listed with
/// `systemctl --user list-timers`, cancelled with `systemctl --user stop UNIT.timer`.
class SystemdUserScheduler final : public UserScheduler {
public:
    bool available() override;
    bool schedule(const std::string& unit, const DateTime& when, const std::vector<std::string>& command) override;
    std::vector<std::string> timers(const std::string& prefix) override;
    void cancel(const std::string& unit) override;

private:
    int known_ = -1;  // availability, looked up once
};

/// The recording double: timers kept as lines in a file ("UNIT\tYYYY-MM-DDTHH:MM:SS\tARG…").
class FileUserScheduler final : public UserScheduler {
public:
    explicit FileUserScheduler(std::string path) : path_(std::move(path)) {}
    bool available() override { return true; }
    bool schedule(const std::string& unit, const DateTime& when, const std::vector<std::string>& command) override;
    std::vector<std::string> timers(const std::string& prefix) override;
    void cancel(const std::string& unit) override;
    /// Every line, in order (scripts print them).
    [[nodiscard]] std::vector<std::string> lines() const;

private:
    void write(const std::vector<std::string>& lines) const;
    std::string path_;
};

/// Hands the game's pending reminders to a user scheduler when the game exits and takes them
/// back when it starts. Timers are named "puka-reminder-HASH-N", HASH standing for the data
/// folder, so the game only ever finds and cancels its own.
class ReminderHandover {
public:
    /// `icon`: the game's icon file for the notifications (empty: none).
    ReminderHandover(UserScheduler& scheduler, const std::string& dataDir, std::string notifier, std::string icon = {});
    /// Cancels every timer this data folder left; returns how many.
    int takeBack();
    /// One timer per reminder still due after `now`; returns how many were handed over.
    int handOver(const std::vector<std::pair<DateTime, std::pair<std::string, std::string>>>& dueTitleMessage,
                 const DateTime& now);
    [[nodiscard]] const std::string& prefix() const { return prefix_; }

private:
    UserScheduler& scheduler_;
    std::string prefix_;
    std::string notifier_;  // absolute path of notify-send
    std::string icon_;
};

}  // namespace puka
