#include "replay/ReplayRecorder.h"

#include "run/RunServices.h"

namespace puka {

namespace {
const char* const kRunScene = "Gameplay";
}

void ReplayRecorder::sceneStarting(Engine& e, const std::string& name) {
    finish();
    // A run being played again is not a new run.
    if (name != kRunScene || run::replaying()) return;
    Recording& r = rec_.emplace();
    r.gameVersion = gameVersion();
    r.scene = name;
    r.random = e.random().state();
    r.gameClock = e.time().time;
    r.timeScale = e.time().timeScale;
    r.statics = captureStatics();
    r.checkEvery = checkEvery_;
    track_.begin(checkEvery_);
    pending_ = {};
    inputs_.clear();
}

void ReplayRecorder::tapped(Engine&, Vec2 screen) {
    if (rec_) pending_.taps.push_back(screen);
}

void ReplayRecorder::suspendChanged(Engine&, bool suspended) {
    // Each change in order: a window runs no frame while away, a script may run some.
    if (rec_) pending_.suspends.push_back(suspended ? 1 : 0);
}

void ReplayRecorder::frameEnded(Engine& e) {
    if (!rec_) return;
    const InputFrame& in = e.input();  // after the resume countdown has held it back
    pending_.jumpKey = in.jumpKey;
    pending_.pauseKey = in.pauseKey;
    pending_.backspace = in.backspace;
    pending_.wheel = in.wheel;
    pending_.typed = in.typed;
    pending_.skillKey = in.skillKey;
    pending_.confirmKey = in.confirmKey;
    if (pending_ != RecordedInput{}) {
        pending_.frame = track_.frames();
        inputs_.add(pending_);
    }
    pending_ = {};
    track_.frameEnded(e);
    if (track_.frames() >= Recording::kMaxFrames) {
        rec_.reset();  // longer than a file may hold: this run is not kept
        inputs_.clear();
        return;
    }
    if (track_.over()) finish();
}

void ReplayRecorder::finish() {
    if (!rec_) return;
    Recording r = std::move(*rec_);
    rec_.reset();
    if (!track_.started()) return inputs_.clear();  // left before the start button: nothing to watch
    r.inputs = inputs_.decoded();
    inputs_.clear();
    r.frames = track_.frames();
    r.checks = track_.checks();
    r.path = track_.path();
    r.outcome = track_.outcome();
    if (finished_) finished_(std::move(r));
}

}  // namespace puka
