/*
 * Fills the replays panel and turns its buttons into requests to other services. Showing the
 * panel, or changing the raced run from it, runs a refresh that asks ReplayLibrary for its runs
 * and rewrites the texts and the buttons' enabled state. Race buttons go through a static call
 * that also reports on a banner, while watch buttons only leave a request with ReplayPlayer. The
 * library is looked up at each use and may be absent, which reads as having no runs.
 */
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

// Unset text fields are skipped, so a menu with only some of its fields wired can still refresh.
void setText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

/// "Last run: 12.3 s"; a kept file that cannot be read says so rather than "none kept yet".
std::string runText(Localization& loc, const char* phrase, const Recording* r, bool fileKept) {
    if (!r) return loc.get(phrase) + ": " + loc.get(fileKept ? "REPLAY DAMAGED" : "REPLAY NONE");
    // A recording that was read but cannot be played shows no time, though its race button may
    // still be enabled.
    if (!r->unplayable.empty()) return loc.get(phrase) + ": " + loc.get("REPLAY DAMAGED");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(r->outcome.time));
    return loc.get(phrase) + ": " + buf;
}

}  // namespace

PUKA_REGISTER(ReplayMenu) {
    // The names are plain strings the compiler does not check against the members, so renaming a
    // member leaves its registered name as it was.
    t.field("Preplays", &ReplayMenu::Preplays).field("TreplayLast", &ReplayMenu::TreplayLast)
        .field("TreplayBest", &ReplayMenu::TreplayBest).field("btnWatchLast", &ReplayMenu::btnWatchLast)
        .field("btnWatchBest", &ReplayMenu::btnWatchBest)
        .field("btnWatchOver", &ReplayMenu::btnWatchOver).field("shownWith", &ReplayMenu::shownWith)
        .field("btnRaceLast", &ReplayMenu::btnRaceLast).field("btnRaceBest", &ReplayMenu::btnRaceBest)
        .field("TreplayRival", &ReplayMenu::TreplayRival).field("btnRaceOwn", &ReplayMenu::btnRaceOwn);
    t.method("PreplaysShow", &ReplayMenu::PreplaysShow).method("PreplaysHide", &ReplayMenu::PreplaysHide)
        .method("watchLast", &ReplayMenu::watchLast).method("watchBest", &ReplayMenu::watchBest)
        .method("raceLast", &ReplayMenu::raceLast).method("raceBest", &ReplayMenu::raceBest)
        .method("raceOwnBest", &ReplayMenu::raceOwnBest);
}

void ReplayMenu::update() {
    // Watching is offered once the reward is claimed: leaving the panel earlier would lose it.
    if (btnWatchOver && shownWith && btnWatchOver->activeSelf() != shownWith->activeSelf())
        btnWatchOver->setActive(shownWith->activeSelf());
}

void ReplayMenu::PreplaysShow() {
    soundManager::cue(&soundManager::btnClick);
    // The texts and buttons are filled before the panel is activated, so it does not open with old
    // values.
    refresh();
    if (Preplays) Preplays->setActive(true);
}

void ReplayMenu::refresh() {
    auto* library = engine().services().find<ReplayLibrary>();
    std::optional<Recording> last;
    std::string lastPath = library ? library->lastPath() : "";
    // A failed read leaves `last` empty while `lastPath` is not, and that difference makes runText
    // report damage instead of no run.
    if (!lastPath.empty())
        if (auto r = readRecording(lastPath)) last = std::move(*r);
    // The library owns this recording and keeps it after one read, whereas the last run is read
    // from disk at each refresh.
    const Recording* best = library ? library->best() : nullptr;
    Localization& loc = engine().localization();
    setText(TreplayLast, runText(loc, "REPLAY LAST", last ? &*last : nullptr, !lastPath.empty()));
    setText(TreplayBest, runText(loc, "REPLAY BEST", best, library && !library->bestPath().empty()));
    if (btnWatchLast) btnWatchLast->interactable = last && last->unplayable.empty();
    if (btnWatchBest) btnWatchBest->interactable = best && best->unplayable.empty();
    // A run is raced by its path alone: one that cannot be watched can still be raced.
    if (btnRaceLast) btnRaceLast->interactable = last && last->path.size() > 1;
    // Racing needs at least two path points; an empty or one-point path disables the button.
    if (btnRaceBest) btnRaceBest->interactable = best && best->path.size() > 1;
    if (btnRaceOwn) btnRaceOwn->interactable = library && library->racingOther();
    setText(TreplayRival, rivalText(engine()));
}

