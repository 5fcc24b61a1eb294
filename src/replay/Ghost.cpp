#include "replay/Ghost.h"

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
constexpr float kLevel = 0.25f;  // world units within which the player is level with the ghost
}

PUKA_REGISTER(Ghost) {
    t.field("gameManager", &Ghost::gameManager).field("player", &Ghost::player).field("look", &Ghost::look)
        .field("Tghost", &Ghost::Tghost);
}

void Ghost::start() {
    auto* library = engine().services().find<ReplayLibrary>();
    const Recording* best = library ? library->ghost() : nullptr;
    // A replay shows the run as it was, without the ghost of another.
    on_ = best && best->path.size() > 1 && !run::replaying() && switchedOn(engine().prefs(), keys::kGhost);
    if (on_) {
        path_ = best->path;  // a copy: the best may be replaced when this run ends
        bestTime_ = best->outcome.time;
    }
    hide();
}

bool Ghost::placeAt(float elapsed, Vec2& out) const {
    float at = elapsed / Recording::kPathStep;
    if (path_.size() < 2 || at < 0 || at >= static_cast<float>(path_.size() - 1)) return false;
    auto i = static_cast<std::size_t>(at);
    float f = at - static_cast<float>(i);
    out = path_[i] + (path_[i + 1] - path_[i]) * f;
    return true;
}

void Ghost::update() {
    if (!on_ || !gameManager || !player) return;
    bool running = gameManager->panelStart && !gameManager->panelStart->activeSelf();
    if (!running || gameManager->endGames) return hide();
    float elapsed = static_cast<float>(engine().time().time) - gameManager->startTime;
    Localization& loc = engine().localization();
    Vec2 at;
    if (!placeAt(elapsed, at)) {
        if (look) look->enabled = false;
        char buf[64];
        std::snprintf(buf, sizeof buf, "+%.0f s ", std::floor(elapsed - bestTime_));
        return say(buf + loc.get("GHOST PAST"));
    }
    at = at - engine().worldShift();  // the path is kept as if the world had never been moved back
    gameObject().setPosition({at.x, at.y, gameObject().position().z});
    if (look) look->enabled = true;
    float dx = player->position().x - at.x;
    char buf[64];
    if (std::fabs(dx) < kLevel) {
        // Level with the best run: how long it lasted is what there is left to beat.
        std::snprintf(buf, sizeof buf, "%.0f s ", std::ceil(bestTime_ - elapsed));
        return say(buf + loc.get("GHOST TO GO"));
    }
    std::snprintf(buf, sizeof buf, "%.1f m ", static_cast<double>(std::fabs(dx)));
    say(buf + loc.get(dx > 0 ? "GHOST AHEAD" : "GHOST BEHIND"));
}

void Ghost::hide() {
    if (look) look->enabled = false;
    say("");
}

void Ghost::say(const std::string& text) {
    // Set only when it changes: a new text is a new picture to draw.
    if (!Tghost || text == shown_) return;
    shown_ = text;
    Tghost->text = text;
}

}  // namespace puka
