#include "replay/ReplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "run/RunServices.h"

namespace puka {

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // every recorded frame is one of these
const char* const kHomeScene = "Menu";
const char* const kBetweenScene = "Replay";  // an empty scene between the session's and the replay's

// The viewer's bar, in logical screen pixels: under the run's counters, clear of its buttons.
constexpr Rect kBar{240, 88, 800, 56};
constexpr Rect kTitleBox{256, 88, 336, 56};
constexpr Rect kPauseButton{600, 96, 100, 40};
constexpr Rect kLeaveButton{910, 96, 116, 40};
constexpr Rect speedButton(int i) { return {710.0f + 66.0f * static_cast<float>(i), 96, 60, 40}; }
// The timeline, just under the bar: a click on it seeks there.
constexpr Rect kTimeline{240, 146, 800, 22};
const Color kTrackColor{50, 44, 80, 255}, kPlayedColor{120, 110, 170, 255}, kHeadColor{255, 255, 255, 255};
Color markerColor(RunMarker::Kind k) {
    switch (k) {
        case RunMarker::Kind::HeartLost: return {235, 70, 90, 255};
        case RunMarker::Kind::SkillUsed: return {80, 170, 255, 255};
        case RunMarker::Kind::PickupStreak: return {250, 200, 40, 255};
    }
    return {255, 255, 255, 255};
}
// The end card, under the bar, over the run's own game-over panel (which it hides whole).
constexpr Rect kEndShade{0, 0, 1280, 720};
constexpr Rect kEndCard{330, 152, 620, 500};
constexpr Rect kEndTitle{350, 164, 580, 64};
constexpr Rect endRow(int i) { return {390, 238.0f + 44.0f * static_cast<float>(i), 500, 40}; }
constexpr Rect kEndAgain{380, 568, 240, 64};
constexpr Rect kEndLeave{660, 568, 240, 64};
const Color kShadeColor{10, 8, 24, 215}, kCardColor{36, 30, 66, 255}, kTextColor{255, 255, 255, 255};
// Opaque: a translucent bar would blend its whole area every frame, and what it would let
// through there is sky.
const Color kBarColor{20, 16, 40, 255}, kButtonColor{70, 60, 110, 255}, kChosenColor{240, 150, 40, 255};

std::string clockText(float seconds) {
    int s = static_cast<int>(std::max(0.0f, seconds));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

std::unique_ptr<PrefStore> copyOf(const PrefStore& from) {
    auto to = std::make_unique<PrefStore>();
    for (auto& [key, v] : from.all()) {
        if (auto* i = std::get_if<std::int32_t>(&v)) to->setInt(key, *i);
        else if (auto* f = std::get_if<float>(&v)) to->setFloat(key, *f);
        else to->setString(key, std::get<std::string>(v));
    }
    (void)to->commit();
    return to;
}

}  // namespace

ReplayPlayer::~ReplayPlayer() = default;

void ReplayPlayer::leaveScene(Engine& e) {
    // What the old scene does as it goes (pickups in flight are credited) belongs to the state
    // it was played in, so it goes before that state is swapped.
    if (auto s = e.loadSceneJson(nlohmann::json{{"objects", nlohmann::json::array()}}, kBetweenScene); !s)
        e.log().error(s.error());
}

Status ReplayPlayer::start(Engine& e, Recording rec, std::string title, bool setAside) {
    if (!rec.unplayable.empty()) return Status::failure("it cannot be played: " + printable(rec.unplayable));
    if (auto s = restorable(rec.statics); !s) return s;
    leaveScene(e);
    std::optional<SetAside> aside;
    if (setAside) {
        (void)e.prefs().commit();
        aside = SetAside{captureStatics(), e.random().state(), e.time().time, e.time().timeScale, nullptr};
    }
    (void)restoreStatics(rec.statics);  // checked above
    if (aside) aside->prefs = e.swapPrefs(copyOf(e.prefs()));  // the replay writes to a scratch copy
    aside_ = std::move(aside);
    rec_ = std::move(rec);
    title_ = std::move(title);
    run::setReplaying(true);
    e.addObserver(this);
    dropMoments();
    keeper_ = std::make_unique<SnapshotKeeper>();
    e.setSnapshotKeeper(keeper_.get());
    active_ = true;
    paused_ = false;
    watchedSeconds_ = 0;
    Localization& loc = e.localization();
    labels_ = {loc.get("REPLAY PAUSE"), loc.get("REPLAY PLAY"), loc.get("REPLAY AGAIN"), loc.get("REPLAY LEAVE"),
               loc.get("REPLAY PAUSED"), loc.get("REPLAY OVER"), loc.get("REPLAY PARTED"), loc.get("RUN GAME OVER"),
               loc.get("REPLAY RUN LEFT"), loc.get("RUN YOUR TIME"), loc.get("RUN COINS"), loc.get("RUN DIAMONDS"),
               loc.get("REPLAY HEARTS LOST"), loc.get("REPLAY ITEMS USED")};
    e.overlay = [this](RenderBackend& r) { drawBar(r); };
    return playFromStart(e);
}

Status ReplayPlayer::playFromStart(Engine& e) {
    e.random().setState(rec_.random);
    e.time().time = rec_.gameClock;
    e.time().timeScale = rec_.timeScale;
    track_.begin(rec_.checkEvery);
    next_ = 0;
    nextInput_ = 0;
    sceneBegun_ = left_ = false;
    divergence_.clear();
    if (auto s = e.loadSceneNow(rec_.scene); !s) {
        stop(e);
        return s;
    }
    return Ok{};
}

void ReplayPlayer::playAgain(Engine& e) {
    if (!active_) return;
    // The run starts over from the state it was recorded in, as at the first showing; what the
    // last showing changed (its scene, its fields, its writes) is gone first.
    dropMoments();
    leaveScene(e);
    watchedSeconds_ += std::max(0.0, e.time().time - rec_.gameClock);
    (void)restoreStatics(rec_.statics);
    if (aside_) (void)e.swapPrefs(copyOf(*aside_->prefs));
    paused_ = false;
    (void)playFromStart(e);
}

void ReplayPlayer::playTo(Engine& e, std::uint32_t frame) {
    bool everyFrame = e.renderEveryFrame;
    e.renderEveryFrame = false;
    // Skipped frames are not heard either: a seek would be a burst of every cue on the way.
    float volume = e.service<AudioBackend>().masterVolume();
    e.service<AudioBackend>().setMasterVolume(0);
    while (next_ < frame && !done()) step(e);
    e.service<AudioBackend>().setMasterVolume(volume);
    e.renderEveryFrame = everyFrame;
}

void ReplayPlayer::stepBack(Engine& e) {
    if (paused_ && next_ > 0) seekTo(e, next_ - 1);
}

void ReplayPlayer::stepForward(Engine& e) {
    if (paused_ && !done()) seekTo(e, next_ + 1);
}

void ReplayPlayer::requestWatch(const std::string& path, const std::string& title) {
    requestedPath_ = path;
    requestedTitle_ = title;
}

void ReplayPlayer::beginRequested(Engine& e) {
    // The game clock of a run stands still under a rewarded video and while the game is away:
    // a replay begun then would play its frames without time. It begins once they have gone.
    if (requestedPath_.empty() || active_ || e.gameClockHeld() || e.suspended()) return;
    std::string path = std::exchange(requestedPath_, {});
    auto rec = readRecording(path);
    Status s = rec ? start(e, std::move(*rec), requestedTitle_, true) : Status::failure(rec.error());
    if (!s) {
        e.log().error(s.error());
        e.service<Banners>().show("This replay cannot be played: " + s.error(), 8.0f);
    }
}

void ReplayPlayer::setSpeed(int speed, bool anySpeed) {
    if (anySpeed && speed >= 1 && speed <= 64) speed_ = speed;
    for (int s : kSpeeds)
        if (s == speed) speed_ = speed;
}

bool ReplayPlayer::step(Engine& e) {
    if (!active_ || done()) return false;
    InputFrame in;
    if (nextInput_ < rec_.inputs.size() && rec_.inputs[nextInput_].frame == next_) {
        const RecordedInput& r = rec_.inputs[nextInput_++];
        for (auto away : r.suspends) e.setSuspended(away != 0);
        // Routed before the frame, as they were: the frame's own routing sees none.
        for (Vec2 p : r.taps) e.tap(p);
        in.taps = r.frameTaps;  // and these where the frame routes its own
        in.jumpKey = r.jumpKey;
        in.confirmKey = r.confirmKey;
        in.slotKey = r.skillKey;
        in.pauseKey = r.pauseKey;
        in.backspace = r.backspace;
        in.wheel = r.wheel;
        in.typed = r.typed;
    }
    ++next_;
    e.frame(kFrame, in);
    keepMoment(e);
    return true;
}

void ReplayPlayer::sceneStarting(Engine& e, const std::string& name) {
    // The empty scene between showings is the viewer's own way out (a seek that plays the run
    // again from its start), not the run leaving its scene.
    if (!active_ || name == kBetweenScene) return;
    if (!sceneBegun_) {
        sceneBegun_ = true;
        return;
    }
    left_ = true;
    // A faithful replay leaves only in its last frame, as the run it plays did.
    if (next_ < rec_.frames && divergence_.empty())
        parted(e, "the replay left its scene at frame " + std::to_string(next_ - 1) + ", before the recorded end at frame " +
                      std::to_string(rec_.frames - 1));
}

void ReplayPlayer::parted(Engine& e, std::string how) {
    divergence_ = std::move(how);
    partedAt_ = outcome().time;
    // A run of this version that does not play again as it was played is the game's fault.
    e.log().error(divergence_);
}

void ReplayPlayer::frameEnded(Engine& e) {
    if (!active_) return;
    std::size_t before = track_.checks().size(), pointsBefore = track_.path().size();
    track_.frameEnded(e);
    // The path a ghost races is the run's own: each point as the replay walks it.
    const auto& path = track_.path();
    for (std::size_t i = pointsBefore; i < path.size() && divergence_.empty(); ++i)
        if (i >= rec_.path.size() || !(path[i] == rec_.path[i]))
            parted(e, "the replay left the recorded path at its point " + std::to_string(i) + " (frame " +
                          std::to_string(next_ - 1) + ")");
    std::size_t k = track_.checks().size();
    if (k == before || !divergence_.empty() || k > rec_.checks.size()) return;
    if (track_.checks()[k - 1] != rec_.checks[k - 1]) {
        std::uint32_t last = static_cast<std::uint32_t>(k) * rec_.checkEvery - 1;
        std::uint32_t first = last + 1 - rec_.checkEvery;
        parted(e, first == last ? "the replay left the recording at frame " + std::to_string(last)
                                : "the replay left the recording between frames " + std::to_string(first) + " and " +
                                      std::to_string(last));
    }
}

void ReplayPlayer::tick(Engine& e, const InputFrame& live) {
    steer(e, live);
    if (!active_) return;
    int n = paused_ || done() ? 0 : speed_;
    bool everyFrame = e.renderEveryFrame;
    for (int i = 0; i < n && !done(); ++i) {
        // Only the last frame of a pass is drawn: the window shows one picture per pass.
        e.renderEveryFrame = everyFrame && (i == n - 1 || next_ + 1 == rec_.frames);
        step(e);
    }
    e.renderEveryFrame = everyFrame;
    if (n == 0 && everyFrame) e.render();
}

namespace {

/// What a live key does in the viewer. The keys come by name, as the window reads them: none of
/// them reaches the replayed game, so the viewer reads them itself.
enum class ViewerKey { None, Leave, Pause, Speed, Back, Forward, StepBack, StepForward };

ViewerKey viewerKey(const KeyBindings& bindings, const std::string& k, int& speed) {
    // Back leaves whatever the bindings say: Esc, a gamepad's B, a phone's back key.
    if (k == "Escape" || k == "pad:b" || k == "pad:back" || k == "AC Back") return ViewerKey::Leave;
    if (bindings.triggers(Action::Jump, k) || bindings.triggers(Action::Pause, k)) return ViewerKey::Pause;
    if (k == "Left" || k == "pad:leftshoulder") return ViewerKey::Back;
    if (k == "Right" || k == "pad:rightshoulder") return ViewerKey::Forward;
    if (k == ",") return ViewerKey::StepBack;
    if (k == ".") return ViewerKey::StepForward;
    std::string digit = k.rfind("Keypad ", 0) == 0 ? k.substr(7) : k;
    if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') {
        speed = digit[0] - '0';
        return ViewerKey::Speed;
    }
    return ViewerKey::None;
}

}  // namespace

