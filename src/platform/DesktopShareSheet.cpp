/*
 * Turns a share request into clipboard text, then reports the result through the request's
 * callback. Pictures are only named in the log. Without an engine the log lines and the toast are
 * skipped, but the copy and the callback still happen.
 */
#include "platform/DesktopShareSheet.h"

#include "engine/SafeFiles.h"

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/Shell.h"
#include "platform/DesktopToast.h"

namespace puka {

DesktopShareSheet::DesktopShareSheet(std::string cacheFolder, Clipboard clipboard, Engine* engine)
    : cache_(std::move(cacheFolder)), clipboard_(std::move(clipboard)), engine_(engine) {}

std::string DesktopShareSheet::temporaryCachePath() const {
    if (auto s = ownFolder(cache_); !s) {
        if (engine_) engine_->log().error("share: no picture: " + s.error());
        return "";
    }
    return cache_;
}

// Empty parts add no blank line: no subject, text "Hi" and an accepted link give two lines.
std::string DesktopShareSheet::clipboardText(const ShareRequest& request) {
    std::string out;
    auto line = [&out](const std::string& s) {
        if (s.empty()) return;
        if (!out.empty()) out += "\n";
        out += s;
    };
    line(request.subject);
    line(request.text);
    // A link from configuration is pasted wherever the player chooses: only a plain web address.
    if (isSafeWebUrl(request.url)) line(request.url);
    return out;
}

void DesktopShareSheet::open(ShareRequest request) {
    last_ = clipboardText(request);
    // With no clipboard function the share counts as done. last_ is set beforehand, so it holds
    // the text even when copying fails.
    bool ok = clipboard_ ? clipboard_(last_) : true;
    if (engine_) {
        for (const auto& f : request.files) engine_->log().info("share: picture at " + f);
        if (ok) DesktopToast::show(*engine_, engine_->localization().get("SHARE_COPIED"), engine_->localization().get("SHARE_COPIED_HINT"));
    }
    if (request.callback) request.callback(ok ? ShareResult::Shared : ShareResult::NotShared, kTarget);
}

DesktopShareSheet::Clipboard DesktopShareSheet::systemClipboard() {
    // SDL returns 0 on success.
    return [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
}

}  // namespace puka
