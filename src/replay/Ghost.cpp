#include "replay/Ghost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/TypeRegistry.h"
#include "profile/Profile.h"
#include "replay/ReplayLibrary.h"
#include "run/GameManager.h"
#include "run/RunServices.h"

namespace puka {

namespace {
constexpr float kLevel = 0.25f;      // world units within which the player is level with the ghost
constexpr float kDepthLift = 0.45f;  // world units the ghost runs above the cat's line: a lane behind it
}  // namespace

PUKA_REGISTER(Ghost) {
    t.field("gameManager", &Ghost::gameManager).field("player", &Ghost::player).field("look", &Ghost::look)
        .field("outline", &Ghost::outline).field("Tghost", &Ghost::Tghost).field("plate", &Ghost::plate);
}

void Ghost::start() {
    auto* library = engine().services().find<ReplayLibrary>();
    const Recording* raced = library ? library->raced() : nullptr;
    // A replay shows the run as it was, without the ghost of another.
    on_ = raced && raced->path.size() > 1 && !run::replaying() && switchedOn(engine().prefs(), keys::kGhost);
    if (on_) {
        path_ = raced->path;  // a copy: the best may be replaced when this run ends
        bestTime_ = raced->outcome.time;
        racingOther_ = library->racingOther();
        rival_ = raced->playerName.empty() ? engine().localization().get("GHOST NO NAME") : printable(raced->playerName);
    }
    show(false);
    if (plate) plate->setActive(false);
}

bool Ghost::placeAt(float elapsed, Vec2& out) const {
    float at = elapsed / Recording::kPathStep;
    if (path_.size() < 2 || at < 0 || at >= static_cast<float>(path_.size() - 1)) return false;
    auto i = static_cast<std::size_t>(at);
    float f = at - static_cast<float>(i);
    out = path_[i] + (path_[i + 1] - path_[i]) * f;
    return true;
}

bool Ghost::timeAt(float x, float& out) const {
    // The cat only runs forward: the path's x never falls, so the first point at x is found by halves.
    auto it = std::partition_point(path_.begin(), path_.end(), [x](Vec2 p) { return p.x < x; });
    if (it == path_.end()) return false;
    auto i = static_cast<std::size_t>(it - path_.begin());
    if (i == 0) return out = 0, true;
    float span = path_[i].x - path_[i - 1].x;
    float f = span > 0 ? (x - path_[i - 1].x) / span : 0;
    out = (static_cast<float>(i - 1) + f) * Recording::kPathStep;
    return true;
}

std::string Ghost::about(const char* key) const {
    Localization& loc = engine().localization();
    if (!racingOther_) return loc.get(key);
    // "ahead of NAME's run": the phrase holds where the name goes.
    std::string text = loc.get(std::string(key) + " OF");
    auto at = text.find("{name}");
    return at == std::string::npos ? text : text.replace(at, 6, rival_);
}

void Ghost::update() {
    if (!on_ || !gameManager || !player) return;
    bool running = gameManager->panelStart && !gameManager->panelStart->activeSelf();
    if (!running || gameManager->endGames) return show(false), say("");
    float elapsed = static_cast<float>(engine().time().time) - gameManager->startTime;
    Vec2 at;
    char buf[64];
    if (!placeAt(elapsed, at)) {
        show(false);
        std::snprintf(buf, sizeof buf, "+%.0f s ", std::floor(elapsed - bestTime_));
        return say(buf + about("GHOST PAST"));
    }
    Vec2 world = at - engine().service<WorldShift>().total();  // the path is kept as if the world had never been moved back
    gameObject().setPosition({world.x, world.y + kDepthLift, gameObject().position().z});
    show(true);
    float dx = player->position().x - world.x;
    if (std::fabs(dx) < kLevel) {
        // Level with the raced run: how long it lasted is what there is left to beat.
        std::snprintf(buf, sizeof buf, "%.0f s ", std::ceil(bestTime_ - elapsed));
        return say(buf + about("GHOST TO GO"));
    }
    // The gap in time: when the raced cat was (or will be) where the player is now.
    // Past where the raced run ended there is no such moment: the metres alone tell.
    float reached = 0;
    if (timeAt(player->position().x + engine().service<WorldShift>().total().x, reached))
        std::snprintf(buf, sizeof buf, "%.1f m, %.1f s ", static_cast<double>(std::fabs(dx)),
                      static_cast<double>(std::fabs(elapsed - reached)));
    else
        std::snprintf(buf, sizeof buf, "%.1f m ", static_cast<double>(std::fabs(dx)));
    say(buf + about(dx > 0 ? "GHOST AHEAD" : "GHOST BEHIND"));
}

void Ghost::show(bool shown) {
    if (look) look->enabled = shown;
    if (outline) outline->enabled = shown;
}

void Ghost::say(const std::string& text) {
    // Set only when it changes: a new text is a new picture to draw.
    if (text == shown_) return;
    shown_ = text;
    if (Tghost) Tghost->text = text;
    if (plate) plate->setActive(!text.empty());
}

}  // namespace puka