void ReplayPlayer::steer(Engine& e, const InputFrame& live) {
    // The window and scripts hand over keys by name; the game's own frame, which would bind
    // them to jump and pause, does not see live input while a replay plays.
    bool leave = live.pauseKey, pause = live.jumpKey;
    for (const std::string& k : live.keys) {
        int speed = 0;
        switch (viewerKey(e.service<KeyBindings>(), k, speed)) {
            case ViewerKey::Leave: leave = true; break;
            case ViewerKey::Pause: pause = !pause; break;
            case ViewerKey::Speed: setSpeed(speed); break;
            case ViewerKey::Back: seekTo(e, next_ > kSeekStep ? next_ - kSeekStep : 0); break;
            case ViewerKey::Forward: seekTo(e, next_ + kSeekStep); break;
            case ViewerKey::StepBack: stepBack(e); break;
            case ViewerKey::StepForward: stepForward(e); break;
            case ViewerKey::None: break;
        }
        if (!active_) return;
    }
    if (leave) return stop(e);
    if (pause) togglePause(e);
    for (Vec2 p : live.taps) {
        if (done() && kEndAgain.contains(p)) return playAgain(e);
        if (done() && kEndLeave.contains(p)) return stop(e);
        if (kPauseButton.contains(p)) togglePause(e);
        if (kTimeline.contains(p) && rec_.frames > 0) {
            float at = std::clamp((p.x - kTimeline.x) / kTimeline.w, 0.0f, 1.0f);
            seekTo(e, static_cast<std::uint32_t>(std::lround(at * static_cast<float>(rec_.frames))));
        }
        for (int i = 0; i < 3; ++i)
            if (speedButton(i).contains(p)) setSpeed(kSpeeds[i]);
        if (kLeaveButton.contains(p)) return stop(e);
    }
}

