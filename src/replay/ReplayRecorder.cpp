#include "replay/ReplayRecorder.h"

#include "profile/Profile.h"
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
    r.playerName = e.prefs().getString(keys::kPlayerName, "").substr(0, Recording::kMaxText);
    track_.begin(checkEvery_);
    pending_ = {};
    inputs_.clear();
    // A run begun while the game is away (a retry pressed as the window lost its focus) starts
    // away: its replay goes away before its first frame too, or it plays frames this run never had.
    if (e.suspended()) pending_.suspends.push_back(1);
}

void ReplayRecorder::tapped(Engine& e, Vec2 screen) {
    // Kept apart by where they act: a tap between frames reaches the game before the frame looks
    // at the resume countdown, a click the frame routes itself after it (so a resume clicked in
    // the window starts its 3-2-1 a frame later than one pressed between frames).
    if (rec_) (e.routingFrameInput() ? pending_.frameTaps : pending_.taps).push_back(screen);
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
    // A slot the run has no skill for changes nothing: kept as none, so the file stays readable.
    pending_.skillKey = in.slotKey <= 4 ? in.slotKey : 0;
    pending_.confirmKey = in.confirmKey;
    if (pending_ != RecordedInput{}) {
        pending_.frame = track_.frames();
        // Kept, but named for what it is: the Replays panel and --replay say it cannot be played.
        if (!Recording::fits(pending_) && rec_->unplayable.empty())
            rec_->unplayable = "frame " + std::to_string(pending_.frame) + " had more input than a recording holds";
        inputs_.add(pending_);  // as the file keeps it: what does not fit is cut there too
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
    r.markers = track_.markers();
    r.outcome = track_.outcome();
    if (finished_) finished_(std::move(r));
}

}  // namespace puka
