// Plays a recorded run again, frame by frame, from the state it started in, and checks it
// against the recording as it goes. In a game session the player's own state (profile fields,
// store, random draws, game clock) is set aside for the replay and put back after it, so
// watching changes nothing; `puka --replay` plays the same way and reports the outcome.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Snapshot.h"
#include "replay/Recording.h"
#include "replay/RunTrack.h"

namespace puka {

class ReplayPlayer final : public EngineObserver {
public:
    static constexpr int kSpeeds[] = {1, 2, 4};

    ~ReplayPlayer() override;

    /// Begins now (between frames): the recording's start state is set and its scene loaded.
    /// With `setAside`, the session's own state comes back when the replay stops. Fails, changing
    /// nothing, when the recording names fields this build lacks.
    Status start(Engine& e, Recording rec, std::string title, bool setAside);
    /// A watch asked for by a button during a frame; it begins before the next one.
    void requestWatch(const std::string& path, const std::string& title);
    /// Call between frames: begins a requested watch (a refused file is shown as a banner), once
    /// nothing holds the game clock.
    void beginRequested(Engine& e);
    [[nodiscard]] bool active() const { return active_; }

    /// Plays the next recorded frame; false once every frame has been played.
    bool step(Engine& e);
    /// One pass of the window's loop while watching: the live input steers the viewer only
    /// (Space pauses, 1/2/4 set the speed, Esc leaves, Left and Right or a gamepad's shoulders
    /// seek, `,` and `.` step while paused, or the bar's buttons and timeline) and 0, 1, 2 or 4
    /// recorded frames are played.
    void tick(Engine& e, const InputFrame& live);
    /// Ends the replay; a set-aside session comes back on the menu.
    void stop(Engine& e);

    /// Every recorded frame has been played, or the run has left its scene (a replay that parted
    /// from its recording): what follows would be recorded input fed to another scene.
    [[nodiscard]] bool done() const { return next_ >= rec_.frames || left_; }
    [[nodiscard]] bool paused() const { return paused_; }
    [[nodiscard]] int speed() const { return speed_; }
    /// Recorded frames played so far in this showing.
    [[nodiscard]] std::uint32_t framesPlayed() const { return next_; }
    /// One of kSpeeds (the viewer's buttons); `anySpeed` also takes 8 to 64 (the command line).
    void setSpeed(int speed, bool anySpeed = false);
    /// Pauses or plays on; at the end, plays the run again from its start.
    void togglePause(Engine& e) { done() ? playAgain(e) : void(paused_ = !paused_); }
    /// The run again from its first frame, as it was recorded.
    void playAgain(Engine& e);
    /// Shows the run as it stood after `frame` frames (0 to the recording's frames), paused or
    /// playing as before. It goes from the latest moment kept at or before `frame` (a state
    /// snapshot taken while playing), or from where it stands or the start when none is nearer,
    /// and plays (and checks) the frames from there, none of them drawn.
    void seekTo(Engine& e, std::uint32_t frame);
    /// At most this many moments are kept; when full, every other one goes and they are kept
    /// twice as far apart.
    static constexpr std::size_t kMaxMoments = 32;
    static constexpr std::uint32_t kMomentSpacing = 10 * 60;  // frames between moments at first
    /// The moments kept so far (the frames they stand after) and the bytes they hold.
    [[nodiscard]] std::vector<std::uint32_t> momentFrames() const;
    [[nodiscard]] std::size_t momentBytes() const;
    /// Seeks that went from a kept moment (for tests and the bench).
    [[nodiscard]] long seeksFromMoments() const { return seeksFromMoments_; }
    /// Off for a replay that only plays straight through (a headless --replay, the board's
    /// verifier): no moment is kept, so it costs no memory.
    void setKeepMoments(bool keep) { keepMoments_ = keep; }
    /// While paused: one frame back or forward.
    void stepBack(Engine& e);
    void stepForward(Engine& e);
    static constexpr std::uint32_t kSeekStep = 5 * 60;  // frames a Left or Right key moves
    void pause() { paused_ = true; }
    /// The outcome as played (with its digest) and the recording's.
    [[nodiscard]] const RunOutcome& outcome() const { return track_.outcome(); }
    [[nodiscard]] const Recording& recording() const { return rec_; }
    /// The run as played so far: its state checks, the cat's path and the outcome.
    [[nodiscard]] const RunTrack& track() const { return track_; }
    /// Every frame was played, every state check and path point on the way agreed with the
    /// recorded one, and the outcome equals the recorded one, digest and all.
    [[nodiscard]] bool matched() const {
        return next_ >= rec_.frames && divergence_.empty() && outcome() == rec_.outcome &&
               track_.path().size() == rec_.path.size();
    }
    /// Empty while every state check agrees; else names the frames where the replay first left the recording.
    [[nodiscard]] const std::string& divergence() const { return divergence_; }
    /// The lines of the viewer's end card once every frame has played ("GAME OVER", "Your time
    /// 2.9 s", ...), or none before.
    [[nodiscard]] std::vector<std::string> endLines() const;

