// SessionGuard: what a scripted session must keep after every step, whatever the input. The
// player is never stuck (something can be pressed, or a run is moving), a scene change comes
// when it was promised, no balance is negative, the store reads back the profile the game
// shows, and no error reached the log. The monkey sessions check it after each random step.
#pragma once
#include <string>

#include "engine/Engine.h"

namespace puka {

class SessionGuard {
public:
    /// Counts the frame towards a promised scene change; call after every frame.
    void afterFrame(Engine& e, bool replaying = false);
    /// Every invariant; the failure names the one broken and what was seen. While a replay
    /// plays, the viewer owns the screen and a scratch store stands in for the player's, so
    /// only the balances and the log are judged.
    [[nodiscard]] Status check(Engine& e, bool replaying = false);

private:
    [[nodiscard]] Status checkProgress(Engine& e);
    [[nodiscard]] Status checkBalances() const;
    [[nodiscard]] static Status checkStore(Engine& e);
    [[nodiscard]] Status checkLog(Engine& e);

    long framesSinceCheck_ = 0;    // live frames (not in the background) since the last check
    long stuckFrames_ = 0;         // live frames with nothing to press and nothing moving
    long sceneLoads_ = -1;         // the scene being watched
    long promisedFramesLeft_ = -1; // frames until a promised scene change is late (-1: none promised)
    double promisedSeconds_ = 0;
    bool promiseBroken_ = false;
    bool haveCat_ = false;
    bool profileShown_ = false;  // a menu has loaded the profile from the store
    Vec3 cat_;
    std::size_t errors_ = 0;
};

}  // namespace puka