std::string ReplayMenu::rivalText(Engine& e) {
    auto* library = e.services().find<ReplayLibrary>();
    Localization& loc = e.localization();
    const Recording* raced = library ? library->raced() : nullptr;
    if (!raced) return loc.get("REPLAY RIVAL") + ": " + loc.get("REPLAY NONE");
    // `library` needs no check here: a non-null `raced` can only have come from it.
    if (!library->racingOther()) return loc.get("REPLAY RIVAL") + ": " + loc.get("REPLAY RIVAL OWN");
    std::string name = raced->playerName.empty() ? loc.get("GHOST NO NAME") : printable(raced->playerName);
    std::string text = loc.get("REPLAY RIVAL RUN");
    // 6 is the length of "{name}". Only the first placeholder is replaced, and a phrase without
    // one is used as it stands.
    if (auto at = text.find("{name}"); at != std::string::npos) text.replace(at, 6, name);
    char buf[32];
    std::snprintf(buf, sizeof buf, ", %.1f s", static_cast<double>(raced->outcome.time));
    return loc.get("REPLAY RIVAL") + ": " + text + buf;
}

Status ReplayMenu::raceFile(Engine& e, const std::string& path) {
    auto* library = e.services().find<ReplayLibrary>();
    Localization& loc = e.localization();
    // A missing library becomes a failure too, so it reaches the same log line and banner as a
    // refused file.
    Status s = library ? library->race(path) : Status::failure("there is no replay folder");
    if (!s) {
        e.log().error(s.error());
        e.service<Banners>().show(loc.get("REPLAY CANNOT RACE") + ": " + s.error(), 8.0f);
        return s;
    }
    e.service<Banners>().show(rivalText(e), 5.0f);
    return Ok{};
}

void ReplayMenu::raceLast() {
    soundManager::cue(&soundManager::btnClick);
    auto* library = engine().services().find<ReplayLibrary>();
    // The result can be dropped because raceFile has already logged and shown any error.
    if (library && !library->lastPath().empty()) (void)raceFile(engine(), library->lastPath());
    refresh();
}

void ReplayMenu::raceBest() {
    soundManager::cue(&soundManager::btnClick);
    auto* library = engine().services().find<ReplayLibrary>();
    // This chooses the best run's file as it is now, like any other file; raceOwnBest instead goes
    // back to the library's own best.
    if (library && !library->bestPath().empty()) (void)raceFile(engine(), library->bestPath());
    refresh();
}

void ReplayMenu::raceOwnBest() {
    soundManager::cue(&soundManager::btnClick);
    if (auto* library = engine().services().find<ReplayLibrary>()) library->raceBest();
    refresh();
}

void ReplayMenu::PreplaysHide() {
    soundManager::cue(&soundManager::btnClick);
    if (Preplays) Preplays->setActive(false);
}

void ReplayMenu::watch(const std::string& path, const char* titlePhrase) {
    soundManager::cue(&soundManager::btnClick);
    auto* player = engine().services().find<ReplayPlayer>();
    // An empty path must stop here, since the player takes an empty requested path to mean that
    // nothing was asked for.
    if (!player || path.empty()) {
        engine().service<Banners>().show(engine().localization().get("REPLAY NONE"), 4.0f);
        return;
    }
    // This only stores the request. The player reads the file and starts later, once no replay is
    // active and the game clock is neither held nor suspended, and a failure then shows its own
    // banner.
    player->requestWatch(path, engine().localization().get(titlePhrase));
}

void ReplayMenu::watchLast() {
    auto* library = engine().services().find<ReplayLibrary>();
    // With no library the path is empty, so watch shows the "none" banner; it also plays the click
    // sound, which is why none is cued here.
    watch(library ? library->lastPath() : "", "REPLAY LAST");
}

void ReplayMenu::watchBest() {
    auto* library = engine().services().find<ReplayLibrary>();
    watch(library ? library->bestPath() : "", "REPLAY BEST");
}

}  // namespace puka
