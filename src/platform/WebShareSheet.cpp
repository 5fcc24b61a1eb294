/*
 * Shares a picture with text and link through the browser, or downloads the picture where such
 * sharing is not offered. open() files the callback under a new id and calls the page; the page
 * answers through puka_share_finished, which passes the result to finished() and so to the
 * callback. The table is static because that answer carries only the id, not an object.
 */
#include "platform/WebShareSheet.h"

#include <emscripten.h>

#include <filesystem>

#include "engine/Shell.h"

namespace puka {

namespace {

// Open shares by id; the page answers each once through puka_share_finished.
std::map<int, ShareRequest::Callback>& openShares() {
    static std::map<int, ShareRequest::Callback> m;
    return m;
}
int gLastShare = 0;

EM_JS(void, js_share, (int id, const char* path, const char* subject, const char* text, const char* url), {
    var p = UTF8ToString(path), title = UTF8ToString(subject), message = UTF8ToString(text), link = UTF8ToString(url);
    var name = p.substring(p.lastIndexOf("/") + 1) || "puka.png";
    var blob = null;
    try {
        if (p) blob = new Blob([FS.readFile(p)], { type: "image/png" });
    } catch (e) {
        blob = null;
    }
    function done(shared, target) { Module._puka_share_finished(id, shared ? 1 : 0, allocateUTF8(target)); }
    var file = blob ? new File([blob], name, { type: "image/png" }) : null;
    var data = { title: title, text: link ? message + "\n" + link : message };
    if (file) data.files = [file];
    if (navigator.share && navigator.canShare && navigator.canShare(data)) {
        // A rejected promise, which includes the player closing the sheet, is reported as not
        // shared.
        navigator.share(data).then(function() { done(true, "web share"); }, function() { done(false, "web share"); });
        return;
    }
    if (!blob) { done(false, "download"); return; }
    var a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 10000);
    done(true, "download");
});

}  // namespace

WebShareSheet::WebShareSheet(std::string cacheFolder) : cache_(std::move(cacheFolder)) {
    std::error_code ec;
    std::filesystem::create_directories(cache_, ec);
}

// Answers that arrive later find no entry and are ignored.
WebShareSheet::~WebShareSheet() { openShares().clear(); }

void WebShareSheet::open(ShareRequest request) {
    int id = ++gLastShare;
    // Stored before js_share runs, since the download path answers from inside that call.
    openShares()[id] = std::move(request.callback);
    std::string file = request.files.empty() ? std::string() : request.files.front();
    // A link from configuration goes out only as a plain web address.
    std::string url = isSafeWebUrl(request.url) ? request.url : std::string();
    js_share(id, file.c_str(), request.subject.c_str(), request.text.c_str(), url.c_str());
}

void WebShareSheet::finished(int id, bool shared, const std::string& target) {
    auto it = openShares().find(id);
    if (it == openShares().end()) return;
    // The entry is removed before the callback runs, so the callback may open another share.
    auto callback = std::move(it->second);
    openShares().erase(it);
    if (callback) callback(shared ? ShareResult::Shared : ShareResult::NotShared, target);
}

}  // namespace puka

extern "C" EMSCRIPTEN_KEEPALIVE void puka_share_finished(int id, int shared, char* target) {
    std::string t = target ? target : "";
    std::free(target);
    puka::WebShareSheet::finished(id, shared != 0, t);
}