    void sceneStarting(Engine& e, const std::string& name) override;
    void frameEnded(Engine& e) override;

private:
    struct SetAside {
        std::vector<StaticValue> statics;
        Random::State random;
        double gameClock = 0;
        float timeScale = 1;
        std::unique_ptr<PrefStore> prefs;
    };
    static void leaveScene(Engine& e);
    /// Sets the recording's clock and random state and loads its scene.
    Status playFromStart(Engine& e);
    void drawBar(RenderBackend& r) const;
    /// The timeline under the bar: the run's length, how far it has played, and its markers.
    void drawTimeline(RenderBackend& r) const;
    /// Plays frames up to `frame` without drawing them.
    void playTo(Engine& e, std::uint32_t frame);
    /// The viewer's own end of a watched run, over the run's last frame: the outcome as played,
    /// Again and Leave. The run's own game-over panel with its claims stays under it.
    void drawEnd(RenderBackend& r) const;
    void steer(Engine& e, const InputFrame& live);
    /// After a frame: keeps a moment when the last is far enough behind and the state can be saved.
    void keepMoment(Engine& e);
    /// False when the moment cannot be put back (its scene's world is gone).
    bool restoreMoment(Engine& e, std::size_t index);
    void dropMoments();
    /// The replay has left its recording, as `how` tells.
    void parted(Engine& e, std::string how);
    [[nodiscard]] std::string progressText() const;

    /// The bar's words, in the language of the session.
    struct Labels {
        std::string pause = "Pause", play = "Play", again = "Again", leave = "Leave", paused = "paused", over = "over",
                    parted = "left the recording at";
        std::string gameOver = "GAME OVER", runLeft = "Run left", time = "Your time", coins = "Coins",
                    diamonds = "Diamonds", heartsLost = "Hearts lost", itemsUsed = "Items used";
    };

    Recording rec_;
    std::string title_;
    Labels labels_;
    RunTrack track_;
    bool active_ = false;
    bool paused_ = false;
    int speed_ = 1;
    std::uint32_t next_ = 0;       // the next frame to play
    std::size_t nextInput_ = 0;
    bool sceneBegun_ = false;  // the recording's scene has started
    bool left_ = false;        // another scene started after it
    std::string divergence_;
    float partedAt_ = 0;  // the run clock where the replay was found to have left its recording, s
    std::optional<SetAside> aside_;
    double watchedSeconds_ = 0;  // game time of the showings before this one (played again)
    std::string requestedPath_, requestedTitle_;

    /// A moment of the showing: the engine's state and the replay's own, after `frame` frames.
    struct Moment {
        std::uint32_t frame = 0;
        std::shared_ptr<EngineSnapshot> engine;
        std::vector<StaticValue> statics;
        std::map<std::string, PrefValue> prefs;
        RunTrack track;
        std::size_t nextInput = 0;
        bool sceneBegun = false;
    };
    std::unique_ptr<SnapshotKeeper> keeper_;  // outlives the moments, which hold objects in it
    std::vector<Moment> moments_;             // by frame
    std::uint32_t spacing_ = kMomentSpacing;
    long seeksFromMoments_ = 0;
    bool keepMoments_ = true;
};

}  // namespace puka