void ReplayPlayer::stop(Engine& e) {
    if (!active_) return;
    active_ = false;
    e.removeObserver(this);
    dropMoments();
    e.setSnapshotKeeper(nullptr);
    keeper_.reset();
    e.overlay = nullptr;
    // Left in one of the run's recorded trips away: the watcher is here.
    if (e.suspended()) e.setSuspended(false);
    leaveScene(e);
    run::setReplaying(false);
    if (!aside_) return;
    SetAside aside = std::move(*aside_);
    aside_.reset();
    (void)restoreStatics(aside.statics);
    e.random().setState(aside.random);
    // The game clock goes on from where the session left it: nothing waiting on it runs early.
    e.time().time = aside.gameClock + watchedSeconds_ + std::max(0.0, e.time().time - rec_.gameClock);
    e.time().timeScale = aside.timeScale;
    (void)e.swapPrefs(std::move(aside.prefs));
    if (auto s = e.loadSceneNow(kHomeScene); !s) e.log().error(s.error());
}

std::string ReplayPlayer::progressText() const {
    std::string t = clockText(outcome().time) + " / " + clockText(rec_.outcome.time);
    // What follows is no longer the recorded run: the watcher is told where it stopped being it.
    if (!divergence_.empty()) return t + "  " + labels_.parted + " " + clockText(partedAt_);
    if (done()) return t + "  " + labels_.over;
    if (paused_) return t + "  " + labels_.paused;
    return t;
}

