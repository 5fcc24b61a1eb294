// A recorded run: the state it starts from, what reached the game in each frame, checks of the
// state along the way, the cat's path and the outcome. One self-contained file plays the same
// run on any copy of the same version of the game.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Result.h"
#include "engine/SafeFiles.h"

namespace puka {

/// What reached the game before and during one frame (only frames with something are stored).
struct RecordedInput {
    std::uint32_t frame = 0;     // frames since the run's scene started, from 0
    std::vector<std::uint8_t> suspends{};  // before it, in order: 1 went to the background, 0 came back
    bool jumpKey = false;
    bool pauseKey = false;
    bool backspace = false;
    float wheel = 0;
    std::string typed{};
    std::vector<Vec2> taps{};    // routed to buttons before the frame, in order
    std::vector<Vec2> frameTaps{};  // routed by the frame itself (a click in the window, a focus press), in order
    int skillKey = 0;            // 1 to 4: a skill by its key (0: none)
    bool confirmKey = false;     // Enter where it confirms (a run's start panel)
    friend bool operator==(const RecordedInput&, const RecordedInput&) = default;
};

/// One element of a process-wide field ("MenuController.coin", index 0), as the run found it.
struct StaticValue {
    std::string name;
    int index = 0;
    std::variant<int, float, bool> value;
    friend bool operator==(const StaticValue&, const StaticValue&) = default;
};

/// A moment of a run worth finding again on the viewer's timeline.
struct RunMarker {
    enum class Kind : std::uint8_t { HeartLost = 0, SkillUsed = 1, PickupStreak = 2 };
    std::uint32_t frame = 0;  // frames since the run's scene started
    Kind kind = Kind::HeartLost;
    friend bool operator==(const RunMarker&, const RunMarker&) = default;
};

/// What the run came to: the figures the player sees, and the digest of its end state.
struct RunOutcome {
    bool gameOver = false;  // false: the run was left (home or retry) before its end
    float time = 0;         // run clock at the end, s
    int coins = 0, diamonds = 0, heartsLost = 0, itemsUsed = 0;
    std::uint64_t digest = 0;
    friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

struct Recording {
    // 2: clicks the frame routes itself kept apart, the path in the digest, the player's name,
    //    the timeline's markers.
    static constexpr std::uint32_t kFormat = 2;
    static constexpr float kPathStep = 0.1f;    // s of run clock between two points of the path
    static constexpr float kPathScale = 64.0f;  // path points are kept to 1/64 world unit
    static constexpr std::uint32_t kMaxFrames = 60u * 60 * 60 * 10;  // ten hours at 60 frames a second
    static constexpr std::size_t kMaxText = 256;             // bytes of a name, version or typed text
    static constexpr std::size_t kMaxTapsPerFrame = 16;      // of each kind
    static constexpr std::size_t kMaxSuspendsPerFrame = 16;  // trips to the background between two frames

    /// Whether one frame's input fits in a file; what does not is cut, and the run will not replay.
    [[nodiscard]] static bool fits(const RecordedInput& in) {
        return in.taps.size() <= kMaxTapsPerFrame && in.frameTaps.size() <= kMaxTapsPerFrame &&
               in.suspends.size() <= kMaxSuspendsPerFrame && in.typed.size() <= kMaxText;
    }

    std::string gameVersion;
    std::string scene = "Gameplay";
    Random::State random{};
    double gameClock = 0;  // the engine's game clock when the scene started, s
    float timeScale = 1;
    std::vector<StaticValue> statics;
    std::uint32_t frames = 0;  // frames the run lasted
    std::vector<RecordedInput> inputs;
    std::uint32_t checkEvery = 60;        // frames between two state checks
    std::vector<std::uint32_t> checks;    // state check after frame k*checkEvery - 1, k = 1, 2, ...
    std::vector<Vec2> path;               // the cat every kPathStep s of run clock, from the start button
    std::vector<RunMarker> markers;       // in frame order
    RunOutcome outcome;
    std::string playerName;  // whose run it is, as the profile named the player (may be empty)
    /// Why this recording cannot play its run again (input the file could not hold), or empty.
    std::string unplayable;
    friend bool operator==(const Recording&, const Recording&) = default;
};

/// A run's inputs as they come, kept in the file's own encoding: a run played for an hour
/// gathers tens of thousands of them, which as RecordedInput values took 10 MB and grew the
/// whole time.
class InputLog {
public:
    /// Appends an input of a later frame than the last one.
    void add(const RecordedInput& in);
    [[nodiscard]] std::size_t size() const { return count_; }
    /// Every input, in order.
    [[nodiscard]] std::vector<RecordedInput> decoded() const;
    void clear() { *this = {}; }

private:
    std::string bytes_;
    std::size_t count_ = 0;
    std::uint32_t last_ = 0;  // frame of the last input
};

/// `text` as it may be shown or printed: control bytes and bytes that are not UTF-8 become
/// \xNN, so a file's bytes never reach a terminal or the screen raw.
[[nodiscard]] std::string printable(std::string_view text);

/// The version this build writes and plays.
[[nodiscard]] const char* gameVersion();

/// The file's bytes.
[[nodiscard]] std::string encodeRecording(const Recording& r);
/// Reads a file's bytes. A damaged file, another format or another version of the game is
/// refused with a message for the player.
[[nodiscard]] Result<Recording> decodeRecording(std::string_view bytes);
/// Reads and decodes a file; the message names it.
[[nodiscard]] Result<Recording> readRecording(const std::string& path);
/// Writes the file whole or not at all (a temporary file renamed over it, synced). With
/// FolderLinks::Refuse a link standing for its folder fails the write.
[[nodiscard]] Status writeRecording(const std::string& path, const Recording& r, FolderLinks links = FolderLinks::Follow);

}  // namespace puka
