/*
 * Gives the caller a function that shows a system notification from the page and reports whether
 * one was created.
 */
#include "platform/WebNotifier.h"

#include <emscripten.h>

namespace puka {

namespace {
EM_JS(int, js_notify, (const char* title, const char* message), {
    if (typeof Notification === "undefined" || Notification.permission !== "granted") return 0;
    try {
        // The fixed tag lets a new notification replace the last; a constructor that throws counts
        // as not shown.
        var n = new Notification(UTF8ToString(title), { body: UTF8ToString(message), tag: "puka" });
        n.onclick = function() { window.focus(); n.close(); };
        return 1;
    } catch (e) {
        return 0;
    }
});
}  // namespace

DesktopNotifications::SystemNotifier webNotifier() {
    return [](const std::string& title, const std::string& message) {
        return js_notify(title.c_str(), message.c_str()) != 0;
    };
}

}  // namespace puka
