/*
 * Runs GET requests through the page's fetch and hands each answer over once. get() returns an id
 * at once; JavaScript then collects the body in chunks and marks its state as done, and poll(id)
 * yields nothing until that has happened. An address that isSafeWebUrl rejects never reaches the
 * page: its error waits in refused_, and poll looks there first.
 */
#include "platform/WebHttpClient.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/Shell.h"

namespace puka {

namespace {

// The page keeps each request's state in Module.pukaHttp[id] until it is taken.
EM_JS(void, js_http_start, (int id, const char* url, double timeoutMs, double maxBytes), {
    var state = { done: false, ok: false, status: 0, body: "", error: "" };
    Module.pukaHttp = Module.pukaHttp || {};
    Module.pukaHttp[id] = state;
    var controller = new AbortController();
    var timedOut = false, tooLarge = false;
    var timer = setTimeout(function() { timedOut = true; controller.abort(); }, timeoutMs);
    function finish(error) {
        // The timer is cleared only here, so the timeout covers the body as well as the headers.
        clearTimeout(timer);
        state.done = true;
        state.error = error;
        state.ok = !error;
    }
    fetch(UTF8ToString(url), { signal: controller.signal, cache: "no-store", redirect: "follow", credentials: "omit" })
        .then(function(response) {
            state.status = response.status;
            var reader = response.body.getReader();
            var parts = [], total = 0;
            function pump() {
                return reader.read().then(function(chunk) {
                    if (chunk.done) return;
                    total += chunk.value.length;
                    // The limit is checked before the chunk is kept. tooLarge is set ahead of
                    // abort() so that the catch below can tell this case from a timeout or network
                    // error.
                    if (total > maxBytes) {
                        tooLarge = true;
                        controller.abort();
                        throw new Error("too large");
                    }
                    parts.push(chunk.value);
                    return pump();
                });
            }
            return pump().then(function() {
                var all = new Uint8Array(total), at = 0;
                parts.forEach(function(p) { all.set(p, at); at += p.length; });
                state.body = new TextDecoder().decode(all);
                // An error status still leaves the body and status for the caller, with ok false.
                if (response.status < 200 || response.status > 299) finish("HTTP status " + response.status);
                else finish("");
            });
        })
        .catch(function(err) {
            if (tooLarge) finish("answer is larger than " + maxBytes + " bytes");
            else if (timedOut) finish("the request timed out after " + timeoutMs + " ms");
            else finish("the request failed: " + (err && err.message ? err.message : String(err)));
        });
});

// 0 while running; otherwise fills the out-values (strings the caller frees) and forgets it.
EM_JS(int, js_http_take, (int id, int* ok, int* status, char** body, char** error), {
    var state = Module.pukaHttp && Module.pukaHttp[id];
    if (!state) {
        // An id that is unknown or already taken counts as finished, so a caller does not poll
        // forever. The shift by 2 turns a byte address into an index of 32-bit cells.
        HEAP32[ok >> 2] = 0;
        HEAP32[status >> 2] = 0;
        HEAP32[body >> 2] = 0;
        HEAP32[error >> 2] = allocateUTF8("unknown request");
        return 1;
    }
    if (!state.done) return 0;
    delete Module.pukaHttp[id];
    HEAP32[ok >> 2] = state.ok ? 1 : 0;
    HEAP32[status >> 2] = state.status;
    HEAP32[body >> 2] = allocateUTF8(state.body);
    HEAP32[error >> 2] = allocateUTF8(state.error);
    return 1;
});

// Requests still running finish into state objects the table no longer holds, so their answers are
// dropped.
EM_JS(void, js_http_forget_all, (), { Module.pukaHttp = {}; });

// Copies and frees a string the page allocated; null gives an empty one.
std::string takeString(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

}  // namespace

WebHttpClient::~WebHttpClient() { js_http_forget_all(); }

int WebHttpClient::get(const std::string& url, double timeoutSeconds, std::size_t maxBytes) {
    int id = ++lastId_;
    // The same rule as the desktop: only plain web addresses are fetched.
    if (!isSafeWebUrl(url)) {
        refused_[id] = {false, 0, {}, "not an http(s) address: " + url};
        return id;
    }
    // 2.5 seconds become 2500 ms; zero or a negative timeout becomes 1 ms.
    js_http_start(id, url.c_str(), std::max(1.0, timeoutSeconds * 1000.0), static_cast<double>(maxBytes));
    return id;
}

std::optional<HttpResponse> WebHttpClient::poll(int id) {
    if (auto it = refused_.find(id); it != refused_.end()) {
        HttpResponse r = std::move(it->second);
        refused_.erase(it);
        return r;
    }
    int ok = 0, status = 0;
    char* body = nullptr;
    char* error = nullptr;
    if (!js_http_take(id, &ok, &status, &body, &error)) return std::nullopt;
    HttpResponse r;
    r.ok = ok != 0;
    r.status = status;
    r.body = takeString(body);
    r.error = takeString(error);
    return r;
}

}  // namespace puka