std::vector<std::string> ReplayPlayer::endLines() const {
    if (!done()) return {};
    const RunOutcome& o = outcome();
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", static_cast<double>(o.time));
    auto signedText = [](int v) { return (v > 0 ? "+" : "") + std::to_string(v); };
    return {o.gameOver ? labels_.gameOver : labels_.runLeft,
            labels_.time + "  " + time,
            labels_.coins + "  " + signedText(o.coins),
            labels_.diamonds + "  " + signedText(o.diamonds),
            labels_.heartsLost + "  " + std::to_string(o.heartsLost),
            labels_.itemsUsed + "  " + std::to_string(o.itemsUsed)};
}

void ReplayPlayer::drawEnd(RenderBackend& r) const {
    auto lines = endLines();
    if (lines.empty()) return;
    r.drawRect(kEndShade, kShadeColor);
    r.drawRect(kEndCard, kCardColor);
    TextStyle title;
    title.size = 44;
    title.bold = true;
    title.wrap = false;
    title.color = kTextColor;
    r.drawText(lines[0], title, kEndTitle);
    TextStyle row;
    row.size = 28;
    row.wrap = false;
    row.color = kTextColor;
    for (std::size_t i = 1; i < lines.size(); ++i) r.drawText(lines[i], row, endRow(static_cast<int>(i) - 1));
    TextStyle label;
    label.size = 30;
    label.bold = true;
    label.wrap = false;
    r.drawRect(kEndAgain, kChosenColor);
    r.drawText(labels_.again, label, kEndAgain);
    r.drawRect(kEndLeave, kButtonColor);
    r.drawText(labels_.leave, label, kEndLeave);
}

