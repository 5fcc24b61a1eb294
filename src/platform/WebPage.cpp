#include "platform/WebPage.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Query.h"
#include "engine/UI.h"

namespace puka {

namespace {

Engine* gEngine = nullptr;  // set at boot; the page calls in only after that
bool gPageAway = false;     // the page's reasons to keep the game in the background

EM_JS(int, js_frame_done, (), { return Module.pukaPage.frameDone() ? 1 : 0; });
EM_JS(char*, js_storage_problem, (), {
    var p = Module.pukaPage.storageProblem;
    return p ? allocateUTF8(p) : 0;
});
EM_JS(void, js_show_stopped, (), { Module.pukaPage.showStopped(); });
EM_JS(void, js_sound_shown, (int muted), { Module.pukaPage.soundShown(muted !== 0); });

std::function<bool()> gMuted;
std::function<void(bool)> gSetMuted;

char* copyOut(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out) std::copy(s.c_str(), s.c_str() + s.size() + 1, out);
    return out;
}

}  // namespace

void webAttachEngine(Engine& engine) { gEngine = &engine; }
void webAfterFrame() {
    static bool failing = false;
    bool now = js_frame_done() != 0;
    if (now && !failing && gEngine) {
        gEngine->log().error("saving the profile to the browser's storage failed");
        gEngine->service<Banners>().show(gEngine->localization().get("SAVE_FAILED"), 8.0f);
    }
    if (!now && failing && gEngine) gEngine->log().info("saving the profile to the browser's storage works again");
    failing = now;
    static int shownMuted = -1;
    if (gMuted && static_cast<int>(gMuted()) != shownMuted) js_sound_shown(shownMuted = gMuted() ? 1 : 0);
}
void webSetSoundSwitch(std::function<bool()> muted, std::function<void(bool)> setMuted) {
    gMuted = std::move(muted);
    gSetMuted = std::move(setMuted);
}
void webShowStopped() { js_show_stopped(); }
bool webPageAway() { return gPageAway; }

std::optional<std::string> webStorageProblem() {
    char* p = js_storage_problem();
    if (!p) return std::nullopt;
    std::string s = p;
    std::free(p);
    return s;
}

}  // namespace puka

// ---- called by the page ----
extern "C" {

/// The tab was hidden or the phone held upright (1), or neither any more (0): the same suspend
/// as a minimised desktop window, held until the page says so whatever the window's focus.
EMSCRIPTEN_KEEPALIVE void puka_page_hidden(int hidden) {
    puka::gPageAway = hidden != 0;
    if (puka::gEngine) puka::gEngine->setSuspended(hidden != 0);
}

/// The page's sound switch: 1 mutes the game, 0 lets it sound.
EMSCRIPTEN_KEEPALIVE void puka_page_set_muted(int muted) {
    if (puka::gSetMuted) puka::gSetMuted(muted != 0);
}

/// The smallest touch target, in the game's logical pixels (the page works it out from 44 CSS
/// pixels and the canvas's size on a touch screen; 0 where the pointer is a mouse).
EMSCRIPTEN_KEEPALIVE void puka_page_touch_target(float logicalPixels) {
    if (puka::gEngine) puka::gEngine->service<puka::Comfort>().minTouchTarget = logicalPixels > 0 ? logicalPixels : 0;
}

// The test hook (window.puka in page.js): what a test reads instead of pixels. Each returns a
// new string the caller frees; null when there is nothing to say.

/// The current scene's name.
EMSCRIPTEN_KEEPALIVE char* puka_hook_scene() {
    return puka::gEngine ? puka::copyOut(puka::gEngine->sceneName()) : nullptr;
}

/// A key of the preference store as its value's text ("5", "0.5", "abc"), null when absent.
EMSCRIPTEN_KEEPALIVE char* puka_hook_pref(const char* key) {
    if (!puka::gEngine || !key) return nullptr;
    auto v = puka::gEngine->prefs().raw(key);
    if (!v) return nullptr;
    if (auto* i = std::get_if<std::int32_t>(&*v)) return puka::copyOut(std::to_string(*i));
    if (auto* f = std::get_if<float>(&*v)) return puka::copyOut(puka::formatFloat(*f));
    return puka::copyOut(std::get<std::string>(*v));
}

/// Where a shown, interactable button sits, as "x y" in the game's 1280x720 logical pixels: the
/// button whose click runs operation `op` (with `arg` when `hasArg`), or, when `op` names
/// CLASS.FIELD, the button that field holds. Null when no such button is reachable.
EMSCRIPTEN_KEEPALIVE char* puka_hook_button(const char* op, int arg, int hasArg) {
    if (!puka::gEngine || !op) return nullptr;
    puka::Engine& e = *puka::gEngine;
    puka::Button* b = nullptr;
    std::string name = op;
    if (name.find('.') != std::string::npos) {
        if (auto v = puka::queryField(e, name)) {
            puka::GameObject* o = puka::objectOf(*v);
            puka::Button* candidate = o ? o->getComponent<puka::Button>() : nullptr;
            if (candidate && puka::isReachable(e, *candidate)) b = candidate;
        }
    } else {
        b = puka::reachableButton(e, name, hasArg ? &arg : nullptr);
    }
    if (!b) return nullptr;
    auto c = b->gameObject().getComponent<puka::RectTransform>()->screenRect().center();
    return puka::copyOut(std::to_string(c.x) + " " + std::to_string(c.y));
}

/// Every shown button a tap can reach, one a line: NAME, METHOD, X, Y, W, H apart by tabs, its touch rectangle
/// in the game's logical pixels (its own, grown to the smallest touch target).
EMSCRIPTEN_KEEPALIVE char* puka_hook_buttons() {
    if (!puka::gEngine) return nullptr;
    puka::Engine& e = *puka::gEngine;
    std::string out;
    for (puka::Button* b : e.findObjectsOfType<puka::Button>()) {
        if (!puka::isReachable(e, *b)) continue;
        puka::Rect r = e.touchRect(*b);
        std::string method = b->onClick.empty() ? "-" : b->onClick.front().method;
        out += b->gameObject().name + "\t" + method;
        for (float v : {r.x, r.y, r.w, r.h}) out += "\t" + std::to_string(v);
        out += "\n";
    }
    return puka::copyOut(out);
}

/// 1 while the game is suspended (a hidden tab, a phone held upright), else 0.
EMSCRIPTEN_KEEPALIVE int puka_hook_suspended() { return puka::gEngine && puka::gEngine->suspended() ? 1 : 0; }

/// 1 when the object that CLASS.FIELD refers to is shown in the hierarchy, 0 when hidden, -1
/// when there is no such field or object.
EMSCRIPTEN_KEEPALIVE int puka_hook_shown(const char* field) {
    if (!puka::gEngine || !field) return -1;
    auto v = puka::queryField(*puka::gEngine, field);
    if (!v) return -1;
    puka::GameObject* o = puka::objectOf(*v);
    if (!o) return -1;
    return o->activeInHierarchy() ? 1 : 0;
}

}  // extern "C"
