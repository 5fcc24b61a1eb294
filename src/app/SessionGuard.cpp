#include "app/SessionGuard.h"

#include <cmath>

#include "engine/Query.h"
#include "engine/UI.h"
#include "profile/Profile.h"

namespace puka {

namespace {

constexpr double kFrameRate = 60;
constexpr long kStuckLimitFrames = 10 * 60;   // nothing to do for longer than any transition takes
constexpr long kPromiseSlackFrames = 30;      // a scene change may land this much after its due time
const char* const kSceneChangeCall = "waitingPlay";  // the delayed call that loads the next scene

bool anythingReachable(Engine& e) {
    for (auto* b : e.findObjectsOfType<Button>())
        if (isReachable(e, *b)) return true;
    return false;
}

Status failure(const std::string& what, Engine& e) {
    return Status::failure(what + " (scene " + e.sceneName() + ", game clock " + formatFloat(static_cast<float>(e.time().time)) + " s)");
}

}  // namespace

void SessionGuard::afterFrame(Engine& e, bool replaying) {
    // In the background nothing is owed to the player: the game waits for the return. A replay
    // sets the player's scene and clock aside; what was promised is judged again after it.
    if (replaying) promisedFramesLeft_ = -1;
    if (e.suspended() || replaying) return;
    ++framesSinceCheck_;
    if (e.sceneLoads() != sceneLoads_) {
        sceneLoads_ = e.sceneLoads();
        promisedFramesLeft_ = -1;
    }
    if (promisedFramesLeft_ < 0) {
        double due = e.pendingCallIn(kSceneChangeCall);
        if (due >= 0) {
            promisedSeconds_ = due;
            promisedFramesLeft_ = static_cast<long>(std::ceil(due * kFrameRate)) + kPromiseSlackFrames;
        }
        return;
    }
    // A countdown after a return, or a video covering the game, holds the clock on purpose;
    // a paused clock behind a loading panel is what this catches.
    if (e.service<ResumeCountdown>().left() > 0 || e.gameClockHeld()) return;
    if (--promisedFramesLeft_ < 0 && e.sceneLoads() == sceneLoads_) promiseBroken_ = true;
}

Status SessionGuard::check(Engine& e, bool replaying) {
    if (replaying) {
        stuckFrames_ = framesSinceCheck_ = 0;
        haveCat_ = false;
        for (auto s : {checkBalances(), checkLog(e)})
            if (!s) return s;
        return Ok{};
    }
    // The menu's start reads the profile from the store; before it the game holds none, and
    // reading it back here would hand the intro one it never had. The menu scene is current a
    // frame before its start runs (it is switched in at the end of the intro's last frame), so
    // the scene's name alone does not tell that the profile was loaded.
    profileShown_ = profileShown_ || (e.sceneName() == "Menu" && Profile::loaded);
    for (auto s : {checkProgress(e), checkBalances(), profileShown_ ? checkStore(e) : Status(Ok{}), checkLog(e)})
        if (!s) return s;
    return Ok{};
}

Status SessionGuard::checkProgress(Engine& e) {
    if (promiseBroken_)
        return failure("a scene change due in " + formatFloat(static_cast<float>(promisedSeconds_)) + " s has not come", e);
    long frames = std::exchange(framesSinceCheck_, 0);
    GameObject* cat = e.sceneName() == "Gameplay" ? e.find("Player") : nullptr;
    bool moving = false;
    if (cat) {
        Vec3 now = cat->position();
        moving = haveCat_ && (now.x != cat_.x || now.y != cat_.y);
        cat_ = now;
    }
    haveCat_ = cat != nullptr;
    bool changing = promisedFramesLeft_ >= 0;
    if (moving || changing || e.suspended() || anythingReachable(e)) {
        stuckFrames_ = 0;
        return Ok{};
    }
    stuckFrames_ += frames;
    if (stuckFrames_ > kStuckLimitFrames)
        return failure("nothing can be pressed and nothing moves for " + std::to_string(stuckFrames_ / 60) + " s", e);
    return Ok{};
}

Status SessionGuard::checkBalances() const {
    struct Balance {
        const char* name;
        int value;
    };
    const Balance kept[] = {{"coin", Profile::coin},           {"diamond", Profile::diamond},
                            {"heart", Profile::heart},         {"energy", Profile::energy},
                            {"ticketSpin", Profile::ticketSpin}, {"magnetIvalue", Profile::magnetIvalue},
                            {"gunIvalue", Profile::gunIvalue}, {"supportIvalue", Profile::supportIvalue}};
    for (const Balance& b : kept)
        if (b.value < 0) return Status::failure(std::string("balance ") + b.name + " is " + std::to_string(b.value));
    for (int k = 0; k < Profile::kSlots; ++k)
        if (Profile::shieldIvalue[k] < 0)
            return Status::failure("shield items of level " + std::to_string(k + 1) + ": " + std::to_string(Profile::shieldIvalue[k]));
    return Ok{};
}

Status SessionGuard::checkStore(Engine& e) {
    // Reading the profile back from the store must change nothing the game shows.
    std::string shown = Profile::savedText();
    (void)Profile::load(e.prefs());
    std::string stored = Profile::savedText();
    if (shown == stored) return Ok{};
    std::size_t at = 0;
    while (at < shown.size() && at < stored.size() && shown[at] == stored[at]) ++at;
    std::size_t line = shown.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    auto lineAt = [](const std::string& s, std::size_t from) { return s.substr(from, s.find('\n', from) - from); };
    return failure("the store reads back " + lineAt(stored, line) + " where the game had " + lineAt(shown, line), e);
}

Status SessionGuard::checkLog(Engine& e) {
    std::size_t errors = e.log().errorCount();
    if (errors == errors_) return Ok{};
    errors_ = errors;
    return failure("the log has " + e.log().lastError(), e);
}

}  // namespace puka