void ReplayPlayer::drawTimeline(RenderBackend& r) const {
    r.drawRect(kTimeline, kTrackColor);
    if (rec_.frames == 0) return;
    auto xOf = [this](std::uint32_t frame) {
        return kTimeline.x + kTimeline.w * static_cast<float>(frame) / static_cast<float>(rec_.frames);
    };
    r.drawRect({kTimeline.x, kTimeline.y, xOf(std::min(next_, rec_.frames)) - kTimeline.x, kTimeline.h}, kPlayedColor);
    // Markers stand in rows by kind, so a hit and a skill in the same moment both show.
    for (const RunMarker& m : rec_.markers) {
        float row = static_cast<float>(static_cast<int>(m.kind));
        r.drawRect({xOf(m.frame) - 3, kTimeline.y + 1 + row * 7, 6, 6}, markerColor(m.kind));
    }
    r.drawRect({xOf(std::min(next_, rec_.frames)) - 2, kTimeline.y - 2, 4, kTimeline.h + 4}, kHeadColor);
}

void ReplayPlayer::drawBar(RenderBackend& r) const {
    drawEnd(r);
    drawTimeline(r);
    r.drawRect(kBar, kBarColor);
    TextStyle title;
    title.size = 22;
    title.align = TextAlign::Left;
    title.wrap = false;
    r.drawText(title_ + "   " + progressText(), title, kTitleBox);
    TextStyle label;
    label.size = 24;
    label.bold = true;
    label.wrap = false;
    r.drawRect(kPauseButton, kButtonColor);
    r.drawText(done() ? labels_.again : paused_ ? labels_.play : labels_.pause, label, kPauseButton);
    for (int i = 0; i < 3; ++i) {
        r.drawRect(speedButton(i), kSpeeds[i] == speed_ ? kChosenColor : kButtonColor);
        r.drawText(std::to_string(kSpeeds[i]) + "\xC3\x97", label, speedButton(i));
    }
    r.drawRect(kLeaveButton, kButtonColor);
    r.drawText(labels_.leave, label, kLeaveButton);
}

}  // namespace puka
