#include "platform/WebShell.h"

#include <emscripten.h>

namespace puka {

namespace {
// noopener: the opened page gets no handle on the game's page.
EM_JS(int, js_open_tab, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return w === null ? 0 : 1;
});
}  // namespace

bool WebShell::openUrl(const std::string& url) {
    if (!isSafeWebUrl(url)) return false;
    // With noopener the browser returns no window even when the tab opened; a blocked pop-up
    // is the browser's to report.
    js_open_tab(url.c_str());
    return true;
}

}  // namespace puka
