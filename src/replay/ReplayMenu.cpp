#include "replay/ReplayMenu.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/TypeRegistry.h"
#include "replay/ReplayLibrary.h"
#include "replay/ReplayPlayer.h"
#include "services/soundManager.h"

namespace puka {

namespace {

void setText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

std::string runText(Localization& loc, const char* phrase, const Recording* r) {
    if (!r) return loc.get(phrase) + ": " + loc.get("REPLAY NONE");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(r->outcome.time));
    return loc.get(phrase) + ": " + buf;
}

}  // namespace

PUKA_REGISTER(ReplayMenu) {
    t.field("Preplays", &ReplayMenu::Preplays).field("TreplayLast", &ReplayMenu::TreplayLast)
        .field("TreplayBest", &ReplayMenu::TreplayBest).field("btnWatchLast", &ReplayMenu::btnWatchLast)
        .field("btnWatchBest", &ReplayMenu::btnWatchBest).field("Tghost", &ReplayMenu::Tghost)
        .field("btnWatchOver", &ReplayMenu::btnWatchOver).field("shownWith", &ReplayMenu::shownWith);
    t.method("PreplaysShow", &ReplayMenu::PreplaysShow).method("PreplaysHide", &ReplayMenu::PreplaysHide)
        .method("watchLast", &ReplayMenu::watchLast).method("watchBest", &ReplayMenu::watchBest)
        .method("ghostSwitch", &ReplayMenu::ghostSwitch);
}

bool ReplayMenu::ghostOn(const PrefStore& prefs) { return prefs.getInt(kGhostKey, 1) != 0; }

void ReplayMenu::start() { refreshGhostText(); }

void ReplayMenu::update() {
    // Watching is offered once the reward is claimed: leaving the panel earlier would lose it.
    if (btnWatchOver && shownWith && btnWatchOver->activeSelf() != shownWith->activeSelf())
        btnWatchOver->setActive(shownWith->activeSelf());
}

void ReplayMenu::PreplaysShow() {
    soundManager::cue(&soundManager::btnClick);
    auto* library = engine().services().find<ReplayLibrary>();
    std::optional<Recording> last;
    if (std::string p = library ? library->lastPath() : ""; !p.empty())
        if (auto r = readRecording(p)) last = std::move(*r);
    const Recording* best = library ? library->best() : nullptr;
    Localization& loc = engine().localization();
    setText(TreplayLast, runText(loc, "REPLAY LAST", last ? &*last : nullptr));
    setText(TreplayBest, runText(loc, "REPLAY BEST", best));
    if (btnWatchLast) btnWatchLast->interactable = last.has_value();
    if (btnWatchBest) btnWatchBest->interactable = best != nullptr;
    if (Preplays) Preplays->setActive(true);
}

void ReplayMenu::PreplaysHide() {
    soundManager::cue(&soundManager::btnClick);
    if (Preplays) Preplays->setActive(false);
}

void ReplayMenu::watch(const std::string& path, const char* titlePhrase) {
    soundManager::cue(&soundManager::btnClick);
    auto* player = engine().services().find<ReplayPlayer>();
    if (!player || path.empty()) {
        engine().showBanner(engine().localization().get("REPLAY NONE"), 4.0f);
        return;
    }
    player->requestWatch(path, engine().localization().get(titlePhrase));
}

void ReplayMenu::watchLast() {
    auto* library = engine().services().find<ReplayLibrary>();
    watch(library ? library->lastPath() : "", "REPLAY LAST");
}

void ReplayMenu::watchBest() {
    auto* library = engine().services().find<ReplayLibrary>();
    watch(library ? library->bestPath() : "", "REPLAY BEST");
}

void ReplayMenu::ghostSwitch() {
    soundManager::cue(&soundManager::btnClick);
    engine().prefs().setInt(kGhostKey, ghostOn(engine().prefs()) ? 0 : 1);
    refreshGhostText();
}

void ReplayMenu::refreshGhostText() {
    Localization& loc = engine().localization();
    setText(Tghost, loc.get("GHOST") + ": " + loc.get(ghostOn(engine().prefs()) ? "GHOST ON" : "GHOST OFF"));
}

}  // namespace puka
