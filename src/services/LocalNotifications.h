// The local-notification port: requests that the device shows after a delay, also when the
// game is closed. Desktop persists them in SQLite (platform/DesktopNotifications); tests use
// platform/RecordingNotifications.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/DateTime.h"

namespace puka {

/// One fully specified notification, as the game hands it over.
struct NotificationRequest {
    std::int32_t id = 0;
    double delaySeconds = 0;  ///< from the moment of the request
    std::string title;
    std::string message;
    std::string ticker = "Ticker";
    bool sound = true;
    bool vibrate = true;
    bool led = true;
    std::string smallIcon = "bell";                            ///< one of the service's stock icons
    std::array<float, 4> smallIconColor{0.0f, 0.5f, 0.0f, 1.0f};  ///< red, green, blue, alpha
    std::string largeIcon = "app_icon";                        ///< resource name
    /// Optional kind ("energyFull"...): `cancelTag` removes every pending request of a kind, so
    /// the game can replace a reminder whose moment changed. Empty = an independent request.
    std::string tag;
};

/// A request as the service keeps it (due time in the device's local clock).
struct PendingNotification {
    NotificationRequest request;
    std::string dueText;  ///< "yyyy-MM-ddTHH:mm:ss", local time
};

/// A local moment as "yyyy-MM-ddTHH:mm:ss" (the form notification listings use).
[[nodiscard]] inline std::string dueTimeText(const DateTime& t) {
    CivilTime c = t.civil();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return buf;
}

/// One line per request for listings: "DUE #ID TITLE: MESSAGE".
[[nodiscard]] inline std::string describePending(const PendingNotification& p) {
    return p.dueText + " #" + std::to_string(p.request.id) + " " + p.request.title + ": " + p.request.message;
}

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    /// Schedules one more notification; never replaces an earlier one (ids may repeat by chance).
    virtual void schedule(const NotificationRequest& request) = 0;
    /// Cancels every pending notification of this application, earlier launches included.
    virtual void cancelAll() = 0;
    /// Cancels the pending notifications carrying this tag.
    virtual void cancelTag(const std::string& tag) = 0;
    /// Pending requests, soonest first.
    [[nodiscard]] virtual std::vector<PendingNotification> pending() const = 0;
};

}  // namespace puka
