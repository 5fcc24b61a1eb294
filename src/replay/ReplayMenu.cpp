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

/// "Last run: 12.3 s"; a kept file that cannot be read says so rather than "none kept yet".
std::string runText(Localization& loc, const char* phrase, const Recording* r, bool fileKept) {
    if (!r) return loc.get(phrase) + ": " + loc.get(fileKept ? "REPLAY DAMAGED" : "REPLAY NONE");
    if (!r->unplayable.empty()) return loc.get(phrase) + ": " + loc.get("REPLAY DAMAGED");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(r->outcome.time));
    return loc.get(phrase) + ": " + buf;
}

}  // namespace

PUKA_REGISTER(ReplayMenu) {
    t.field("Preplays", &ReplayMenu::Preplays).field("TreplayLast", &ReplayMenu::TreplayLast)
        .field("TreplayBest", &ReplayMenu::TreplayBest).field("btnWatchLast", &ReplayMenu::btnWatchLast)
        .field("btnWatchBest", &ReplayMenu::btnWatchBest)
        .field("btnWatchOver", &ReplayMenu::btnWatchOver).field("shownWith", &ReplayMenu::shownWith);
    t.method("PreplaysShow", &ReplayMenu::PreplaysShow).method("PreplaysHide", &ReplayMenu::PreplaysHide)
        .method("watchLast", &ReplayMenu::watchLast).method("watchBest", &ReplayMenu::watchBest);
}

void ReplayMenu::update() {
    // Watching is offered once the reward is claimed: leaving the panel earlier would lose it.
    if (btnWatchOver && shownWith && btnWatchOver->activeSelf() != shownWith->activeSelf())
        btnWatchOver->setActive(shownWith->activeSelf());
}

void ReplayMenu::PreplaysShow() {
    soundManager::cue(&soundManager::btnClick);
    auto* library = engine().services().find<ReplayLibrary>();
    std::optional<Recording> last;
    std::string lastPath = library ? library->lastPath() : "";
    if (!lastPath.empty())
        if (auto r = readRecording(lastPath)) last = std::move(*r);
    const Recording* best = library ? library->best() : nullptr;
    Localization& loc = engine().localization();
    setText(TreplayLast, runText(loc, "REPLAY LAST", last ? &*last : nullptr, !lastPath.empty()));
    setText(TreplayBest, runText(loc, "REPLAY BEST", best, library && !library->bestPath().empty()));
    if (btnWatchLast) btnWatchLast->interactable = last && last->unplayable.empty();
    if (btnWatchBest) btnWatchBest->interactable = best && best->unplayable.empty();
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

}  // namespace puka
