// The replay viewer's seek: moments of the showing kept while it plays (state snapshots), and
// the way from one of them, or from where the replay stands, to the frame asked for.
#include <algorithm>

#include "replay/ReplayPlayer.h"

namespace puka {

namespace {

/// The store as it was: keys written since go, changed values come back, in one commit.
void putBack(PrefStore& store, const std::map<std::string, PrefValue>& values) {
    std::vector<std::string> added;
    for (auto& [key, v] : store.all())
        if (!values.count(key)) added.push_back(key);
    for (auto& key : added) store.deleteKey(key);
    for (auto& [key, v] : values) {
        if (store.raw(key) == v) continue;
        if (auto* i = std::get_if<std::int32_t>(&v)) store.setInt(key, *i);
        else if (auto* f = std::get_if<float>(&v)) store.setFloat(key, *f);
        else store.setString(key, std::get<std::string>(v));
    }
    (void)store.commit();
}

}  // namespace

void ReplayPlayer::keepMoment(Engine& e) {
    if (!keepMoments_ || !keeper_ || !sceneBegun_ || left_ || !divergence_.empty() || done()) return;
    // The nearest kept moments on either side: a new one only where the gap is wide enough.
    auto after = std::upper_bound(moments_.begin(), moments_.end(), next_,
                                  [](std::uint32_t f, const Moment& m) { return f < m.frame; });
    std::uint32_t before = after == moments_.begin() ? 0 : std::prev(after)->frame;
    if (next_ - before < spacing_ || (after != moments_.end() && after->frame - next_ < spacing_)) return;
    (void)e.prefs().commit();
    auto snap = EngineSnapshot::take(e, *keeper_);
    if (!snap) return;  // a routine under way, most often: the next frame tries again
    Moment m;
    m.frame = next_;
    m.engine = std::move(*snap);
    m.statics = captureStatics();
    m.prefs = e.prefs().all();
    m.track = track_;
    m.nextInput = nextInput_;
    m.sceneBegun = sceneBegun_;
    moments_.insert(after, std::move(m));
    if (moments_.size() <= kMaxMoments) return;
    // Full: every other moment goes (the first stays), and the rest are twice as far apart.
    std::vector<Moment> kept;
    for (std::size_t i = 0; i < moments_.size(); i += 2) kept.push_back(std::move(moments_[i]));
    moments_ = std::move(kept);
    spacing_ *= 2;
}

bool ReplayPlayer::restoreMoment(Engine& e, std::size_t index) {
    const Moment& m = moments_[index];
    if (!m.engine->restore(e)) return false;
    (void)restoreStatics(m.statics);
    putBack(e.prefs(), m.prefs);
    track_ = m.track;
    next_ = m.frame;
    nextInput_ = m.nextInput;
    sceneBegun_ = m.sceneBegun;
    left_ = false;
    divergence_.clear();  // no moment is kept after one: a parting ahead is found again
    ++seeksFromMoments_;
    return true;
}

void ReplayPlayer::dropMoments() {
    moments_.clear();
    spacing_ = kMomentSpacing;
}

std::vector<std::uint32_t> ReplayPlayer::momentFrames() const {
    std::vector<std::uint32_t> out;
    for (auto& m : moments_) out.push_back(m.frame);
    return out;
}

std::size_t ReplayPlayer::momentBytes() const {
    std::size_t n = 0;
    for (auto& m : moments_) n += m.engine->bytes() + m.statics.size() * sizeof(StaticValue) + m.prefs.size() * 64;
    return n;
}

void ReplayPlayer::seekTo(Engine& e, std::uint32_t frame) {
    if (!active_) return;
    frame = std::min(frame, rec_.frames);
    bool paused = paused_;
    auto at = std::upper_bound(moments_.begin(), moments_.end(), frame,
                               [](std::uint32_t f, const Moment& m) { return f < m.frame; });
    bool behind = frame < next_ || left_;
    bool restored = at != moments_.begin() && (behind || std::prev(at)->frame > next_) &&
                    restoreMoment(e, static_cast<std::size_t>(std::prev(at) - moments_.begin()));
    if (!restored && behind) {
        // Nothing kept before it: the run starts over from its start.
        playAgain(e);
    }
    playTo(e, frame);
    paused_ = paused;
    if (e.renderEveryFrame) e.render();
}

}  // namespace puka
